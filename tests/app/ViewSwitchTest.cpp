// The main window's views: the messages that switch them, the back history and its button, the
// extra panels and menu items that follow the view, the window following the document's running
// session, and every view of the window's own making built and torn down whole.
#include "app/HostedForm.h"
#include "app/ModalForms.h"
#include "app/TAddSessionForm.h"
#include "app/TNewZorF.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/gui/Dialogs.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/PlanCtrl.h"
#include "views/RTStat.h"
#include "views/SessionCtrl.h"
#include "views/TCatTree.h"
#include "views/TDateTimeChoice.h"
#include "views/TimeSpCtrl.h"
#include "views/VorListPanel.h"
#include "views/ZorCalendar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Joins the ids with single spaces, oldest first, so a table row can state a whole history as one
// string: {0, 5} gives "0 5" and an empty history gives "".
std::string History(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

// A form lending its panel to the window, as the home screen and the start-up form do.
class PanelForm : public HostedForm {
public:
    PanelForm() {
        Owner.setObjectName("PanelForm");
        // The panel starts as a child of Owner. The window takes it over by giving it another
        // parent, so a panel given back properly has Owner as its parent again, which is what the
        // tests look at.
        Panel = new QWidget(&Owner);
        Panel->setObjectName("HostedPanel");
        // The width of 420 is the figure that the tests on minimum width and centring reckon with;
        // change them together.
        Panel->resize(420, 300);
        Button = new QPushButton("Go", Panel);
    }
    QWidget* MainPanel() override { return Panel; }
    QWidget* FocusControl() override { return Button; }
    void PrepareForUser(Category* user) override {
        ++Prepared;
        User = user;
    }
    void RefreshInfo() override { ++Refreshed; }
    void ClearInfo() override { ++Cleared; }

    QWidget Owner;
    QWidget* Panel;
    QPushButton* Button;
    Category* User = nullptr;
    // Counters rather than flags, so that a test can tell one call from two.
    int Prepared = 0, Refreshed = 0, Cleared = 0;
};

// A main window of its own settings folder, shown, on a project with a few weeks of work:
// clients and their jobs, activities, two users, sessions and to-dos.
class Views : public MainWindowTest {
protected:
    // The clock stands at ten on 6 March 2024, which the tests take as today, and the width of
    // 1000 is what a later test's default list width is worked out from.
    Views() : MainWindowTest(At(6, 10), 1000, 720) {}
    void SetUp() override {
        // A fatal failure in the base set-up ends this one too; otherwise the lines below would go
        // on with a window that may not be there.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // The first argument is the index of the category system: 0 for clients and their jobs, 1
        // for activities, 2 for users. The trees of a view stand in the same order, so CatTrees[2]
        // shows the users.
        Design = CategoryAt(0, "Northwind/Website redesign");
        Invoices = CategoryAt(0, "Northwind/Invoices");
        Catalogue = CategoryAt(0, "Fabrikam/Spring catalogue");
        Writing = CategoryAt(1, "Writing");
        Meetings = CategoryAt(1, "Meetings");
        Ann = CategoryAt(2, "Ann");
        Bob = CategoryAt(2, "Bob");
        StartOn({Design, Writing, Ann});
        const std::vector<std::vector<Category*>> work = {
            {Design, Writing, Ann}, {Invoices, Meetings, Bob}, {Catalogue, Writing, Ann}};
        // Three sessions on each of five days, none overlapping: 8:00 to 10:00, 11:00 to 13:15 and
        // 14:00 to 16:30. They all end before the clock's 6 March, so a session a test adds on the
        // 6th is the only one of that day.
        for (int day = 1; day <= 5; ++day)
            for (size_t i = 0; i < work.size(); ++i)
                AddSession(work[i], At(day, 8 + 3 * static_cast<int>(i)),
                           At(day, 10 + 3 * static_cast<int>(i), 15 * static_cast<int>(i)));
        const std::pair<const char*, std::vector<Category*>> todos[] = {
            {"Send the mock-ups", {Design, Writing, Ann}},
            {"Chase the March invoice", {Invoices, Meetings, Bob}},
            {"Proofread the catalogue", {Catalogue, Writing, Ann}}};
        // Raised once per to-do, so the three fall due on 6, 7 and 8 March, the first of them
        // today.
        int due = 6;
        for (const auto& [text, categories] : todos)
            Tasks.push_back(AddTask(text, categories, EncodeDate(2024, 3, due++)));
        Window->Document.fullCalc();
        // Each test begins on the home screen with nothing to go back to, whatever the steps above
        // left in the history.
        Window->ViewHistory.clear();
        JumpTo(2);
    }

    // Posts the message and lets the window handle it.
    void Post(UINT message, int id = 0) {
        // Posting only queues the message. Without running the events here, the checks that follow
        // would still see the view from before it.
        PostMessage(Window.get(), message, id, 0);
        QApplication::processEvents();
    }

    // Where the user sees the title bar's buttons.
    bool BackShown() const { return Window->BackButton->isVisibleTo(Window->Panel1); }

    // What the view area and the document hold while no view is built: what a torn down view
    // must leave behind.
    std::pair<size_t, size_t> Remains() const {
        // The first number counts all objects below the view area, nested ones included; the
        // second counts the observers registered with the document. Comparing the pair before and
        // after a view finds a control left behind as well as an observer that was never taken
        // off.
        return {static_cast<size_t>(Window->ViewArea->findChildren<QObject*>().size()),
                Window->Document.Views.ViewCount() + Window->Document.SpendingViews.ViewCount()};
    }

    // The slots come in the order of the keepers, so a comparison with a table row checks their
    // order and number as well as their values.
    std::vector<int> Slots() const {
        std::vector<int> found;
        for (LayoutKeeper* keeper : Window->ViewLayoutKeepers)
            found.push_back(keeper->LayoutSlot);
        return found;
    }

    Category *Design = nullptr, *Invoices = nullptr, *Catalogue = nullptr;
    Category *Writing = nullptr, *Meetings = nullptr;
    Category *Ann = nullptr, *Bob = nullptr;
    // In the order of creation, so Tasks[2] is the proofreading of the catalogue, with the
    // categories Catalogue, Writing and Ann.
    std::vector<Plan*> Tasks;
};

} // namespace

TEST_F(Views, MessagesMoveThroughTheViewsAndTheBackHistory) {
    // The number paired with a step is the view to go to; Back and Escape ignore it, and the rows
    // give 0 there.
    enum Step { Go, Push, Back, Escape };
    const struct {
        const char* Label;
        std::vector<std::pair<Step, int>> Steps;
        // The view, the history and the caption are compared after the last step only. With {Go,
        // 7}, {Push, 8} view 8 is shown, the history is "7", and the button names view 7, the one
        // it leads back to.
        int View;
        const char* History;
        // Empty: the Back button is hidden.
        std::string BackCaption;
    } cases[] = {
        {"going to another view forgets the history", {{Push, 7}, {Go, 5}}, 5, "", ""},
        {"going to the view shown keeps the history",
         {{Push, 7}, {Go, 7}},
         7,
         "2",
         Text("views.BackTo") + " " + Text("views.Main")},
        {"pushing remembers the view left",
         {{Go, 7}, {Push, 8}},
         8,
         "7",
         Text("views.BackTo") + " " + Text("views.ToDoList")},
        {"back returns and forgets", {{Go, 7}, {Push, 8}, {Back, 0}}, 7, "", ""},
        {"escape presses Back", {{Go, 5}, {Push, 4}, {Escape, 0}}, 5, "", ""},
        {"escape without history goes home", {{Go, 5}, {Escape, 0}}, 2, "", ""},
        {"pushes pile up",
         {{Go, 0}, {Push, 5}, {Push, 4}},
         4,
         "0 5",
         Text("views.BackTo") + " " + Text("views.Statistics")},
        {"back on an empty history stays", {{Go, 5}, {Back, 0}}, 5, "", ""},
        {"views after the name table are named by their menu item",
         {{Go, 9}, {Push, 0}},
         0,
         "9",
         Text("views.BackTo") + " Timesheets"},
        {"the start-up screen has a name",
         {{Go, 30}, {Push, 2}},
         2,
         "30",
         Text("views.BackTo") + " " + Text("views.StartUp")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        // Every row starts afresh from view 2. The history is emptied by hand, so the button has
        // to be told as well, or it could still carry the state of the row before.
        Window->JumpToView(2);
        Window->ViewHistory.clear();
        Window->UpdateBackButton();
        for (const auto& [step, id] : row.Steps) {
            switch (step) {
            case Go:
                Post(WM_VIEW_GOTO, id);
                break;
            case Push:
                Post(WM_VIEW_PUSH, id);
                break;
            case Back:
                Post(WM_VIEW_BACK);
                break;
            case Escape:
                // The key goes straight to the window's handler, which must report it as used.
                // Events are run afterwards so that anything the handler posted has been dealt
                // with before the checks.
                EXPECT_TRUE(Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier));
                QApplication::processEvents();
                break;
            }
        }
        EXPECT_EQ(Window->CurrentView, row.View);
        EXPECT_EQ(History(Window->ViewHistory), row.History);
        EXPECT_EQ(BackShown(), !row.BackCaption.empty());
        // The caption matters only while the button shows; a hidden button may keep any old text.
        if (!row.BackCaption.empty()) {
            EXPECT_EQ(Window->BackButton->text().toStdString(), row.BackCaption);
        }
    }
}

TEST_F(Views, RunningTimeRecordingHasNoBackButton) {
    // A stop time of 0 marks a session that is still running, here for an hour by the frozen
    // clock.
    AddSession({Design, Writing, Ann}, At(6, 9), 0);
    Post(WM_VIEW_GOTO, 7);
    Post(WM_VIEW_PUSH, 1);
    // The history is kept even though its button is not offered, so the button's absence comes
    // from the running session and not from an empty list.
    EXPECT_EQ(History(Window->ViewHistory), "7");
    EXPECT_FALSE(BackShown());
    EXPECT_TRUE(Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier))
        << "Escape presses To home instead";
    QApplication::processEvents();
    // View 7 is on top of the history, so an Escape that went back would end there; reaching 2
    // shows that the history was passed over.
    EXPECT_EQ(Window->CurrentView, 2);
}

TEST_F(Views, ExtraPanelsMenuChecksAndAdministrationItemsFollowTheView) {
    // The option stays on for all rows, so a missing panel is the doing of the view and not of the
    // setting.
    Window->ShowDue = true;
    const struct {
        int View;
        bool Due;
        // Null where no menu item stands for the view, as with 3 and 30: then every checkable item
        // must be unchecked.
        QAction* Checked;
    } cases[] = {
        {0, false, Window->Admin1}, {1, true, Window->TimeRec1},  {2, false, Window->Main1},
        {3, true, nullptr},         {4, true, Window->Manual1},   {5, true, Window->Stats1},
        {7, false, Window->Todo1},  {11, true, Window->Session1}, {30, true, nullptr}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.View);
        Window->JumpToView(row.View);
        EXPECT_EQ(Window->DuePanel != nullptr, row.Due);
        for (QAction* item : Window->View3->actions()) {
            if (item->isCheckable()) {
                EXPECT_EQ(item->isChecked(), item == row.Checked)
                    << item->objectName().toStdString();
                // Shown as a choice of one view.
                ASSERT_NE(item->actionGroup(), nullptr) << item->objectName().toStdString();
                EXPECT_TRUE(item->actionGroup()->isExclusive());
            }
        }
        // These two items belong to administration and must vanish again in every other view, not
        // just be greyed.
        for (QAction* adminItem : {Window->EditCatSys, Window->Hidecompletedtasks1})
            EXPECT_EQ(adminItem->isVisible(), row.View == 0)
                << adminItem->objectName().toStdString();
        // The help page is derived from the view's number: view 4 gives 74 and the start-up
        // screen, 30, gives 100.
        EXPECT_EQ(Window->property("HelpContext").toInt(), row.View + 70);
    }
    Window->JumpToView(2);
    EXPECT_EQ(Window->DuePanel, nullptr) << "the panel goes with the view";
}

TEST_F(Views, WindowFollowsTheRunningSessionOfTheDocument) {
    // The view is built while idle, so the test can watch it change from the idle layout with
    // three trees to the running one with none, and back.
    Window->JumpToView(1);
    ASSERT_FALSE(Window->SessionRunning);
    EXPECT_TRUE(Window->TimeLogPanel->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->CatTrees.size(), 3u);

    // Started by another part of the program, not by the window's own command.
    Period* session = AddSession({Design, Writing, Ann}, At(6, 9), 0);
    // The flag and the commands are checked before any events run: they must follow the document
    // at once, while the rebuilding of the view may wait for the event loop.
    EXPECT_TRUE(Window->SessionRunning);
    EXPECT_FALSE(Window->Start->isEnabled());
    EXPECT_TRUE(Window->Stop->isEnabled());
    EXPECT_TRUE(Window->Undo1->isEnabled()) << "the new session can be undone";
    QApplication::processEvents();
    EXPECT_TRUE(Window->RunningPanel->isVisibleTo(Window.get())) << "view 1 rebuilt running";
    EXPECT_FALSE(Window->TimeLogPanel->isVisibleTo(Window.get()));
    ASSERT_NE(Window->LiveStats, nullptr);
    // The list holds only the new session because the fixture's own sessions all lie on earlier
    // days.
    EXPECT_EQ(Window->LiveStats->TodaySessions, std::vector<Period*>{session})
        << "the live figures are gathered when the view is built";
    // With a session running its categories are no longer being chosen, so the trees go; they come
    // back when the session stops.
    EXPECT_TRUE(Window->CatTrees.empty());

    // Stopped from elsewhere (a list, the tray): the window goes idle and rebuilds the view.
    Window->Document.EditSession(session);
    EXPECT_FALSE(Window->SessionRunning);
    EXPECT_TRUE(Window->Start->isEnabled());
    EXPECT_FALSE(Window->Stop->isEnabled());
    QApplication::processEvents();
    EXPECT_EQ(Window->LiveStats, nullptr);
    EXPECT_TRUE(Window->TimeLogPanel->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->CatTrees.size(), 3u);

    // In another view the state follows without a rebuild.
    Window->JumpToView(5);
    AddSession({Invoices, Meetings, Bob}, At(6, 9, 30), 0);
    EXPECT_TRUE(Window->SessionRunning);
    QApplication::processEvents();
    // A rebuild meant for view 1 must not pull the user out of the statistics when a session
    // starts elsewhere.
    EXPECT_EQ(Window->CurrentView, 5);
}

TEST_F(Views, EveryViewIsBuiltAndTornDownWhole) {
    // Takes the home screen down first, so that the baseline is measured with nothing built; all
    // later counts are compared with it.
    Window->HideView();
    const auto empty = Remains();
    const struct {
        int View;
        // Zero for views without category trees. The slots below are the layout slots of the
        // view's keepers in order, and a slot may appear in several views: 6, 7 and 8 serve views
        // 1, 4 and 8.
        size_t Trees;
        bool Split;
        std::vector<int> Slots;
    } cases[] = {
        {0, 3, true, {0, 1, 2, 3, 4}},
        {1, 3, false, {6, 7, 8}},
        {2, 0, false, {}},
        {3, 0, false, {}},
        {4, 3, true, {6, 7, 8, -1}},
        {5, 3, false, {0, 1, 2}},
        {6, 0, false, {}},
        {7, 0, false, {9}},
        {8, 3, false, {6, 7, 8}},
        {10, 0, false, {-1}},
        {11, 0, false, {}},
        {12, 0, false, {-1}},
        {30, 0, false, {}},
    };
    // The rounds build each view again after all the others have been torn down, so remains that
    // only show on a second building are caught too.
    for (int round = 0; round < 3; ++round)
        for (const auto& row : cases) {
            SCOPED_TRACE(row.View);
            // Sets the number and builds directly instead of jumping, which keeps building and
            // tearing down as two separate steps that can be checked one after the other.
            Window->CurrentView = row.View;
            Window->ShowView();
            EXPECT_EQ(Window->CatTrees.size(), row.Trees);
            // There may be no split bar at all, and the pointer is tested first; a missing bar and
            // a hidden one both count as no split.
            EXPECT_EQ(Window->SplitBar && Window->SplitBar->isVisibleTo(Window.get()), row.Split);
            EXPECT_EQ(Slots(), row.Slots);
            EXPECT_EQ(Window->SessionListCtrl != nullptr, row.View == 0);
            EXPECT_EQ(Window->TaskListCtrl != nullptr, row.View == 0 || row.View == 7);
            EXPECT_EQ(Window->CalendarCtrl != nullptr, row.View == 4 || row.View == 6);
            // Lets work that the view put off run while its controls still exist, before they are
            // taken away.
            QApplication::processEvents();

            Window->HideView();
            // The second call finds nothing built and must do no harm.
            Window->HideView();
            EXPECT_EQ(Remains(), empty) << "every control and observer of the view is gone";
            EXPECT_TRUE(Window->CatTrees.empty());
            EXPECT_TRUE(Window->ViewLayoutKeepers.empty());
            EXPECT_EQ(Window->UpperPanel, nullptr);
            EXPECT_EQ(Window->LowerPanel, nullptr);
            EXPECT_EQ(Window->LiveStats, nullptr);
            // Two items are fixed; those that the administration view adds, one per category
            // system, have to be gone.
            EXPECT_EQ(Window->Add->actions().size(), 2);
        }
    // The document changing while nothing is built reaches no torn down control.
    AddSession({Design, Writing, Ann}, At(6, 8), At(6, 9));
}

TEST_F(Views, HidingWhatIsNotBuiltKeepsTheStoredLayouts) {
    Window->JumpToView(5);
    // Tearing the view down is what writes the widths of its lists into the blocks; the check
    // below makes sure there is something to lose.
    Window->HideView();
    const std::vector<Block> stored = Window->LayoutBlocks;
    ASSERT_FALSE(stored.empty());
    // Puts a value of its own, 321, in the first block, so that a second storing would show as a
    // changed block.
    Window->LayoutBlocks[0].Clear();
    AppendInt32(Window->LayoutBlocks[0], 321);

    Window->HideView();
    // The expected block is written by the same routine, so the comparison is of content and does
    // not depend on how a number is laid out in it.
    Block expected;
    AppendInt32(expected, 321);
    EXPECT_EQ(Window->LayoutBlocks[0].ToString(), expected.ToString())
        << "a second hide stores nothing over the kept layout";
}

TEST_F(Views, ListsKeepTheirWidthsFromOneShowingToTheNext) {
    Window->JumpToView(0);
    // The administration view's keepers are its three trees and then the session list, so index 3
    // is that list. The cast is unchecked and holds only as long as this order does.
    auto* sessions = static_cast<VorListPanel*>(Window->ViewLayoutKeepers[3]);
    sessions->ApplyWidth(333);
    Window->StoreSplitLayout();
    // Leaving for another view destroys the list, so the width has to survive in the stored
    // layout. The pointer taken above is of no use from here on, which is why the check fetches
    // the keeper again.
    Window->JumpToView(5);
    Window->JumpToView(0);
    // Not the default of three eighths of the window (375), and not a pixel less either.
    EXPECT_EQ(Window->ViewLayoutKeepers[3]->GetCurrentWidth(), 333);
}

TEST_F(Views, ChosenUserHidesTheUsersTreeWhereTimeIsRecorded) {
    // Leaving the home screen would store its own choice.
    Window->JumpToView(5);
    // Only the id is set; the window has to look the user up itself as it builds the next view.
    Window->ChosenUserGid = Bob->Gid;
    const struct {
        int View;
        size_t Trees;
    } cases[] = {{0, 3}, {1, 2}, {4, 2}, {5, 3}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.View);
        Window->JumpToView(row.View);
        EXPECT_EQ(Window->ChosenUser, Bob);
        EXPECT_EQ(Window->CatTrees.size(), row.Trees);
        // Where the users' tree is left out nothing on screen picks the user, so the choice has to
        // be carried by the start category of the third system.
        if (row.Trees == 2) {
            EXPECT_EQ(Window->Document.CatSystems[2]->StartCategory, Bob)
                << "new sessions go to the chosen user";
        }
    }
    Window->JumpToView(2);
    // Cleared while the home screen is up, because leaving that screen is what turns the chosen
    // user into the stored id.
    Window->ChosenUser = nullptr;
    Window->JumpToView(5);
    EXPECT_EQ(Window->ChosenUserGid, -1) << "leaving the home screen with no user stores -1";

    // An id that exists but belongs to an activity. Looking it up must be confined to the users'
    // system, or Writing would be taken for a user and the users' tree would be hidden.
    Window->ChosenUserGid = Writing->Gid;
    Window->JumpToView(4);
    Window->JumpToView(1);
    EXPECT_EQ(Window->ChosenUser, nullptr) << "a category of another system is no user";
    EXPECT_EQ(Window->CatTrees.size(), 3u);
}

TEST_F(Views, ProjectWithoutCategorySystemsShowsViewsWithoutTrees) {
    // The view goes before the document is cleared, so no control is still built on the categories
    // being removed.
    Window->HideView();
    Window->Document.Clear();
    // The first four of these views have three trees each with the fixture's project, so an empty
    // list here follows from the missing systems.
    for (int view : {0, 1, 4, 5, 2}) {
        SCOPED_TRACE(view);
        Window->JumpToView(view);
        EXPECT_TRUE(Window->CatTrees.empty());
        QApplication::processEvents();
    }
}

TEST_F(Views, AdministrationAddsOneMenuItemPerSystemWithItsAmpersands) {
    // In a menu text a single ampersand marks the access key and is not drawn. The name must
    // therefore appear doubled as "R&&D" for the user to read "R&D".
    Window->Document.CatSystems[1]->GetRoot()->SetName("R&D");
    Window->JumpToView(0);
    const QList<QAction*> items = Window->Add->actions();
    // Two fixed items and one for each of the three systems. The item of system n is at index 2 +
    // n, so index 3 is the renamed second system.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[3]->text().toStdString(), Text("category.AddTo") + " R&&D");
    Window->JumpToView(1);
    EXPECT_EQ(Window->Add->actions().size(), 2);
}

TEST_F(Views, ManualEntryShowsTheLengthAndFollowsTheCalendar) {
    Window->JumpToView(4);
    // Building the view posts a message that sets the calendar to today, and the check on the
    // selected date below relies on its having arrived.
    QApplication::processEvents();
    const struct {
        const char* Label;
        TDateTime Start, Stop;
        // Equal times are a valid session of no length, while a stop even one minute early is not.
        // From 9:00:00 to 10:30:30 is 90.5 minutes, which rounds to 91 and reads 1:31.
        std::string Expected;
    } lengths[] = {
        {"stop before start", EncodeTime(10, 0, 0, 0), EncodeTime(9, 59, 0, 0), Text("invalid")},
        {"equal times", EncodeTime(10, 0, 0, 0), EncodeTime(10, 0, 0, 0),
         Text("session.Length") + ": 0:00"},
        {"half a minute rounds up", EncodeTime(9, 0, 0, 0), EncodeTime(10, 30, 30, 0),
         Text("session.Length") + ": 1:31"},
    };
    for (const auto& row : lengths) {
        SCOPED_TRACE(row.Label);
        Window->StartTimeChoice->SetTime(row.Start);
        Window->StopTimeChoice->SetTime(row.Stop);
        // Called by hand after both times are set, so the label is worked out from the finished
        // pair and the test does not depend on the choices reporting a change made in code.
        Window->StartTimeChoiceChange();
        EXPECT_EQ(Window->LengthAddL->text().toStdString(), row.Expected);
    }

    ZorCalendar* calendar = Window->CalendarCtrl;
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetSelectedDate(), EncodeDate(2024, 3, 6)) << "today, after the post";
    // The calendar itself says which date the cell holds, so the test need not know on which
    // weekday its rows begin.
    const TDateTime day = calendar->DateOfCell(2, 3);
    Window->CalendarSelectCell(2, 3);
    // The choice may carry a time of day as well; only the date is compared.
    EXPECT_EQ(DateOf(Window->StartDateChoice->GetDate()), day);
    EXPECT_EQ(Window->DayList->Day, day);

    Window->ShowDaySessions(EncodeDate(2024, 3, 4));
    EXPECT_EQ(Window->ManualPages->currentIndex(), 1) << "the sessions page, not a window";

    // The message can arrive when the manual entry view is no longer there. It must then be passed
    // over, without reaching for a calendar that does not exist.
    Window->JumpToView(5);
    Post(WM_MANUAL_TODAY);
    EXPECT_EQ(Window->CalendarCtrl, nullptr);
}

TEST_F(Views, WindowKeys) {
    // Starts from a size other than 640 by 480, so that the key has something to change.
    Window->resize(900, 700);
    EXPECT_TRUE(Window->FormKeyDown(Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_EQ(Window->size(), QSize(640, 480));
    // The modifiers must match exactly: with Shift added the key is not taken, and returning false
    // leaves it to others.
    EXPECT_FALSE(
        Window->FormKeyDown(Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    // No undo question: GuiAnswers fails the test on any box.
    EXPECT_FALSE(Window->FormKeyDown(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));

    const size_t sessions = Window->Document.Sessions.size();
    AddSession({Design, Writing, Ann}, At(6, 7), At(6, 8));
    GuiAnswers answers;
    // The answer has to be ready beforehand, since the question comes up and is answered inside
    // the key call below.
    answers.Box(IDYES);
    EXPECT_TRUE(Window->FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(Window->Document.Sessions.size(), sessions) << "Ctrl+Z undid the new session";
    EXPECT_EQ(answers.Shown().size(), 1u);
}

TEST_F(Views, HostedPanelsAreBorrowedCentredAndGivenBack) {
    PanelForm home, startUp;
    // The window's own home screen is given back before the stand-ins take its place.
    Window->JumpToView(5);
    Window->HomeScreen = &home;
    Window->StartUpForm = &startUp;
    Window->ChosenUserGid = Ann->Gid;
    // Smaller than the panel's 420 by 300 on purpose, so the window has to grow.
    Window->resize(300, 200);
    Window->JumpToView(2);
    QApplication::processEvents();
    EXPECT_EQ(home.Prepared, 1);
    EXPECT_EQ(home.User, Ann);
    EXPECT_TRUE(Window->ClientArea->isAncestorOf(home.Panel));
    EXPECT_GE(Window->width(), 420) << "the window grows to show the whole home screen";
    // What the window needs beside its client area is added to the panel's 420, so at the minimum
    // width the panel just fits.
    EXPECT_EQ(Window->minimumWidth(), Window->width() - Window->ClientArea->width() + 420);
    // Half of the width left over goes on each side: a client area of 1000 would put the panel at
    // 290.
    EXPECT_EQ(home.Panel->mapTo(Window->ClientArea, QPoint(0, 0)).x(),
              (Window->ClientArea->width() - 420) / 2);
    EXPECT_FALSE(Window->Panel1->isVisibleTo(Window.get()));

    AddSession({Design, Writing, Ann}, At(6, 7), At(6, 8));
    // One change in the document gives exactly one refresh of the screen on show.
    EXPECT_EQ(home.Refreshed, 1);

    Window->JumpToView(30);
    EXPECT_EQ(home.Cleared, 1);
    EXPECT_EQ(home.Panel->parentWidget(), &home.Owner);
    EXPECT_TRUE(Window->ClientArea->isAncestorOf(startUp.Panel));
    // The limit was set for the home panel and must be lifted with it, or later views could not be
    // made narrower.
    EXPECT_EQ(Window->minimumSize(), QSize(0, 0));
    EXPECT_EQ(Window->ChosenUserGid, Ann->Gid);

    Window->JumpToView(0);
    EXPECT_EQ(startUp.Panel->parentWidget(), &startUp.Owner);
    EXPECT_TRUE(Window->Panel1->isVisibleTo(Window.get()));
    EXPECT_FALSE(Window->ShowStartUpScreen);
    // Both forms are locals and die at the end of this test, before the fixture's window does. The
    // window has to forget them first, and by now it has given both panels back.
    Window->HomeScreen = nullptr;
    Window->StartUpForm = nullptr;
}

// Each view shows its own picture in the window's client area, and a running session changes
// what time recording shows.
TEST_F(Views, PicturesOfEveryViewDifferAndShowInTheClientArea) {
    PanelForm home, startUp;
    // The two forms are otherwise alike, so without different captions their pictures would be the
    // same and the comparison below would fail.
    home.Button->setText("Time recording");
    startUp.Button->setText("Open an example");
    Window->HomeScreen = &home;
    Window->StartUpForm = &startUp;
    Window->ShowDue = true;
    const std::pair<int, const char*> views[] = {{0, "0-administration"}, {1, "1-time-recording"},
                                                 {2, "2-home"},           {4, "4-manual-entry"},
                                                 {5, "5-statistics"},     {30, "30-start-up"}};
    std::vector<std::pair<std::string, QImage>> pictures;
    for (const auto& [view, name] : views) {
        SCOPED_TRACE(name);
        Window->JumpToView(view);
        const QImage picture = SaveScreenshot(*Window, QString("views/") + name);
        EXPECT_EQ(picture.size(), Window->size());
        const QRect client = AreaOf(*Window->ClientArea, *Window);
        EXPECT_TRUE(picture.rect().contains(client));
        // The commonest colour in the area is taken for the background; a single pixel unlike it
        // is enough to show that something was drawn.
        EXPECT_GT(PixelsUnlike(picture, CommonColor(picture, client), client), 0);
        // Compared with every picture before it, so each pair of views is compared once: 15 pairs
        // for the six views.
        for (const auto& [other, before] : pictures)
            EXPECT_NE(picture, before) << "looks like " << other;
        pictures.emplace_back(name, picture);
    }
    AddSession({Design, Writing, Ann}, At(6, 9), 0);
    Window->JumpToView(1);
    const QImage running = SaveScreenshot(*Window, "views/1-time-recording-running");
    // Index 1 is time recording while idle, by the order of the table above.
    EXPECT_NE(running, pictures[1].second);
    Window->HomeScreen = nullptr;
    Window->StartUpForm = nullptr;
    Window->HideView();
}

TEST_F(Views, PendingSelectionsReachTheTreesOfTheNextViewOnce) {
    // The ids are not tied to a position: two of them are given, and they must reach the second
    // and third tree, whose systems they belong to.
    Window->PendingTreeSelection = {Meetings->Gid, Bob->Gid};
    Window->JumpToView(1);
    ASSERT_EQ(Window->CatTrees.size(), 3u);
    EXPECT_EQ(Window->CatTrees[1]->GetSelectedCategory(), Meetings);
    EXPECT_EQ(Window->CatTrees[2]->GetSelectedCategory(), Bob);
    EXPECT_TRUE(Window->PendingTreeSelection.empty());

    Window->PendingTask = Tasks[2];
    // View 1 is already on show. Jumping to it again must still build it anew, or the pending task
    // would never reach the trees.
    Window->JumpToView(1);
    EXPECT_EQ(Window->CatTrees[0]->GetSelectedCategory(), Catalogue)
        << "the task's categories become those of the next session";
    EXPECT_EQ(Window->CatTrees[2]->GetSelectedCategory(), Ann);
    EXPECT_EQ(Window->PendingTask, nullptr);
}

TEST_F(Views, SplitIsKeptBetweenShowingsUntilTheDefaultLayoutIsRestored) {
    for (int view : {0, 4}) {
        SCOPED_TRACE(view);
        Window->JumpToView(view);
        // Gives 100 for view 0 and 104 for view 4, so heights stored in each other's place would
        // be noticed.
        Window->UpperPanel->setFixedHeight(100 + view);
        Window->StoreSplitLayout();
        Window->JumpToView(5);
        // Manual entry keeps its height in a field of its own, apart from administration's.
        EXPECT_EQ(view == 4 ? Window->UpperHeightManual : Window->UpperHeight, 100 + view);
        Window->JumpToView(view);
        EXPECT_EQ(Window->UpperPanel->height(), 100 + view);
    }

    Window->DefaultlayoutClick();
    QApplication::processEvents();
    // Restoring the layout rebuilds the view but does not leave it; 4 is the last view of the
    // loop.
    EXPECT_EQ(Window->CurrentView, 4);
    ASSERT_NE(Window->UpperPanel, nullptr);
    EXPECT_EQ(Window->size(), QSize(630, 460));
    // Five eighths of the height available, so 400 would give 250; one pixel is allowed for
    // rounding.
    EXPECT_NEAR(Window->UpperPanel->height(), Window->AvailableClientHeight() * 5 / 8, 1);
}

TEST_F(Views, CommandsWithNothingBuiltBehindThemAreNotOffered) {
    // Checked from the home screen, where none of the views behind these commands is built: they
    // must be on offer all the same.
    for (QAction* item :
         {Window->Main1, Window->TimeRec1, Window->Manual1, Window->Stats1, Window->Admin1,
          Window->ExtraDue1, Window->ExtraSessionC1, Window->Timesheets1, Window->Calendar1,
          Window->Todo1, Window->Addplan, Window->Related1, Window->Session1, Window->Activity1,
          Window->MenuTopTimer})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // The time recording and manual entry views offer their button to the session list.
    for (int view : {1, 4}) {
        Window->JumpToView(view);
        EXPECT_TRUE(Window->ExtraNav->isVisibleTo(Window->Panel1)) << view;
    }
}

TEST_F(Views, TheReportWindowsOpenFromTheGraphsButtonsAndTheDayCommand) {
    std::vector<std::string> opened;
    // The hook is called in place of showing the window and its return value ends the dialog, so
    // nothing waits for a user. The former hook is kept to be put back.
    ModalFormHook previous = SetModalFormHook([&opened](QDialog& form) {
        opened.push_back(form.objectName().toStdString() + " " + form.windowTitle().toStdString());
        return 2;
    });
    Window->JumpToView(5);
    QApplication::processEvents();
    ASSERT_TRUE(Window->GraphsBut3->isVisible());
    ASSERT_FALSE(Window->GraphsBtn->isVisible());
    EXPECT_TRUE(Window->GraphsBut3->isEnabled());
    // The click goes through the button's own connection, while the hidden button's handler is
    // called directly below, as no user could press it there.
    Window->GraphsBut3->click();
    // A button whose panel is hidden does nothing.
    Window->GraphsBtnClick(Window->GraphsBtn);
    // Outside the manual-entry view a day's sessions open in the session list window.
    Window->ShowDaySessions(EncodeDate(2024, 3, 4));
    // The hook holds a reference to the local list, so it must be gone before the list is.
    SetModalFormHook(std::move(previous));
    EXPECT_EQ(opened, (std::vector<std::string>{"StatForm Statistics",
                                                "ListForm Session list 2024-03-04"}));
}

TEST_F(Views, ExtraPanelItemsSwitchTheirOptionAndThePanelTogether) {
    Window->JumpToView(5);
    ASSERT_FALSE(Window->ShowDue);
    ASSERT_FALSE(Window->ShowSessions);
    const struct {
        QAction* Item;
        bool* Option;
        // A pointer to the window's own pointer, because the panel is created and destroyed by the
        // switching: reading through it gives the present panel, or null, where a copy would be
        // out of date.
        QWidget* const* Panel;
    } items[] = {{Window->ExtraDue1, &Window->ShowDue, &Window->DuePanel},
                 {Window->ExtraSessionC1, &Window->ShowSessions, &Window->SessionsPanel}};
    for (const auto& row : items) {
        SCOPED_TRACE(row.Item->objectName().toStdString());
        // On and then off again, so the second item starts with the first one's panel gone.
        for (bool on : {true, false}) {
            row.Item->trigger();
            EXPECT_EQ(*row.Option, on);
            EXPECT_EQ(row.Item->isChecked(), on);
            EXPECT_EQ(*row.Panel != nullptr, on);
            if (on) {
                EXPECT_TRUE((*row.Panel)->isVisible());
                EXPECT_GT((*row.Panel)->height(), 0);
            }
        }
    }
}

TEST_F(Views, TheSessionMenuIsHiddenAndItsKeyWorksInEveryView) {
    // Hiding a menu must not take its shortcut along; the key presses below show that F8 still
    // works.
    EXPECT_FALSE(Window->Session->menuAction()->isVisible());
    int opened = 0;
    SetModalFormHook([&](QDialog& form) {
        if (dynamic_cast<TAddSessionForm*>(&form))
            ++opened;
        return 2;
    });
    // Shortcuts are only matched in the active window, and a test run has no user to bring the
    // window to the front.
    Window->activateWindow();
    QApplication::setActiveWindow(Window.get());
    for (int view : {2, 5, 0}) {
        Window->JumpToView(view);
        QTest::keyClick(Window.get(), Qt::Key_F8);
    }
    // Removed before the counter it refers to goes out of scope.
    SetModalFormHook({});
    EXPECT_EQ(opened, 3) << "F8 adds a session wherever it is pressed";
}

TEST_F(Views, EveryMenusAccessKeysAreUnique) {
    // The administration view shows the most items.
    Window->JumpToView(0);
    // Declared with its full type because the function calls itself for submenus, which a lambda
    // held by auto could not do by name.
    std::function<void(const QList<QAction*>&, const std::string&)> check =
        [&](const QList<QAction*>& items, const std::string& menu) {
            // A new map for each menu: the same key may serve in two menus but not twice in one.
            std::map<QChar, std::string> keys;
            for (QAction* item : items) {
                if (item->isSeparator() || !item->isVisible())
                    continue;
                const QString text = item->text();
                // Stops one short of the end, so there is always a character after the ampersand;
                // one at the very end marks nothing.
                for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                    if (text[i] != '&')
                        continue;
                    if (text[i + 1] != '&') {
                        // Access keys ignore case, so "&File" and "&find" would clash on f.
                        const QChar key = text[i + 1].toLower();
                        EXPECT_EQ(keys.count(key), 0u)
                            << menu << ": \"" << keys[key] << "\" and \"" << text.toStdString()
                            << "\" share Alt+" << QString(key).toStdString();
                        keys[key] = text.toStdString();
                    }
                    // Skips the character just dealt with. In "R&&D" this passes the second
                    // ampersand, which would otherwise be read as marking D.
                    ++i;
                }
                if (item->menu())
                    check(item->menu()->actions(), text.toStdString());
            }
        };
    check(Window->MainMenu1->actions(), "menu bar");
}

TEST_F(Views, ToolBarButtonsShowTheProgramsPictures) {
    Window->JumpToView(0);
    std::vector<QImage> pictures;
    for (QToolButton* button : {Window->GraphsBtn, Window->AddTimeBtn, Window->EditFilterBtn}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // An icon without a picture gives an empty image, for which the loops count nothing and
        // the check below fails.
        const QImage picture = button->icon().pixmap(16, 16).toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 20) << "a picture, not a blank square";
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << "each button its own picture";
        pictures.push_back(picture);
    }
}

TEST_F(Views, TheFirstStatisticsShowTheFilterAndLabelsFollowTheWidth) {
    Window->JumpToView(5);
    QApplication::processEvents();
    EXPECT_EQ(Window->FilterDescr3->text().toStdString(), Text("filter.none"));
    // The size hint is the room the text asks for, so a narrower label would be cutting it off.
    EXPECT_GE(Window->FilterDescr3->width(), Window->FilterDescr3->sizeHint().width())
        << "the whole text is shown";

    // A long chosen category is cut short in a narrow window and shown whole again when the
    // window is widened.
    Category* longName =
        journal::At(Window->Document.CatSystems[0],
                    "Northwind/Website redesign of the spring season with its shop and catalogue");
    // The label writes the path with a spaced backslash between the levels, where the lookup above
    // takes a slash.
    const std::string whole =
        "Northwind \\ Website redesign of the spring season with its shop and catalogue";
    // Narrowed before the view is built, so the label is short of room from the start.
    Window->resize(420, 600);
    Window->JumpToView(1);
    QApplication::processEvents();
    ASSERT_FALSE(Window->CatTrees.empty());
    Window->CatTrees[0]->SelectCategory(longName);
    ASSERT_FALSE(Window->CategoryLabels.empty());
    EXPECT_NE(Window->CategoryLabels[0]->text().toStdString(), whole);
    EXPECT_FALSE(Window->CategoryLabels[0]->toolTip().isEmpty()) << "the whole path as its hint";
    Window->resize(1000, 720);
    // The labels are fitted again when the resize is handled, so the events have to run before the
    // text is read.
    QApplication::processEvents();
    EXPECT_EQ(Window->CategoryLabels[0]->text().toStdString(), whole);
}

TEST_F(Views, ALanguageChangeReachesTheTitleAndTheLabels) {
    const std::filesystem::path file = Folder / "DE.lng";
    // The stream is a temporary that ends with this statement, so the file is written out and
    // closed before it is loaded.
    std::ofstream(file) << "Selection=Auswahl\n"
                           "[meta]\nLanguage=Deutsch\nLanguageAbbreviation=DE\n"
                           "[project]\nDefaultName=Neues Projekt\n"
                           "[filter]\nnone=kein Filter\n";
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(file.string()));
    AppLanguages.SelectLanguage("DE");
    Window->LanguageChoice = "DE";
    Window->ApplyLanguage();
    // The texts are copied while German is in force and compared only after English is back. The
    // language list is shared, and a test that left it in German would disturb the next.
    const std::string title = Window->windowTitle().toStdString();
    const std::string filter = Window->FilterDescr->text().toStdString();
    const std::string selection = Window->SelectionL->text().toStdString();
    AppLanguages.SelectLanguage("EN");
    Window->LanguageChoice = "EN";
    Window->ApplyLanguage();

    EXPECT_EQ(title, "Zorvik - Neues Projekt");
    EXPECT_EQ(filter, "kein Filter");
    // The language file holds the bare word; the colon is added by the window and so must survive
    // the change.
    EXPECT_EQ(selection, "Auswahl:");
    EXPECT_EQ(Window->windowTitle().toStdString(), "Zorvik - " + Text("project.DefaultName"));
}

TEST_F(Views, ASecondStartBringsAMinimisedWindowBack) {
    Window->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(Window->isMinimized());
    Post(WM_USER + 7);
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_TRUE(Window->isVisible());

    // Minimised from the maximised state, to show that restoring returns to what the window was
    // before and not simply to its normal size.
    Window->showMaximized();
    Window->showMinimized();
    QApplication::processEvents();
    Post(WM_USER + 7);
    EXPECT_TRUE(Window->isMaximized()) << "a maximised window comes back maximised";
}

TEST_F(Views, DialogsOpenInTheMiddleOfTheMainWindow) {
    // A window that is maximised or minimised would not take the size and place given next.
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(700, 500);
    Window->move(40, 30);
    QApplication::processEvents();
    // The middle includes the title bar and borders, and the dialogs are measured in the same way
    // below.
    const QPoint middle = Window->frameGeometry().center();
    std::vector<QPoint> shown;
    SetModalFormHook([&](QDialog& form) {
        // A form that has not been shown may not know its frame yet, so the larger of frame size
        // and own size is used for its centre.
        shown.push_back(
            QRect(form.pos(), form.frameGeometry().size().expandedTo(form.size())).center());
        return 2;
    });
    TNewZorF newProject(Window.get());
    newProject.ProposeDefaults();
    ShowModal(newProject);
    TAddSessionForm addSession(Window.get(), &Window->Document);
    ShowModal(addSession);
    SetModalFormHook({});
    ASSERT_EQ(shown.size(), 2u);
    for (const QPoint& centre : shown) {
        // Halving odd widths and heights loses up to a pixel here and there, hence the small
        // tolerance.
        EXPECT_NEAR(centre.x(), middle.x(), 2);
        EXPECT_NEAR(centre.y(), middle.y(), 2);
    }
}
