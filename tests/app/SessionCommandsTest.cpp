// Recording time in the main window: start, tick and stop with a frozen clock (journal, labels,
// title), the check that every category system has a start category, the manual entry of the
// manual-entry view, the running totals' slower refresh and the filter dialog's opener.
#include "app/ModalForms.h"
#include "app/TAddSessionForm.h"
#include "app/TEditFilter.h"
#include "app/TQNT.h"
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/VorMem.h"
#include "services/core/Languages.h"
#include "services/core/SettingsFolder.h"
#include "tests/app/AppFixtures.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/support/TempFolder.h"
#include "views/TDateTimeChoice.h"
#include "views/VorPanel.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace journal;

namespace {

// Gives the label's text as a std::string, the type that Text() results and literals are compared
// with here, so a failed check prints readable text.
std::string Shown(const QLabel* label) {
    return label->text().toStdString();
}

// A list keeper that only notes that it was asked to focus its list.
class FocusKeeper : public VorPanel {
public:
    void FocusList() override { Focused = true; }
    std::int32_t GetStoredWidth() override { return 0; }
    void SetStoredWidth(std::int32_t) override {}
    std::int32_t GetCurrentWidth() override { return 0; }
    void ApplyWidth(std::int32_t) override {}
    void Load(Block*) override {}
    void Save(Block*) override {}
    // Nothing sets this back to false, so a test that looks at several cases needs new keepers for
    // each of them.
    bool Focused = false;
};

// A main window of its own settings folder on the default project (Projects, Activities,
// Users), with the clock frozen at 6 March 2024, 9:00 and a start category in every system.
class Recording : public MainWindowTest {
protected:
    Recording() : MainWindowTest(At(6, 9), 900, 700) {}
    void SetUp() override {
        // A fatal failure in the base SetUp leaves just that function. The wrapper makes this one
        // return too, instead of going on to use a window that may not have been built.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        Design = CategoryAt(0, "Website/Design");
        Writing = CategoryAt(1, "Writing");
        Ann = CategoryAt(2, "Ann");
        // The order matters: the start categories are set first, the totals are calculated on
        // them, and the journal is emptied last. Records() therefore begins empty, and a test
        // counts nothing but what it caused itself.
        StartOn({Design, Writing, Ann});
        Window->Document.fullCalc();
        Window->Document.ResetJournal();
    }
    // The hook is set through a free function and outlives the test body, while one test's hook
    // holds a reference to a local vector of that body. Clearing it here keeps a later test from
    // calling into a variable that is gone.
    void TearDown() override {
        MainWindowTest::TearDown();
        SetModalFormHook({});
    }
    // The journal records since the last ResetJournal, in the order they were written, so
    // Records()[1] is the second action of a test.
    std::vector<std::string> Records() { return PendingActions(Window->Document); }
    // The main window's title, which the desktop shows on its task bar.
    std::string AppTitle() const { return Window->windowTitle().toStdString(); }
    // The tail of the window title, the same whether a session runs or not. Tests put it after
    // "Zorvik" or after the list of recorded categories.
    std::string Project() const { return " - " + Text("project.DefaultName"); }

    // One category from each of the systems 0, 1 and 2, in that order. The session's categories,
    // the journal records and the title are all expected in the same order. The fixture borrows
    // these pointers and never deletes them.
    Category* Design = nullptr;
    Category* Writing = nullptr;
    Category* Ann = nullptr;
};

} // namespace

// Follows one session through its whole life and compares document, journal and controls after
// each step. The clock moves just where the test sets it, so the expected times are exact.
TEST_F(Recording, StartTickAndStopJournalTheSessionAndShowItsTime) {
    Window->StartSession();

    Period* session = Window->Document.GetRunningSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Categories, (std::vector<Category*>{Design, Writing, Ann}));
    // A start writes a single record with the new session's id, its start time and one reference
    // per category. It has no stop time, which is how a running session differs in the journal
    // from one added by hand.
    EXPECT_EQ(Records(), std::vector<std::string>{Action(
                             ADD_PERIOD, {Int(NEWGID, session->Gid), Time(PERIOD_START, At(6, 9)),
                                          Int(REFGID, Design->Gid), Int(REFGID, Writing->Gid),
                                          Int(REFGID, Ann->Gid)})});
    EXPECT_TRUE(Window->SessionRunning);
    EXPECT_EQ(Window->StartStopBut->text().toStdString(), Text("button.Stop"));
    EXPECT_FALSE(Window->Start->isEnabled());
    EXPECT_TRUE(Window->Stop->isEnabled());
    EXPECT_EQ(Shown(Window->TimeL), "0:00:00");
    // The title uses the last name of each category, so "Website/Design" appears as "Design"
    // without its parent.
    EXPECT_EQ(AppTitle(), "Zorvik (" + Text("Busy") + ") Design, Writing, Ann" + Project());
    EXPECT_EQ(Shown(Window->SelectionL), Text("session.Active") + ":");

    Window->StartSession();
    EXPECT_EQ(Records().size(), 1u) << "a second start while running does nothing";

    // From 9:00:00 on the 6th to 11:03:04 on the 7th is 24 hours plus 2:03:04. The labels must
    // read 26:03:04, so the hours run on past 24 and do not turn into days.
    Clock.Set(At(7, 11, 3, 4));
    Window->TimerTimer();
    for (const QLabel* label : {Window->TimeL, Window->TimeLabel, Window->TimeLabelRunning})
        EXPECT_EQ(Shown(label), "26:03:04");

    // Six seconds after the last tick, with no tick in between. The label can reach 26:03:10 only
    // if stopping itself brings it up to date; otherwise it would still show 26:03:04.
    Clock.Set(At(7, 11, 3, 10));
    Window->StopSession();

    EXPECT_EQ(Window->Document.GetRunningSession(), nullptr);
    EXPECT_TRUE(session->Stopped);
    ASSERT_EQ(Records().size(), 2u);
    // The stop is an edit of the session already in the journal. It names the session by its id
    // and carries the stop time alone, since the start was recorded before.
    EXPECT_EQ(Records()[1], Action(EDIT_PERIOD, {Int(REFGID, session->Gid),
                                                 Time(PERIOD_STOP, At(7, 11, 3, 10))}));
    EXPECT_FALSE(Window->SessionRunning);
    EXPECT_EQ(Shown(Window->TimeL), "26:03:10") << "the final length stays";
    EXPECT_EQ(Window->StartStopBut->text().toStdString(), Text("button.Start"));
    EXPECT_TRUE(Window->Start->isEnabled());
    EXPECT_FALSE(Window->Stop->isEnabled());
    EXPECT_EQ(AppTitle(), "Zorvik" + Project());
    EXPECT_EQ(Shown(Window->SelectionL), Text("Selection") + ":");

    // The first stop left the final length on show. A second one clears that label but must not
    // write another stop into the journal.
    Window->StopSession();
    EXPECT_EQ(Records().size(), 2u) << "stopping with nothing running only resets the controls";
    EXPECT_EQ(Shown(Window->TimeL), "");
}

TEST_F(Recording, OnlyTheMainWindowsTitleSaysWhatIsRecordedAndOnlyWhileItIs) {
    EXPECT_EQ(AppTitle(), "Zorvik" + Project());
    // A running session that appears through the document, as when a project is opened with
    // its session still running.
    auto* resumed = new Period(&Window->Document);
    // Built by hand because StartSession would set the title on its own path. Here nothing calls
    // the window between handing the session to the document and reading the title, so the change
    // has to come through the document.
    resumed->Categories = {Design, Writing, Ann};
    // An hour before the frozen clock, as a session has that was begun earlier.
    resumed->Start = At(6, 8);
    Window->Document.SetRunningSession(resumed);
    Window->Document.AddSession(resumed);
    EXPECT_EQ(AppTitle(), "Zorvik (" + Text("Busy") + ") Design, Writing, Ann" + Project());
    // The program gives Qt no display name of its own, which the desktop would add to the
    // title of every window, dialogs included.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    Window->StopSession();
    EXPECT_EQ(AppTitle(), "Zorvik" + Project());
    Window->StartSession();
    EXPECT_EQ(AppTitle(), "Zorvik (" + Text("Busy") + ") Design, Writing, Ann" + Project());
}

// Each row takes the start category from some systems and expects StartSession to refuse with one
// box. In the second row systems 1 and 2 both lack one, yet the box names "Activities" and keeper
// 1 alone gets the focus: the lowest index wins.
TEST_F(Recording, StartingNamesTheFirstSystemWithoutAStartCategory) {
    const struct {
        const char* Label;
        std::vector<size_t> Missing;
        const char* Named;
        int Focused;
    } cases[] = {
        {"only the users", {2}, "Users", 2},
        {"two systems: the first is named", {1, 2}, "Activities", 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        HalvaneFile& document = Window->Document;
        // Puts back what the row before took away, so that the Missing list alone decides the
        // state of this row.
        for (Category* category : {Design, Writing, Ann})
            category->GetCatSys()->StartCategory = category;
        for (size_t index : row.Missing)
            document.CatSystems[index]->StartCategory = nullptr;
        FocusKeeper keepers[3];
        // The window gets pointers to objects on the stack of this round. They stand at the same
        // index as their category systems, which is why Focused can be compared with the loop
        // index below.
        Window->ViewLayoutKeepers = {&keepers[0], &keepers[1], &keepers[2]};
        GuiAnswers answers;
        answers.Box(IDOK);

        Window->StartSession();

        // Has to come before the first ASSERT. A failing ASSERT leaves the test at once, and the
        // window would then still point to keepers that no longer exist.
        Window->ViewLayoutKeepers.clear();
        ASSERT_EQ(answers.Shown().size(), 1u);
        // Looks for the name in its quotation marks and not for the whole sentence, so the wording
        // of the translation may change.
        EXPECT_NE(answers.Shown()[0].Text.find(std::string("\"") + row.Named + "\""),
                  std::string::npos)
            << answers.Shown()[0].Text;
        EXPECT_EQ(answers.Shown()[0].Caption, Text("session.NotStarted"));
        EXPECT_EQ(answers.Shown()[0].Flags, MB_OK | MB_ICONINFORMATION);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(keepers[i].Focused, i == row.Focused) << "keeper " << i;
        // The refusal must come before anything is created: no running session, no entry in the
        // list and no journal record.
        EXPECT_EQ(document.GetRunningSession(), nullptr);
        EXPECT_TRUE(document.Sessions.empty());
        EXPECT_TRUE(Records().empty());
        EXPECT_FALSE(Window->SessionRunning);
    }
}

TEST_F(Recording, AMistakenPlaceholderInTheTranslationNeverStopsTheCheck) {
    // The first text is well formed. The others have a number placeholder and one too many, no
    // placeholder, a percent sign at the very end, and an enormous width and precision. For all of
    // them the check must still return false and show some text.
    const char* const texts[] = {"Choose one in %s", "%d of %s in %s", "no placeholder", "100 %",
                                 "%9:s %-0999999999.999999s %"};
    int number = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A pack of its own for each text: a loaded abbreviation keeps its first pack.
        const std::string abbreviation = "X" + std::to_string(number++);
        const auto file = Folder.Write(abbreviation + ".lng",
                                       "[meta]\nLanguageAbbreviation=" + abbreviation +
                                           "\n[catsystems]\nsession.categorize=" + text + "\n");
        ASSERT_TRUE(AppLanguages.LoadLanguageFile(file.string()));
        AppLanguages.SelectLanguage(abbreviation);
        // Without this the check would find every system categorised and would not need the
        // translated text at all.
        Window->Document.CatSystems[0]->StartCategory = nullptr;
        GuiAnswers answers;
        answers.Box(IDOK);

        const bool categorised = Window->CheckCategorisation("caption");

        // The language is shared by the whole program. It is set back before the ASSERT below,
        // which could otherwise leave later tests running with the faulty pack.
        AppLanguages.SelectLanguage("EN");
        EXPECT_FALSE(categorised);
        ASSERT_EQ(answers.Shown().size(), 1u);
        EXPECT_FALSE(answers.Shown()[0].Text.empty());
    }
}

// The rows share one document, so sessions added by earlier rows stay in it. Each row therefore
// compares the number of sessions with the number just before its own click.
TEST_F(Recording, ManualEntryAddsAfterConfirmationAndRefusesAStopBeforeTheStart) {
    const struct {
        const char* Label;
        TDateTime Start, Stop;
        bool Asked;    // the confirmation comes (else the refusal)
        bool Overlaps; // it warns of the session of 10:00-11:00
        int Answer;    // to the confirmation
        bool Added;
    } cases[] = {
        {"stop before start", At(5, 9), At(5, 8, 59), false, false, IDOK, false},
        {"stop equal to start", At(5, 9), At(5, 9), true, false, IDOK, true},
        {"an ordinary span", At(5, 12), At(5, 13), true, false, IDOK, true},
        {"overlapping, added all the same", At(5, 10, 30), At(5, 12), true, true, IDOK, true},
        {"overlapping, cancelled", At(5, 9, 30), At(5, 10, 30), true, true, IDCANCEL, false},
    };
    Window->JumpToView(4);
    // Lets the window work off its pending events, so that visibility is asked about the view
    // after the change.
    QApplication::processEvents();
    ASSERT_TRUE(Window->TimeEntryPanel->isVisible());
    // New sessions go where the view's trees are: chosen there.
    for (Category* category : {Design, Writing, Ann}) {
        // Showing a category in its tree also makes it the start category of its system. The
        // ASSERT checks this first, as the text of the confirmation depends on it.
        Window->ShowCategoryInTree(category);
        ASSERT_EQ(category->GetCatSys()->StartCategory, category) << category->GetName();
    }
    // The session the overlapping rows run into: 10:30-12:00 covers its second half and 9:30-10:30
    // its first. Its own journal record is dropped by the reset at the head of the loop.
    Window->Document.AddManualSession(At(5, 10), At(5, 11));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Window->Document.ResetJournal();
        const size_t before = Window->Document.Sessions.size();
        // The view has one date picker for both times, so start and stop share a day. All rows
        // stay within the 5th for that reason.
        Window->StartDateChoice->SetDateTime(row.Start);
        Window->StartTimeChoice->SetTime(row.Start);
        Window->StopTimeChoice->SetTime(row.Stop);
        GuiAnswers answers;
        answers.Box(row.Asked ? row.Answer : IDOK);

        Window->AddButtonClick();

        ASSERT_EQ(answers.Shown().size(), 1u);
        const DialogRequest& box = answers.Shown()[0];
        if (!row.Asked) {
            EXPECT_EQ(box.Text, Text("session.StopBeforeStart"));
            EXPECT_EQ(box.Caption, Text("session.AddCancelled"));
            EXPECT_EQ(box.Flags, MB_OK | MB_ICONERROR);
        } else {
            EXPECT_EQ(box.Caption, Text("session.AddingSession"));
            // A search from the end that may match no later than position 0 succeeds only at the
            // beginning, so this tests what the text starts with.
            EXPECT_EQ(box.Text.rfind(Text("session.AddSession") + " ", 0), 0u) << box.Text;
            EXPECT_NE(box.Text.find("Design, Writing, Ann."), std::string::npos) << box.Text;
            const bool warns = box.Text.find(Text("session.warningOverlap")) != std::string::npos;
            EXPECT_EQ(warns, row.Overlaps) << box.Text;
            EXPECT_EQ(box.Flags, MB_OKCANCEL | (row.Overlaps ? MB_ICONWARNING : MB_ICONQUESTION));
        }
        EXPECT_EQ(Window->Document.Sessions.size(), before + (row.Added ? 1 : 0));
        EXPECT_EQ(Records().size(), row.Added ? 1u : 0u);
        if (row.Added) {
            // New sessions are put at the end and not sorted by start. The row starting at 10:30
            // is added after the one starting at 12:00 and is still expected last.
            EXPECT_EQ(Window->Document.Sessions.back()->Start, row.Start);
            EXPECT_EQ(Window->Document.Sessions.back()->StopTime, row.Stop);
        }
    }
}

// Separates two rhythms: the labels move with each tick, the totals on ticks 1 and 17. RunningTime
// counts in days, so times 24 it gives hours.
TEST_F(Recording, RunningTotalsFollowOnTheFirstTickAndEverySixteenthAfter) {
    Window->StartSession();
    Clock.Set(At(6, 10));
    // Puts the counter where the next tick refreshes the totals, whatever value starting has left
    // in it.
    Window->TickCounter = 0;

    Window->TimerTimer();
    EXPECT_NEAR(Design->RunningTime * 24, 1, 1e-6) << "the first tick refreshes the totals";

    // The clock moves before these fifteen ticks, so a refresh in any of them would show as 2
    // hours instead of the 1 hour of the first tick.
    Clock.Set(At(6, 11));
    for (int tick = 2; tick <= 16; ++tick)
        Window->TimerTimer();
    EXPECT_NEAR(Design->RunningTime * 24, 1, 1e-6) << "ticks 2 to 16 only move the labels";
    EXPECT_EQ(Shown(Window->TimeL), "2:00:00");

    Window->TimerTimer();
    EXPECT_NEAR(Design->RunningTime * 24, 2, 1e-6) << "the seventeenth tick refreshes again";
}

// Deactivating stops the display and not the session. On return the labels are worked out from the
// start time and the clock, 9:00 to 9:30, without waiting for a tick.
TEST_F(Recording, LeavingTheApplicationEmptiesTheTimeLabelsAndComingBackFillsThem) {
    Window->StartSession();
    Clock.Set(At(6, 9, 30));
    Window->AppDeactivate();
    EXPECT_FALSE(Window->Timer->isActive());
    for (const QLabel* label : {Window->TimeL, Window->TimeLabel, Window->TimeLabelRunning})
        EXPECT_EQ(Shown(label), "");

    Window->AppActivate();
    EXPECT_TRUE(Window->Timer->isActive());
    for (const QLabel* label : {Window->TimeL, Window->TimeLabel, Window->TimeLabelRunning})
        EXPECT_EQ(Shown(label), "0:30:00");
}

TEST_F(Recording, TheFilterDialogsChoiceReachesTheFilterLabels) {
    SetModalFormHook([](QDialog& form) {
        // The cast to a reference throws if another dialog opens, so the test cannot pass on the
        // wrong form.
        auto& dialog = dynamic_cast<TEditFilter&>(form);
        dialog.SetTimeTypeIndex(2);
        // The handler sets the dialog's result, so it has to run before the result is returned to
        // the opener as the outcome of the modal call.
        dialog.OkBClick();
        return dialog.result();
    });
    Window->EditFilterBtnClick();
    EXPECT_EQ(Window->Document.FilterMode, 2);
    EXPECT_EQ(Shown(Window->FilterDescr), Text("today"));
    EXPECT_EQ(Shown(Window->FilterDescr3), Text("today"));
}

TEST_F(Recording, TheTimeRecordingViewShowsTheRunningSession) {
    Window->JumpToView(1);
    QApplication::processEvents();
    // The start categories are chosen through the trees before StartClick, because the new session
    // takes them at that moment.
    for (Category* category : {Design, Writing, Ann})
        Window->ShowCategoryInTree(category);
    Window->StartClick();
    QApplication::processEvents();
    const Period* session = Window->Document.GetRunningSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->Categories, (std::vector<Category*>{Design, Writing, Ann}));
    // 9:00:00 to 10:15:30 gives the 1:15:30 expected in the running panel.
    Clock.Set(At(6, 10, 15, 30));
    // A tick that also refreshes the running totals and the live figures.
    Window->TickCounter = 0;
    Window->TimerTimer();
    QApplication::processEvents();
    EXPECT_TRUE(Window->RunningPanel->isVisible());
    EXPECT_EQ(Shown(Window->TimeLabelRunning), "1:15:30");

    SaveScreenshot(*Window, "time-recording-running");

    Window->StopClick();
    QApplication::processEvents();
    EXPECT_EQ(Window->Document.GetRunningSession(), nullptr);
    EXPECT_FALSE(Window->RunningPanel->isVisible()) << "the view is rebuilt in its idle form";
}

TEST_F(Recording, TheAddSessionDialogOpensFromTheMenuAndFromTheShownToolBarOnly) {
    std::vector<std::string> categoryLines;
    // Adds one line per opened dialog, so the size of the vector also tells how often a dialog was
    // opened.
    SetModalFormHook([&](QDialog& form) {
        auto& dialog = dynamic_cast<TAddSessionForm&>(form);
        categoryLines.push_back(dialog.InfoL->text().toStdString());
        dialog.AddCloseBClick();
        return dialog.result();
    });
    ASSERT_FALSE(Window->AdminPanel->isVisible());
    // The argument tells a click on the tool bar from one in the menu. With the bar hidden the
    // first must do nothing, while the second opens the dialog regardless.
    Window->AddManualClick(true);
    EXPECT_TRUE(categoryLines.empty()) << "the tool bar's button acts only while its bar shows";

    Window->AddManualClick(false);

    ASSERT_EQ(categoryLines.size(), 1u);
    // The dialog gives the full path of a nested category, unlike the window title, which shows
    // "Design" alone.
    EXPECT_EQ(categoryLines[0], "Website \\ Design, Writing, Ann");
    ASSERT_EQ(Window->Document.Sessions.size(), 1u);
    // The dialog was confirmed untouched, so these are its defaults: 9:00 to 17:00 on the day of
    // the frozen clock.
    EXPECT_EQ(Window->Document.Sessions[0]->Start, At(6, 9));
    EXPECT_EQ(Window->Document.Sessions[0]->StopTime, At(6, 17));
}
