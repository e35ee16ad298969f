// The to-do list: sorting by header clicks, painting and hints, keys and mouse, the commands on
// the selected task, selecting a listed task, and the choice of a default task when the trees'
// categories change.
#include "views/PlanCtrl.h"
#include "document/VorMem.h"
#include "platform/core/FormatSettings.h"
#include "tests/document/QuestionQueue.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/DayListFixture.h"
#include "tests/views/TestLists.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using Kind = RecordingMainWindow::Kind;

namespace {

// The to-do list over a project with four tasks.
struct TodoView : TwoSystems {
    // The base, with its document, is built first, then the clock is frozen, and only then are the
    // tasks and the list made. The flag goes on to PlanCtrl, whose row menu starts with another
    // command when it is true.
    explicit TodoView(bool todoView = false) : Clock(At(6, 12)) {
        // Set before the list is built, because later checks compare captions, questions and menu
        // entries with literal English strings.
        UseEnglishTexts();
        // Distinct in every column, so each column orders them its own way.
        Tasks = {
            Task("call back", 3, PlanToDo, At(10, 0), Client("Acme/Web"), User("Ann")),
            Task("Ask", 1, PlanDone, 0, Client("Beta"), User("Bob")),
            Task("write offer", 5, PlanToDo, At(5, 0), Client("Acme"), User("Ann")),
            Task("bill", 9, PlanToDo, At(8, 0), Client("Acme/Print"), User("Bob")),
        };
        List.emplace(new PlanCtrl(nullptr, &Document, todoView, TestImages()), nullptr, 700);
        // Emptied after the setup, so PendingCount starts at 0 and a test sees only the records
        // its own edits cause.
        Document.ResetJournal();
    }
    PlanCtrl& Ctrl() { return *List->Control; }
    Texts Order() {
        Texts texts;
        for (Plan* task : Document.VisibleTasks)
            texts.push_back(task->ExtraText);
        return texts;
    }

    // Members are destroyed in reverse order, so the list goes first, while the main window, the
    // clock and the inherited document still exist. Keep List last.
    FrozenClock Clock;
    RecordingMainWindow Main;
    std::vector<Plan*> Tasks;
    std::optional<ShownList<PlanCtrl>> List;
};

// Used after an edit: 0 means that a cancelled or unchanged value left the journal alone, 1 that a
// single record was added.
size_t PendingCount(HalvaneFile& document) {
    return PendingTypes(document).size();
}

} // namespace

TEST(TaskSorting, EveryColumnSortsAscendingThenDescendingOnASecondClick) {
    struct Case {
        int Section;
        Texts Ascending;
        Texts Descending;
    };
    // The list starts in the combined order: call back, write offer, bill, Ask. Tasks that a
    // column finds equal keep the order they had.
    const Case cases[] = {
        {0,
         {"call back", "write offer", "bill", "Ask"},
         {"Ask", "call back", "write offer", "bill"}},
        {1,
         {"Ask", "call back", "write offer", "bill"},
         {"bill", "write offer", "call back", "Ask"}},
        // Bytes: capitals first.
        {2,
         {"Ask", "bill", "call back", "write offer"},
         {"write offer", "call back", "bill", "Ask"}},
        // A task without due date comes last, and first when descending.
        {3,
         {"write offer", "bill", "call back", "Ask"},
         {"Ask", "call back", "bill", "write offer"}},
        // Category paths: Acme, Acme \ Print, Acme \ Web, Beta.
        {4,
         {"write offer", "bill", "call back", "Ask"},
         {"Ask", "call back", "bill", "write offer"}},
        {5,
         {"call back", "write offer", "bill", "Ask"},
         {"bill", "Ask", "call back", "write offer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("section " + std::to_string(c.Section));
        // A new view for each section, so every sort starts from the same order and no earlier
        // click counts as the first one.
        TodoView view;
        // The expected ties rest on this order: in section 0 the three open tasks compare equal
        // and must stay call back, write offer, bill.
        ASSERT_EQ((Texts{"call back", "write offer", "bill", "Ask"}), view.Order());
        view.Ctrl().ColumnClicked(c.Section);
        EXPECT_EQ(c.Section, view.Document.TaskSortColumn);
        EXPECT_FALSE(view.Document.TaskSortDescending);
        EXPECT_EQ(c.Ascending, view.Order());

        // The same column again: descending, from the ascending order.
        view.Ctrl().ColumnClicked(c.Section);
        EXPECT_TRUE(view.Document.TaskSortDescending);
        // Descending is not the ascending list reversed when tasks tie. In section 5 Ann has call
        // back and write offer, Bob has bill and Ask; descending puts Bob's pair first but keeps
        // bill before Ask, where a plain reversal would give Ask, bill.
        EXPECT_EQ(c.Descending, view.Order());

        // Another column starts ascending again.
        view.Ctrl().ColumnClicked(c.Section == 1 ? 2 : 1);
        // The case for section 1 moves on to section 2, since another click on 1 would not change
        // the column. The flag was true just before, so false shows the reset.
        EXPECT_FALSE(view.Document.TaskSortDescending);
    }
}

TEST(TaskSorting, AClickOnTheHeaderSortsAndTheRowsFollow) {
    // Text widths come from a fixed measure, so section positions do not depend on the machine's
    // fonts. Declared before the view, it outlasts it.
    FixedMeasureScope fixed;
    TodoView view;
    THeaderControl* header = view.Ctrl().Header;
    ASSERT_NE(nullptr, header);
    const THeaderSection* priority = header->Sections[1];
    QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier,
                      QPoint((priority->Left() + priority->Right()) / 2, 5));
    EXPECT_EQ(1, view.Document.TaskSortColumn);
    EXPECT_EQ((Texts{"Ask", "call back", "write offer", "bill"}), view.Order());

    RecordingCanvas canvas(view.Ctrl().ClientWidth(), view.Ctrl().ClientHeight());
    view.Ctrl().PaintTo(canvas);
    // Each row paints its own task: the priorities down the column are in sorted order.
    std::vector<int> rowsOfPriorities;
    for (const char* text : {"1", "3", "5", "9"}) {
        const CanvasOp* op = canvas.FindText(text);
        ASSERT_NE(nullptr, op) << text;
        // Turns a pixel position into a row: with rows of 20 pixels, a text whose top is 43 gives
        // 43 / 20 = 2. The priorities are distinct, so each text stands for one task.
        rowsOfPriorities.push_back(op->Area.Top / view.Ctrl().RowHeight);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), rowsOfPriorities);
}

TEST(TaskPaint, StateIconsPrioritiesDueDatesAndPathsWithHintsForWhatIsCut) {
    FixedMeasureScope fixed;
    TodoView view;
    PlanCtrl& list = view.Ctrl();
    // Written straight into the task, so nothing sorts the list again and the long text stays in
    // row 0.
    view.Tasks[0]->ExtraText = "a text far too long for its cell, so that it must be cut off";
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);

    std::vector<int> icons;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Image))
        icons.push_back(op.ImageIndex);
    // Images come in row order: 12 for the three open tasks, 13 for Ask, which is done and last.
    // Four entries also mean that no other image was painted.
    EXPECT_EQ((std::vector<int>{12, 12, 12, 13}), icons);
    // Centred in its cell: the middle of the section, 9 pixels to the left.
    const THeaderSection* state = list.Header->Sections[0];
    // With Left 0, TextMargin 4 and Right 60 the middle is (0 + 4 + 60 - 1) / 2 = 31, rounded
    // down, so the icon starts at 22.
    const int iconLeft = (state->Left() + list.TextMargin + state->Right() - 1) / 2 - 9;
    EXPECT_EQ(iconLeft, canvas.OpsOf(CanvasOp::Kind::Image)[0].Area.Left);

    EXPECT_NE(nullptr, canvas.FindText(DateTimeToStr(At(10, 0))));
    EXPECT_NE(nullptr, canvas.FindText("Acme \\ Web"));

    // Row 0's text is cut: its hint is the whole text; row 2's fits and has none.
    EXPECT_TRUE(list.CellHasHint(list.ExtraTextColumn, 0));
    EXPECT_EQ(view.Tasks[0]->ExtraText, list.CellHintText(list.ExtraTextColumn, 0));
    EXPECT_FALSE(list.CellHasHint(list.ExtraTextColumn, 2));

    // Shortened so that it fits, the hint goes at the next paint.
    view.Tasks[0]->ExtraText = "short";
    RecordingCanvas again(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(again);
    EXPECT_FALSE(list.CellHasHint(list.ExtraTextColumn, 0));

    // Due dates a damaged file can hold still paint, as a mark.
    view.Tasks[2]->Due = 1e300;
    // NaN compares unequal to everything, itself included, so a range check that only rejects
    // values too small or too large would let it through.
    view.Tasks[3]->Due = std::numeric_limits<double>::quiet_NaN();
    RecordingCanvas damaged(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(damaged);
    // Counts cells whose whole text is a question mark. Two are expected, one for each damaged
    // date; Ask has due date 0, which means none, and must not add a third.
    int marks = 0;
    for (const std::string& text : damaged.Texts())
        marks += text == "?";
    EXPECT_EQ(2, marks);
    EXPECT_NE(nullptr, damaged.FindText(DateTimeToStr(At(10, 0))));
}

TEST(TaskPaint, NarrowColumnsKeepTheirCaptionsAndCutTextsEndInAnEllipsis) {
    FixedMeasureScope fixed;
    TodoView view;
    PlanCtrl& list = view.Ctrl();
    const AnsiString school = "School reference works";
    // A fifth task holds the two values the test watches, a long category name and a due date with
    // a time. It is added after the list was built, so the list must take it up by itself.
    view.Task("", 2, PlanToDo, At(11, 12), view.Client(school), view.User("Ann"));
    // The list shows no texts: the Text column has room to give.
    for (Plan* task : view.Document.VisibleTasks)
        task->ExtraText = "";
    const AnsiString due = DateTimeToStr(At(11, 12));
    // Each call records on a canvas of its own, sized to the client area of that moment, so texts
    // painted at an earlier width cannot answer for a later one.
    const auto paint = [&list] {
        auto canvas = std::make_unique<RecordingCanvas>(list.ClientWidth(), list.ClientHeight());
        list.PaintTo(*canvas);
        return canvas;
    };
    // Tells whether some painted text is a shortened form of the whole one. The ellipsis takes
    // three bytes in UTF-8, so "School re…" has 12 bytes and its first 9 must begin the full text.
    // A lone ellipsis is left out, because its empty rest would match every text.
    const auto cutFrom = [](const RecordingCanvas& canvas, const AnsiString& whole) {
        for (const AnsiString& text : canvas.Texts())
            if (text.size() > 3 && text.ends_with("…") &&
                whole.starts_with(text.substr(0, text.size() - 3)))
                return true;
        return false;
    };
    struct Case {
        const char* Label;
        int Width;
        // The category's path and the due date with its time shown whole, else cut with "…".
        bool Whole;
    };
    // The administration's to-do panel at the window's first size, and the to-do view.
    const Case cases[] = {{"administration's to-do panel", 380, false}, {"to-do view", 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        view.List->Panel->resize(c.Width, 200);
        list.UpdateLayout();
        for (int i = 0; i < list.Header->Sections.Count(); ++i) {
            const THeaderSection* section = list.Header->Sections[i];
            // A caption keeps 8 pixels beyond its own width: one 40 pixels wide needs a section of
            // at least 48. This holds at both panel widths, even where the cells below are cut.
            EXPECT_LE(CurrentTextMeasure().TextWidth(list.Header->font(), section->Text) + 8,
                      section->Width())
                << section->Text;
        }
        const auto canvas = paint();
        // Each value must appear in exactly one form. Checking both the whole and the cut text
        // catches a cell that is painted empty or cut without a mark, which one check alone would
        // miss.
        EXPECT_EQ(c.Whole, canvas->FindText(school) != nullptr);
        EXPECT_EQ(!c.Whole, cutFrom(*canvas, school));
        EXPECT_EQ(c.Whole, canvas->FindText(due) != nullptr);
        EXPECT_EQ(!c.Whole, cutFrom(*canvas, due));
    }
}

TEST(TaskPaint, HintsOfManyCategorySystemsNeverShareAKey) {
    FixedMeasureScope fixed;
    // Twelve systems: row 0's column 12 and row 1's column 2 once were one key (row * 10 +
    // column).
    journal::Project project(
        {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11"});
    FrozenClock clock(At(6, 12));
    UseEnglishTexts();
    for (const char* name : {"p", "q"}) {
        auto* task = new Plan(&project.Document);
        task->ExtraText = name;
        // Categories are matched to systems by index, so each task gets one per system in the same
        // order. Only p in system 8 gets a name too long for its cell; the x elsewhere fits and
        // needs no hint.
        for (size_t i = 0; i < project.Document.CatSystems.size(); ++i)
            task->Categories.push_back(
                journal::At(project.System(i), i == 8 && std::string(name) == "p"
                                                   ? "a rather long category/with a long child name"
                                                   : "x"));
        project.Document.AddTask(task);
    }
    ShownList<PlanCtrl> list(new PlanCtrl(nullptr, &project.Document, false, TestImages()), nullptr,
                             700);
    // Four columns for the task itself, then one for each of the twelve systems: 4 + 12 = 16.
    ASSERT_EQ(16, list->ColumnCount());
    // By text: "p" is row 0, "q" row 1; both fit their cells.
    list->ColumnClicked(2);
    RecordingCanvas canvas(list->ClientWidth(), list->ClientHeight());
    list->PaintTo(canvas);
    // System 8 sits in column 4 + 8 = 12. With a shared key, 0 * 10 + 12 equals 1 * 10 + 2, so
    // this cell's hint would also turn up at row 1, column 2, where q fits and needs none.
    const int longColumn = list->FirstSystemColumn + 8;
    ASSERT_EQ(12, longColumn);
    EXPECT_TRUE(list->CellHasHint(longColumn, 0));
    EXPECT_EQ("a rather long category \\ with a long child name",
              list->CellHintText(longColumn, 0));
    EXPECT_FALSE(list->CellHasHint(2, 1));
    EXPECT_EQ("", list->CellHintText(2, 1));
}

TEST(TaskKeys, EachKeyRunsItsCommandOnTheSelectedTask) {
    struct Case {
        const char* Label;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // Decides what Enter edits: 2 is the text, 3 the due date, and from 4 on come the category
        // systems.
        int Column;
        std::vector<Kind> Calls;
    };
    const Case cases[] = {
        {"Insert adds a to-do", Qt::Key_Insert, Qt::NoModifier, 2, {Kind::AddplanClick}},
        {"Ctrl+Insert does nothing", Qt::Key_Insert, Qt::ControlModifier, 2, {}},
        {"Ctrl+Space selects its categories",
         Qt::Key_Space,
         Qt::ControlModifier,
         2,
         {Kind::SelectTaskCategories}},
        {"Space alone does nothing", Qt::Key_Space, Qt::NoModifier, 2, {}},
        {"Alt+Enter shows the properties",
         Qt::Key_Return,
         Qt::AltModifier,
         2,
         {Kind::ShowTaskProperties}},
        {"Enter on the text edits it", Qt::Key_Return, Qt::NoModifier, 2, {Kind::AskText}},
        {"Enter on the due date asks for a date",
         Qt::Key_Return,
         Qt::NoModifier,
         3,
         {Kind::ChooseDate}},
        {"Enter on a category moves the task",
         Qt::Key_Return,
         Qt::NoModifier,
         5,
         {Kind::ChooseCategory}},
        {"Shift+Enter does nothing", Qt::Key_Return, Qt::ShiftModifier, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TodoView view;
        // Every dialog is cancelled, so only the calls count.
        const Kind first = c.Calls.empty() ? Kind::AddplanClick : c.Calls[0];
        // For a case without calls, AddplanClick is only a placeholder that needs no dialog
        // answer, so none of these branches queues one.
        if (first == Kind::AskText)
            view.Main.AnswerText(std::nullopt);
        else if (first == Kind::ChooseDate)
            view.Main.AnswerDate(std::nullopt);
        else if (first == Kind::ChooseCategory)
            view.Main.AnswerChoice(nullptr);
        // Row 1 is write offer in the starting order, a task with a due date and both categories,
        // so each dialog has a value to show.
        view.Ctrl().Selected = 1;
        view.Ctrl().CurrentColumn = c.Column;
        KeyTo(view.Ctrl(), c.Key, c.Modifiers);
        EXPECT_EQ(c.Calls, CallKinds(view.Main));
        if (c.Calls.empty())
            continue;
        // Each dialog is about the selected task.
        Plan* task = view.Document.VisibleTasks[1];
        const RecordingMainWindow::Call& call = view.Main.Calls[0];
        if (first == Kind::SelectTaskCategories || first == Kind::ShowTaskProperties) {
            EXPECT_EQ(task, call.Task);
        } else if (first == Kind::AskText) {
            EXPECT_EQ(task->ExtraText, call.Text);
        } else if (first == Kind::ChooseDate) {
            EXPECT_EQ(task->Due, call.Date);
        } else if (first == Kind::ChooseCategory) {
            // Column 5 minus the four columns before the systems gives index 1, so the dialog must
            // start from the task's user.
            EXPECT_EQ(task->Categories[1], call.Subject);
        }
        EXPECT_EQ(0u, PendingCount(view.Document));
    }
}

TEST(TaskDelete, AskedFirstAndOnlyYesDeletes) {
    GuiAnswers answers;
    TodoView view;
    Plan* task = view.Document.VisibleTasks[2];
    view.Ctrl().Selected = 2;
    // Queued before the key, since the box is answered while KeyTo is still running. Shift must
    // not bypass the question.
    answers.Box(IDNO);
    KeyTo(view.Ctrl(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ("Delete this to-do?", answers.Shown()[0].Text);
    EXPECT_EQ("Delete", answers.Shown()[0].Caption);
    EXPECT_EQ(0u, PendingCount(view.Document));

    answers.Box(IDYES);
    KeyTo(view.Ctrl(), Qt::Key_Delete);
    // The pointer is still read after the deletion: the task is marked as deleted and taken off
    // the visible list, but the object remains.
    EXPECT_TRUE(task->IsDeleted());
    EXPECT_EQ(3, view.Ctrl().GetCount());
    EXPECT_EQ(
        0, std::count(view.Document.VisibleTasks.begin(), view.Document.VisibleTasks.end(), task));
}

TEST(TaskMouse, ClicksByColumnAndButton) {
    QuestionQueue questions;
    TodoView view;
    PlanCtrl& list = view.Ctrl();
    auto middleOf = [&](int section) {
        const THeaderSection* s = list.Header->Sections[section];
        return (s->Left() + s->Right()) / 2;
    };
    Plan* first = view.Document.VisibleTasks[0];
    ASSERT_EQ(PlanToDo, first->State);

    // A left click on the state icon asks and completes the task.
    PressAt(list, middleOf(0), MiddleOfRow(list, 0));
    ASSERT_EQ(1u, questions.Asked.size());
    EXPECT_EQ(PlanDone, first->State);

    // A double click edits the clicked cell: the due date here.
    const int row = int(std::find(view.Document.VisibleTasks.begin(),
                                  view.Document.VisibleTasks.end(), view.Tasks[2]) -
                        view.Document.VisibleTasks.begin());
    // The row was looked up afresh because completing a task can change the order. The answer has
    // to be queued before the double click opens its dialog.
    view.Main.AnswerDate(std::nullopt);
    DoublePressAt(list, middleOf(3), MiddleOfRow(list, row));
    ASSERT_EQ(std::vector<Kind>{Kind::ChooseDate}, CallKinds(view.Main));
    // At(5, 0) is the due date of write offer, so the dialog belongs to the clicked row and not to
    // the first one.
    EXPECT_EQ(At(5, 0), view.Main.Calls[0].Date);
    EXPECT_EQ(3, list.CurrentColumn);

    // The right button: the priorities on the priority column, the row menu elsewhere.
    PressAt(list, middleOf(1), MiddleOfRow(list, row), Qt::RightButton);
    EXPECT_TRUE(list.PriorityMenu->isVisible());
    list.PriorityMenu->hide();
    PressAt(list, middleOf(2), MiddleOfRow(list, row), Qt::RightButton);
    EXPECT_EQ(6u, MenuTexts(list.PopupMenu).size());

    // Below the rows only adding is offered.
    PressAt(list, middleOf(2), MiddleOfRow(list, 8), Qt::RightButton);
    EXPECT_EQ(Texts{"Add a to-do..."}, MenuTexts(list.PopupMenu));
    // Still the one question from the state icon: neither the double click nor the right clicks
    // may complete a task.
    EXPECT_EQ(1u, questions.Asked.size());
}

TEST(TaskMenus, TheRowMenuNamesTheTasksStateAndTheViewsFirstCommand) {
    // A submenu appears in Items as one string: its caption, then > and its own entries. The view
    // flag decides the first entry, the state decides whether the task can be marked as done or as
    // not done.
    struct Case {
        bool TodoView;
        int32_t State;
        Texts Items;
    };
    const Case cases[] = {
        {false,
         PlanToDo,
         {"Show its categories in the trees", "Move to another category of > Clients Users",
          "Priority > 1 2 3 4 5 6 7 8 9", "Change the text...", "Mark as done", "Properties..."}},
        {true,
         PlanDone,
         {"Record time for this to-do", "Move to another category of > Clients Users",
          "Priority > 1 2 3 4 5 6 7 8 9", "Change the text...", "Mark as not done",
          "Properties..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TodoView ? "to-do view" : "administration view");
        TodoView view(c.TodoView);
        view.Ctrl().Selected = 0;
        // Set on the task directly, so the list is not sorted again and row 0 stays the selected
        // task.
        view.Document.VisibleTasks[0]->State = c.State;
        KeyTo(view.Ctrl(), Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_EQ(c.Items, MenuTexts(view.Ctrl().PopupMenu));
        // Opened again and again, the menu keeps only the submenus it shows.
        for (int again = 0; again < 3; ++again) {
            // An opening that left its two submenus behind would add two children each time: after
            // the first opening and these three there would be 8 instead of 2.
            KeyTo(view.Ctrl(), Qt::Key_F10, Qt::ShiftModifier);
            view.Ctrl().PopupMenu->hide();
        }
        EXPECT_EQ(view.Ctrl().PopupMenu->findChildren<QMenu*>().size(), 2);
    }
}

TEST(TaskEdits, ChangedValuesAreWrittenAndUnchangedOnesAreNot) {
    struct Case {
        const char* Label;
        void (*Edit)(TodoView& view, Plan* task);
        // Records the edit must leave in the journal: 1 for a changed value, 0 when the answer
        // equals the old one.
        size_t Records;
    };
    const Case cases[] = {
        {"a new due date",
         [](TodoView& view, Plan*) {
             view.Main.AnswerDate(At(20, 0));
             view.Ctrl().CurrentColumn = 3;
             view.Ctrl().EditCurrentCell();
         },
         1},
        {"the same due date",
         [](TodoView& view, Plan* task) {
             view.Main.AnswerDate(task->Due);
             view.Ctrl().CurrentColumn = 3;
             view.Ctrl().EditCurrentCell();
         },
         0},
        {"a new text",
         [](TodoView& view, Plan*) {
             view.Main.AnswerText(AnsiString("call back on Monday"));
             view.Ctrl().EditExtraText();
         },
         1},
        {"the same priority",
         [](TodoView& view, Plan* task) { view.Ctrl().PriorityChosen(task->Priority); }, 0},
        {"another user",
         [](TodoView& view, Plan*) {
             // Task 0 belongs to Ann, so Bob is a real change. The 1 passed below is the index of
             // the system, here the users, not a column.
             view.Main.AnswerChoice(view.User("Bob"));
             view.Ctrl().MoveSelectedTask(1);
         },
         1},
        {"the same user",
         [](TodoView& view, Plan* task) {
             view.Main.AnswerChoice(task->Categories[1]);
             view.Ctrl().MoveSelectedTask(1);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TodoView view;
        Plan* task = view.Tasks[0];
        view.Ctrl().SelectTask(task);
        c.Edit(view, task);
        EXPECT_EQ(c.Records, PendingCount(view.Document));
    }
}

TEST(TaskEdits, APriorityFromTheMenuMovesOnlyThatTask) {
    TodoView view;
    view.Ctrl().ColumnClicked(1);
    ASSERT_EQ((Texts{"Ask", "call back", "write offer", "bill"}), view.Order());
    view.Ctrl().Selected = 1;
    // "7" of the priority menu.
    view.Ctrl().PriorityMenu->actions()[6]->trigger();
    // 3 becomes 7, so the priorities run 1, 5, 7, 9 and call back drops from row 1 to row 2. The
    // list has to sort again without another click on the header.
    EXPECT_EQ(7, view.Tasks[0]->Priority);
    EXPECT_EQ((Texts{"Ask", "write offer", "call back", "bill"}), view.Order());
    // One record: the tasks that merely changed rows are not written.
    EXPECT_EQ(1u, PendingCount(view.Document));
}

TEST(TaskSelection, AListedTaskIsSelectedAndAnotherIsReported) {
    GuiAnswers answers;
    TodoView view;
    view.Ctrl().SelectTask(view.Tasks[3]);
    EXPECT_EQ(view.Tasks[3], view.Ctrl().GetSelectedTask());

    view.Document.SetHideCompletedTasks(true);
    answers.Box(IDOK);
    view.Ctrl().SelectTask(view.Tasks[1]);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ("To-do list", answers.Shown()[0].Caption);
    EXPECT_EQ(unsigned(MB_OK | MB_ICONINFORMATION), answers.Shown()[0].Flags);
    // Ask is done and therefore hidden; the refused request leaves the earlier selection in place
    // instead of clearing it.
    EXPECT_EQ(view.Tasks[3], view.Ctrl().GetSelectedTask());
}

TEST(TaskSelection, DefaultTaskIsTheNearestOnTheChosenCategoriesToDoFirst) {
    struct Item {
        const char* Text;
        int32_t State;
        const char* Client;
        const char* User;
    };
    // An open task beats a done one whatever the distance, and among open tasks fewer levels up
    // win. From Acme/Web/Shop, near in Acme/Web is one level up and far in Acme two. A task fits
    // only on the chosen category or above it.
    struct Case {
        const char* Label;
        std::vector<Item> Tasks;
        const char* ChosenClient;
        const char* ChosenUser;     // null: no user chosen, the system does not count
        const char* SelectedBefore; // null: no selection
        const char* Expected;       // null: no selection
    };
    const Case cases[] = {
        {"no task on the chosen categories leaves the selection alone",
         {{"elsewhere", PlanToDo, "Beta", "Ann"}},
         "Acme",
         nullptr,
         "elsewhere",
         "elsewhere"},
        {"a to-do two levels up beats a done task right there",
         {{"done here", PlanDone, "Acme/Web/Shop", "Ann"}, {"todo above", PlanToDo, "Acme", "Ann"}},
         "Acme/Web/Shop",
         nullptr,
         nullptr,
         "todo above"},
        {"the nearest to-do wins",
         {{"far", PlanToDo, "Acme", "Ann"}, {"near", PlanToDo, "Acme/Web", "Ann"}},
         "Acme/Web/Shop",
         nullptr,
         nullptr,
         "near"},
        {"a selected task that still fits stays",
         {{"far", PlanToDo, "Acme", "Ann"}, {"near", PlanToDo, "Acme/Web", "Ann"}},
         "Acme/Web/Shop",
         nullptr,
         "far",
         "far"},
        {"a task below the chosen category does not fit",
         {{"below", PlanToDo, "Acme/Web/Shop", "Ann"}},
         "Acme/Web",
         nullptr,
         nullptr,
         nullptr},
        {"every system with a chosen category must fit",
         {{"bob's", PlanToDo, "Acme", "Bob"}, {"ann's", PlanToDo, "Acme", "Ann"}},
         "Acme/Web",
         "Ann",
         nullptr,
         "ann's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        TwoSystems project;
        FrozenClock clock(At(6, 12));
        std::vector<Plan*> tasks;
        // The tasks share priority 4 and have no due date, so only state and categories can
        // decide.
        for (const Item& item : c.Tasks)
            tasks.push_back(project.Task(item.Text, 4, item.State, 0, project.Client(item.Client),
                                         project.User(item.User)));
        ShownList<PlanCtrl> list(new PlanCtrl(nullptr, &project.Document, false, TestImages()));
        project.System(0)->StartCategory = project.Client(c.ChosenClient);
        project.System(1)->StartCategory = c.ChosenUser ? project.User(c.ChosenUser) : nullptr;
        // Clears whatever the new list selected on its own, so a null SelectedBefore really starts
        // without a selection.
        list->Selected = -1;
        for (size_t i = 0; i < tasks.size(); ++i)
            if (c.SelectedBefore && tasks[i]->ExtraText == c.SelectedBefore)
                list->SelectTask(tasks[i]);
        list->SelectDefaultTask();
        Plan* selected = list->GetSelectedTask();
        // Null becomes "(none)" on both sides, since a std::string must not be built from a null
        // pointer, and a failure then prints readable names.
        EXPECT_EQ(std::string(c.Expected ? c.Expected : "(none)"),
                  selected ? selected->ExtraText : std::string("(none)"));
    }
}

TEST(TaskScreenshot, ToDoListWithStatesPrioritiesAndCategories) {
    TodoView view(true);
    // By due date the rows are write offer, bill, call back, Ask, so the selected row 1 in the
    // picture is bill.
    view.Ctrl().ColumnClicked(3);
    view.Ctrl().Selected = 1;
    view.Ctrl().setFocus();
    const QImage picture = SaveScreenshot(*view.List->Panel, "todo-list");
    EXPECT_EQ(4, view.Ctrl().GetCount());
    ExpectRowsDrawn(picture, *view.List->Panel, view.Ctrl());
}

TEST(TaskSelection, ShowingATasksCategoriesNeverMovesTheSelectionOffIt) {
    TodoView view;
    // A task on both roots fits every choice: once selected it would stay.
    view.Task("general", 4, PlanToDo, 0, view.System(0)->GetRoot(), view.System(1)->GetRoot());
    Plan* ask = view.Tasks[1];
    view.System(0)->StartCategory = view.Client("Acme");
    view.System(1)->StartCategory = view.User("Ann");
    // The main window selects one tree after the other, and each selection lets the list pick
    // its default task; half-way the selected task does not fit yet.
    view.Main.OnSelectTaskCategories = [&view](Plan* task) {
        // After the first step the trees show Beta and Ann. Ask, on Beta and Bob, does not fit
        // that pair while general does, so a list that applied its default rule here would jump to
        // general and stay there even when Bob comes next.
        for (size_t i = 0; i < task->Categories.size(); ++i) {
            view.System(i)->StartCategory = task->Categories[i];
            view.Ctrl().SelectDefaultTask();
        }
    };
    view.Ctrl().SelectTask(ask);
    KeyTo(view.Ctrl(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ask, view.Ctrl().GetSelectedTask());
    // Both trees must have reached the task's categories, which proves that the hook ran through
    // both steps and the selection was really put to the test.
    EXPECT_EQ(view.Client("Beta"), view.System(0)->StartCategory);
    EXPECT_EQ(view.User("Bob"), view.System(1)->StartCategory);
}

TEST(TaskEdits, ATaskWithoutACategoryInASystemCanBeMovedIntoOne) {
    // A damaged file can leave a reference empty; the system comes from the column.
    TodoView view;
    Plan* task = view.Tasks[0];
    task->Categories[1] = nullptr;
    view.Ctrl().SelectTask(task);
    view.Main.AnswerChoice(view.User("Bob"));
    view.Ctrl().MoveSelectedTask(1);
    ASSERT_EQ(1u, view.Main.Calls.size());
    // With no category to start from, the dialog falls back to the root of the system, which is
    // found through the index given to MoveSelectedTask.
    EXPECT_EQ(view.System(1)->GetRoot(), view.Main.Calls[0].Subject);
    EXPECT_EQ(view.User("Bob"), task->Categories[1]);
    EXPECT_EQ(1u, PendingCount(view.Document));
}
