// The calendar view, the to-do list view and the view that adds a to-do, in the real main window:
// the month steps, the display modes, "Only show my data", a day handed from the calendar to the
// to-do list, the to-do list's filters and its time recording, and adding a to-do as the journal
// keeps it.
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/QtText.h"
#include "services/core/Languages.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/CategoryPathText.h"
#include "views/PlanCtrl.h"
#include "views/TCatTree.h"
#include "views/TDateTimeChoice.h"
#include "views/VorListPanel.h"
#include "views/ZorCalendar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the notifications of the document and keeps what the filter was at the first one.
class NotifyCounter : public view {
public:
    // The counter is an attached view for as long as it lives, so it sees only notifications sent
    // after its construction. The document has to outlive it, because the destructor detaches
    // through the stored reference; as a local of a test body it goes before TearDown deletes the
    // window and its document.
    explicit NotifyCounter(HalvaneFile& document) : Document(document) {
        Document.Views.AttachView(this);
    }
    ~NotifyCounter() { Document.Views.DetachView(this); }
    // Only the first call takes the snapshot. Later notifications may follow further changes of
    // the filter, so they raise Count and leave FirstMode and FirstVisible alone.
    void Update(doc*) override {
        if (Count++ == 0) {
            FirstMode = Document.FilterMode;
            FirstVisible = Document.VisibleTasks.size();
        }
    }
    void DocDestroyed(doc*) override {}

    HalvaneFile& Document;
    int Count = 0;
    // Stays -1 until a notification comes, so a missing one cannot be mistaken for filter mode 0.
    int FirstMode = -1;
    size_t FirstVisible = 0;
};

// A main window on a project with a week of work for two users and their to-dos, on
// Wednesday 6 March 2024.
class CalendarTodo : public MainWindowTest {
protected:
    // With the clock at 10:00 on the 6th, the sessions of the 4th and 5th lie in the past and
    // every to-do is still to come.
    CalendarTodo() : MainWindowTest(At(6, 10), 1000, 720) {}
    void SetUp() override {
        // A failed ASSERT in the base only returns from the base's own SetUp. The wrapper ends
        // this one too, before it indexes category systems that may not be there.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        Design = CategoryAt(0, "Northwind/Website redesign");
        Invoices = CategoryAt(0, "Northwind/Invoices");
        Writing = CategoryAt(1, "Writing");
        Meetings = CategoryAt(1, "Meetings");
        Ann = CategoryAt(2, "Staff/Ann");
        Bob = CategoryAt(2, "Staff/Bob");
        // One category from each system, as a second one of the same system would overwrite the
        // first one's StartCategory.
        StartOn({Design, Writing, Ann});
        for (int day = 4; day <= 5; ++day) {
            AddSession({Design, Writing, Ann}, At(day, 8), At(day, 10));
            AddSession({Invoices, Meetings, Bob}, At(day, 11), At(day, 12));
        }
        // Two to-dos due on the 7th (one each), one on the 8th, one done on the 7th.
        AnnMockups = AddTask("Send the mock-ups", {Design, Writing, Ann}, EncodeDate(2024, 3, 7));
        BobInvoice =
            AddTask("Chase the invoice", {Invoices, Meetings, Bob}, EncodeDate(2024, 3, 7));
        AddTask("Book the room", {Design, Meetings, Ann}, EncodeDate(2024, 3, 8));
        // The completed to-do shares its due day with two open ones, so a day filter that let
        // completed to-dos through would give three for the 7th instead of two.
        Done = AddTask("Old draft", {Design, Writing, Ann}, EncodeDate(2024, 3, 7));
        Window->Document.SetTaskState(Done, PlanDone);
        Window->Document.fullCalc();
        // Every test begins on view 2, the main view, and names it where it expects to get back
        // to.
        JumpTo(2);
    }

    // Asks for a view as the menus and buttons do, and lets the window handle it.
    void Go(int view) {
        // Leaves no way back: after Go(8) the back button is hidden. Use Push where a test needs
        // Back to lead to the view it came from.
        Window->GoToView(view);
        QApplication::processEvents();
    }
    void Push(int view) {
        // Remembers the current view, so Back, Escape or a finished to-do return to it.
        Window->GoToViewPush(view);
        QApplication::processEvents();
    }
    // The texts of the open to-dos that pass the filter.
    std::vector<AnsiString> Listed() const {
        // Reads the document's filtered tasks and not the list control, so it also works in the
        // calendar view. Completed to-dos are dropped here, which means that a test of their
        // hiding has to count the control's rows or VisibleTasks itself.
        std::vector<AnsiString> texts;
        for (const Plan* task : Window->Document.VisibleTasks)
            if (!task->IsDone())
                texts.push_back(task->ExtraText);
        // Sorted by text, so expectations are written alphabetically and do not depend on the
        // order of the tasks.
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    testing::AssertionResult Shows(const QWidget* control) const {
        return ShownInside(control, *Window);
    }
    // The user chosen on the home screen (null: none), as the next view reads it.
    void ChooseUser(Category* user) {
        Window->SetChosenUser(user);
        // The choice is held twice, as the category and as its Gid with -1 for none, and both are
        // set together so that they cannot disagree.
        Window->ChosenUserGid = user ? user->Gid : -1;
    }
    // Selects the categories in the view's trees, as the user does.
    void SelectInTrees(const std::vector<Category*>& categories) {
        // Each category goes to the tree that shows its own system. A category whose system has no
        // tree in the current view is skipped without a failure, as happens to the user when the
        // view leaves that tree out, so callers check the selection where it matters.
        for (Category* category : categories)
            for (TCatTree* tree : Window->CatTrees)
                if (tree->ShownSystem() == category->GetCatSys())
                    tree->SelectCategory(category);
    }

    Category *Design = nullptr, *Invoices = nullptr, *Writing = nullptr, *Meetings = nullptr;
    Category *Ann = nullptr, *Bob = nullptr;
    Plan *AnnMockups = nullptr, *BobInvoice = nullptr, *Done = nullptr;
};

} // namespace

// Checks each view at the small window size: title, back button, controls in sight, a main control
// of useful height below the panel, and Escape leading back.
TEST_F(CalendarTodo, EachViewShowsInTheMainWindowWithItsTitleAndBackButton) {
    EXPECT_EQ(QKeySequence("Ctrl+4"), Window->Calendar1->shortcut());
    EXPECT_EQ(QKeySequence("Ctrl+5"), Window->Todo1->shortcut());
    for (QAction* item : {Window->Calendar1, Window->Todo1, Window->Addplan})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // The size of the first start.
    Window->resize(640, 560);
    QApplication::processEvents();

    // The listed controls exist before their view opens, so the table can hold their pointers from
    // the start. The calendar, the task list and the trees are not in it; they are fetched after
    // the switch.
    const struct {
        int View;
        std::string Title;
        std::vector<QWidget*> Controls;
    } cases[] = {
        {6,
         Text("views.Calendar"),
         {Window->OnlyMe, Window->ShowTimeSp, Window->ShowTasks, Window->SpeedButton1,
          Window->SpeedButton2, Window->Label7}},
        {7,
         Text("views.ToDoList"),
         {Window->OnlyMe2, Window->ShCompleted, Window->TaskAddB, Window->TimeRecOnTask}},
        {8,
         Text("task.AddNew"),
         {Window->NewTodoDescrEdit, Window->PriorCB, Window->NewTodoDueDate, Window->AddTodo,
          Window->CatNewTodoL}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.View);
        // Starting each row from the main view makes Back name and reach the same place, whichever
        // view the row before it showed.
        Go(2);
        Push(row.View);
        ASSERT_EQ(row.View, Window->CurrentView);
        EXPECT_EQ(row.Title, FromQt(Window->ViewCap->text()));
        EXPECT_TRUE(Shows(Window->ViewCap));
        EXPECT_TRUE(Shows(Window->BackButton));
        EXPECT_EQ(Text("views.BackTo") + " " + Text("views.Main"),
                  FromQt(Window->BackButton->text()));
        for (QWidget* control : row.Controls)
            EXPECT_TRUE(Shows(control)) << control->objectName().toStdString();
        // The casts give the branches of the conditional one common type. at(2) is the third tree,
        // present because no user is chosen here; with a user chosen, a view may leave that tree
        // out.
        QWidget* main = row.View == 6   ? static_cast<QWidget*>(Window->CalendarCtrl)
                        : row.View == 7 ? static_cast<QWidget*>(Window->TaskListCtrl)
                                        : static_cast<QWidget*>(Window->CatTrees.at(2));
        ASSERT_NE(nullptr, main);
        EXPECT_TRUE(Shows(main));
        EXPECT_GT(main->height(), 150);
        // Nothing overlaps the title bar or the view's own panel.
        const int top = main->mapTo(Window.get(), QPoint(0, 0)).y();
        for (QWidget* control : row.Controls)
            EXPECT_GE(top, control->mapTo(Window.get(), QPoint(0, 0)).y() + control->height())
                << control->objectName().toStdString();

        // Escape presses Back.
        EXPECT_TRUE(Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
        QApplication::processEvents();
        EXPECT_EQ(2, Window->CurrentView);
    }
    // The add to-do view names the category chosen in each system's tree.
    Push(8);
    // The three selections fill the three labels in system order. A label holds the full path, so
    // the first is compared by its ending, after the parent Northwind.
    SelectInTrees({Design, Writing, Ann});
    ASSERT_EQ(3u, Window->CategoryLabels.size());
    EXPECT_TRUE(Window->CategoryLabels[0]->text().endsWith("Website redesign"))
        << FromQt(Window->CategoryLabels[0]->text());
    for (QLabel* label : Window->CategoryLabels)
        EXPECT_TRUE(Shows(label));
}

// Steps keep the day of the month and cut it to the last day where the target month is shorter.
TEST_F(CalendarTodo, MonthButtonsLandInTheNeighbouringMonth) {
    // From 31 January one step would give 31 February, which becomes the 28th or 29th. 2100
    // divides by 100 but not by 400 and so has no leap day, while 2000 has one. 29 February goes
    // to 29 March and not to the 31st: a month's last day is not carried over as such.
    const struct {
        const char* Label;
        TDateTime From;
        int Step;
        TDateTime To;
    } cases[] = {
        {"mid-month forward", EncodeDate(2024, 1, 15), 1, EncodeDate(2024, 2, 15)},
        {"31 January, common year", EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
        {"31 January, leap year", EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
        {"31 January 2100, no leap year", EncodeDate(2100, 1, 31), 1, EncodeDate(2100, 2, 28)},
        {"31 January 2000, leap year", EncodeDate(2000, 1, 31), 1, EncodeDate(2000, 2, 29)},
        {"29 February forward", EncodeDate(2024, 2, 29), 1, EncodeDate(2024, 3, 29)},
        {"31 October forward", EncodeDate(2024, 10, 31), 1, EncodeDate(2024, 11, 30)},
        {"31 December into the next year", EncodeDate(2023, 12, 31), 1, EncodeDate(2024, 1, 31)},
        {"mid-month back", EncodeDate(2024, 3, 15), -1, EncodeDate(2024, 2, 15)},
        {"31 March back, common year", EncodeDate(2023, 3, 31), -1, EncodeDate(2023, 2, 28)},
        {"31 March back, leap year", EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
        {"30 March back, leap year", EncodeDate(2024, 3, 30), -1, EncodeDate(2024, 2, 29)},
        {"31 May back", EncodeDate(2024, 5, 31), -1, EncodeDate(2024, 4, 30)},
        {"1 January into the last year", EncodeDate(2024, 1, 1), -1, EncodeDate(2023, 12, 1)},
    };
    Go(6);
    ZorCalendar* calendar = Window->CalendarCtrl;
    ASSERT_NE(nullptr, calendar);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        // Each row sets its own start date, so a wrong step in one does not spoil the next.
        calendar->SetDate(row.From);
        (row.Step > 0 ? Window->SpeedButton1 : Window->SpeedButton2)->click();
        EXPECT_EQ(DateToStr(row.To), DateToStr(calendar->GetSelectedDate()));
    }

    // Without a calendar the handlers leave everything alone.
    Go(2);
    // The handlers are called directly because the calendar has gone with its view: CalendarCtrl
    // is null here, and the local pointer must no longer be used.
    Window->PrevMonthClick();
    Window->NextMonthClick();
    EXPECT_EQ(nullptr, Window->CalendarCtrl);
    EXPECT_EQ(2, Window->CurrentView);
}

// To-dos and time spent exclude each other in the cells, and the mode chosen last is the one the
// next visit opens with.
TEST_F(CalendarTodo, DisplayModesSwitchTheCellsAndLastTillTheNextVisit) {
    Go(6);
    ZorCalendar* calendar = Window->CalendarCtrl;
    ASSERT_NE(nullptr, calendar);
    EXPECT_EQ(EncodeDate(2024, 3, 6), calendar->GetSelectedDate()) << "today";
    // The weeks are rows 1 to RowCount() - 1. With six rows in all, today's week is therefore row
    // 5.
    EXPECT_EQ(calendar->RowCount() - 1, calendar->Row()) << "in the last week shown";
    EXPECT_TRUE(calendar->ShowTasks) << "the first visit shows to-dos";
    EXPECT_FALSE(calendar->ShowTimeSpent);
    // A day other than today, so a mode switch that jumped back to today would be noticed.
    calendar->SetDate(EncodeDate(2024, 3, 7));

    Window->ShowTimeSp->click();
    EXPECT_TRUE(calendar->ShowTimeSpent);
    EXPECT_FALSE(calendar->ShowTasks);
    EXPECT_EQ(EncodeDate(2024, 3, 7), calendar->GetSelectedDate()) << "the day stays";

    // The calendar is gone while another view is open, so after the return it is read from the
    // window again and not through the earlier pointer.
    Go(2);
    Go(6);
    EXPECT_TRUE(Window->CalendarCtrl->ShowTimeSpent);
    EXPECT_FALSE(Window->CalendarCtrl->ShowTasks);
    Window->ShowTasks->click();
    EXPECT_TRUE(Window->CalendarCtrl->ShowTasks);
    EXPECT_FALSE(Window->CalendarCtrl->ShowTimeSpent);
}

// Return on a day carries its date to the to-do list through CalendarDate. The list takes the date
// as its filter and resets it to 0, and leaving the list removes the filter.
TEST_F(CalendarTodo, ADayOpenedInTheCalendarFiltersTheToDoListUntilItIsLeft) {
    Go(6);
    ZorCalendar* calendar = Window->CalendarCtrl;
    ASSERT_NE(nullptr, calendar);
    calendar->SetDate(EncodeDate(2024, 3, 7));
    QTest::keyClick(calendar, Qt::Key_Return);
    QApplication::processEvents();

    ASSERT_EQ(7, Window->CurrentView);
    EXPECT_EQ(Text("views.ToDoList") + " " + DateToStr(EncodeDate(2024, 3, 7)),
              FromQt(Window->ViewCap->text()));
    // "Book the room" is due on the 8th and falls to the day filter.
    EXPECT_EQ((std::vector<AnsiString>{"Chase the invoice", "Send the mock-ups"}), Listed());
    // The control's own count shows that the completed "Old draft", also due on the 7th, is
    // hidden; Listed() would have dropped it in either case.
    EXPECT_EQ(2, Window->TaskListCtrl->GetCount());
    EXPECT_EQ(0, Window->CalendarDate) << "the day is used once";
    EXPECT_EQ(Text("views.BackTo") + " " + Text("views.Calendar"),
              FromQt(Window->BackButton->text()));

    // Leaving takes the day filter away, and every view hears of it at once.
    NotifyCounter views(Window->Document);
    // The counter was attached after the list had opened, so the first notification it sees comes
    // from this departure.
    Go(2);
    EXPECT_EQ(0, Window->Document.FilterMode);
    ASSERT_GE(views.Count, 1);
    // The filter has to be gone before the views are told. Otherwise the first one notified would
    // still draw a single day.
    EXPECT_EQ(0, views.FirstMode);
    // Four to-dos less the completed one. This also shows that the visible tasks were worked out
    // again, and not just the mode reset.
    EXPECT_EQ(3u, views.FirstVisible) << "the to-dos of every day, completed ones hidden";
}

TEST_F(CalendarTodo, ADayWithNothingToOpenIsTheNextCalendarsMiddleWeek) {
    Go(6);
    ZorCalendar* calendar = Window->CalendarCtrl;
    ASSERT_NE(nullptr, calendar);
    const TDateTime empty = EncodeDate(2024, 4, 17);
    // No to-do is due in April, so Return has no list to open and the date stays waiting in
    // CalendarDate.
    calendar->SetDate(empty);
    QTest::keyClick(calendar, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(6, Window->CurrentView) << "no to-dos that day: the calendar stays";
    EXPECT_EQ(empty, Window->CalendarDate);

    // An even and an odd number of week rows: with an even one the lower of the two middle rows.
    const int rowHeight = calendar->RowHeight(1);
    std::vector<int> weekRows;
    // The first pass keeps the window's size and uses the date left by the key press. The second
    // adds the height of exactly one row, to change the number of weeks by one.
    for (int taller : {0, rowHeight}) {
        Window->resize(1000, 720 + taller);
        QApplication::processEvents();
        if (taller != 0)
            Window->CalendarDate = empty;
        // A detour through another view makes Go(6) open the calendar afresh. The waiting date has
        // to survive it, as view 5 has no use for it.
        Go(5);
        Go(6);
        calendar = Window->CalendarCtrl;
        // One row less than the grid has, since row 0 is not a week.
        const int shown = calendar->RowCount() - 1;
        SCOPED_TRACE(shown);
        weekRows.push_back(shown);
        EXPECT_EQ(empty, calendar->GetSelectedDate());
        // Integer division gives the lower middle: five weeks give 5 / 2 + 1 = 3, the true middle,
        // and four give 4 / 2 + 1 = 3, the lower of rows 2 and 3.
        EXPECT_EQ(shown / 2 + 1, calendar->Row()) << "the middle row";
        EXPECT_EQ(0, Window->CalendarDate);
    }
    // Guards the test itself: with equal parity, one of the two cases would not have been tried.
    EXPECT_NE(weekRows[0] % 2, weekRows[1] % 2);
}

// The choice holds while the user moves between views 6 and 7 and returns to "only mine" after any
// other view. It works by the current category of the users' system: Ann for her own data, the
// root for everybody's.
TEST_F(CalendarTodo, OnlyMyDataLetsOtherUsersInWhileBetweenCalendarAndToDoList) {
    // Chosen before the view opens, because opening it is what applies the choice.
    ChooseUser(Ann);
    Go(6);
    ASSERT_TRUE(Window->OnlyMe->isChecked());
    EXPECT_EQ((std::vector<AnsiString>{"Book the room", "Send the mock-ups"}), Listed());

    Window->OnlyMe->click();
    EXPECT_FALSE(Window->OnlyMyData);
    EXPECT_EQ(Ann->GetCatSys()->GetRoot(), Ann->GetCatSys()->CurrentCategory);
    EXPECT_EQ((std::vector<AnsiString>{"Book the room", "Chase the invoice", "Send the mock-ups"}),
              Listed());

    Go(7);
    EXPECT_FALSE(Window->OnlyMe2->isChecked()) << "the choice goes with the user to the list";
    EXPECT_EQ(3, Window->TaskListCtrl->GetCount());
    Window->OnlyMe2->click();
    EXPECT_EQ(2, Window->TaskListCtrl->GetCount());
    // Unticked once more, so the visit to view 9 has something to set back.
    Window->OnlyMe2->click();

    // Any other view sets it back.
    Go(9);
    Go(6);
    EXPECT_TRUE(Window->OnlyMe->isChecked());
    EXPECT_EQ(Ann, Ann->GetCatSys()->CurrentCategory);

    // Without a chosen user the choice filters nothing.
    ChooseUser(nullptr);
    Go(2);
    Go(6);
    // Two clicks try both states of the box. With no user to restrict to, all three open to-dos
    // stay in either.
    Window->OnlyMe->click();
    EXPECT_EQ(3u, Listed().size());
    Window->OnlyMe->click();
    EXPECT_EQ(3u, Listed().size());
}

// Two settings are kept apart here: the stored option, which administration applies, and the
// list's own box, which starts unticked at every visit.
TEST_F(CalendarTodo, ToDoListHidesCompletedToDosAtEveryVisit) {
    Go(0);
    ASSERT_TRUE(Window->Hidecompletedtasks1->isVisible());
    EXPECT_TRUE(Window->Hidecompletedtasks1->isEnabled());
    EXPECT_FALSE(Window->HideCompletedTasksOption);
    // The three open to-dos and the completed one.
    EXPECT_EQ(4u, Window->Document.VisibleTasks.size()) << "administration shows the completed one";

    Go(7);
    EXPECT_FALSE(Window->ShCompleted->isChecked());
    EXPECT_EQ(3, Window->TaskListCtrl->GetCount());
    Window->ShCompleted->click();
    EXPECT_EQ(4, Window->TaskListCtrl->GetCount());

    Go(0);
    Window->Hidecompletedtasks1->trigger();
    EXPECT_TRUE(Window->HideCompletedTasksOption);
    EXPECT_TRUE(Window->Hidecompletedtasks1->isChecked());
    EXPECT_EQ(3u, Window->Document.VisibleTasks.size());
    Go(7);
    Window->ShCompleted->click();
    EXPECT_EQ(4, Window->TaskListCtrl->GetCount()) << "the list's own box still shows them";
    // Going to the view already shown counts as a new visit and unticks the box.
    Go(7);
    EXPECT_FALSE(Window->ShCompleted->isChecked());
    EXPECT_EQ(3, Window->TaskListCtrl->GetCount());
    Go(0);
    EXPECT_EQ(3u, Window->Document.VisibleTasks.size())
        << "administration applies the stored option again";
    Window->Hidecompletedtasks1->trigger();
    EXPECT_FALSE(Window->HideCompletedTasksOption);
    EXPECT_EQ(4u, Window->Document.VisibleTasks.size());
}

// The button hands the selected to-do to view 1 through PendingTask, which is null again after use
// and stays null after a refusal.
TEST_F(CalendarTodo, TimeRecordingOnAToDoSelectsItsCategoriesOrRefusesAnotherUsersToDo) {
    ChooseUser(Ann);
    Go(7);
    Window->OnlyMe2->click(); // every user's to-dos
    ASSERT_EQ(3, Window->TaskListCtrl->GetCount());

    // Bob's to-do: refused, and nothing is left pending for the next view.
    Window->TaskListCtrl->SelectTask(BobInvoice);
    GuiAnswers answers;
    // The answer is queued before the click, because the message box opens inside it and needs its
    // reply there.
    answers.Box(IDOK);
    Window->TimeRecOnTask->click();
    QApplication::processEvents();
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ(Text("task.NotCurrentUser"), answers.Shown()[0].Text);
    EXPECT_EQ(Text("task.TimeRecFor"), answers.Shown()[0].Caption);
    EXPECT_EQ(7, Window->CurrentView);
    EXPECT_EQ(nullptr, Window->PendingTask);
    // A second check that the refusal left nothing behind: a pending to-do would show here as
    // Bob's categories selected in the trees.
    Go(1);
    // With Ann chosen, the users' tree is missing, so indexes 0 and 1 are Projects and Activities.
    ASSERT_EQ(2u, Window->CatTrees.size()) << "the chosen user's tree is left out";
    EXPECT_NE(Invoices, Window->CatTrees[0]->GetSelectedCategory()) << "not Bob's to-do's";
    EXPECT_NE(Meetings, Window->CatTrees[1]->GetSelectedCategory());

    // Her own to-do: the time recording view selects its categories, ready to start.
    Go(7);
    Window->TaskListCtrl->SelectTask(AnnMockups);
    Window->TimeRecOnTask->click();
    QApplication::processEvents();
    ASSERT_EQ(1, Window->CurrentView);
    EXPECT_EQ(Text("views.BackTo") + " " + Text("views.ToDoList"),
              FromQt(Window->BackButton->text()));
    EXPECT_EQ(Design, Window->CatTrees[0]->GetSelectedCategory());
    EXPECT_EQ(Writing, Window->CatTrees[1]->GetSelectedCategory());
    EXPECT_EQ(nullptr, Window->PendingTask);
}

// Each row fills in the form, confirms the question and returns to the main view. The fields are
// compared only after saving and reading the file again, so they are what was stored and not what
// was in memory.
TEST_F(CalendarTodo, AddingAToDoAsksThenJournalsItsFields) {
    // The stored priority is the index in the box plus one: 0 gives 1, 4 gives 5 and 8 gives 9. A
    // due date loses its time of day, so 15:30 on the 9th is stored as the 9th. The first row
    // fills the date field but leaves it unticked, and 0, no due date, must come out.
    const struct {
        const char* Label;
        const char* Text;
        int PriorityIndex;
        bool WithDue;
        TDateTime DueField;
        int Priority;
        TDateTime Due;
        const char* Shown;
    } cases[] = {
        {"text, highest, no due date", "Call Fabrikam", 0, false, At(9, 15, 30), 1, 0,
         "'Call Fabrikam'"},
        {"due at 15:30 is due that day", "Order paper", 8, true, At(9, 15, 30), 9,
         EncodeDate(2024, 3, 9), "'Order paper'"},
        {"empty text, medium", "", 4, true, At(31, 0), 5, EncodeDate(2024, 3, 31),
         "without a text"},
    };
    const AnsiString file = (Folder.Path() / "todos.ppe").string();
    // Gids and not pointers, since the reread document has task objects of its own.
    std::vector<int32_t> added;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Go(2);
        Push(8);
        ASSERT_EQ(8, Window->CurrentView);
        // The row before left another index in the box, so this also shows that a visit resets it.
        EXPECT_EQ(4, Window->PriorCB->currentIndex()) << "every visit starts at medium";
        SelectInTrees({Design, Writing, Ann});
        Window->NewTodoDescrEdit->setText(ToQt(row.Text));
        Window->PriorCB->setCurrentIndex(row.PriorityIndex);
        Window->NewTodoDueDate->SetDateTime(row.DueField);
        // Ticked or unticked after the date is set, so that the row's choice has the last word.
        Window->NewTodoDueDate->SetChecked(row.WithDue);
        const size_t before = Window->Document.Tasks.size();

        // One set of answers per row, so Shown() counts this row's question alone.
        GuiAnswers answers;
        answers.Box(IDOK);
        Window->AddTodo->click();
        QApplication::processEvents();
        ASSERT_EQ(1u, answers.Shown().size());
        // The sentence is spelled out in English, so it depends on the English texts being
        // selected, unlike the caption, which is looked up by key.
        EXPECT_EQ(std::string("Add a to-do ") + row.Shown +
                      " in Northwind \\ Website redesign, Writing, Staff \\ Ann.",
                  answers.Shown()[0].Text);
        EXPECT_EQ(Text("task.AddNew"), answers.Shown()[0].Caption);
        ASSERT_EQ(before + 1, Window->Document.Tasks.size());
        added.push_back(Window->Document.Tasks.back()->Gid);
        // Back to where the command came from.
        EXPECT_EQ(2, Window->CurrentView);
    }
    Window->Document.SaveAs(file);

    HalvaneFile reread;
    reread.Open(file);
    // The cases and the Gids run in parallel: a row that added nothing would have ended the test
    // at its ASSERT.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Label);
        auto* task = reread.FindLive<Plan>(added[i]);
        ASSERT_NE(nullptr, task);
        EXPECT_EQ(cases[i].Text, task->ExtraText);
        EXPECT_EQ(cases[i].Priority, task->Priority);
        EXPECT_EQ(cases[i].Due, task->Due);
        EXPECT_EQ(PlanToDo, task->State);
        // The categories are stored in the order of the systems, whatever the to-do's other fields
        // are.
        ASSERT_EQ(3u, task->Categories.size());
        EXPECT_EQ("Website redesign", task->Categories[0]->GetName());
        EXPECT_EQ("Writing", task->Categories[1]->GetName());
        EXPECT_EQ("Ann", task->Categories[2]->GetName());
    }
}

// The view's trees, its captions and the to-do it adds name the same categories: the ones its
// trees select when it opens (F7 in administration), and the ones chosen in them after that, also
// while a session runs on other categories.
TEST_F(CalendarTodo, TheCaptionsTheTreesAndTheAddedToDoNameTheSameCategories) {
    // ChosenHere names no user, so the third tree keeps what it selected when the view opened.
    const struct {
        const char* Label;
        bool Running;
        std::vector<Category*> ChosenHere;
    } cases[] = {
        {"no session running", false, {Invoices, Meetings}},
        {"a session running on other categories", true, {Design, Writing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // A stop of 0 leaves the session running since 9:00, on categories other than those
        // selected below. They must not get into the captions or the new to-do unless the trees
        // show them.
        if (c.Running)
            AddSession({Invoices, Meetings, Bob}, At(6, 9), 0);
        Go(0);
        SelectInTrees({Design, Writing, Ann});
        QTest::keyClick(Window.get(), Qt::Key_F7);
        QApplication::processEvents();
        ASSERT_EQ(8, Window->CurrentView);
        ASSERT_EQ(3u, Window->CategoryLabels.size());
        ASSERT_EQ(3u, Window->CatTrees.size());
        // The paths the trees select, which each label must name.
        const auto selected = [&] {
            // Read anew at each call, so the same lambda serves before and after the choice. A
            // tree without a selection gives "(none)", which keeps the entries in step with the
            // labels.
            std::vector<std::string> paths;
            for (TCatTree* tree : Window->CatTrees) {
                Category* category = tree->GetSelectedCategory();
                paths.push_back(category ? FullPathsText({category}) : "(none)");
            }
            return paths;
        };
        const auto labels = [&] {
            std::vector<std::string> texts;
            for (QLabel* label : Window->CategoryLabels)
                texts.push_back(FromQt(label->text()));
            return texts;
        };
        // Compares trees with labels only. Which categories the view opens on is left open, as
        // long as both name the same ones.
        EXPECT_EQ(selected(), labels()) << "as the view opens";
        SelectInTrees(c.ChosenHere);
        const std::vector<std::string> paths = selected();
        EXPECT_EQ(FullPathsText(c.ChosenHere), paths[0] + ", " + paths[1]);
        EXPECT_EQ(paths, labels()) << "after a choice in the trees";

        Window->NewTodoDescrEdit->setText("Check the forms");
        GuiAnswers answers;
        answers.Box(IDOK);
        Window->AddTodo->click();
        QApplication::processEvents();
        ASSERT_EQ(1u, answers.Shown().size());
        EXPECT_EQ("Add a to-do 'Check the forms' in " + paths[0] + ", " + paths[1] + ", " +
                      paths[2] + ".",
                  answers.Shown()[0].Text);
        const Plan* added = Window->Document.Tasks.back();
        ASSERT_EQ(3u, added->Categories.size());
        // Compared one by one, so a swapped pair fails even though the set of categories is right.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(paths[i], FullPathsText({added->Categories[i]})) << i;
    }
}

// Follows the form from the list: cancelled, confirmed with Return, and then opened with no view
// to go back to.
TEST_F(CalendarTodo, AddingReturnsToTheListWithTheNewToDoAndCancelLeavesNoTrace) {
    Go(7);
    Window->TaskAddB->click();
    QApplication::processEvents();
    ASSERT_EQ(8, Window->CurrentView);
    Window->NewTodoDescrEdit->setText("Renew the domain");
    const size_t tasks = Window->Document.Tasks.size();
    // The size of what waits to be written shows a stray journal record that the number of tasks
    // would not.
    const int32_t pending = Window->Document.PendingSize();
    {
        // The inner block ends these answers before the next set is made.
        GuiAnswers answers;
        answers.Box(IDCANCEL);
        Window->AddTodo->click();
    }
    EXPECT_EQ(tasks, Window->Document.Tasks.size());
    EXPECT_EQ(pending, Window->Document.PendingSize()) << "nothing journalled";
    EXPECT_EQ(8, Window->CurrentView);
    EXPECT_EQ("Renew the domain", FromQt(Window->NewTodoDescrEdit->text()));

    {
        GuiAnswers answers;
        answers.Box(IDOK);
        // Return in the text field has to do the same as the button, question included.
        QTest::keyClick(Window->NewTodoDescrEdit, Qt::Key_Return);
    }
    QApplication::processEvents();
    ASSERT_EQ(7, Window->CurrentView) << "Back to the list it came from";
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(nullptr, Window->TaskListCtrl->GetSelectedTask());
    EXPECT_EQ("Renew the domain", Window->TaskListCtrl->GetSelectedTask()->ExtraText);

    // Reached without history, adding goes on to the list.
    Go(8);
    ASSERT_FALSE(Window->BackButton->isVisibleTo(Window.get()));
    Window->NewTodoDescrEdit->setText("Water the plants");
    {
        GuiAnswers answers;
        answers.Box(IDOK);
        Window->AddTodo->click();
    }
    QApplication::processEvents();
    ASSERT_EQ(7, Window->CurrentView);
    EXPECT_EQ("Water the plants", Window->TaskListCtrl->GetSelectedTask()->ExtraText);
}

TEST_F(CalendarTodo, ToDoListStoresItsLayoutUnderASlotOfItsSystemCount) {
    Go(7);
    ASSERT_EQ(1u, Window->ViewLayoutKeepers.size());
    EXPECT_EQ(9, Window->ViewLayoutKeepers[0]->LayoutSlot);
}

// The key goes to the focused tree and not to the window, so a tree that kept Ctrl+4 or Ctrl+5 for
// itself would stop the view from changing.
TEST_F(CalendarTodo, ViewKeysWorkWhileACategoryTreeHasTheFocus) {
    Window->activateWindow();
    // A widget gets the keyboard focus only in an active window, and activation may take a while;
    // without the wait the hasFocus() check below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    // The starting views are ones with category trees; Ctrl+4 leads to the calendar, view 6, and
    // Ctrl+5 to the to-do list, view 7.
    const struct {
        int From;
        Qt::Key Key;
        int To;
    } cases[] = {{0, Qt::Key_4, 6},
                 {0, Qt::Key_5, 7},
                 {1, Qt::Key_4, 6},
                 {8, Qt::Key_5, 7},
                 {5, Qt::Key_4, 6}};
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.From) + " to " + std::to_string(row.To));
        Go(row.From);
        ASSERT_FALSE(Window->CatTrees.empty());
        // Taken after each switch, as the set of trees depends on the view.
        TCatTree* tree = Window->CatTrees.front();
        tree->setFocus();
        ASSERT_TRUE(tree->hasFocus());
        QTest::keyClick(tree, row.Key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(row.To, Window->CurrentView);
    }
}
