// The home screen in the real main window: its buttons and user bar shown with their texts, the
// rows of the running session and the due to-dos, the buttons' way to their views and the
// choice of the user.
#include "app/ModalForms.h"
#include "app/TCatSysDialog.h"
#include "app/TMain.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/gui/Colors.h"
#include "services/core/Languages.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/TCatTree.h"
#include "views/TColorButton.h"
#include "views/TDueCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Plays the user of the category dialog: picks `pick` (none: cancels).
class UserPicker {
public:
    // Installs a hook that answers modal forms in the user's place and keeps the one it replaces.
    // The lambda holds this object's address, so a picker must stay where it was made for as long
    // as its hook is installed.
    explicit UserPicker(Category* pick)
        : Previous(SetModalFormHook([this, pick](QDialog& form) {
              ++Shown;
              // A form without a category tree is cancelled like one with nothing to pick, but it
              // still counts in Shown.
              auto* tree = form.findChild<TCatTree*>();
              if (!pick || !tree)
                  return IDCANCEL;
              tree->SelectCategory(pick);
              return IDOK;
          })) {}
    // Puts the earlier hook back, so pickers in successive scopes don't affect each other or later
    // tests.
    ~UserPicker() { SetModalFormHook(std::move(Previous)); }
    // Declared before Previous, whose initialiser installs the hook, so the count is already zero
    // when a form can first reach it.
    int Shown = 0;

private:
    ModalFormHook Previous;
};

// The main window on a project with two users, shown at a roomy size on the home screen, the
// clock at 6 March 2024, 10:00.
class HomeScreen : public MainWindowTest {
protected:
    HomeScreen() : MainWindowTest(At(6, 10), 900, 700) {}
    void SetUp() override {
        // A fatal failure in the base set-up returns from that function alone; the wrapper stops
        // this one too, before it uses a window that may not be there.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // The first argument is the category system's index: 2 is the users' system, where Ann and
        // Bob stand side by side.
        Design = CategoryAt(0, "Northwind/Website");
        Writing = CategoryAt(1, "Writing");
        Ann = CategoryAt(2, "Ann");
        Bob = CategoryAt(2, "Bob");
        StartOn({Design, Writing, Ann});
        Window->Document.fullCalc();
        JumpTo(2);
        // Read after the jump to view 2, the home screen, and checked at once because the tests
        // use it without further checks.
        Home = _Main;
        ASSERT_NE(Home, nullptr);
    }

    // Puts a to-do on the fixture's three categories into the document and returns it. A due value
    // of 0 stands for no due date. The object is handed to the document and not deleted here.
    Plan* AddTask(const char* text, TDateTime due, bool done = false) {
        auto* task = new Plan(&Window->Document);
        task->ExtraText = text;
        task->Categories = {Design, Writing, Ann};
        task->Due = due;
        if (done)
            task->State = PlanDone;
        Window->Document.AddTask(task);
        return task;
    }

    // Collects the texts of the information rows from top to bottom. InfoBox can be null, which
    // gives an empty list just as a box without rows does.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        if (Home->InfoBox)
            for (const AnsiString& text : Home->InfoBox->LineTexts())
                rows.push_back(text);
        return rows;
    }

    // Shown to the user: visible, with room, inside the window.
    void ExpectShown(QWidget* control, const std::string& text) {
        // Names the control in failure messages, since one call site checks many of them. A
        // control that is neither a button nor a label has its visibility checked but not its
        // text.
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(ShownInside(control, *Window));
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text().toStdString(), text);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text().toStdString(), text);
        }
    }

    TMain* Home = nullptr;
    Category *Design = nullptr, *Writing = nullptr, *Ann = nullptr, *Bob = nullptr;
};

} // namespace

TEST_F(HomeScreen, IsShownInTheMainWindowWithItsButtonsAndUserBar) {
    // Pairs each control with the language key of its text. The user bar expects "main.nouser":
    // the set-up starts on Ann, but that doesn't count as choosing a user.
    const std::pair<QWidget*, const char*> controls[] = {
        {Home->Label3, "main.timesp"},         {Home->TimeRecording, "main.timerec"},
        {Home->TimeEntry, "main.mane"},        {Home->Label1, "main.planning"},
        {Home->TodoList, "main.todo"},         {Home->Calendar, "main.cal"},
        {Home->Label4, "main.info"},           {Home->SessionList, "main.sessions"},
        {Home->TimeSheets, "main.timesheets"}, {Home->Activity, "main.act"},
        {Home->Statistics, "main.stat"},       {Home->Label6, "main.projdata"},
        {Home->FilesButton, "main.files"},     {Home->SelectUser, "main.SelUser"},
        {Home->ToAdmin, "main.ToAdmin"},       {Home->UserCap, "main.nouser"}};
    for (const auto& [control, key] : controls)
        ExpectShown(control, Text(key));
    // The user bar stands on the window's title bar, at its right end.
    EXPECT_EQ(Home->MainSubPanel->parentWidget(), Window->ViewPanel);
    // The right edges must meet: in a panel 900 wide, a bar 300 wide has to start at x = 600.
    EXPECT_EQ(Home->MainSubPanel->x() + Home->MainSubPanel->width(), Window->ViewPanel->width());
    EXPECT_FALSE(Window->ToMainButton->isVisible());
    EXPECT_EQ(Window->ViewCap->text().toStdString(), "Home");
    EXPECT_EQ(QApplication::focusWidget(), Home->TimeRecording);

    const QImage shot = SaveScreenshot(*Window, "views/2-home-screen");
    // The strip between the upper and the lower areas.
    const QRect between(Home->Panel1->mapTo(Window.get(), QPoint(4, 140)), QSize(510, 8));
    EXPECT_EQ(CommonColor(shot, between), QColor(205, 203, 182)) << "the home screen's colour";
    // The picture covers the whole window, so the button's own origin is mapped into window
    // coordinates before its pixels are examined.
    const QRect button(Home->TimeRecording->mapTo(Window.get(), QPoint(0, 0)),
                       Home->TimeRecording->size());
    // A button painted without its caption would be nearly one colour; more than 20 differing
    // pixels show that something is drawn on it.
    EXPECT_GT(PixelsUnlike(shot, CommonColor(shot, button), button), 20)
        << "the button shows its caption";
}

TEST_F(HomeScreen, ButtonsLeadToTheirViewsAndOnlyToViewsThatExist) {
    const std::pair<TColorButton*, int> buttons[] = {
        {Home->TimeRecording, 1}, {Home->TimeEntry, 4}, {Home->TimeSheets, 9},
        {Home->Statistics, 5},    {Home->TodoList, 7},  {Home->Calendar, 6},
        {Home->SessionList, 11},  {Home->Activity, 12}, {Home->FilesButton, 10}};
    for (const auto& [button, view] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Each round starts from the home screen again, because the previous click led away from
        // it.
        Window->JumpToView(2);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_EQ(Window->CurrentView, 2) << "the switch waits until the click returned";
        // Delivers the posted view switch; without it CurrentView would still be 2 at the next
        // check.
        QApplication::processEvents();
        EXPECT_EQ(Window->CurrentView, view);
    }
    Window->JumpToView(2);
    Home->ToAdmin->click();
    QApplication::processEvents();
    EXPECT_EQ(Window->CurrentView, 0);
    // Unlike the home screen's buttons, this one switches within the click, so the view is checked
    // without processing events first.
    Window->ToMainButton->click();
    EXPECT_EQ(Window->CurrentView, 2) << "To home comes back to the home screen";
    EXPECT_TRUE(Home->TimeRecording->isVisible());
}

TEST_F(HomeScreen, RowsListTheRunningSessionThenTheDueToDosEarliestFirst) {
    EXPECT_TRUE(Rows().empty()) << "nothing running, nothing due";

    // Added out of due order so that the sorting is put to the test. With the clock at 6 March,
    // 10:00, three of the six qualify: the one for 7 March, the one without a date and the
    // finished one stay out, while 17:30 today counts although that hour is still ahead.
    AddTask("Tomorrow", At(7, 9));
    AddTask("No due date", 0);
    AddTask("Done long ago", EncodeDate(2024, 3, 1), true);
    AddTask("Today", At(6, 17, 30));
    AddTask("Three days", EncodeDate(2024, 3, 3));
    AddTask("Yesterday", EncodeDate(2024, 3, 5));
    // A copy taken before the rows are built, to show later that sorting them leaves the
    // document's list alone.
    const std::vector<Plan*> order(Window->Document.VisibleTasks.begin(),
                                   Window->Document.VisibleTasks.end());
    auto* running = new Period(&Window->Document);
    running->Categories = {Design, Writing, Ann};
    running->Start = At(6, 9);
    Window->Document.SetRunningSession(running);
    Window->Document.AddSession(running);

    // Lateness is counted in days: 3 March to 6 March gives 3, 5 March gives 1 with the singular
    // "day". A due time of midnight is written as a bare date, 17:30 with its time.
    const std::vector<std::string> expected = {
        "Recording time on Website, Writing, Ann.",
        "Three days, Website, Writing, Ann: due 2024-03-03 (3 days late).",
        "Yesterday, Website, Writing, Ann: due 2024-03-05 (1 day late).",
        "Today, Website, Writing, Ann: due 2024-03-06 17:30:00 (Today).",
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(std::vector<Plan*>(Window->Document.VisibleTasks.begin(),
                                 Window->Document.VisibleTasks.end()),
              order)
        << "the to-do list keeps its own order";
    ExpectShown(Home->InfoBox->LineLabel(0), expected[0]);
    EXPECT_TRUE(Home->Shape6->geometry().contains(Home->InfoBox->geometry()));

    QTest::mouseClick(Home->InfoBox->LineLabel(0), Qt::LeftButton);
    // The row's click posts its view switch too. Once it is handled the box is gone, so row labels
    // fetched earlier must not be used after this.
    QApplication::processEvents();
    EXPECT_EQ(Window->CurrentView, 1) << "the running session's row opens time recording";
    EXPECT_EQ(Home->InfoBox, nullptr) << "leaving the home screen removes its rows";
}

TEST_F(HomeScreen, SelectUserChangesTheUserOnlyWhenAnotherOneIsChosen) {
    {
        SCOPED_TRACE("cancelled");
        UserPicker picker(nullptr);
        Home->SelectUser->click();
        EXPECT_EQ(picker.Shown, 1);
        EXPECT_EQ(Window->ChosenUser, nullptr);
        EXPECT_EQ(Home->UserCap->text().toStdString(), Text("main.nouser"));
    }
    {
        SCOPED_TRACE("Bob chosen");
        UserPicker picker(Bob);
        Home->SelectUser->click();
        EXPECT_EQ(Window->ChosenUser, Bob);
        EXPECT_EQ(Window->Document.CatSystems[2]->StartCategory, Bob);
        EXPECT_EQ(Home->UserCap->text().toStdString(), Text("main.user") + ": Bob");
        // The caption has changed from the no-user text to one with a name, and the bar must still
        // end at the panel's right edge.
        EXPECT_EQ(Home->MainSubPanel->x() + Home->MainSubPanel->width(),
                  Window->ViewPanel->width());
    }
    {
        SCOPED_TRACE("Bob again: nothing is journalled");
        // Drops what the first choice of Bob recorded, so that anything pending afterwards comes
        // from choosing him again.
        Window->Document.ResetJournal();
        UserPicker picker(Bob);
        Home->SelectUser->click();
        // Shows that the dialog really ran; otherwise an empty journal would prove nothing.
        EXPECT_EQ(picker.Shown, 1);
        EXPECT_TRUE(journal::PendingActions(Window->Document).empty());
    }
    {
        SCOPED_TRACE("the users' root: no user");
        UserPicker picker(Bob->GetCatSys()->GetRoot());
        Home->SelectUser->click();
        EXPECT_EQ(Home->UserCap->text().toStdString(), Text("main.nouser"));
    }
    Window->JumpToView(0);
    // The root counts as a choice and is kept by its id, though the caption reads as no user.
    EXPECT_EQ(Window->ChosenUserGid, Bob->GetCatSys()->GetRoot()->Gid);
}

TEST_F(HomeScreen, WithoutAUsersSystemThereIsNoUserToChoose) {
    // The view is taken down before the document is emptied and shown again on the new systems.
    // Clearing also removes the fixture's categories, so Design, Writing, Ann and Bob are not used
    // from here on.
    Window->HideView();
    Window->Document.Clear();
    Window->Document.NewCatSys("Projects", false);
    Window->Document.NewCatSys("Activities", false);
    ASSERT_EQ(Window->Document.GetUsersCatSysIndex(), -1);
    Window->ShowView();
    EXPECT_FALSE(Home->UserCap->isVisible());
    EXPECT_FALSE(Home->SelectUser->isVisible());
    EXPECT_TRUE(Home->ToAdmin->isVisible());
    UserPicker picker(nullptr);
    // The handler is called directly because the button is hidden. The picker would count a
    // dialog, so a count of 0 shows that the handler returned without asking.
    Home->SelectUserClick();
    EXPECT_EQ(picker.Shown, 0);
    EXPECT_EQ(Window->ChosenUser, nullptr);
}

// The captions over the figures name the filter the figures use, however it came about: a user
// chosen here, a view that applies that choice, a quick range, an undo that takes the user away.
TEST_F(HomeScreen, FilterCaptionsNameTheFilterTheFiguresUse) {
    // Ann gets three sessions and Bob two, one of his today. The steps below therefore expect 5
    // without a filter, 2 for Bob and 1 for Bob today.
    AddSession({Design, Writing, Ann}, At(4, 9), At(4, 10));
    AddSession({Design, Writing, Ann}, At(5, 9), At(5, 10));
    AddSession({Design, Writing, Ann}, At(6, 8), At(6, 9));
    AddSession({Design, Writing, Bob}, At(5, 11), At(5, 12));
    AddSession({Design, Writing, Bob}, At(6, 7), At(6, 8));
    Window->Document.fullCalc();
    // The new user is remembered by id, since the undo removes the category and a pointer to it
    // could no longer be used.
    int32_t cleoId = -1;
    // Goes home first, where the user is chosen, and leaves the filter to the view opened next.
    // The picker's hook lasts until the lambda returns.
    const auto choose = [this](Category* user) {
        JumpTo(2);
        UserPicker picker(user);
        Home->SelectUser->click();
        QApplication::processEvents();
    };
    // The steps build on each other and must keep their order: each starts from the view, user and
    // filter the one before it left.
    const struct {
        const char* Label;
        std::function<void()> Act;
        std::string Caption;
        size_t Sessions;
    } steps[] = {
        {"Bob chosen, then the activity",
         [&] {
             choose(Bob);
             JumpTo(12);
         },
         "Bob", 2},
        {"over to the statistics", [&] { JumpTo(5); }, "Bob", 2},
        {"today only", [&] { Window->TimeDay->click(); }, "Bob, " + Text("today"), 1},
        // Applying the chosen user again sets the date filter back to all time.
        {"back to the activity", [&] { JumpTo(12); }, "Bob", 2},
        {"no user chosen, then the activity",
         [&] {
             choose(Bob->GetCatSys()->GetRoot());
             JumpTo(12);
         },
         Text("filter.none"), 5},
        {"a new user chosen, then the activity",
         [&] {
             // Added beside Bob under the same parent, with no sessions, so filtering on this user
             // shows 0.
             Category* cleo = Bob->GetParent()->AddSubcategory("Cleo");
             cleoId = cleo->Gid;
             choose(cleo);
             JumpTo(12);
         },
         "Cleo", 0},
        {"the new user undone",
         [&] {
             GuiAnswers answers;
             // Queued before the undo is triggered, to answer the message box it brings up.
             answers.Box(IDYES);
             Window->Undo1->trigger();
             QApplication::processEvents();
             // Makes sure the undo really removed the user; otherwise the caption check would not
             // concern a vanished user.
             ASSERT_EQ(Window->Document.FindLive<Category>(cleoId), nullptr);
         },
         Text("filter.none"), 5},
        {"over to the statistics after the undo", [&] { JumpTo(5); }, Text("filter.none"), 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Label);
        // A fatal failure inside a step leaves just its lambda; the wrapper ends the whole test,
        // as later steps depend on this one.
        ASSERT_NO_FATAL_FAILURE(step.Act());
        EXPECT_EQ(Window->Document.FilteredSessions.size(), step.Sessions);
        // Both captions are compared after each step, whichever view is open, so neither may keep
        // an outdated filter.
        EXPECT_EQ(Window->FilterDescr3->text().toStdString(), step.Caption);
        EXPECT_EQ(Window->FilterDescr->text().toStdString(), step.Caption);
    }
}
