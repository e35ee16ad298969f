/*
 * Shows the document's visible tasks as a grid and turns keys, clicks and menu items into changes
 * of the selected task. A row is just an index into VisibleTasks, so a row number names the same
 * task only until that list is changed or sorted. PlanView passes document notifications on as a
 * new layout and clears the Document pointer when the document goes. Commands that still need the
 * task after one of the main window's dialogs keep its Gid and look it up again, because the
 * pointer may no longer be valid.
 */
#include "views/PlanCtrl.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "views/CategoryPathText.h"
#include "views/ColumnWidths.h"
#include "views/MainWindowServices.h"
#include "views/MenuItemText.h"

#include <QMenu>

#include <algorithm>
#include <string>

namespace {

// The keyboard's menu opens at this many pixels per row, whatever the row height.
constexpr int MenuRowPixels = 16;
// A done task counts as this much further away when the default task is chosen, so every task
// still to do comes first.
constexpr int DoneTaskPenalty = 200;
// The state's icons are this wide.
constexpr int StateIconWidth = 18;

// The mask drops other flags, such as the one Qt sets for the number pad, so Enter there still
// counts as unmodified. The match is exact: Ctrl+Shift does not pass as Ctrl.
bool OnlyModifier(Qt::KeyboardModifiers shift, Qt::KeyboardModifiers wanted) {
    return (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == wanted;
}

} // namespace

// --- PlanView ---

PlanView::PlanView(PlanCtrl* owner, HalvaneFile* document)
    : DocumentObserver(document), Owner(owner) {}

void PlanView::Update(doc*) {
    Owner->UpdateLayout();
}

void PlanView::DocumentGone() {
    // The grid can outlive its document. With a null pointer it has no rows and GetSelectedTask
    // returns null, which is why commands that hold a selected task use Document without testing
    // it.
    Owner->Document = nullptr;
}

// --- Construction and columns ---

PlanCtrl::PlanCtrl(QWidget* owner, HalvaneFile* document, bool todoView, TImageList* images)
    : GridCtrl(owner), TodoView(todoView), Document(document), PopupMenu(new QMenu(this)),
      Images(images), View(this, document) {
    resize(300, 50);
    Selected = 0;
    CurrentColumn = 2;
    RowLines = true;
    KeepHeaderClicks = true;
    // Taken once, so the category columns match the systems present at construction even if the
    // document gains more later.
    SystemCount = Document ? int32_t(Document->CatSystems.size()) : 0;
}

void PlanCtrl::SetupColumns() {
    // Units of 5 pixels, so that the due date, whose width is measured, keeps its share beside
    // the others.
    // The state is an icon in the middle of its cell.
    StateColumn = AddFittedColumn(AppLanguages.Text("task.State"), {""}, StateIconWidth);
    PriorityColumn = AddFittedColumn(AppLanguages.Text("task.Priority"), {"9"});
    ExtraTextColumn = AddColumn(AppLanguages.Text("task.ExtraText"), 15);
    // Due dates are days; one with a time of day as well ends in "…" where it does not fit.
    DueDateColumn =
        AddFittedColumn(AppLanguages.Text("task.DueDate"), {DateToStr(EncodeDate(2026, 12, 31))});
    for (int32_t k = 0; k < SystemCount; ++k) {
        // Only the first system's id is kept and the others are reckoned from it, so these columns
        // must be added one after another with nothing in between. If the first id is 4, id 6
        // belongs to system 2.
        const int32_t id = AddColumn(Document->CatSystems[size_t(k)]->GetName(), 15);
        if (k == 0)
            FirstSystemColumn = id;
    }
    PriorityMenu = new QMenu(this);
    for (int p = 1; p <= 9; ++p) {
        QAction* item = PriorityMenu->addAction(QString::number(p));
        // The lambda needs its own copy of p, since the loop variable is gone by the time an item
        // is clicked. This menu is filled once, while PopupMenu is filled anew at each opening.
        connect(item, &QAction::triggered, this, Guarded([this, p] { PriorityChosen(p); }));
    }
}

int PlanCtrl::GetCount() {
    return Document ? int(Document->VisibleTasks.size()) : 0;
}

bool PlanCtrl::CanRestoreSelection() {
    // A stored layout never moves the selection: the main window chooses the task.
    return false;
}

// Gives null for a row outside the list, so callers may pass a row number that has gone stale.
Plan* PlanCtrl::TaskAt(int row) {
    if (!Document || row < 0 || row >= int(Document->VisibleTasks.size()))
        return nullptr;
    return Document->VisibleTasks[size_t(row)];
}

Plan* PlanCtrl::GetSelectedTask() {
    return HasSelection() ? TaskAt(Selected) : nullptr;
}

// Takes a gid rather than a pointer so that a task deleted while a dialog was open is not touched;
// callers treat null as a task that is gone.
Plan* PlanCtrl::LiveTask(int32_t gid) const {
    if (!Document)
        return nullptr;
    return Document->FindLive<Plan>(gid);
}

// --- Painting and hints ---

void PlanCtrl::DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) {
    Plan* task = TaskAt(row);
    if (!task)
        return;
    const int m = TextMargin;
    const int room = right - left - m;
    if (column == StateColumn) {
        left += m;
        // For a cell from 100 to 120 with a margin of 4, left becomes 104 and the centre 112, so
        // the icon starts at 103, half its width before the centre.
        const int c = (left + right) / 2;
        if (Images && task->State == PlanToDo)
            Images->Draw(canvas, c - 9, y, ImageTaskToDo);
        else if (Images && task->State == PlanDone)
            Images->Draw(canvas, c - 9, y, ImageTaskDone);
    } else if (column == ExtraTextColumn) {
        canvas.TextOut(left + m, y, canvas.EllipsizedText(task->ExtraText, room));
        // Painting also maintains Hints: a cut text gets an entry, and one that fits removes the
        // old entry, which may stem from another task that stood in this row before.
        if (canvas.TextWidth(task->ExtraText) > room)
            Hints[{row, column}] = task->ExtraText;
        else
            Hints.erase({row, column});
    } else if (column == PriorityColumn) {
        const AnsiString text = std::to_string(task->Priority);
        canvas.TextOut((left + m + right) / 2 - canvas.TextWidth(text) / 2, y, text);
    } else if (column == DueDateColumn) {
        canvas.TextOut(left + m, y, canvas.EllipsizedText(task->DueDateText(true), room));
    } else if (column >= FirstSystemColumn && FirstSystemColumn >= 0 &&
               column < FirstSystemColumn + SystemCount) {
        const size_t k = size_t(column - FirstSystemColumn);
        // A task may hold fewer references than there are systems; a missing place is treated like
        // a null category.
        const Category* category = k < task->Categories.size() ? task->Categories[k] : nullptr;
        bool complete = true;
        AnsiString full;
        const AnsiString shown =
            CategoryPathText(category, CurrentTextMeasure(), canvas.Font, room, complete, full);
        canvas.TextOut(left + m, y, shown);
        if (!complete)
            Hints[{row, column}] = full;
        else
            Hints.erase({row, column});
    }
}

// Measures the uncut texts of all visible tasks, so one call costs a measurement per task. The
// result is 0 for a column that needs no measuring or has only empty texts, and otherwise the
// widest text plus the cell's own room; a measured column gives -1 when there is no document.
int PlanCtrl::ContentWidth(int position) const {
    const int column = ColumnIdAt(position);
    const bool category = FirstSystemColumn >= 0 && column >= FirstSystemColumn &&
                          column < FirstSystemColumn + SystemCount;
    // The other columns' texts are no wider than what they need.
    if (column != ExtraTextColumn && column != DueDateColumn && !category)
        return 0;
    if (!Document)
        return -1;
    const TextMeasure& measure = CurrentTextMeasure();
    int widest = 0;
    for (const Plan* task : Document->VisibleTasks) {
        AnsiString text;
        if (column == ExtraTextColumn) {
            text = task->ExtraText;
        } else if (column == DueDateColumn) {
            text = task->DueDateText(true);
        } else {
            const size_t k = size_t(column - FirstSystemColumn);
            if (k < task->Categories.size() && task->Categories[k])
                text = FullPathsText({task->Categories[k]});
        }
        widest = std::max(widest, measure.TextWidth(font(), text));
    }
    return widest == 0 ? 0 : widest + CellRoom(TextMargin);
}

// The column passed in is a position in the header, while Hints is keyed by column id, so it has
// to be translated first.
bool PlanCtrl::CellHasHint(int column, int row) {
    return Hints.count({row, ColumnIdAt(column)}) != 0;
}

AnsiString PlanCtrl::CellHintText(int column, int row) {
    auto found = Hints.find({row, ColumnIdAt(column)});
    return found != Hints.end() ? found->second : AnsiString();
}

// --- Sorting ---

void PlanCtrl::ColumnClicked(int section) {
    if (!Document)
        return;
    // Compared before TaskSortColumn is overwritten: the first click on a column sorts it
    // ascending, and each further click on the same one reverses the order.
    if (section != Document->TaskSortColumn)
        Document->TaskSortDescending = false;
    else
        Document->TaskSortDescending = !Document->TaskSortDescending;
    Document->TaskSortColumn = section;
    // Sorting precedes the notification so that views which read the tasks in response find the
    // new order.
    Document->SortTasks();
    Document->Views.NotifyViews();
}

// --- Keys and mouse ---

QPoint PlanCtrl::MenuPointForKeys() {
    // Rows are counted from the first visible one: with Top 10 and Selected 13 the menu opens 48
    // pixels down, at half the control's width.
    return viewport()->mapToGlobal(QPoint(width() / 2, (Selected - Top) * MenuRowPixels));
}

void PlanCtrl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The base class sees the key first and may change it or move the selection; everything below
    // works with what it leaves. A key used here is set to 0.
    GridCtrl::KeyDown(key, shift);
    // Insert is handled before the selection test because a task can be added to an empty list
    // too.
    if (key == Qt::Key_Insert && OnlyModifier(shift, Qt::NoModifier)) {
        key = 0;
        if (MainWindowServices* main = MainWindow())
            main->AddplanClick();
        return;
    }
    if (!HasSelection())
        return;
    switch (key) {
    case Qt::Key_Delete:
        key = 0;
        DeleteSelected();
        break;
    case Qt::Key_F10:
        // Plain F10 is left as it is; only Shift+F10 opens the menu.
        if (OnlyModifier(shift, Qt::ShiftModifier)) {
            key = 0;
            const QPoint at = MenuPointForKeys();
            ShowPopup(GetSelectedTask(), at.x(), at.y());
        }
        break;
    case Qt::Key_Menu: {
        key = 0;
        const QPoint at = MenuPointForKeys();
        ShowPopup(GetSelectedTask(), at.x(), at.y());
        break;
    }
    case Qt::Key_Space:
        if (OnlyModifier(shift, Qt::ControlModifier)) {
            key = 0;
            ShowTaskCategories();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnlyModifier(shift, Qt::NoModifier)) {
            key = 0;
            EditCurrentCell();
        } else if (OnlyModifier(shift, Qt::AltModifier)) {
            key = 0;
            ShowProperties();
        }
        break;
    default:
        break;
    }
}

void PlanCtrl::CellMouseDown(int column, int row, Qt::MouseButton button, Qt::KeyboardModifiers,
                             int x, int y) {
    const bool doublePress = TakeDoublePress();
    const QPoint at = viewport()->mapToGlobal(QPoint(x + 14, y - 7));
    // A press with row -1 concerns no task, so the menu offers only the command for adding one.
    if (row == -1) {
        if (button == Qt::RightButton) {
            ClearPopupMenu(PopupMenu);
            QAction* add =
                PopupMenu->addAction(MenuItemText(AppLanguages.Text("menu.Addplan"), "Ins"));
            // The main window is looked up when the item is chosen, not when the menu is built, as
            // another one may be installed by then.
            connect(add, &QAction::triggered, this, Guarded([] {
                        if (MainWindowServices* main = MainWindow())
                            main->AddplanClick();
                    }));
            PopupMenu->popup(at);
        }
        return;
    }
    // The task comes from the selection and not from `row`, so the press must have moved the
    // selection before this runs.
    Plan* task = GetSelectedTask();
    if (!task)
        return;
    const int id = ColumnIdAt(column);
    // Returning here keeps a double press from also running the single-press action below.
    if (doublePress && button == Qt::LeftButton) {
        EditCurrentCell();
        return;
    }
    if (button == Qt::LeftButton && id == StateColumn) {
        Document->SetTaskCompleted(task);
    } else if (button == Qt::RightButton) {
        if (id == PriorityColumn)
            ShowPriorityMenu(at.x(), at.y());
        else
            ShowPopup(task, at.x(), at.y());
    }
}

// --- Menus ---

void PlanCtrl::ShowPriorityMenu(int sx, int sy) {
    if (PriorityMenu)
        PriorityMenu->popup(QPoint(sx, sy));
}

void PlanCtrl::ShowPopup(Plan* task, int sx, int sy) {
    if (!task || !Document)
        return;
    ClearPopupMenu(PopupMenu);
    auto add = [this](QMenu* menu, const AnsiString& caption, const char* key, auto command) {
        QAction* item = menu->addAction(MenuItemText(caption, key));
        // With `this` as the context object, Qt drops the connection when the control is
        // destroyed.
        connect(item, &QAction::triggered, this, Guarded(command));
        return item;
    };
    add(PopupMenu, AppLanguages.Text(TodoView ? "task.TimeRecFor" : "tasklist.menu.Select"),
        "Ctrl+Space", [this] { ShowTaskCategories(); });
    QMenu* move = PopupMenu->addMenu(ToQt(AppLanguages.Text("tasklist.menu.Move")));
    // Qt reads a single ampersand in a menu caption as an accelerator mark, so those in the user's
    // system names are doubled.
    for (size_t k = 0; k < Document->CatSystems.size(); ++k)
        add(move, DoubleAmpersands(Document->CatSystems[k]->GetName()), nullptr,
            [this, k] { MoveSelectedTask(int(k)); });
    QMenu* priorities = PopupMenu->addMenu(ToQt(AppLanguages.Text("tasklist.setPrior")));
    for (int p = 1; p <= 9; ++p)
        add(priorities, std::to_string(p), nullptr, [this, p] { PriorityChosen(p); });
    add(PopupMenu, AppLanguages.Text("tasklist.setText"), nullptr, [this] { EditExtraText(); });
    add(PopupMenu,
        AppLanguages.Text(task->State == PlanToDo ? "tasklist.setCompleted"
                                                  : "tasklist.setNotCompleted"),
        nullptr, [this] { ToggleCompleted(); });
    add(PopupMenu, AppLanguages.Text("tasklist.Properties"), "Alt+Enter",
        [this] { ShowProperties(); });
    // popup() returns at once and the commands run later, each on the task selected at that time;
    // `task` itself only decides the wording of the completed item.
    PopupMenu->popup(QPoint(sx, sy));
}

// --- Commands ---

void PlanCtrl::DeleteSelected() {
    Plan* task = GetSelectedTask();
    if (!task)
        return;
    if (MessageBox(AppLanguages.TextCStr("task.DelConfirm.msg"), AppLanguages.TextCStr("Delete"),
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Document->DeleteTask(task);
    // The selected row number may now stand for another task or for none, so the change of
    // selection is announced although Selected was not assigned here.
    SelectionChanged();
    UpdateLayout();
}

void PlanCtrl::EditCurrentCell() {
    Plan* task = GetSelectedTask();
    if (!task)
        return;
    // The choice goes by column id, because the position in the header may differ from it.
    const int id = ColumnIdAt(CurrentColumn);
    if (id == StateColumn) {
        Document->SetTaskCompleted(task);
    } else if (id == ExtraTextColumn) {
        EditExtraText();
    } else if (id == DueDateColumn) {
        MainWindowServices* main = MainWindow();
        if (!main)
            return;
        const int32_t gid = task->Gid;
        const TDateTime due = task->Due;
        std::optional<TDateTime> chosen = main->ChooseDate(due);
        task = LiveTask(gid);
        // Confirming the date the task already has makes no edit, and neither does Cancel.
        if (chosen && task && *chosen != task->Due)
            task->SetDueDate(*chosen);
    } else if (id == PriorityColumn) {
        // Unlike the keyboard's popup menu, this one uses the real row height to open at the cell:
        // 3 rows below Top at 18 pixels each is 54 pixels down.
        const QPoint at = viewport()->mapToGlobal(
            QPoint(SectionLeft(CurrentColumn), (Selected - Top) * RowHeight));
        ShowPriorityMenu(at.x(), at.y());
    } else if (FirstSystemColumn >= 0 && id >= FirstSystemColumn &&
               id < FirstSystemColumn + SystemCount) {
        MoveSelectedTask(id - FirstSystemColumn);
    }
}

void PlanCtrl::ShowTaskCategories() {
    Plan* task = GetSelectedTask();
    MainWindowServices* main = MainWindow();
    if (!task || !main)
        return;
    // The main window changes one tree after another. While the flag is set, SelectDefaultTask
    // does not pick a different task on account of a combination that is only half selected.
    SelectingCategories = true;
    main->SelectTaskCategories(task);
    SelectingCategories = false;
}

void PlanCtrl::PriorityChosen(int priority) {
    Plan* task = GetSelectedTask();
    if (!task || priority == task->Priority)
        return;
    // The new priority must be stored before the re-sort, and Selected still has to name this task
    // when its row is passed on.
    Document->SetTaskPriority(task, priority);
    // Only this task moves; the selection stays on its row number.
    Document->ResortTask(Selected);
    Invalidate();
}

void PlanCtrl::EditExtraText() {
    Plan* task = GetSelectedTask();
    MainWindowServices* main = MainWindow();
    if (!task || !main)
        return;
    const int32_t gid = task->Gid;
    std::optional<AnsiString> text =
        main->AskText(AppLanguages.Text("tasklist.setText"), AppLanguages.Text("task.ExtraText"),
                      task->ExtraText);
    task = LiveTask(gid);
    // This tests for Cancel, not for an empty text: OK with an empty field clears the task's text.
    if (!text || !task)
        return;
    task->SetExtraText(*text);
    Invalidate();
}

void PlanCtrl::MoveSelectedTask(int k) {
    Plan* task = GetSelectedTask();
    MainWindowServices* main = MainWindow();
    if (!task || !main || k < 0 || k >= int(Document->CatSystems.size()))
        return;
    CatSys* system = Document->CatSystems[size_t(k)];
    Category* old = size_t(k) < task->Categories.size() ? task->Categories[size_t(k)] : nullptr;
    const int32_t gid = task->Gid;
    // A task without a reference here starts the choice at the system's root.
    Category* chosen =
        main->ChooseCategory(old ? old : system->GetRoot(), AppLanguages.Text("task.move.info"),
                             AppLanguages.Text("task.move.caption"));
    task = LiveTask(gid);
    // Besides Cancel and an unchanged choice, this turns away a category of another system, which
    // would not belong in this system's place.
    if (!chosen || !task || chosen == old || chosen->GetCatSys() != system)
        return;
    // The system comes from the column, never from the old category, which may be missing.
    Document->ReplaceTaskCategory(task, system, chosen);
}

void PlanCtrl::ToggleCompleted() {
    if (Plan* task = GetSelectedTask())
        Document->SetTaskCompleted(task);
}

void PlanCtrl::ShowProperties() {
    Plan* task = GetSelectedTask();
    MainWindowServices* main = MainWindow();
    if (task && main)
        main->ShowTaskProperties(task);
}

// --- Selection ---

void PlanCtrl::SelectTask(Plan* task) {
    // The task is only searched for by address. One that the current choice of categories hides
    // has no row, so the selection stays and the user gets a message.
    if (Document) {
        auto found = std::find(Document->VisibleTasks.begin(), Document->VisibleTasks.end(), task);
        if (found != Document->VisibleTasks.end()) {
            Selected = int(found - Document->VisibleTasks.begin());
            SelectionChanged();
            return;
        }
    }
    MessageBox(AppLanguages.TextCStr("task.NotVisible"), AppLanguages.TextCStr("views.ToDoList"),
               MB_OK | MB_ICONINFORMATION);
}

// Adds up, over the systems, how many levels the task's category lies below the chosen one. Levels
// of 0 and 2 give 2, but a single system where the task is not below the chosen category makes the
// whole result -1, as does a row without a task.
int32_t PlanCtrl::TaskDistance(int row) {
    Plan* task = TaskAt(row);
    if (!task)
        return -1;
    int32_t sum = 0;
    for (size_t i = 0; i < Document->CatSystems.size(); ++i) {
        const Category* start = Document->CatSystems[i]->StartCategory;
        // A system in which nothing is chosen sets no condition and adds nothing.
        if (!start)
            continue;
        // A task without a category in a system that has a choice cannot match it, so it ends up
        // at -1 as well.
        const Category* category = i < task->Categories.size() ? task->Categories[i] : nullptr;
        const int levels = category ? start->LevelsBelow(category) : -1;
        if (levels == -1)
            return -1;
        sum += levels;
    }
    return sum;
}

void PlanCtrl::SelectDefaultTask() {
    // A selected task that still fits the chosen categories is kept, even if another lies nearer.
    if (HasSelection() && TaskDistance(Selected) != -1)
        return;
    if (SelectingCategories)
        return;
    int best = -1;
    int score = 10000;
    for (int i = 0; i < GetCount(); ++i) {
        int d = TaskDistance(i);
        if (d == -1)
            continue;
        // A done task at distance 0 scores 200 and loses to an open one at distance 3.
        if (TaskAt(i)->State != PlanToDo)
            d += DoneTaskPenalty;
        // The strict comparison lets the upper row win a tie, so the current sort order decides
        // between equals.
        if (d < score) {
            score = d;
            best = i;
        }
    }
    // When no task fits, the selection is left as it was.
    if (best == -1)
        return;
    Selected = best;
    // Should SelectionChanged lead back to this method, the flag keeps the inner call from
    // choosing again.
    SelectingCategories = true;
    SelectionChanged();
    SelectingCategories = false;
    EnsureVisible(best);
}
