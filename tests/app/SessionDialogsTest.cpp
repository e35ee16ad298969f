// The add-session and edit-session dialogs, played by hand: pickers set as the date control
// reports a user's change, buttons pressed through their handlers, message boxes answered from
// the queue. What matters is what reaches the document and its journal.
#include "app/TAddSessionForm.h"
#include "app/TEditSessionForm.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/VorMem.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/GuiAnswers.h"
#include "tests/support/GuiScreenshot.h"
#include "tests/views/ViewFixtures.h"
#include "views/TDateTimeChoice.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace journal;

namespace {

// A time in March 2024, so At(6, 8, 30) is the 6th at 8:30. Tests use the parts of the result
// separately, giving the day to date pickers and the time to time pickers.
TDateTime At(int day, int hour, int min = 0) {
    return EncodeDate(2024, 3, day) + EncodeTime(hour, min, 0, 0);
}

// What a user's change in the picker reports to it.
void UserSets(TDateTimeChoice* picker, TDateTime value) {
    // Goes through the picker's notification handler, so that what a form does on a user's change
    // runs as well, such as moving the stop day along with the start day.
    TDTNotification change;
    change.Code = TDTNotification::DTN_DATETIMECHANGE;
    // The value carries day and time together, and the receiving picker contributes its own part.
    // A time picker given the 1st at 7:45 changes the time and leaves the day alone.
    change.Time = DateTimeToSystemTime(value);
    picker->CNNotify(change);
}

// Clients/Design and Users/Ann as the categories of new sessions; the clock stands at
// 6 March 2024, 10:00.
struct Recording : Project {
    Recording() : Project({"Clients", "Users"}), Clock(At(6, 10)) {
        UseEnglishTexts();
        // Qualified because this At finds a category by name in a system, while the one above
        // makes a time.
        Design = journal::At(System(0), "Design");
        Ann = journal::At(System(1), "Ann");
        System(0)->StartCategory = Design;
        System(1)->StartCategory = Ann;
        Document.fullCalc();
        // Comes last, so that a test finds nothing in the journal but what the dialog wrote.
        Document.ResetJournal();
    }
    // Puts a running session into the document without a window. The start may lie before the
    // frozen time, and the categories are set by hand because no start command does it. The
    // document keeps the session, so tests must not delete the pointer they get.
    Period* Running(TDateTime start) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Categories = {Design, Ann};
        Document.SetRunningSession(session);
        Document.AddSession(session);
        Document.ResetJournal();
        return session;
    }
    // Goes through the document's own manual entry, which gives the session the start categories
    // and puts it at the end of the list, where it is picked up again.
    Period* Finished(TDateTime start, TDateTime stop) {
        Document.AddManualSession(start, stop);
        Document.ResetJournal();
        return Document.Sessions.back();
    }
    // The expected record of a session added by hand. It takes id and times from the session
    // itself, so it proves that journal and document agree, not that the times are right; tests
    // check those separately.
    std::string AddRecord(const Period* session) const {
        return Action(ADD_PERIOD, {Int(NEWGID, session->Gid), Time(PERIOD_START, session->Start),
                                   Time(PERIOD_STOP, session->StopTime), Int(REFGID, Design->Gid),
                                   Int(REFGID, Ann->Gid)});
    }

    // Members are built after the base class and before the constructor's body, so the calculation
    // in the body already runs with the clock in place.
    FrozenClock Clock;
    Category* Design;
    Category* Ann;
};

AnsiString Text(const char* key) {
    return AppLanguages.Text(key);
}

} // namespace

// Confirms the dialog as it opens, with no picker touched. The day comes from the frozen clock,
// the hours 9 and 17 from the dialog.
TEST(AddSessionDialog, OffersTodayFromNineToFiveAndAddsOnTheStartCategories) {
    Recording project;
    TAddSessionForm form(nullptr, &project.Document);
    EXPECT_EQ(form.GetFrom(), At(6, 9));
    EXPECT_EQ(form.GetTo(), At(6, 17));
    EXPECT_EQ(form.windowTitle().toStdString(), Text("session.Add"));
    // The right edge of one button must lie strictly left of the next one's left edge, which fixes
    // the order from left to right and rules out touching as well as overlapping.
    EXPECT_LT(form.AddNextB->x() + form.AddNextB->width(), form.AddCloseB->x());
    EXPECT_LT(form.AddCloseB->x() + form.AddCloseB->width(), form.CloseB->x());

    form.AddCloseBClick();

    // 1 stands for a dialog closed by its action. 0 is seen where it stays open, and 2 where it is
    // left through Close.
    EXPECT_EQ(form.result(), 1);
    ASSERT_EQ(project.Document.Sessions.size(), 1u);
    const Period* added = project.Document.Sessions[0];
    EXPECT_TRUE(added->Stopped);
    EXPECT_EQ(added->Categories, (std::vector<Category*>{project.Design, project.Ann}));
    EXPECT_EQ(PendingActions(project.Document), std::vector<std::string>{project.AddRecord(added)});
}

// The limit is strict: 8:59 against 9:00 is refused, 9:00 against 9:00 is a session of length
// zero. The night row runs from 22:00 on the 5th to 1:00 on the 6th, so whole times must be
// compared and not the hours alone.
TEST(AddSessionDialog, RefusesOnlyAStopBeforeTheStart) {
    const struct {
        const char* Label;
        TDateTime Start, Stop;
        bool Added;
    } cases[] = {
        {"stop before start", At(6, 9), At(6, 8, 59), false},
        {"stop equal to start: a session of length zero", At(6, 9), At(6, 9), true},
        {"ordinary span", At(6, 9), At(6, 12, 30), true},
        {"over midnight", At(5, 22), At(6, 1), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Recording project;
        TAddSessionForm form(nullptr, &project.Document);
        // The start goes in first. A new start day can take the stop day with it, as the edit
        // dialog's test below shows, so the stop has to be set last to be the one that counts.
        UserSets(form.FromDate, row.Start);
        UserSets(form.FromTime, row.Start);
        UserSets(form.ToDate, row.Stop);
        UserSets(form.ToTime, row.Stop);
        GuiAnswers answers;
        // An answer is queued just for the row in which the refusal is expected.
        if (!row.Added)
            answers.Box(IDOK);

        form.AddCloseBClick();

        EXPECT_EQ(project.Document.Sessions.size(), row.Added ? 1u : 0u);
        EXPECT_EQ(form.result(), row.Added ? 1 : 0) << "a refused entry leaves the dialog open";
        if (row.Added) {
            EXPECT_EQ(project.Document.Sessions[0]->Start, row.Start);
            EXPECT_EQ(project.Document.Sessions[0]->StopTime, row.Stop);
        } else {
            ASSERT_EQ(answers.Shown().size(), 1u);
            EXPECT_EQ(answers.Shown()[0].Text, Text("session.StopBeforeStart"));
            EXPECT_EQ(answers.Shown()[0].Caption, Text("session.AddCancelled"));
            EXPECT_EQ(answers.Shown()[0].Flags, MB_OK | MB_ICONERROR);
            // After a refusal the user can correct the entry, so the pickers must still hold what
            // was typed and not fall back to the defaults.
            EXPECT_EQ(form.GetTo(), row.Stop) << "the user's input stays";
            EXPECT_TRUE(PendingActions(project.Document).empty());
        }
    }
}

// The result stays 0 because the dialog remains open. Both sessions cover the same hours, and the
// second is added without any answer to a message box being queued.
TEST(AddSessionDialog, AddAndNextKeepsTheTimesForAnotherEntry) {
    Recording project;
    TAddSessionForm form(nullptr, &project.Document);
    form.AddNextBClick();
    form.AddNextBClick();
    EXPECT_EQ(form.result(), 0);
    ASSERT_EQ(project.Document.Sessions.size(), 2u);
    for (const Period* session : project.Document.Sessions) {
        EXPECT_EQ(session->Start, At(6, 9));
        EXPECT_EQ(session->StopTime, At(6, 17));
    }
}

// In the first row the session lies on the 6th from 9:00 to 17:00; moving the start to the 8th
// gives 9:00 to 17:00 on the 8th. In the second it runs from the 5th to the 6th; moving the start
// to the 4th leaves the stop at 1:00 on the 6th, so its length grows from 3 to 27 hours.
TEST(SessionDialogs, TheStartDayCarriesTheStopDayOnlyWhileBothLayOnOneDay) {
    const struct {
        const char* Label;
        TDateTime Start, Stop, NewStartDay, ExpectedStop;
    } cases[] = {
        {"one day: the stop follows, keeping its time", At(6, 9), At(6, 17), At(8, 0), At(8, 17)},
        {"two days: the stop stays", At(5, 22), At(6, 1), At(4, 0), At(6, 1)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Recording project;
        Period* session = project.Finished(row.Start, row.Stop);
        TEditSessionForm form(nullptr, session, &project.Document);

        UserSets(form.FromDate, row.NewStartDay);
        form.EditBClick();

        EXPECT_EQ(form.result(), 1);
        // The new day is given at midnight, but the date picker supplies the day alone. The start
        // keeps its old time, 9:00 in the first row and 22:00 in the second.
        EXPECT_EQ(session->Start, DateOf(row.NewStartDay) + TimeOf(row.Start));
        EXPECT_EQ(session->StopTime, row.ExpectedStop);
    }
}

TEST(SessionDialogs, AChangedTimePickerAloneIsReadAgain) {
    Recording project;
    TAddSessionForm form(nullptr, &project.Document);
    // The day in these values, the 1st, is there to be ignored. If a time picker's day were used,
    // the session would land on the 1st instead of the 6th.
    UserSets(form.FromTime, At(1, 7, 45));
    UserSets(form.ToTime, At(1, 8, 15));
    form.AddCloseBClick();
    ASSERT_EQ(project.Document.Sessions.size(), 1u);
    EXPECT_EQ(project.Document.Sessions[0]->Start, At(6, 7, 45)) << "the date picker's day";
    EXPECT_EQ(project.Document.Sessions[0]->StopTime, At(6, 8, 15));
}

TEST(EditSessionDialog, ChangesBothTimesOfAFinishedSessionOrRefusesAStopBeforeTheStart) {
    Recording project;
    Period* session = project.Finished(At(6, 8), At(6, 9));
    TEditSessionForm form(nullptr, session, &project.Document);
    EXPECT_FALSE(form.InRunningMode());
    // isHidden tells whether the control itself was hidden. isVisible would be false for all of
    // them here, because the form is never shown.
    EXPECT_FALSE(form.ToDate->isHidden());
    EXPECT_TRUE(form.StopB->isHidden());
    EXPECT_EQ(form.GetFrom(), At(6, 8));
    EXPECT_EQ(form.GetTo(), At(6, 9));

    // 7:00 lies before the start of 8:00, so the edit is refused with the session and the journal
    // left as they were.
    UserSets(form.ToTime, At(6, 7));
    GuiAnswers answers;
    answers.Box(IDOK);
    form.EditBClick();
    EXPECT_EQ(form.result(), 0);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Caption, Text("session.EditCancelled"));
    EXPECT_EQ(session->StopTime, At(6, 9));
    EXPECT_TRUE(PendingActions(project.Document).empty());

    // The stop picker still holds 7:00 from the refused attempt. With the start moved to 7:00 as
    // well the two are equal, which is accepted, and the record carries both times because both
    // differ from the session's.
    UserSets(form.FromTime, At(6, 7));
    form.EditBClick();
    EXPECT_EQ(form.result(), 1) << "start equal to stop is accepted";
    EXPECT_EQ(PendingActions(project.Document),
              std::vector<std::string>{
                  Action(EDIT_PERIOD, {Int(REFGID, session->Gid), Time(PERIOD_START, At(6, 7)),
                                       Time(PERIOD_STOP, At(6, 7))})});
}

// A damaged file can give a session a time outside the calendar: the dialog still opens, shows
// the session's other time (or now) in its place, and sets the session right.
TEST(EditSessionDialog, ASessionWithATimeOutsideTheCalendarOpensAndIsSetRight) {
    // Not a number compares unequal to everything, 0 included, so the row with it counts as a
    // finished session in the checks on Stop below.
    const double nan = std::nan("");
    const struct {
        const char* Label;
        TDateTime Start;
        TDateTime Stop; // 0: running
        TDateTime ShownFrom;
        TDateTime ShownTo;
    } cases[] = {
        {"start 2.9e9 days on", 2.9e9, At(6, 9), At(6, 9), At(6, 9)},
        {"stop before the year 1", At(6, 8), -1e9, At(6, 8), At(6, 8)},
        {"neither time a number", nan, nan, At(6, 10), At(6, 10)},
        {"running since 2.9e9 days on", 2.9e9, 0, At(6, 10), At(6, 10)},
    };
    // A time outside the calendar is shown as the session's other time, so a stop at 9:00 also
    // stands in for the start. If neither can be used, or the session is still running, the frozen
    // 10:00 takes its place.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        Recording project;
        Period* session =
            c.Stop == 0 ? project.Running(At(6, 9)) : project.Finished(At(6, 8), At(6, 9));
        // The session is first made with proper times and then changed directly, so the dialog is
        // the first to meet the bad value.
        session->Start = c.Start;
        if (c.Stop != 0)
            session->StopTime = c.Stop;
        // Held by pointer so that the construction can stand inside the check for exceptions while
        // the form lives on after it.
        std::unique_ptr<TEditSessionForm> form;
        ASSERT_NO_THROW(
            form = std::make_unique<TEditSessionForm>(nullptr, session, &project.Document));
        EXPECT_EQ(form->GetFrom(), c.ShownFrom);
        EXPECT_EQ(form->GetTo(), c.ShownTo);

        // 7:00 lies before the stop shown in every row, which is 8:00 at the earliest, so the edit
        // is accepted. A finished session then also gets the shown stop in place of the bad one.
        UserSets(form->FromTime, At(6, 7));
        form->EditBClick();
        EXPECT_EQ(form->result(), 1);
        EXPECT_EQ(session->Start, At(6, 7));
        if (c.Stop != 0)
            EXPECT_EQ(session->StopTime, c.ShownTo);
        else
            EXPECT_FALSE(session->Stopped);
    }
}

TEST(EditSessionDialog, ARunningSessionOffersOnlyItsStartAndKeepsRunning) {
    Recording project;
    Period* session = project.Running(At(6, 9));
    TEditSessionForm form(nullptr, session, &project.Document);
    EXPECT_TRUE(form.InRunningMode());
    EXPECT_EQ(form.windowTitle().toStdString(), Text("session.running.Edit"));
    EXPECT_TRUE(form.ToDate->isHidden());
    EXPECT_TRUE(form.ToTime->isHidden());
    EXPECT_FALSE(form.StopB->isHidden());
    EXPECT_FALSE(form.Label1->isHidden());
    // The stop pickers are hidden but still hold a time, and the start is checked against it.
    EXPECT_EQ(form.GetTo(), At(6, 10)) << "the moment the dialog opened";

    // A start later than the moment the dialog opened is refused.
    UserSets(form.FromTime, At(6, 10, 30));
    GuiAnswers answers;
    answers.Box(IDOK);
    form.EditBClick();
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].Text, Text("session.StopBeforeStart"));
    EXPECT_EQ(session->Start, At(6, 9));

    UserSets(form.FromTime, At(6, 8, 30));
    form.EditBClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_FALSE(session->Stopped);
    EXPECT_EQ(project.Document.GetRunningSession(), session);
    // Only the start may be written. A stop time in this record would end the session when the
    // journal is read, although it goes on running.
    EXPECT_EQ(PendingActions(project.Document),
              std::vector<std::string>{Action(
                  EDIT_PERIOD, {Int(REFGID, session->Gid), Time(PERIOD_START, At(6, 8, 30))})});
}

// Stop acts on the document at once and does not wait for the edit button. The form then changes
// to its layout for finished sessions, and leaving it through Close with result 2 does not take
// the stop back.
TEST(EditSessionDialog, StopInTheDialogStaysRecordedWhenTheDialogIsClosed) {
    Recording project;
    Period* session = project.Running(At(6, 9));
    TEditSessionForm form(nullptr, session, &project.Document);
    // Five minutes after opening, so that the true stop of 10:05 can be told from the opening
    // moment of 10:00.
    project.Clock.Set(At(6, 10, 5));

    form.StopBClick();

    EXPECT_FALSE(form.InRunningMode());
    EXPECT_EQ(form.windowTitle().toStdString(), Text("session.Edit"));
    EXPECT_FALSE(form.ToDate->isHidden());
    EXPECT_TRUE(form.StopB->isHidden());
    EXPECT_EQ(form.GetTo(), At(6, 10, 5));
    form.CloseB->click();
    EXPECT_EQ(form.result(), 2);
    EXPECT_TRUE(session->Stopped);
    EXPECT_EQ(session->StopTime, At(6, 10, 5));
    EXPECT_EQ(project.Document.GetRunningSession(), nullptr);
    EXPECT_EQ(PendingActions(project.Document),
              std::vector<std::string>{Action(
                  EDIT_PERIOD, {Int(REFGID, session->Gid), Time(PERIOD_STOP, At(6, 10, 5))})});
}

// The form opened at 10:00 in its running layout and holds that moment as its hidden stop, while
// the session really ends at 11:00. A start of 10:30 is therefore fine, although it is later than
// the hidden time, and 11:30 is refused.
TEST(EditSessionDialog, ASessionStoppedElsewhereWhileTheDialogIsOpenKeepsItsRealStop) {
    const struct {
        const char* Label;
        TDateTime NewStart;
        bool Accepted;
    } cases[] = {
        {"earlier start", At(6, 8, 30), true},
        {"start after the opening moment but before the real stop", At(6, 10, 30), true},
        {"start after the real stop", At(6, 11, 30), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Label);
        Recording project;
        Period* session = project.Running(At(6, 9));
        TEditSessionForm form(nullptr, session, &project.Document);
        // The tray stops the session an hour after the dialog opened.
        project.Clock.Set(At(6, 11));
        // Called with the running session alone, this ends it at the clock's time, here 11:00.
        project.Document.EditSession(session);
        // Drops the record of that stop, so a stop time found further down can come only from the
        // dialog.
        project.Document.ResetJournal();

        UserSets(form.FromTime, row.NewStart);
        GuiAnswers answers;
        if (!row.Accepted)
            answers.Box(IDOK);
        form.EditBClick();

        EXPECT_EQ(form.result(), row.Accepted ? 1 : 0);
        EXPECT_EQ(session->StopTime, At(6, 11)) << "never the hidden opening moment";
        EXPECT_TRUE(session->Stopped);
        EXPECT_EQ(session->Start, row.Accepted ? row.NewStart : At(6, 9));
        // Searches the bytes of each record for the stop time's tag. The dialog may write the new
        // start but must not repeat or replace a stop that was made elsewhere.
        for (const std::string& record : PendingActions(project.Document))
            EXPECT_EQ(record.find(Word(PERIOD_STOP)), std::string::npos) << "no stop written";
    }
}

// Opens both dialogs on one project. The edit dialog gets a running session because its stop
// button is hidden for a finished one.
TEST(SessionDialogs, ButtonsStayInsideTheFormAndApartInEveryMode) {
    Recording project;
    Period* session = project.Running(At(6, 9));
    TAddSessionForm add(nullptr, &project.Document);
    TEditSessionForm running(nullptr, session, &project.Document);
    const struct {
        const char* Name;
        QDialog* Form;
        std::vector<QWidget*> Buttons;
    } forms[] = {
        {"add-session", &add, {add.AddNextB, add.AddCloseB, add.CloseB}},
        {"edit-running-session", &running, {running.EditB, running.CloseB, running.StopB}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        // Shown first, so that positions and sizes are those of the form on the screen.
        form.Form->show();
        const QRect client = form.Form->rect();
        for (size_t i = 0; i < form.Buttons.size(); ++i) {
            // A button's geometry is relative to its parent, so comparing it with the form's own
            // rectangle relies on the buttons sitting directly on the form.
            EXPECT_TRUE(client.contains(form.Buttons[i]->geometry())) << i;
            // Starting at i + 1 compares each pair once and never a button with itself: three
            // buttons give 0-1, 0-2 and 1-2.
            for (size_t j = i + 1; j < form.Buttons.size(); ++j)
                EXPECT_FALSE(form.Buttons[i]->geometry().intersects(form.Buttons[j]->geometry()))
                    << i << " and " << j;
        }
        SaveScreenshot(*form.Form, form.Name);
        form.Form->hide();
    }
}
