// The main window in the notification area: the tray menu of recently used selections, starting,
// switching and stopping from it (journal records with a frozen clock), the reminders, the
// window going to the tray and coming back, the balloon of a failing automatic save, the
// notice where the desktop has no tray, and the small timer window.
#include "app/TQNT.h"
#include "app/TTimerF.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Period.h"
#include "document/VorMem.h"
#include "platform/gui/TrayIcon.h"
#include "services/core/Languages.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace journal;

namespace {

// The expected captions are spelled out in English rather than fetched with Text, so the wording
// around the names is checked along with the names.
std::string Start(const std::string& names) {
    return "Start recording on " + names;
}

std::string Switch(const std::string& names) {
    return "Switch to " + names;
}

// A main window on a project of clients and jobs, two activities and two users, the clock at
// 6 March 2024, 10:05:40.
class Tray : public MainWindowTest {
protected:
    // The base fixture freezes the clock at this moment and opens the window at 900 by 700. The
    // odd 40 seconds are there to show how running times are rounded.
    Tray() : MainWindowTest(At(6, 10, 5, 40), 900, 700) {}
    void SetUp() override {
        // A fatal failure inside the base SetUp only leaves that function. The wrapper stops here
        // as well, before the lines below use a window that may not be there.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        Website = CategoryAt(0, "Northwind/Website");
        Invoices = CategoryAt(0, "Northwind/Invoices");
        Catalogue = CategoryAt(0, "Fabrikam/Catalogue");
        Audit = CategoryAt(0, "Contoso/Audit");
        Fence = CategoryAt(0, "Smith & Sons/Fence & gate");
        Writing = CategoryAt(1, "Writing");
        Meetings = CategoryAt(1, "Meetings");
        Ann = CategoryAt(2, "Ann");
        Bob = CategoryAt(2, "Bob");
        StartOn({Website, Writing, Ann});
        Window->Document.fullCalc();
        // Empties the journal, so that what Records returns later comes from the test's own
        // actions and not from building the project.
        Window->Document.ResetJournal();
    }

    // Sessions of an hour each, one after the other, the last one given ending before 9:00.
    void AddSessions(const std::vector<std::vector<Category*>>& selections) {
        // Counts back one hour per selection from 9:00. Three selections give 6:00 to 6:59, 7:00
        // to 7:59 and 8:00 to 8:59; 400 reach back more than sixteen days. The first one given is
        // thus the oldest and the last one the newest.
        TDateTime start = At(6, 9) - selections.size() / 24.0;
        for (const auto& categories : selections) {
            // 1/24 of a day less 1/1440 is 59 minutes, which leaves a minute free before the next
            // session so that neighbours do not touch.
            AddSession(categories, start, start + 1 / 24.0 - 1 / 1440.0);
            start += 1 / 24.0;
        }
        Window->Document.ResetJournal();
    }

    Period* StartRunning(const std::vector<Category*>& categories, TDateTime start) {
        // A stop time of 0 makes this the session that is still running.
        Period* session = AddSession(categories, start, 0);
        Window->Document.ResetJournal();
        return session;
    }

    // The tray menu as it opens: its captions, "-" for a separator.
    std::vector<std::string> Menu() {
        // Runs the handler that fills the menu just before it opens, without putting a menu on the
        // screen. Click works on the items left by this call, so a test calls Menu first.
        Window->TrayPopupPopup();
        std::vector<std::string> captions;
        for (QAction* item : Window->TrayPopup->actions())
            captions.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        return captions;
    }

    // Clicks the item with `caption` of the menu as it opened last.
    void Click(const std::string& caption) {
        for (QAction* item : Window->TrayPopup->actions())
            if (item->text().toStdString() == caption) {
                item->trigger();
                // Leaves the loop at once, because the command just triggered may rebuild the menu
                // and so remove the items still ahead in this list.
                return;
            }
        // Records a failure but lets the test go on, so a misspelt caption shows up here and again
        // in the checks that follow.
        ADD_FAILURE() << "no item " << caption;
    }

    std::vector<std::string> Records() { return PendingActions(Window->Document); }

    // These point into the project that SetUp opened. Once a test opens another project or a new
    // window they must not be used; it has to look its categories up again with CategoryAt.
    Category *Website = nullptr, *Invoices = nullptr, *Catalogue = nullptr, *Audit = nullptr,
             *Fence = nullptr;
    Category *Writing = nullptr, *Meetings = nullptr, *Ann = nullptr, *Bob = nullptr;
};

} // namespace

TEST_F(Tray, MenuOffersTheRecentSelectionsNewestLowest) {
    const std::vector<Category*> a = {Website, Writing, Ann}, b = {Invoices, Meetings, Bob};
    const std::string close = Text("tray.CloseZor"), open = Text("tray.OpenZor");
    const std::string aNames = "Website, Writing, Ann", bNames = "Invoices, Meetings, Bob";

    std::vector<std::vector<Category*>> alternating;
    // The last pass has i = 399, which is odd, so the newest session is on A. The 400 sessions
    // hold just two different selections, and the menu must list each once.
    for (int i = 0; i < 400; ++i)
        alternating.push_back(i % 2 ? a : b);
    AddSessions(alternating);
    EXPECT_EQ(Menu(),
              (std::vector<std::string>{close, "-", Start(bNames), Start(aNames), "-", open}))
        << "400 sessions alternating, the newest on A";

    StartRunning(a, At(6, 9, 30));
    Window->ShowRunningState();
    // The running selection is left out because switching to it would change nothing, and the
    // captions change from starting to switching.
    EXPECT_EQ(Menu(), (std::vector<std::string>{close, "-", Text("tray.StopActive"), Switch(bNames),
                                                "-", open}))
        << "A runs: only B is offered, below the stop item";
}

TEST_F(Tray, MenuHoldsAtMostSixSelectionsOfTheNewest300Sessions) {
    const std::vector<Category*> a = {Website, Writing, Ann};
    // One old session followed by 300 on A makes 301. The Catalogue session is therefore the 301st
    // counted from the newest, just outside the range looked at, though the menu has room for it.
    std::vector<std::vector<Category*>> oldOnes = {{Catalogue, Meetings, Bob}};
    oldOnes.insert(oldOnes.end(), 300, a);
    // In the first row seven selections compete for six places, so the oldest one, A, drops out. A
    // single ampersand in a Qt menu marks a shortcut letter and is not drawn, so the category
    // "Fence & gate" must carry a doubled one.
    const struct {
        const char* Label;
        std::vector<std::vector<Category*>> Sessions;
        std::vector<std::string> Offered;
    } cases[] = {
        {"seven selections, oldest first: the six newest, an ampersand shown as itself",
         {a,
          {Audit, Meetings, Ann},
          {Website, Meetings, Ann},
          {Invoices, Writing, Ann},
          {Invoices, Meetings, Bob},
          {Fence, Writing, Bob},
          {Audit, Writing, Bob}},
         {Start("Audit, Meetings, Ann"), Start("Website, Meetings, Ann"),
          Start("Invoices, Writing, Ann"), Start("Invoices, Meetings, Bob"),
          Start("Fence && gate, Writing, Bob"), Start("Audit, Writing, Bob")}},
        {"a selection older than the newest 300 sessions",
         oldOnes,
         {Start("Website, Writing, Ann")}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        // Goes over a copy of the list, since deleting a session changes the list being walked.
        for (Period* session : std::vector<Period*>(Window->Document.Sessions.begin(),
                                                    Window->Document.Sessions.end()))
            Window->Document.DeleteSession(session);
        AddSessions(row.Sessions);
        std::vector<std::string> expected = {Text("tray.CloseZor"), "-"};
        expected.insert(expected.end(), row.Offered.begin(), row.Offered.end());
        // The fixed items frame the offered ones: closing above, opening the window below, a
        // separator on each side.
        expected.insert(expected.end(), {"-", Text("tray.OpenZor")});
        EXPECT_EQ(Menu(), expected);
        EXPECT_EQ(Menu(), expected) << "opened again, the last opening's items are replaced";
    }
}

TEST_F(Tray, StartSwitchAndStopFromTheTrayAreJournalled) {
    const std::vector<Category*> a = {Website, Writing, Ann}, b = {Invoices, Meetings, Bob};
    AddSessions({b, a});

    // Fills the menu first; the click below looks for its caption among those items.
    Menu();
    Click(Start("Website, Writing, Ann"));
    Period* first = Window->Document.GetRunningSession();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Window->SessionRunning);
    EXPECT_EQ(first->Categories, a);
    // One record holds the whole start: the new session's id, the start at the frozen 10:05:40
    // with its seconds kept, and one reference per category in the order of the trees.
    EXPECT_EQ(Records(),
              (std::vector<std::string>{
                  Action(ADD_PERIOD, {Int(NEWGID, first->Gid), Time(PERIOD_START, At(6, 10, 5, 40)),
                                      Int(REFGID, Website->Gid), Int(REFGID, Writing->Gid),
                                      Int(REFGID, Ann->Gid)})}));
    EXPECT_TRUE(Window->traytimer->isActive()) << "a balloon confirms the start";

    Clock.Set(At(6, 11));
    // Cleared so that the records below are those of the switch alone.
    Window->Document.ResetJournal();
    Menu();
    Click(Switch("Invoices, Meetings, Bob"));
    Period* second = Window->Document.GetRunningSession();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->Stopped);
    // The stop is recorded before the new start, and both carry 11:00, so the two sessions meet
    // without a gap or an overlap and there is no moment with two running.
    EXPECT_EQ(Records(),
              (std::vector<std::string>{
                  Action(EDIT_PERIOD, {Int(REFGID, first->Gid), Time(PERIOD_STOP, At(6, 11))}),
                  Action(ADD_PERIOD, {Int(NEWGID, second->Gid), Time(PERIOD_START, At(6, 11)),
                                      Int(REFGID, Invoices->Gid), Int(REFGID, Meetings->Gid),
                                      Int(REFGID, Bob->Gid)})}));
    // The switch also leaves the new selection for the trees, by id rather than by pointer, so the
    // window can show what is being recorded.
    EXPECT_EQ(Window->PendingTreeSelection,
              (std::vector<int32_t>{Invoices->Gid, Meetings->Gid, Bob->Gid}));

    Clock.Set(At(6, 11, 30));
    Window->Document.ResetJournal();
    Menu();
    Click(Text("tray.StopActive"));
    EXPECT_EQ(Window->Document.GetRunningSession(), nullptr);
    EXPECT_FALSE(Window->SessionRunning);
    EXPECT_EQ(Records(),
              (std::vector<std::string>{Action(
                  EDIT_PERIOD, {Int(REFGID, second->Gid), Time(PERIOD_STOP, At(6, 11, 30))})}));
}

TEST_F(Tray, AnEntryWhoseCategoriesAreGoneSaysSoAndStartsNothing) {
    AddSessions({{Website, Writing, Ann}});
    Menu();
    // The menu was opened on the project before: its categories are gone now.
    Window->NewDefaultProject();
    // Cleared after the new project is made, so an empty journal at the end proves that the click
    // itself recorded nothing.
    Window->Document.ResetJournal();
    GuiAnswers answers;
    answers.Box(IDOK);
    // Menu is deliberately not called again: the item still stands for categories of the closed
    // project, and the entry must notice that before it uses them.
    Click(Start("Website, Writing, Ann"));
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Text, Text("tray.EntryGone"));
    EXPECT_EQ(answers.Shown()[0].Flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(Window->Document.GetRunningSession(), nullptr);
    EXPECT_TRUE(Records().empty());
}

TEST_F(Tray, CommandsWaitWhileADialogIsOpen) {
    AddSessions({{Website, Writing, Ann}});
    StartRunning({Invoices, Meetings, Bob}, At(6, 9));
    Window->ShowRunningState();
    QDialog dialog(Window.get());
    std::vector<std::string> enabled;
    // The timer fires only when an event loop runs, which is the one inside dialog.exec below, so
    // the lambda runs while the dialog is open. Tying it to the dialog drops it if the dialog goes
    // first.
    QTimer::singleShot(0, &dialog, [&] {
        Window->TrayPopupPopup();
        for (QAction* item : Window->TrayPopup->actions())
            if (!item->isSeparator() && item->isEnabled())
                enabled.push_back(item->text().toStdString());
        // Clicked all the same (the menu was open before the dialog came): nothing happens.
        Window->TrayEntryClick(0);
        // The handlers are called directly because triggering a disabled action does nothing in
        // Qt; each must check for the open dialog on its own.
        Window->TrayStopClick();
        Window->CloseZorvik1Click();
        // Ends dialog.exec; without it the test would hang.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(enabled, std::vector<std::string>{Text("tray.OpenZor")})
        << "only bringing the window forward stays";
    // StartRunning emptied the journal, so a stop or a switch that got through would leave a
    // record here.
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(Window->isVisible());

    // Opening the menu again after the dialog has closed must enable every item, so the disabling
    // is worked out at each opening and does not stick.
    Menu();
    for (QAction* item : Window->TrayPopup->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

// "Close Zorvik" ends the program's event loop in every state of the window, after the leave
// steps (here the question whether to save the changed unnamed project).
TEST_F(Tray, CloseZorvikEndsTheProgramFromTheTrayAndFromTheWindow) {
    TrayPresence tray(true);
    struct Case {
        const char* state;
        bool inTray;
        bool running;
    };
    for (const Case c : {Case{"in the tray, recording", true, true},
                         Case{"in the tray", true, false}, Case{"shown", false, false}}) {
        SCOPED_TRACE(c.state);
        // The first pass uses the window from SetUp. Each pass destroys its window at the end, so
        // the later ones open a fresh one here.
        if (!Window)
            Window = ShowMainWindow(Folder.Path(), 900, 700);
        if (c.running) {
            // Only the first row records, while SetUp's project is still open, so the fixture's
            // category pointers hold here. The session added below runs in every pass and looks
            // its categories up afresh.
            StartRunning({Website, Writing, Ann}, At(6, 9));
            Window->ShowRunningState();
        }
        // An unsaved change, so closing asks whether to save it.
        AddSession(
            {CategoryAt(0, "Northwind/Invoices"), CategoryAt(1, "Meetings"), CategoryAt(2, "Bob")},
            At(5, 9), At(5, 10));
        if (c.inTray) {
            Window->setWindowState(Qt::WindowMinimized);
            QApplication::processEvents();
            // Minimising with a tray present hides the window, so the close command has to work
            // without a visible window.
            ASSERT_FALSE(Window->isVisible());
            ASSERT_TRUE(Window->tray->IconVisible());
        }
        GuiAnswers answers;
        // A running session brings the window back, where it is asked about.
        if (c.running)
            answers.Box(IDNO);
        // Answers are used in the order they are queued: with a running session its question comes
        // first, then the one about saving. The other rows meet only the latter.
        answers.Box(IDNO);
        // Runs as soon as the event loop below has started, as a click would; closing before the
        // loop ran would not show whether it ends.
        QTimer::singleShot(0, Window.get(), [&] {
            Menu();
            Click(Text("tray.CloseZor"));
        });
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            stuck = true;
            // A way out after ten seconds if closing does not end the loop. The flag tells this
            // exit apart from a regular one that failed with a code.
            QCoreApplication::exit(1);
        });
        guard.start(10000);
        const int result = QApplication::exec();
        EXPECT_FALSE(stuck) << "the program kept running";
        EXPECT_EQ(result, 0);
        // No answer left over means that every expected question was asked, and so that closing
        // did not skip the steps before leaving.
        EXPECT_EQ(answers.Waiting(), 0u);
        EXPECT_FALSE(Window->isVisible());
        // Destroyed inside the pass, so the next one starts from a window that knows nothing of
        // this state.
        Window.reset();
    }
}

TEST_F(Tray, MinimisingGoesToTheTrayAndRemindsAtTheSetInterval) {
    TrayPresence tray(true);
    StartRunning({Website, Writing, Ann}, At(6, 9));
    Window->ShowRunningState();
    Window->ShowReminder = 30;

    Window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(Window->isVisible()) << "no task bar entry while in the tray";
    EXPECT_TRUE(Window->tray->IconVisible());
    EXPECT_TRUE(Window->traytimer->isActive());
    // The balloon follows 300 ms after minimising, through a timer of its own rather than
    // directly.
    EXPECT_EQ(Window->traytimer->interval(), 300);
    EXPECT_TRUE(Window->TrayUpdateTimer->isActive());
    // The setting is in minutes and the timer in milliseconds, so 30 becomes 1,800,000.
    EXPECT_EQ(Window->TrayUpdateTimer->interval(), 30 * 60000);

    // The tests call the timers' handlers themselves instead of waiting, so the checks take no
    // real time and do not depend on the machine's speed.
    Window->traytimerTimer();
    EXPECT_EQ(Window->LastBalloon.Title, Text("tray.BalloonTitle"));
    // From 9:00:00 to 10:05:40 are 65 minutes and 40 seconds; the started minute counts in full,
    // so the text says 1:06.
    EXPECT_EQ(Window->LastBalloon.Text,
              "Recording time on Website, Writing, Ann, for 1:06 so far.");
    EXPECT_TRUE(Window->tray->BalloonShown());
    EXPECT_TRUE(Window->BalloonRemover->isActive());
    EXPECT_EQ(Window->BalloonRemover->interval(), 8000);
    Window->BalloonRemoverTimer();
    EXPECT_FALSE(Window->tray->BalloonShown());

    // The reminder does not show a balloon itself. It starts the short timer again, whose handler
    // then writes the text from the state at that moment.
    Window->TrayUpdateTimerTimer();
    EXPECT_TRUE(Window->traytimer->isActive()) << "a reminder while in the tray";

    // A posted message only waits in the queue, so it takes the processEvents below to deliver it.
    PostMessage(Window.get(), WM_SHOW_MAIN, 0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible()) << "a second start brings the window back from the tray";
    EXPECT_FALSE(Window->isMinimized());
    EXPECT_FALSE(Window->tray->IconVisible());
    // Stopped first, so that a running timer afterwards could only come from the reminder handler
    // called next.
    Window->traytimer->stop();
    Window->TrayUpdateTimerTimer();
    EXPECT_FALSE(Window->traytimer->isActive()) << "no reminder while the window is shown";

    Window->StopSession();
    Window->ShowReminder = 0;
    // Stopped by hand, so that the check below shows whether minimising starts it again. An
    // interval of 0 means no reminders.
    Window->TrayUpdateTimer->stop();
    Window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_FALSE(Window->TrayUpdateTimer->isActive()) << "reminders off";
    EXPECT_TRUE(Window->traytimer->isActive()) << "minimising still shows one balloon";
    Window->traytimerTimer();
    EXPECT_EQ(Window->LastBalloon.Text, Text("tray.BalloonInactive"));
    Window->OpenZorvikwindow1Click();
}

TEST_F(Tray, WithoutATrayTheWindowStaysAndRemindsInANotice) {
    TrayPresence tray(false);
    Window->findChild<QPushButton*>("Minimize")->click();
    QApplication::processEvents();
    EXPECT_TRUE(Window->isMinimized()) << "the Minimise command minimises onto the task bar";
    // In Qt a window minimised onto the task bar still counts as visible, unlike one hidden into
    // the tray, so both checks together tell the two apart.
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Window->tray->IconVisible());
    Window->setWindowState(Qt::WindowNoState);

    // The second way to minimise, by window state as the title bar does it, with the window
    // restored in between so the two do not mix.
    Window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible()) << "the window never minimises into nothing";
    EXPECT_FALSE(Window->tray->IconVisible());

    Window->TrayUpdateTimerTimer();
    ASSERT_TRUE(Window->traytimer->isActive());
    Window->traytimerTimer();
    EXPECT_EQ(Window->NoticeText->text().toStdString(),
              Text("tray.BalloonTitle") + ": " + Text("tray.BalloonInactive"));
    // The remover's time runs out while the window is still minimised, so the notice must survive
    // this call.
    Window->BalloonRemoverTimer();
    // isVisibleTo asks whether the panel would be seen if the window were, which isVisible could
    // not tell while the window is minimised.
    EXPECT_TRUE(Window->NoticePanel->isVisibleTo(Window.get()))
        << "the notice waits for the window to be seen";

    Window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_TRUE(Window->NoticePanel->isVisible());
    EXPECT_GT(Window->NoticeText->width(), 0);
    // The time for reading starts when the window comes back, so the next run of the remover may
    // take the notice away.
    EXPECT_TRUE(Window->BalloonRemover->isActive());
    Window->BalloonRemoverTimer();
    EXPECT_FALSE(Window->NoticePanel->isVisible());

    // With the window open and no tray, the same call that would show a balloon writes title and
    // text into the notice, joined by a colon.
    Window->ShowTrayBalloon("Cannot save", "The disk is full.", 15);
    EXPECT_TRUE(Window->NoticePanel->isVisible()) << "a failing automatic save is told too";
    EXPECT_EQ(Window->NoticeText->text().toStdString(), "Cannot save: The disk is full.");
}

TEST_F(Tray, AnAutomaticSaveBalloonTakesItsIconAwayAgain) {
    TrayPresence tray(true);
    Window->ShowTrayBalloon("Cannot save", "The disk is full.", 15);
    EXPECT_TRUE(Window->tray->IconVisible());
    EXPECT_TRUE(Window->tray->BalloonShown());
    EXPECT_TRUE(Window->BalloonIconRemover->isActive());
    // The time is given in seconds, 15 here, and the timer runs in milliseconds.
    EXPECT_EQ(Window->BalloonIconRemover->interval(), 15000);
    // The window is open and the icon was there only to carry the balloon, so both go together.
    Window->BalloonIconRemoverTimer();
    EXPECT_FALSE(Window->tray->IconVisible()) << "the icon does not stay beside the window";

    // The window goes to the tray while the balloon shows: the icon stays there.
    Window->ShowTrayBalloon("Cannot save", "The disk is full.", 15);
    Window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    // The same handler as above, now with the window in the tray: it must leave the icon, which is
    // the user's only way back to the window.
    Window->BalloonIconRemoverTimer();
    EXPECT_TRUE(Window->tray->IconVisible());
    Window->OpenZorvikwindow1Click();
    EXPECT_FALSE(Window->tray->IconVisible());
}

TEST_F(Tray, TimerWindowShowsTheRunningTimeStaysOnTopAndKeepsItsPlace) {
    ASSERT_TRUE(Window->MenuTopTimer->isEnabled());
    Window->MenuTopTimer->trigger();
    TTimerF* timer = Window->TimerF.get();
    ASSERT_NE(timer, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(timer->isVisible());
    EXPECT_TRUE(Window->MenuTopTimer->isChecked());
    const Qt::WindowFlags flags = timer->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Qt's window types share bits, Tool being made of those of Popup and Dialog, so the type is
    // masked out and compared as a whole instead of testing one flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "no task bar entry";
    EXPECT_EQ(timer->TimeL->text().toStdString(), "") << "nothing runs";

    StartRunning({Website, Writing, Ann}, At(6, 9));
    Window->ShowRunningState();
    // Starting a session does not reach the small window by itself here; ShowRunningState passes
    // the time on to it.
    EXPECT_EQ(timer->TimeL->text().toStdString(), "1:06") << "1:05:40 rounds up";
    EXPECT_TRUE(timer->TimeL->isVisible());
    EXPECT_GE(timer->width(), timer->TimeL->width() + 6);
    EXPECT_GT(timer->TimeL->width(), 0);
    // Kept to show that an emptied time leaves the width alone, so the window does not jump
    // whenever recording stops.
    const int wide = timer->width();
    Window->StopSession();
    EXPECT_EQ(timer->TimeL->text().toStdString(), "");
    EXPECT_EQ(timer->width(), wide) << "never narrows";

    timer->move(200, 100);
    const QPoint grip(5, 5);
    QTest::mousePress(timer->TimeL, Qt::LeftButton, {}, grip);
    // Built by hand so that it reports the left button as held during the move, which is what
    // makes it a drag. The global position is worked out from the label's place before the window
    // moves.
    QMouseEvent drag(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(timer->TimeL->mapToGlobal(grip + QPoint(40, 25))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(timer->TimeL, &drag);
    QTest::mouseRelease(timer->TimeL, Qt::LeftButton, {}, grip + QPoint(40, 25));
    // The grip moved 40 to the right and 25 down, so the corner goes from 200,100 to 240,125.
    EXPECT_EQ(timer->pos(), QPoint(240, 125));

    Window->SaveStateOnExit();
    // Saving the state also closes the small window for good, so its pointer from above must not
    // be used after this.
    EXPECT_EQ(Window->TimerF, nullptr);
    Window.reset();
    Window = ShowMainWindow(Folder.Path(), 900, 700);
    ASSERT_NE(Window->TimerF, nullptr);
    EXPECT_TRUE(Window->TimerF->isVisible()) << "shown again at the next start";
    EXPECT_EQ(Window->TimerF->pos(), QPoint(240, 125));

    // Left on a monitor that is gone: it comes back where it starts by default, in sight.
    Window->TimerF->move(100000, 100000);
    // Stores a place far outside any screen, as if the monitor it stood on had been unplugged
    // before the next start.
    Window->SaveStateOnExit();
    Window.reset();
    Window = ShowMainWindow(Folder.Path(), 900, 700);
    ASSERT_NE(Window->TimerF, nullptr);
    // The saved place is dropped as a whole rather than moved to the nearest edge, so the window
    // opens at its default position.
    EXPECT_EQ(Window->TimerF->pos(), QPoint(400, 3));
    EXPECT_TRUE(Window->TimerF->screen()->geometry().contains(Window->TimerF->geometry()));

    Window->MenuTopTimer->trigger();
    // The menu item works as a switch, and turning it off only hides the window; the object is
    // still there to be asked.
    EXPECT_FALSE(Window->TimerF->isVisible());
}
