// The session list of the administration view and its navigation bar: rows from the
// time-spending rows, painting, keys, menus, the commands on sessions and buckets, and the
// history of chosen categories behind the Back button.
#include "views/SessionCtrl.h"
#include "document/Cost.h"
#include "document/ResourceMap.h"
#include "document/VorMem.h"
#include "services/core/DateHelpers.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiMainWindowServices.h"
#include "tests/support/GuiRecordingCanvas.h"
#include "tests/views/DayListFixture.h"
#include "tests/views/TestLists.h"
#include "views/NavSession.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

using Kind = RecordingMainWindow::Kind;

namespace {

// The administration view's bar and list over a project; the fake main window selects
// categories and stops sessions the way the real one does.
struct AdminView : TwoSystems {
    // The clock stands at 14:30 on the 6th, which fixes the length of the running session. The
    // hooks are set before the bar and the list exist, so every command they send finds them in
    // place.
    AdminView() : Clock(At(6, 14, 30)) {
        UseEnglishTexts();
        Document.TimeSpendingsWanted = true;
        // Only the tree of the category's own system changes. Choosing what is already chosen
        // returns before the recalculation, so it rebuilds no rows and leaves the history alone;
        // the history tests rely on this when Back selects both systems again.
        Main.OnShowCategoryInTree = [this](Category* category) {
            if (!category || category->GetCatSys()->StartCategory == category)
                return;
            category->GetCatSys()->StartCategory = category;
            Document.RecalcTimeSpendings();
        };
        // EditSession is what journals the stop, so a test can tell from the pending records
        // whether it came before a deletion.
        Main.OnStopSession = [this] {
            if (Period* running = Document.GetRunningSession())
                Document.EditSession(running);
        };
        // The bar has to exist first: the list takes it for its Backspace key, and the panel shows
        // both.
        Bar = new NavSession(nullptr, &Document, TestImages());
        List.emplace(new SessionCtrl(nullptr, &Document, TestImages(), Bar), Bar);
    }
    // Both trees choose at once, as after opening a project.
    void Choose(Category* client, Category* user) {
        // Both categories are set before the single recalculation, so the history gets one entry
        // for the pair. Two calls of the hook above would give one entry for each change.
        System(0)->StartCategory = client;
        System(1)->StartCategory = user;
        Document.RecalcTimeSpendings();
    }
    SessionCtrl& Ctrl() { return *List->Control; }
    // Acme and Ann chosen: the running session, a session at Acme, and buckets Print and Web.
    void FillAcme() {
        // Kept in a member because many tests act on it: it is row 1 of the filled list, below the
        // running session.
        Earlier = Session(At(6, 9), At(6, 11), Client("Acme"), User("Ann"));
        Session(At(5, 10), At(5, 12), Client("Acme/Web"), User("Ann"));
        Session(At(5, 13), At(5, 14), Client("Acme/Web/Shop"), User("Ann"));
        Session(At(4, 8), At(4, 9), Client("Acme/Print"), User("Ann"));
        Session(At(4, 8), At(4, 9), Client("Beta"), User("Ann"));
        // Started at 13:00 and still open at 14:30, so its length shows as 1:30.
        Now = Running(At(6, 13), Client("Acme"), User("Ann"));
        // The main window's flag is separate from the document's running session; the list's menu
        // follows this flag when it offers to start recording.
        Main.Running = true;
        Choose(Client("Acme"), User("Ann"));
    }

    // Members are destroyed in reverse order and the base class last, so the list goes before the
    // main window and the clock, and the document outlives them all.
    FrozenClock Clock;
    RecordingMainWindow Main;
    NavSession* Bar;
    // Optional because the list can only be built in the constructor's body, once the bar exists.
    std::optional<ShownList<SessionCtrl>> List;
    Period* Earlier = nullptr;
    Period* Now = nullptr;
};

// A row as text: a session by its start, a bucket by its name, each with the length shown.
Texts RowTexts(SessionCtrl& list) {
    Texts rows;
    for (int row = 0; row < list.GetCount(); ++row) {
        if (Period* session = list.SessionAt(row))
            rows.push_back("session " + ShortTimeText(session->Start) + " " +
                           DurationHM(session->Length()));
        else if (ResourceMap* bucket = list.BucketAt(row))
            rows.push_back(bucket->Category->GetName() + " " + DurationHM(bucket->Time));
    }
    return rows;
}

} // namespace

TEST(SessionRows, SessionsAtTheChosenCategoriesFirstThenOneBucketPerSubcategory) {
    AdminView view;
    view.FillAcme();
    // The latest start first; Web sums its own session and the one in Shop below it; Beta lies
    // outside the chosen client.
    EXPECT_EQ((Texts{"session 13:00 1:30", "session 09:00 2:00", "Print 1:00", "Web 3:00"}),
              RowTexts(view.Ctrl()));

    // Choosing another user empties the list: every session belongs to Ann.
    view.Choose(view.Client("Acme"), view.User("Bob"));
    EXPECT_TRUE(RowTexts(view.Ctrl()).empty());
    // With no rows there is nothing to select, and -1 says so.
    EXPECT_EQ(-1, view.Ctrl().Selected);
}

TEST(SessionRows, SelectionIsClampedWhenRowsDisappear) {
    AdminView view;
    view.FillAcme();
    // Row 3 is the last of four. Two rows remain after the choice, so the selection falls back to
    // the new last row, 1.
    view.Ctrl().Selected = 3;
    view.Choose(view.Client("Acme/Web"), view.User("Ann"));
    // Under Web: its own session and the bucket Shop.
    ASSERT_EQ(2, view.Ctrl().GetCount());
    EXPECT_EQ(1, view.Ctrl().Selected);
}

TEST(SessionPaint, IconsTextsAndLengthsSitWhereTheRowKindPutsThem) {
    FixedMeasureScope fixed;
    AdminView view;
    view.FillAcme();
    SessionCtrl& list = view.Ctrl();
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);

    // Expected positions are built from the list's own row height and margin, so a change of these
    // does not break the test while a shift of one element does.
    const int h = list.RowHeight;
    const int m = list.TextMargin;
    // Lengths end one pixel before the right edge of the second column.
    const int lengthRight = list.Header->Sections[1]->Right() - 1;
    // The whole list of images is compared, so the finished session in row 1 is also proved to
    // have no icon.
    std::vector<std::pair<int, TPoint>> images;
    for (const CanvasOp& op : canvas.OpsOf(CanvasOp::Kind::Image))
        images.push_back({op.ImageIndex, {op.Area.Left, op.Area.Top}});
    // The clock on the running session; a closed folder on each bucket.
    EXPECT_EQ((std::vector<std::pair<int, TPoint>>{
                  {1, {m, 0}}, {0, {2 * m, 2 * h}}, {0, {2 * m, 3 * h}}}),
              images);

    struct Expected {
        AnsiString Text;
        int X;
        int Y;
    };
    // Text sits one pixel below the top of its row. A bucket's name starts 20 pixels after the
    // margin, clear of the folder drawn at twice the margin.
    const Expected texts[] = {
        // The running session's text starts 18 pixels further right, behind its clock.
        {view.Now->TimeSpanText(), 18 + m, 1},
        {view.Earlier->TimeSpanText(), m, h + 1},
        {"Print", m + 20, 2 * h + 1},
        {"Web", m + 20, 3 * h + 1},
    };
    for (const Expected& expected : texts) {
        const CanvasOp* op = canvas.FindText(expected.Text);
        ASSERT_NE(nullptr, op) << expected.Text;
        EXPECT_EQ(expected.X, op->Area.Left) << expected.Text;
        EXPECT_EQ(expected.Y, op->Area.Top) << expected.Text;
    }
    // Lengths are right-aligned in their column.
    for (const char* length : {"1:30", "2:00", "1:00", "3:00"}) {
        // The four lengths differ from each other, so each text points to one row.
        const CanvasOp* op = canvas.FindText(length);
        ASSERT_NE(nullptr, op) << length;
        EXPECT_EQ(lengthRight, op->Area.Right) << length;
    }
}

TEST(SessionKeys, EachKeyRunsItsCommandOnTheSelectedRow) {
    struct Case {
        const char* Label;
        int Row;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        // The complete list of calls expected at the main window; an empty one means that the key
        // must do nothing at all.
        std::vector<Kind> Calls;
    };
    const Case cases[] = {
        {"Insert adds a session by hand",
         0,
         Qt::Key_Insert,
         Qt::NoModifier,
         {Kind::AddManualClick}},
        {"Shift+Insert does nothing", 0, Qt::Key_Insert, Qt::ShiftModifier, {}},
        {"Enter on a session opens its dialog",
         1,
         Qt::Key_Return,
         Qt::NoModifier,
         {Kind::EditSession}},
        {"Enter on a bucket browses into it",
         2,
         Qt::Key_Return,
         Qt::NoModifier,
         {Kind::ShowCategoryInTree}},
        {"Ctrl+Enter does nothing", 2, Qt::Key_Return, Qt::ControlModifier, {}},
        {"F2 on a session does nothing", 1, Qt::Key_F2, Qt::NoModifier, {}},
        {"F2 on a bucket asks for the new name", 3, Qt::Key_F2, Qt::NoModifier, {Kind::AskText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // A fresh view for each case, because a command can change the chosen category and with it
        // the rows.
        AdminView view;
        view.FillAcme();
        // The question for a name needs an answer ready before the key is sent. No value means
        // Cancel, so the bucket keeps its name.
        if (c.Calls == std::vector<Kind>{Kind::AskText})
            view.Main.AnswerText(std::nullopt);
        view.Ctrl().Selected = c.Row;
        KeyTo(view.Ctrl(), c.Key, c.Modifiers);
        EXPECT_EQ(c.Calls, CallKinds(view.Main));
    }
}

TEST(SessionKeys, EnterOnABucketBrowsesIntoItsSubcategory) {
    AdminView view;
    view.FillAcme();
    view.Ctrl().Selected = 3;
    KeyTo(view.Ctrl(), Qt::Key_Return);
    ASSERT_EQ(1u, view.Main.Calls.size());
    EXPECT_EQ(view.Client("Acme/Web"), view.Main.Calls[0].Subject);
    // The main window chose Web: the list now shows what lies there.
    EXPECT_EQ((Texts{"session 10:00 2:00", "Shop 1:00"}), RowTexts(view.Ctrl()));
}

TEST(SessionKeys, AnEmptyListStillAddsAndGoesBackButEditsNothing) {
    GuiAnswers answers;
    AdminView view;
    // No sessions are added, so both choices give an empty list, yet they leave two history
    // entries and Backspace has somewhere to go.
    view.Choose(view.Client("Beta"), view.User("Bob"));
    // The hook is called directly and not through the main window, so the choice is made without
    // being recorded as a call.
    view.Main.OnShowCategoryInTree(view.Client("Acme"));
    ASSERT_EQ(0, view.Ctrl().GetCount());
    ASSERT_EQ(2u, view.Document.SelectionHistory.size());

    for (int key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F2, Qt::Key_Down, Qt::Key_Up})
        KeyTo(view.Ctrl(), key);
    EXPECT_TRUE(view.Main.Calls.empty());
    EXPECT_TRUE(answers.Shown().empty());

    KeyTo(view.Ctrl(), Qt::Key_Insert);
    KeyTo(view.Ctrl(), Qt::Key_Backspace);
    // Backspace asks for both systems, Beta and then Bob, although only the client had changed;
    // hence two calls for one step back.
    EXPECT_EQ((std::vector<Kind>{Kind::AddManualClick, Kind::ShowCategoryInTree,
                                 Kind::ShowCategoryInTree}),
              CallKinds(view.Main));
    EXPECT_EQ(view.Client("Beta"), view.System(0)->StartCategory);
}

TEST(SessionMouse, DoubleClickOpensTheRowAndARightClickBelowTheRowsOffersToAdd) {
    AdminView view;
    view.FillAcme();
    SessionCtrl& list = view.Ctrl();
    // Row 1 is the finished session of 09:00; the running one is above it.
    DoublePressAt(list, 40, MiddleOfRow(list, 1));
    ASSERT_EQ(std::vector<Kind>{Kind::EditSession}, CallKinds(view.Main));
    EXPECT_EQ(view.Earlier, view.Main.Calls[0].Session);

    // A single click only selects.
    PressAt(list, 40, MiddleOfRow(list, 2));
    EXPECT_EQ(2, list.Selected);
    // Still the one call from the double click.
    EXPECT_EQ(1u, view.Main.Calls.size());

    // While a session is recorded a new one cannot be started from here.
    PressAt(list, 40, MiddleOfRow(list, 6), Qt::RightButton);
    EXPECT_EQ(Texts{"Add a session by hand..."}, MenuTexts(list.PopupMenu));
    // Only the flag changes and the document keeps its running session, so the extra menu item
    // must come from the main window's state.
    view.Main.Running = false;
    PressAt(list, 40, MiddleOfRow(list, 6), Qt::RightButton);
    EXPECT_EQ((Texts{"Add a session by hand...", "Start recording here"}),
              MenuTexts(list.PopupMenu));
    list.PopupMenu->actions()[1]->trigger();
    EXPECT_EQ(Kind::StartSession, view.Main.Calls.back().What);
}

TEST(SessionMenus, RowMenusFollowTheKindOfRow) {
    AdminView view;
    view.FillAcme();
    // A system name is shown as it is: its "&" is no accelerator.
    view.System(1)->GetRoot()->SetName("R&D");
    SessionCtrl& list = view.Ctrl();

    // The submenu names each category system by its root. In a Qt menu "&&" stands for one visible
    // "&".
    PressAt(list, 40, MiddleOfRow(list, 1), Qt::RightButton);
    EXPECT_EQ((Texts{"*Change the start and stop...", "Move to another category of > Clients R&&D",
                     "Delete"}),
              MenuTexts(list.PopupMenu));
    PressAt(list, 40, MiddleOfRow(list, 2), Qt::RightButton);
    EXPECT_EQ((Texts{"*Show what is inside", "Rename", "Delete"}), MenuTexts(list.PopupMenu));

    // Shift+F10 opens the same menu for the selected row.
    KeyTo(list, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ((Texts{"*Show what is inside", "Rename", "Delete"}), MenuTexts(list.PopupMenu));

    // Opened again and again, a session's menu keeps only the submenu it shows.
    for (int again = 0; again < 3; ++again) {
        PressAt(list, 40, MiddleOfRow(list, 1), Qt::RightButton);
        list.PopupMenu->hide();
    }
    // If submenus of earlier openings stayed behind as children of the popup, the count would grow
    // with every round.
    EXPECT_EQ(list.PopupMenu->findChildren<QMenu*>().size(), 1);
}

TEST(SessionDelete, AskedFirstAndOnlyYesDeletes) {
    GuiAnswers answers;
    AdminView view;
    view.FillAcme();
    // Building the scene journals records as well; they are dropped so that only what the key
    // causes is pending.
    view.Document.ResetJournal();
    view.Ctrl().Selected = 1;
    // The answer is queued before the key because the question is asked and answered within KeyTo.
    answers.Box(IDNO);
    KeyTo(view.Ctrl(), Qt::Key_Delete);
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ("Delete the selected sessions?", answers.Shown()[0].Text);
    EXPECT_EQ(unsigned(MB_YESNO | MB_ICONQUESTION), answers.Shown()[0].Flags);
    // After No the journal stays empty, which shows that nothing was changed before the question.
    EXPECT_TRUE(PendingTypes(view.Document).empty());

    answers.Box(IDYES);
    KeyTo(view.Ctrl(), Qt::Key_Delete);
    EXPECT_EQ(std::vector<uint32_t>{DELVOR}, PendingTypes(view.Document));
    EXPECT_TRUE(view.Earlier->IsDeleted());
    EXPECT_EQ((Texts{"session 13:00 1:30", "Print 1:00", "Web 3:00"}), RowTexts(view.Ctrl()));
    // No stop was asked for: the session was not running.
    EXPECT_TRUE(view.Main.Calls.empty());
}

// A start far outside the calendar (a bit flipped in the file) must not hide the session: the
// user finds it here, opens it to set its times right, or deletes it.
TEST(SessionDelete, ASessionWithAStartOutsideTheCalendarIsListedOpenedAndDeleted) {
    GuiAnswers answers;
    AdminView view;
    view.FillAcme();
    // TDateTime counts days, so this start lies millions of years ahead. It is written straight
    // into the field, so the totals and the rows have to be recalculated by hand before the list
    // can show it.
    view.Earlier->Start = 2.9e9;
    view.Document.fullCalc();
    view.Document.RecalcTimeSpendings();
    view.Document.ResetJournal();
    SessionCtrl& list = view.Ctrl();
    // The row is searched for, since the odd start also changes where the session is sorted.
    int row = -1;
    for (int r = 0; r < list.GetCount(); ++r)
        if (list.SessionAt(r) == view.Earlier)
            row = r;
    ASSERT_NE(-1, row) << "the session is listed";
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    EXPECT_NE(nullptr, canvas.FindText(view.Earlier->TimeSpanText()));

    list.Selected = row;
    KeyTo(list, Qt::Key_Return);
    // The fake window only records the request to edit, so the session is unchanged and can still
    // be deleted below.
    EXPECT_EQ(std::vector<Kind>{Kind::EditSession}, CallKinds(view.Main));

    answers.Box(IDYES);
    KeyTo(list, Qt::Key_Delete);
    EXPECT_TRUE(view.Earlier->IsDeleted());
    EXPECT_EQ(std::vector<uint32_t>{DELVOR}, PendingTypes(view.Document));
}

TEST(SessionDelete, TheRunningSessionIsStoppedThroughTheMainWindowFirst) {
    GuiAnswers answers;
    AdminView view;
    view.FillAcme();
    view.Document.ResetJournal();
    // Row 0 is the running session, as the latest start comes first.
    view.Ctrl().Selected = 0;
    answers.Box(IDYES);
    KeyTo(view.Ctrl(), Qt::Key_Delete);

    EXPECT_EQ(std::vector<Kind>{Kind::StopSession}, CallKinds(view.Main));
    EXPECT_FALSE(view.Main.Running);
    // Stopped (and journalled as such) before it was deleted.
    EXPECT_EQ((std::vector<uint32_t>{EDIT_PERIOD, DELVOR}), PendingTypes(view.Document));
    EXPECT_EQ(nullptr, view.Document.GetRunningSession());
    EXPECT_EQ((Texts{"session 09:00 2:00", "Print 1:00", "Web 3:00"}), RowTexts(view.Ctrl()));
}

TEST(SessionDelete, ABucketAsksWithItsNamesAndItsSessionsMoveUp) {
    GuiAnswers answers;
    AdminView view;
    view.FillAcme();
    // Fetched now because the category is deleted below. The object can still be read afterwards:
    // deleting only marks it until the document purges.
    Category* web = view.Client("Acme/Web");
    view.Ctrl().Selected = 3;
    answers.Box(IDYES);
    view.Ctrl().DeleteSelected();
    ASSERT_EQ(1u, answers.Shown().size());
    EXPECT_EQ("Delete Web? Its sessions and to-dos move to Acme.", answers.Shown()[0].Text);
    EXPECT_EQ("Delete the category?", answers.Shown()[0].Caption);
    // Web and Shop are gone; their sessions now lie at Acme itself.
    EXPECT_TRUE(web->IsDeleted());
    // The sessions of the 5th follow those of the 6th: 13:00 with 1:00 comes from Shop and 10:00
    // with 2:00 from Web, so the bucket's 3:00 is fully accounted for.
    EXPECT_EQ((Texts{"session 13:00 1:30", "session 09:00 2:00", "session 13:00 1:00",
                     "session 10:00 2:00", "Print 1:00"}),
              RowTexts(view.Ctrl()));
}

TEST(SessionRows, AnExpenseRowIsShownEmptyAndNoCommandActsOnIt) {
    GuiAnswers answers;
    AdminView view;
    auto* cost = new Cost(&view.Document);
    cost->Amount = 125000;
    cost->Categories = {view.Client("Acme"), view.User("Ann")};
    view.Document.Costs.push_back(cost);
    view.Choose(view.Client("Acme"), view.User("Ann"));
    SessionCtrl& list = view.Ctrl();
    // The expense takes up a row, so the list can select it, and each command has to cope with a
    // row that has neither session nor bucket.
    ASSERT_EQ(1, list.GetCount());

    FixedMeasureScope fixed;
    RecordingCanvas canvas(list.ClientWidth(), list.ClientHeight());
    list.PaintTo(canvas);
    EXPECT_TRUE(canvas.Texts().empty());

    list.Selected = 0;
    // Insert is left out, because it adds a session whatever row is selected.
    for (int key : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_F2})
        KeyTo(list, key);
    list.MoveSelectedSession(0);
    EXPECT_TRUE(view.Main.Calls.empty());
    EXPECT_TRUE(answers.Shown().empty());
    PressAt(list, 40, MiddleOfRow(list, 0), Qt::RightButton);
    // A right click on the expense offers nothing, not even the items for the space below the
    // rows.
    EXPECT_TRUE(MenuTexts(list.PopupMenu).empty());
}

TEST(SessionRename, ABucketsCategoryTakesTheNewNameAndASessionHasNoName) {
    AdminView view;
    view.FillAcme();
    view.Ctrl().Selected = 3;
    view.Main.AnswerText(AnsiString("Website"));
    view.Ctrl().RenameSelected();
    ASSERT_EQ(1u, view.Main.Calls.size());
    EXPECT_EQ("Change the name", view.Main.Calls[0].Caption);
    EXPECT_EQ("Name", view.Main.Calls[0].Label);
    EXPECT_EQ("Web", view.Main.Calls[0].Text);
    // The renamed bucket is still in row 3, after Print.
    ASSERT_NE(nullptr, view.Ctrl().BucketAt(3));
    EXPECT_EQ("Website", view.Ctrl().BucketAt(3)->Category->GetName());

    view.Ctrl().Selected = 1;
    view.Ctrl().RenameSelected();
    // The count is unchanged, so no name was asked for on the session's row.
    EXPECT_EQ(1u, view.Main.Calls.size());
}

TEST(SessionMove, TheChosenCategoryOfTheMenusSystemIsTaken) {
    struct Case {
        const char* Label;
        const char* Answer; // a user, or null for Cancel
        const char* UserAfter;
        // How many records the move may journal: choosing the same user must not write one, or an
        // unchanged session would count as edited.
        size_t Records;
    };
    const Case cases[] = {
        {"another user", "Bob", "Bob", 1},
        {"the same user changes nothing", "Ann", "Ann", 0},
        {"cancelled", nullptr, "Ann", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        AdminView view;
        view.FillAcme();
        view.Document.ResetJournal();
        view.Ctrl().Selected = 1;
        view.Main.AnswerChoice(c.Answer ? view.User(c.Answer) : nullptr);
        // The argument is the index of the category system, 1 for the users, and also the
        // session's place for it in Categories.
        view.Ctrl().MoveSelectedSession(1);
        ASSERT_EQ(1u, view.Main.Calls.size());
        // The choice starts at the session's own category in that system.
        EXPECT_EQ(view.User("Ann"), view.Main.Calls[0].Subject);
        EXPECT_EQ(view.User(c.UserAfter), view.Earlier->Categories[1]);
        EXPECT_EQ(c.Records, PendingTypes(view.Document).size());
    }
}

TEST(SessionMove, ASessionGoneWhileTheDialogIsOpenIsLookedUpAgainAndLeftAlone) {
    AdminView view;
    view.FillAcme();
    view.Document.ResetJournal();
    view.Ctrl().Selected = 1;
    ASSERT_EQ(view.Earlier, view.Ctrl().SessionAt(1));
    // The number is kept because the session object is freed while the dialog is open, and only a
    // lookup can then tell whether it still exists.
    const int32_t gid = view.Earlier->Gid;
    // Another copy's records took the session away and it was freed.
    view.Main.WhileAsking = [&] {
        view.Document.DeleteSession(view.Earlier);
        view.Document.PurgeDeleted();
        // Cleared so that the view keeps no pointer to freed memory.
        view.Earlier = nullptr;
    };
    view.Main.AnswerChoice(view.User("Bob"));

    view.Ctrl().MoveSelectedSession(1);

    EXPECT_EQ(view.Document.FindGid(gid), nullptr);
    // Moving the session to Bob would have added a second record.
    EXPECT_EQ(PendingTypes(view.Document).size(), 1u) << "only the deletion";
}

TEST(NavigationHistory, BackChoosesThePreviousCategoriesAgain) {
    // Reselected and Chosen are read for "back" steps only; the other steps leave them at their
    // defaults.
    struct Step {
        // "client X" / "user X": one tree chooses; "both X Y": both at once; "again": the rows
        // are rebuilt without a change; "back": the Back button.
        std::string Do;
        Texts History;
        bool BackEnabled;
        // The categories the main window is asked to select again, in order.
        Texts Reselected = {};
        // The choice in force afterwards.
        const char* Chosen = nullptr;
    };
    struct Case {
        const char* Label;
        std::vector<Step> Steps;
    };
    // Back drops the newest entry and selects the previous pair again, client first. From Acme|Bob
    // to Acme|Ann only the user differs, so one recalculation meets the entry already on top and
    // adds nothing. From Acme|Bob to Beta|Ann the client changes first, which records Beta|Bob,
    // and then the user, which records Beta|Ann once more.
    const Case cases[] = {
        {"choices of one system at a time go back one by one",
         {{"client Acme", {"Beta|Ann", "Acme|Ann"}, true},
          {"user Bob", {"Beta|Ann", "Acme|Ann", "Acme|Bob"}, true},
          {"back", {"Beta|Ann", "Acme|Ann"}, true, {"Acme", "Ann"}, "Acme|Ann"},
          {"back", {"Beta|Ann"}, false, {"Beta", "Ann"}, "Beta|Ann"},
          {"back", {"Beta|Ann"}, false, {}, "Beta|Ann"}}},
        {"the same choice again records nothing",
         {{"again", {"Beta|Ann"}, false},
          {"client Beta", {"Beta|Ann"}, false},
          {"client Acme", {"Beta|Ann", "Acme|Ann"}, true},
          {"again", {"Beta|Ann", "Acme|Ann"}, true}}},
        {"going back over a change of both systems records the combination in between",
         {{"both Acme Bob", {"Beta|Ann", "Acme|Bob"}, true},
          {"back", {"Beta|Ann", "Beta|Bob", "Beta|Ann"}, true, {"Beta", "Ann"}, "Beta|Ann"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        AdminView view;
        view.Choose(view.Client("Beta"), view.User("Ann"));
        // The first choice is the only entry, and Back needs an earlier one to return to.
        EXPECT_FALSE(view.Bar->BackBut->isEnabled());
        for (const Step& step : c.Steps) {
            SCOPED_TRACE(step.Do);
            // Cleared for each step, so that the calls compared below are those of this step
            // alone.
            view.Main.Calls.clear();
            std::istringstream words(step.Do);
            std::string what, first, second;
            // Words that are missing leave their strings empty; "again" and "back" use neither.
            words >> what >> first >> second;
            if (what == "client")
                view.Main.OnShowCategoryInTree(view.Client(first));
            else if (what == "user")
                view.Main.OnShowCategoryInTree(view.User(first));
            else if (what == "both")
                view.Choose(view.Client(first), view.User(second));
            else if (what == "again")
                view.Document.RecalcTimeSpendings();
            else
                view.Bar->BackBut->click();
            Texts history;
            for (const treesel& entry : view.Document.SelectionHistory)
                history.push_back(entry[0]->GetName() + "|" + entry[1]->GetName());
            EXPECT_EQ(step.History, history);
            EXPECT_EQ(step.BackEnabled, view.Bar->BackBut->isEnabled());
            // This also keeps the null Chosen of other steps from reaching std::string, which must
            // not be built from a null pointer.
            if (what != "back")
                continue;
            Texts reselected;
            for (const auto& call : view.Main.Calls)
                reselected.push_back(call.Subject->GetName());
            EXPECT_EQ(step.Reselected, reselected);
            EXPECT_EQ(std::string(step.Chosen), view.System(0)->StartCategory->GetName() + "|" +
                                                    view.System(1)->StartCategory->GetName());
        }
    }
}

TEST(NavigationHistory, BackspaceInTheListGoesBackAndTheLabelShowsTheChosenPaths) {
    AdminView view;
    view.Choose(view.Client("Acme/Web"), view.User("Ann"));
    // The label joins the levels of a path with a backslash and the systems with a comma, and
    // leaves out the roots Clients and Users.
    EXPECT_EQ("Acme \\ Web, Ann", view.Bar->PathLabel->text().toStdString());
    view.Main.OnShowCategoryInTree(view.User("Bob"));
    EXPECT_EQ("Acme \\ Web, Bob", view.Bar->PathLabel->text().toStdString());

    KeyTo(view.Ctrl(), Qt::Key_Backspace);
    EXPECT_EQ(view.User("Ann"), view.System(1)->StartCategory);
    EXPECT_EQ("Acme \\ Web, Ann", view.Bar->PathLabel->text().toStdString());
    // One step back leads to the first choice, so the button is disabled again.
    EXPECT_FALSE(view.Bar->BackBut->isEnabled());
}

TEST(SessionScreenshot, AdministrationListWithSessionsAndBuckets) {
    AdminView view;
    view.FillAcme();
    // A selected and focused row is part of the picture, so its highlight is drawn along with
    // sessions and buckets.
    view.Ctrl().Selected = 1;
    view.Ctrl().setFocus();
    const QImage picture = SaveScreenshot(*view.List->Panel, "session-list");
    // Two sessions and two buckets; the check on the drawn rows would say little if the list were
    // empty.
    EXPECT_EQ(4, view.Ctrl().GetCount());
    ExpectRowsDrawn(picture, *view.List->Panel, view.Ctrl());
}
