/*
 * Shows the document's UsedResources as a grid whose rows are either sessions or category buckets,
 * and carries out commands on the selected row. A dynamic cast tells the two kinds apart, and
 * drawing, measuring, menus and commands branch on it. Keys, double presses and menu items lead to
 * the same commands, which read Selected when they run. Commands that open a dialog here keep the
 * ids of the row's objects across it and look them up again, because the document can change or go
 * away meanwhile. The observer renews the layout when the document reports a change.
 */
#include "views/SessionCtrl.h"

#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/ResourceMap.h"
#include "platform/core/Text.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TApplication.h"
#include "platform/gui/TextMeasure.h"
#include "services/core/DateHelpers.h"
#include "services/core/Languages.h"
#include "services/core/StringHelpers.h"
#include "views/ColumnWidths.h"
#include "views/MainWindowServices.h"
#include "views/MenuItemText.h"
#include "views/NavSession.h"
#include "views/SessionColumns.h"

#include <QMenu>

#include <algorithm>

namespace {

// 180 pixels for a session's time span or a category's name: with the length column sized to its
// texts, about the width of the list in a window at its first size.
constexpr int DescriptionUnits = 36;
// The keyboard's menu opens at this many pixels per row, whatever the row height.
constexpr int MenuRowPixels = 16;
// A category's folder icon and the gap after it, before its name.
constexpr int FolderRoom = 20;

} // namespace

// --- SessionView ---

SessionView::SessionView(SessionCtrl* owner, HalvaneFile* document)
    : DocumentObserver(document, SpendingSet | ChangeSet), Owner(owner) {}

void SessionView::Update(doc*) {
    // The selection is handled before the layout because the rows may have become fewer, and an
    // index past the end would leave the commands without a row.
    Owner->ClampIndex(Owner->Selected);
    Owner->UpdateLayout();
}

void SessionView::DocumentGone() {
    // From here on the list counts as empty: GetCount gives 0 and RowAt null. Commands that open a
    // dialog test the pointer again afterwards for this reason.
    Owner->Document = nullptr;
}

// --- SessionCtrl ---

SessionCtrl::SessionCtrl(QWidget* owner, HalvaneFile* document, TImageList* images,
                         NavSession* navigation)
    : ColListCtrl(owner), Images(images), Navigation(navigation), PopupMenu(new QMenu(this)),
      Document(document), View(this, document) {
    resize(300, 50);
}

// Null for a row out of range or without a document. SessionAt and BucketAt rely on this: a
// dynamic cast of null gives null, so they accept an index such as -1 without a check of their
// own.
UsedResource* SessionCtrl::RowAt(int row) {
    if (!Document || row < 0 || row >= int(Document->UsedResources.size()))
        return nullptr;
    return Document->UsedResources[size_t(row)];
}

Period* SessionCtrl::SessionAt(int row) {
    return dynamic_cast<Period*>(RowAt(row));
}

ResourceMap* SessionCtrl::BucketAt(int row) {
    return dynamic_cast<ResourceMap*>(RowAt(row));
}

int SessionCtrl::GetCount() {
    return Document ? int(Document->UsedResources.size()) : 0;
}

void SessionCtrl::SetupColumns() {
    DescriptionColumn =
        AddColumn(AppLanguages.Text("sessionlist.DescriptionOrStartDate"), DescriptionUnits);
    // Columns without width units get no header section: these two only keep their ids.
    CostColumn = AddColumn("Cost", 0);
    StopColumn = AddColumn("Stop", 0);
    LengthColumn = AddFittedColumn(AppLanguages.Text("session.Length"), {UsualLengthText()});
}

// Draws one cell; columns other than description and length stay empty. The room a text gets here
// has to agree with ContentWidth, which adds up the same parts: margins, clock or folder, and
// text.
void SessionCtrl::DrawCellContent(Canvas& canvas, int row, int column, int left, int y, int right) {
    const int m = TextMargin;
    const int h = RowHeight;
    canvas.SetBrushStyle(BrushStyle::Clear);
    if (Period* session = SessionAt(row)) {
        if (column == DescriptionColumn) {
            int x = left;
            if (!session->Stopped) {
                if (Images)
                    Images->Draw(canvas, left + m, y, ImageClock);
                // Only a running session shifts its text: with `left` at 0 and a margin of 4, the
                // text starts at 4 when stopped and at 18 + 4 = 22 when running.
                x = left + ClockRoom;
            }
            const AnsiString text =
                canvas.EllipsizedText(session->TimeSpanText(true), right - x - m);
            const int w = canvas.TextWidth(text);
            canvas.TextRect(Rect(x + m - 2, y, x + m + w + 6, y + h), x + m, y + 1, text);
        } else if (column == LengthColumn) {
            const AnsiString text =
                canvas.EllipsizedText(DurationHM(session->Length()), right - left);
            canvas.TextOut(right - canvas.TextWidth(text), y, text);
        }
        return;
    }
    if (ResourceMap* bucket = BucketAt(row)) {
        if (column == DescriptionColumn) {
            if (Images)
                Images->Draw(canvas, left + 2 * m, y, ImageFolderClosed);
            const int x = left + m + FolderRoom;
            const AnsiString name = canvas.EllipsizedText(
                bucket->Category ? bucket->Category->GetName() : AnsiString(), right - x);
            const int w = canvas.TextWidth(name);
            canvas.TextRect(Rect(x - 2, y, x + w + 6, y + h), x, y + 1, name);
        } else if (column == LengthColumn) {
            const AnsiString text = canvas.EllipsizedText(DurationHM(bucket->Time), right - left);
            canvas.TextOut(right - canvas.TextWidth(text), y, text);
        }
    }
}

// Measures every row to find the widest content, so the cost grows with the list. The result is -1
// for a column not measured here or without a document, and 0 for a document without rows.
int SessionCtrl::ContentWidth(int position) const {
    const int column = ColumnIdAt(position);
    if ((column != DescriptionColumn && column != LengthColumn) || !Document)
        return -1;
    const TextMeasure& measure = CurrentTextMeasure();
    const int m = TextMargin;
    int widest = 0;
    for (UsedResource* row : Document->UsedResources) {
        int width = 0;
        if (const Period* session = dynamic_cast<const Period*>(row)) {
            // TimeSpanWidth already counts the clock of a running session, so only the cell's own
            // room is added. A bucket's folder is not in the text width and is passed to CellRoom
            // instead.
            width = column == LengthColumn
                        ? measure.TextWidth(font(), DurationHM(session->Length())) + CellRoom(m)
                        : TimeSpanWidth(*session, measure, font()) + CellRoom(m);
        } else if (const ResourceMap* bucket = dynamic_cast<const ResourceMap*>(row)) {
            const AnsiString name = bucket->Category ? bucket->Category->GetName() : AnsiString();
            width = column == LengthColumn
                        ? measure.TextWidth(font(), DurationHM(bucket->Time)) + CellRoom(m)
                        : measure.TextWidth(font(), name) + CellRoom(m, FolderRoom);
        }
        widest = std::max(widest, width);
    }
    return widest;
}

// --- Keys and mouse ---

void SessionCtrl::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The keypad modifier is not in the mask, so Enter on the keypad still counts as pressed
    // alone.
    const bool alone = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    // Insert and Backspace need no selected row, so they come before the selection test. Setting
    // `key` to 0 marks it as handled.
    if (key == Qt::Key_Insert && alone) {
        key = 0;
        if (MainWindowServices* main = MainWindow())
            main->AddManualClick();
        return;
    }
    if (key == Qt::Key_Backspace && alone) {
        key = 0;
        if (Navigation)
            Navigation->Back();
        return;
    }
    if (!HasSelection())
        return;
    // The base class goes first and gets `key` by reference, so the switch acts on what it leaves
    // there and on the selection as it is afterwards.
    ColListCtrl::KeyDown(key, shift);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alone) {
            key = 0;
            OpenSelected();
        }
        break;
    case Qt::Key_Delete:
        if (alone) {
            key = 0;
            DeleteSelected();
        }
        break;
    case Qt::Key_F2:
        if (alone) {
            key = 0;
            RenameSelected();
        }
        break;
    case Qt::Key_F10:
        if ((shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
            Qt::ShiftModifier) {
            key = 0;
            // With Selected at 5 and Top at 2 the menu opens 3 * 16 = 48 pixels down, at half the
            // width.
            const QPoint at =
                viewport()->mapToGlobal(QPoint(width() / 2, (Selected - Top) * MenuRowPixels));
            ShowPopup(at.x(), at.y());
        }
        break;
    default:
        break;
    }
}

void SessionCtrl::CellMouseDown(int, int row, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    // Called on every press, before the row is compared; inside the condition it would be skipped
    // whenever an earlier test failed.
    const bool doublePress = TakeDoublePress();
    if (row == Selected && HasSelection() && doublePress)
        OpenSelected();
}

void SessionCtrl::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // The base class handles the press first, so Selected is read after any change it makes. A
    // right press on the selected row then opens the row menu, and one elsewhere, such as below
    // the last row, the add menu.
    ColListCtrl::MouseDown(button, shift, x, y);
    // With rows 16 pixels high, y = 40 and Top = 3, this gives 40 / 16 + 3 = 5. The result is not
    // limited to existing rows.
    const int r = y / RowHeight + Top;
    const QPoint at = viewport()->mapToGlobal(QPoint(x, y));
    if (r == Selected) {
        if (HasSelection() && button == Qt::RightButton)
            ShowPopup(at.x(), at.y());
    } else if (button == Qt::RightButton) {
        ShowAddMenu(at.x() + 14, at.y() - 7);
    }
}

// --- Menus ---

void SessionCtrl::ShowAddMenu(int sx, int sy) {
    ClearPopupMenu(PopupMenu);
    QAction* add =
        PopupMenu->addAction(MenuItemText(AppLanguages.Text("session.AddManual"), "Ins"));
    // QMenu::popup returns at once, so the main window is asked for again when the item is chosen
    // instead of being kept from now.
    connect(add, &QAction::triggered, this, Guarded([] {
                if (MainWindowServices* main = MainWindow())
                    main->AddManualClick();
            }));
    MainWindowServices* main = MainWindow();
    if (!main || !main->SessionRunning()) {
        QAction* record =
            PopupMenu->addAction(MenuItemText(AppLanguages.Text("session.Record"), "Alt+R"));
        connect(record, &QAction::triggered, this, Guarded([] {
                    if (MainWindowServices* window = MainWindow())
                        window->StartSession();
                }));
    }
    PopupMenu->popup(QPoint(sx, sy));
}

void SessionCtrl::ShowPopup(int sx, int sy) {
    ClearPopupMenu(PopupMenu);
    // The menu is built for the kind of row selected now and stays empty if there is neither. Its
    // items call the commands, which test the selection again when they run.
    if (SessionAt(Selected)) {
        QAction* edit =
            PopupMenu->addAction(MenuItemText(AppLanguages.Text("session.EditStartStop")));
        connect(edit, &QAction::triggered, this, Guarded([this] { OpenSelected(); }));
        PopupMenu->setDefaultAction(edit);
        QMenu* move = PopupMenu->addMenu(ToQt(AppLanguages.Text("sessionlist.menu.Move")));
        if (Document) {
            for (size_t k = 0; k < Document->CatSystems.size(); ++k) {
                // Qt takes a single & in an item's text as the mark of a shortcut letter, so those
                // in a name are doubled.
                QAction* item =
                    move->addAction(ToQt(DoubleAmpersands(Document->CatSystems[k]->GetName())));
                // The item keeps the index and not a pointer to the system; MoveSelectedSession
                // tests its range when the item is chosen.
                connect(item, &QAction::triggered, this,
                        Guarded([this, k] { MoveSelectedSession(int(k)); }));
            }
        }
        QAction* del = PopupMenu->addAction(MenuItemText(AppLanguages.Text("Delete"), "Del"));
        connect(del, &QAction::triggered, this, Guarded([this] { DeleteSelected(); }));
    } else if (BucketAt(Selected)) {
        QAction* browse =
            PopupMenu->addAction(MenuItemText(AppLanguages.Text("category.BrowseInto")));
        connect(browse, &QAction::triggered, this, Guarded([this] { OpenSelected(); }));
        PopupMenu->setDefaultAction(browse);
        QAction* rename = PopupMenu->addAction(MenuItemText(AppLanguages.Text("Rename"), "F2"));
        connect(rename, &QAction::triggered, this, Guarded([this] { RenameSelected(); }));
        QAction* del = PopupMenu->addAction(MenuItemText(AppLanguages.Text("Delete"), "Del"));
        connect(del, &QAction::triggered, this, Guarded([this] { DeleteSelected(); }));
    }
    PopupMenu->popup(QPoint(sx, sy));
}

// --- Commands ---

void SessionCtrl::OpenSelected() {
    if (!HasSelection())
        return;
    MainWindowServices* main = MainWindow();
    if (!main)
        return;
    if (ResourceMap* bucket = BucketAt(Selected))
        main->ShowCategoryInTree(bucket->Category);
    else if (Period* session = SessionAt(Selected))
        main->EditSession(session);
}

void SessionCtrl::DeleteSelected() {
    if (!HasSelection() || !Document)
        return;
    if (Period* shown = SessionAt(Selected)) {
        // Read before the question opens, because `shown` may point to a deleted session once it
        // closes.
        const int32_t gid = shown->Gid;
        if (MessageBox(AppLanguages.TextCStr("session.ConfirmDelete"),
                       AppLanguages.TextCStr("Delete"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The document may have changed while the question was open.
        Period* session = Document ? Document->FindLive<Period>(gid) : nullptr;
        if (!session)
            return;
        // A running session is stopped by the main window first, so the window leaves its
        // recording state instead of showing a clock for a session that is gone.
        if (session == Document->GetRunningSession()) {
            if (MainWindowServices* main = MainWindow())
                main->StopSession();
        }
        Document->DeleteSession(session);
        // Selected can keep its value while the row behind it is now another one, so the change is
        // announced once the layout is renewed.
        UpdateLayout();
        SelectionChanged();
        return;
    }
    if (ResourceMap* bucket = BucketAt(Selected)) {
        ::Category* shown = bucket->Category;
        // A category without a parent is never deleted, and the question needs the parent's name.
        if (!shown || !shown->HasParent())
            return;
        const int32_t gid = shown->Gid;
        const AnsiString message = Format(AppLanguages.Text("category.ConfirmDelete.msg"),
                                          {shown->GetName(), shown->GetParent()->GetName()});
        if (MessageBox(message, AppLanguages.TextCStr("category.ConfirmDelete.caption"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        ::Category* category = Document ? Document->FindLive<::Category>(gid) : nullptr;
        // The parent is tested again because the tree may have changed during the question. The
        // selection may have moved too, so the row is removed below only if it still shows this
        // category.
        if (!category || !category->HasParent())
            return;
        // The row goes before the bucket does: the deletion rebuilds the rows and frees it.
        if (HasSelection() && BucketAt(Selected) && BucketAt(Selected)->Category == category)
            Document->UsedResources.erase(Document->UsedResources.begin() + Selected);
        Document->DeleteCategory(category);
    }
}

void SessionCtrl::RenameSelected() {
    if (!HasSelection() || !Document)
        return;
    ResourceMap* bucket = BucketAt(Selected);
    MainWindowServices* main = MainWindow();
    if (!bucket || !bucket->Category || !main)
        return;
    const int32_t gid = bucket->Category->Gid;
    std::optional<AnsiString> name = main->AskText(
        AppLanguages.Text("EditName"), AppLanguages.Text("Name"), bucket->Category->GetName());
    if (!name || !Document)
        return;
    // The dialog may have let the document change: the category is looked up again.
    auto* category = Document->FindLive<::Category>(gid);
    if (!category)
        return;
    category->Rename(*name);
    Document->Views.NotifyViews();
}

// `k` is a place in CatSystems and in the session's Categories alike. Categories can be the
// shorter of the two, so it gets a size test of its own.
void SessionCtrl::MoveSelectedSession(int k) {
    if (!HasSelection() || !Document || k < 0 || k >= int(Document->CatSystems.size()))
        return;
    Period* shown = SessionAt(Selected);
    MainWindowServices* main = MainWindow();
    if (!shown || !main)
        return;
    const int32_t gid = shown->Gid;
    const CatSys* shownSystem = Document->CatSystems[size_t(k)];
    const int32_t systemGid = shownSystem->Gid;
    ::Category* old = size_t(k) < shown->Categories.size() ? shown->Categories[size_t(k)] : nullptr;
    // A session without a reference here starts the choice at the system's root.
    ::Category* start = old ? old : shownSystem->GetRoot();
    ::Category* chosen = main->ChooseCategory(start, AppLanguages.Text("session.move.info"),
                                              AppLanguages.Text("session.move.caption"));
    if (!chosen || !Document)
        return;
    // The dialog may have let the document change: the session and the system are looked up
    // again, and the old category is read from the session as it is now.
    Period* session = Document->FindLive<Period>(gid);
    CatSys* system = Document->FindLive<CatSys>(systemGid);
    // The choice must belong to the system the command was started for; any other leaves the
    // session as it was.
    if (!session || !system || chosen->GetCatSys() != system)
        return;
    // The place is worked out again because `k` may be out of date: if a system before it was
    // removed during the dialog, the one that was at 2 is now at 1.
    const auto index = std::find(Document->CatSystems.begin(), Document->CatSystems.end(), system) -
                       Document->CatSystems.begin();
    // Choosing the category the session already has ends here, without a change to the document.
    if (size_t(index) < session->Categories.size() && session->Categories[size_t(index)] == chosen)
        return;
    // The system comes from the column, never from the old category, which may be missing.
    Document->MoveSessionCategory(session, system, chosen);
}
