// Session and category edits: the journal action each writes, the views it tells, and how the
// totals, the filtered sessions and the running session follow.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/VorMem.h"
#include "platform/core/Exception.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace journal;

namespace {

// Builds a moment in March 2024, so At(5, 22) is 5 March at 22:00. A TDateTime counts days, so the
// tests multiply lengths by 24 to compare hours. It is a different function from journal::At,
// which finds a category by its path.
TDateTime At(int day, int hour, int min = 0) {
    return EncodeDate(2024, 3, day) + EncodeTime(hour, min, 0, 0);
}

// Counts the notifications of both view sets and names the categories announced as removed.
struct Listener : catview {
    // One listener is attached to both view sets, so the source pointer decides which counter goes
    // up. Spending must be set before the spending views can notify, or their calls would count as
    // ordinary updates.
    void Update(doc* source) override { ++(source == Spending ? SpendingUpdates : Updates); }
    void DocDestroyed(doc*) override {}
    // Keeps a copy of the name instead of the pointer, so the later check does not depend on the
    // state of the removed category.
    void CategoryRemoved(catdoc*, Category* category) override {
        Removed.push_back(category->GetName());
    }
    doc* Spending = nullptr;
    int Updates = 0;
    int SpendingUpdates = 0;
    std::vector<std::string> Removed;
};

// Clients (A/B/C, A/X, D) and Users (Ann, Bob); the clock stands at 6 March 2024, noon.
struct Edits : Project {
    // The clock is frozen before the body runs, so the first calculation already sees noon and
    // every running length is predictable.
    Edits() : Project({"Clients", "Users"}), Clock(At(6, 12)) {
        C = journal::At(System(0), "A/B/C");
        X = journal::At(System(0), "A/X");
        Ann = journal::At(System(1), "Ann");
        Bob = journal::At(System(1), "Bob");
        Document.fullCalc();
        // Attached only after fullCalc, so nothing the first calculation announces can reach the
        // counters, which still stand at zero when a test begins.
        Document.Views.AttachView(&Views);
        Views.Spending = &Document.SpendingViews;
        Document.SpendingViews.AttachView(&Views);
    }
    // Members are destroyed before the base that holds the document. Without detaching here, the
    // document would keep pointers to a listener that is already gone.
    ~Edits() {
        Document.Views.DetachView(&Views);
        Document.SpendingViews.DetachView(&Views);
    }
    Category* Clients(const std::string& path) { return journal::At(System(0), path); }

    // A live session started at `start` through the document, made the running one on request.
    Period* Live(TDateTime start, std::vector<Category*> categories, bool current = true) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Categories = std::move(categories);
        // The running session is set before the session is added. Without this step the session
        // still runs, but the document does not treat it as the current one.
        if (current)
            Document.SetRunningSession(session);
        Document.AddSession(session);
        return session;
    }
    // Passes the categories the way the document expects them, as the start category of each
    // system. They stay set after the call, so later steps of a test see them too. The result
    // relies on the new session being appended at the end of Sessions.
    Period* Manual(TDateTime start, TDateTime stop, Category* client, Category* user) {
        System(0)->StartCategory = client;
        System(1)->StartCategory = user;
        Document.AddManualSession(start, stop);
        return Document.Sessions.back();
    }
    // Compares pointers, so it asks for this very session and not for one with equal times.
    bool Filters(const Period* session) const {
        const auto& list = Document.FilteredSessions;
        return std::find(list.begin(), list.end(), session) != list.end();
    }
    // An empty string means that nothing is pending, which keeps a failed comparison readable
    // where back() on an empty list would be undefined.
    std::string LastAction() {
        const auto actions = PendingActions(Document);
        return actions.empty() ? std::string() : actions.back();
    }
    // Drops the pending actions and both counters so that a test measures only the step after it.
    // The names in Removed stay.
    void Reset() {
        Document.ResetJournal();
        Views.Updates = 0;
        Views.SpendingUpdates = 0;
    }

    FrozenClock Clock;
    Listener Views;
    Category* C;
    Category* X;
    Category* Ann;
    Category* Bob;
};

TEST(AddSession, RecordsCountsAndNotifiesOnce) {
    Edits edit;
    // The helper calls both SetRunningSession and AddSession. The single update expected below
    // shows that only one of the two notifies.
    Period* live = edit.Live(At(6, 9), {edit.C, edit.Ann});
    // A running session is recorded without a stop. Its categories follow in the order of the
    // systems, client first and user second.
    EXPECT_EQ(Hex(edit.LastAction()),
              Hex(Action(ADD_PERIOD, {Int(NEWGID, live->Gid), Time(PERIOD_START, At(6, 9)),
                                      Int(REFGID, edit.C->Gid), Int(REFGID, edit.Ann->Gid)})));
    EXPECT_EQ(edit.Views.Updates, 1);
    EXPECT_TRUE(edit.Filters(live));
    EXPECT_TRUE(edit.Document.RunningSessions.count(live));
    EXPECT_EQ(edit.Document.GetRunningSession(), live);
    // The session is filed at A/B/C, yet A carries it, since totals include the whole subtree.
    // From 9:00 to the frozen noon is 0.125 days, or 3 hours.
    EXPECT_NEAR(edit.Clients("A")->RunningTime * 24, 3, 1e-6);
    EXPECT_EQ(edit.Clients("A")->RunningCount, 1);
}

TEST(AddManualSession, FilesTheSessionAtTheStartCategories) {
    Edits edit;
    edit.Reset();
    // Runs across midnight, from 23:00 to 01:00. No date range is set here, so both hours count,
    // unlike in the stop test further down.
    Period* session = edit.Manual(At(5, 23), At(6, 1), edit.C, edit.Ann);
    EXPECT_EQ(Hex(edit.LastAction()),
              Hex(Action(ADD_PERIOD, {Int(NEWGID, session->Gid), Time(PERIOD_START, At(5, 23)),
                                      Time(PERIOD_STOP, At(6, 1)), Int(REFGID, edit.C->Gid),
                                      Int(REFGID, edit.Ann->Gid)})));
    // Adding a finished session notifies twice, where adding a live one notifies once.
    EXPECT_EQ(edit.Views.Updates, 2);
    EXPECT_TRUE(edit.Filters(session));
    EXPECT_NEAR(edit.Clients("A")->FinishedTime * 24, 2, 1e-6);
    EXPECT_EQ(edit.System(0)->GetRoot()->FinishedCount, 1);
    EXPECT_FALSE(edit.Document.RunningSessions.count(session));

    // No user chosen: refused before anything is journalled, since the file could not name
    // the missing user.
    const int32_t pending = edit.Document.PendingSize();
    EXPECT_THROW(edit.Manual(At(6, 8), At(6, 9), edit.C, nullptr), Exception);
    // The refusal has to come before any change: the journal size, the last session and the count
    // at C must all be what they were before the call.
    EXPECT_EQ(edit.Document.PendingSize(), pending);
    EXPECT_EQ(edit.Document.Sessions.back(), session);
    EXPECT_EQ(edit.C->FinishedCount, 1);
}

TEST(EditSession, StopsNowAndCountsOnlyThePartInTheDateRange) {
    Edits edit;
    // The order matters: the days are derived from the mode, and the totals from the days. After
    // these three steps the totals cover only 6 March.
    edit.Document.FilterMode = 2;
    edit.Document.CalcFilterDays();
    edit.Document.fullCalc();
    Period* live = edit.Live(At(5, 22), {edit.C, edit.Ann});
    edit.Reset();
    // EditSession takes the stop from the clock. Moving it back from noon to 02:00 turns a session
    // of 14 hours so far into one of 4 hours.
    edit.Clock.Set(At(6, 2));

    edit.Document.EditSession(live);
    EXPECT_EQ(Hex(edit.LastAction()),
              Hex(Action(EDIT_PERIOD, {Int(REFGID, live->Gid), Time(PERIOD_STOP, At(6, 2))})));
    EXPECT_EQ(edit.Views.Updates, 1);
    ASSERT_EQ(edit.Document.PeriodStates.size(), 1u);
    // The snapshot is taken before the edit, so it still shows the session as running.
    EXPECT_FALSE(edit.Document.PeriodStates.back().Stopped);
    // Started yesterday 22:00, stopped at 02:00: two of its four hours lie on today.
    EXPECT_NEAR(edit.C->FinishedTime * 24, 2, 1e-6);
    EXPECT_EQ(edit.C->FinishedCount, 1);
    EXPECT_EQ(edit.C->RunningCount, 0);
    // Compared without a tolerance: once the last running session stops, no rounding remainder may
    // stay in the running time.
    EXPECT_EQ(edit.C->RunningTime, 0);
    EXPECT_EQ(edit.Document.GetRunningSession(), nullptr);
    EXPECT_TRUE(edit.Document.RunningSessions.empty());
    EXPECT_TRUE(edit.Filters(live));

    // Stopping it again changes nothing and records nothing.
    edit.Clock.Set(At(6, 3));
    edit.Document.EditSession(live);
    EXPECT_EQ(PendingActions(edit.Document).size(), 1u);
    // The clock stands at 03:00 by now, so a stop still at 02:00 shows that the second call left
    // the session alone.
    EXPECT_EQ(live->StopTime, At(6, 2));
    EXPECT_EQ(edit.C->FinishedCount, 1);
}

TEST(EditSession, StoppingAnotherRunningSessionKeepsTheCurrentOne) {
    Edits edit;
    Period* current = edit.Live(At(6, 9), {edit.C, edit.Ann});
    // Two sessions run at once, but only the first is the current one.
    Period* other = edit.Live(At(6, 10), {edit.X, edit.Bob}, false);
    edit.Document.EditSession(other);
    EXPECT_EQ(edit.Document.GetRunningSession(), current);
    EXPECT_EQ(edit.Document.RunningSessions, (std::set<Period*>{current}));
    // The root sums both clients: the session at C still runs and the one at X has finished, which
    // gives one of each.
    EXPECT_EQ(edit.System(0)->GetRoot()->RunningCount, 1);
    EXPECT_EQ(edit.System(0)->GetRoot()->FinishedCount, 1);
}

TEST(EditSession, ChangingTheTimesOfTheRunningSessionToStoppedLeavesNoneRunning) {
    Edits edit;
    Period* live = edit.Live(At(6, 9), {edit.C, edit.Ann});
    // The edit goes through the session itself and not through EditSession, yet the document must
    // still drop it from its running sessions and move its 2 hours to the finished time.
    live->SetStop(At(6, 9), At(6, 11));
    EXPECT_EQ(edit.Document.GetRunningSession(), nullptr);
    EXPECT_TRUE(edit.Document.RunningSessions.empty());
    EXPECT_NEAR(edit.C->FinishedTime * 24, 2, 1e-6);

    // A running session whose start moves stays the running one.
    Period* other = edit.Live(At(6, 10), {edit.C, edit.Ann});
    other->SetStart(At(6, 8));
    EXPECT_EQ(edit.Document.GetRunningSession(), other);
    // From 8:00 to noon is 4 hours. The 2 hours of the first session are finished time and do not
    // count here.
    EXPECT_NEAR(edit.C->RunningTime * 24, 4, 1e-6);
}

TEST(MoveSessionCategory, RecordsTheNewCategoryAndKeepsTheRunningSession) {
    Edits edit;
    Period* live = edit.Live(At(6, 9), {edit.C, edit.Ann});
    Period* done = edit.Manual(At(6, 7), At(6, 8), edit.C, edit.Ann);
    edit.Reset();

    edit.Document.MoveSessionCategory(live, edit.System(0), edit.X);
    // The source field names the category system and not the old category; the destination field
    // names the new category.
    EXPECT_EQ(Hex(edit.LastAction()),
              Hex(Action(EDIT_PERIOD, {Int(REFGID, live->Gid), Int(SRCREFGID, edit.System(0)->Gid),
                                       Int(DSTREFGID, edit.X->Gid)})));
    EXPECT_EQ(edit.Views.Updates, 1);
    EXPECT_EQ(edit.Document.GetRunningSession(), live);
    EXPECT_EQ(edit.X->RunningCount, 1);
    EXPECT_EQ(edit.C->RunningCount, 0);

    // The bare replacement records but leaves the notification to its caller.
    edit.Document.ReplaceSessionCategory(done, edit.System(1), edit.Bob);
    EXPECT_EQ(edit.Views.Updates, 1);
    EXPECT_EQ(PendingActions(edit.Document).size(), 2u);
    // Leaving out the notification does not leave out the bookkeeping: the finished session has
    // already moved from Ann to Bob in the totals.
    EXPECT_EQ(edit.Bob->FinishedCount, 1);
    EXPECT_EQ(edit.Ann->FinishedCount, 0);
    // Both ways of moving a session leave a snapshot for undo, one each.
    EXPECT_EQ(edit.Document.PeriodStates.size(), 2u);
}

TEST(MoveFilteredSessions, MovesOnlyFilteredSessionsFiledExactlyThere) {
    Edits edit;
    Category* a = edit.Clients("A");
    Category* d = edit.Clients("D");
    Period* atA = edit.Manual(At(6, 7), At(6, 8), a, edit.Ann);
    Period* belowA = edit.Manual(At(6, 8), At(6, 9), edit.C, edit.Ann);
    Period* otherUser = edit.Manual(At(6, 9), At(6, 10), a, edit.Bob);
    // Narrows the filter to Ann. Of the three sessions, atA passes and is filed at A itself,
    // belowA passes but is filed at C, and otherUser is filed at A but belongs to Bob. Only the
    // first may move.
    edit.System(1)->SelectCategory(edit.Ann);
    edit.Reset();

    edit.Document.MoveFilteredSessions(a, d);
    EXPECT_EQ(atA->Categories[0], d);
    EXPECT_EQ(belowA->Categories[0], edit.C);
    EXPECT_EQ(otherUser->Categories[0], a);
    EXPECT_EQ(PendingActions(edit.Document),
              (std::vector<std::string>{
                  Action(EDIT_PERIOD, {Int(REFGID, atA->Gid), Int(SRCREFGID, edit.System(0)->Gid),
                                       Int(DSTREFGID, d->Gid)})}));
    EXPECT_EQ(edit.Views.Updates, 1);
    EXPECT_EQ(d->FinishedCount, 1);
    // The one left is belowA, which A counts through its subtree. Bob's session is still filed at
    // A but is not counted while Ann is selected.
    EXPECT_EQ(a->FinishedCount, 1);

    // A drop that no filtered session concerns records nothing but still repaints.
    edit.Document.MoveFilteredSessions(edit.X, d);
    EXPECT_EQ(PendingActions(edit.Document).size(), 1u);
    EXPECT_EQ(edit.Views.Updates, 2);
}

TEST(DeleteSession, TakesTheSessionOutOfEveryListAndKeepsItForUndo) {
    Edits edit;
    edit.System(0)->StartCategory = edit.C;
    edit.System(1)->StartCategory = edit.Ann;
    // Without this wish the list of used resources would not be under test. The size check below
    // makes sure both sessions are in it before one is deleted.
    edit.Document.TimeSpendingsWanted = true;
    Period* keep = edit.Manual(At(6, 7), At(6, 8), edit.C, edit.Ann);
    Period* gone = edit.Manual(At(6, 8), At(6, 10), edit.C, edit.Ann);
    edit.Document.fullCalc();
    ASSERT_EQ(edit.Document.UsedResources.size(), 2u);
    edit.Reset();

    edit.Document.DeleteSession(gone);
    EXPECT_EQ(Hex(edit.LastAction()), Hex(Action(DELVOR, {Int(REFGID, gone->Gid)})));
    EXPECT_EQ(edit.Views.Updates, 1);
    EXPECT_EQ(edit.Document.Sessions, (std::vector<Period*>{keep}));
    EXPECT_EQ(edit.Document.FilteredSessions, (std::deque<Period*>{keep}));
    EXPECT_EQ(edit.Document.UsedResources, (std::deque<UsedResource*>{keep}));
    // The deleted session lasted 2 hours and the kept one 1 hour, so 1 of the 3 hours remains.
    EXPECT_NEAR(edit.Clients("A")->FinishedTime * 24, 1, 1e-6);
    EXPECT_EQ(edit.Clients("A")->FinishedCount, 1);
    EXPECT_TRUE(gone->IsDeleted());
    // The deleted session stays reachable through this set, which is what lets an undo bring it
    // back.
    EXPECT_TRUE(edit.Document.DeletedObjects.count(gone));
}

TEST(DeleteSession, LeavesNoRowBehindWhenTheStartCategoryChangedMeanwhile) {
    Edits edit;
    edit.System(0)->StartCategory = edit.System(0)->GetRoot();
    edit.System(1)->StartCategory = edit.System(1)->GetRoot();
    edit.Document.TimeSpendingsWanted = true;
    Period* session = edit.Manual(At(6, 8), At(6, 9), edit.C, edit.Ann);
    // No fullCalc has run since the session was added, so the row comes from AddManualSession
    // itself.
    ASSERT_EQ(edit.Document.UsedResources.front(), session);

    // The user picks another user without any recalculation, then deletes the session.
    edit.System(1)->StartCategory = edit.Bob;
    // The session is filed at Ann and no longer matches the start category Bob. Its row must go
    // all the same, so the removal cannot depend on the current start categories.
    edit.Document.DeleteSession(session);
    EXPECT_TRUE(edit.Document.UsedResources.empty());
    EXPECT_TRUE(edit.Document.FilteredSessions.empty());
}

TEST(DeleteCategory, FilesItsSubtreeUnderTheParentWithTotalsUnchanged) {
    Edits edit;
    Category* a = edit.Clients("A");
    Category* b = edit.Clients("A/B");
    Period* atC = edit.Manual(At(6, 8), At(6, 9), edit.C, edit.Ann);
    // Filed at B itself, while the finished session and the task sit one level deeper at C. The
    // deletion has to lift items from both levels to A.
    Period* live = edit.Live(At(6, 10), {b, edit.Ann});
    auto* task = new Plan(&edit.Document);
    task->Categories = {edit.C, edit.Ann};
    edit.Document.Tasks.push_back(task);
    edit.Document.fullCalc();
    edit.Document.TrayCategories = {edit.C, edit.Ann};
    edit.System(0)->StartCategory = edit.C;
    edit.System(1)->StartCategory = edit.Ann;
    // A already counts everything below it, so moving the items up to A must leave these values
    // exactly as they are.
    const TDateTime finished = a->FinishedTime;
    const int count = a->FinishedCount;
    edit.Reset();

    edit.Document.DeleteCategory(b);
    EXPECT_EQ(Hex(edit.LastAction()),
              Hex(Action(DELVOR, {Int(REFGID, b->Gid), Int(DSTREFGID, a->Gid)})));
    // Only the top of the deleted subtree is announced; C goes with it without a call of its own.
    EXPECT_EQ(edit.Views.Removed, (std::vector<std::string>{"B"}));
    EXPECT_EQ(edit.Views.Updates, 2);
    EXPECT_EQ(atC->Categories[0], a);
    EXPECT_EQ(live->Categories[0], a);
    EXPECT_EQ(task->Categories[0], a);
    EXPECT_TRUE(a->OpenTasks.count(task));
    // The whole tray list is emptied, Ann included, although she is not in the deleted subtree.
    EXPECT_TRUE(edit.Document.TrayCategories.empty());
    // The start category C lay inside the subtree and is cleared, not moved to the parent. The
    // other system keeps its choice.
    EXPECT_EQ(edit.System(0)->StartCategory, nullptr);
    EXPECT_EQ(edit.System(1)->StartCategory, edit.Ann);
    EXPECT_EQ(a->FinishedTime, finished);
    EXPECT_EQ(a->FinishedCount, count);
    EXPECT_EQ(a->RunningCount, 1);
    // Both moved up to A: the task now covers the running session.
    EXPECT_EQ(task->RunningCount, 1);
    EXPECT_TRUE(b->IsDeleted() && edit.C->IsDeleted());
    EXPECT_TRUE(edit.Document.DeletedObjects.count(b));
    EXPECT_EQ(edit.Document.GetRunningSession(), live);
}

TEST(DeleteCategory, OfTheCurrentCategorySelectsTheRootFirst) {
    Edits edit;
    Period* atC = edit.Manual(At(6, 8), At(6, 9), edit.C, edit.Ann);
    edit.Manual(At(6, 9), At(6, 10), edit.X, edit.Ann);
    edit.System(0)->SelectCategory(edit.C);
    // With C selected, the session at X is filtered out. This is the state that the deletion has
    // to leave behind.
    ASSERT_EQ(edit.Document.FilteredSessions, (std::deque<Period*>{atC}));

    edit.Document.DeleteCategory(edit.C);
    EXPECT_EQ(edit.System(0)->CurrentCategory, edit.System(0)->GetRoot());
    // Selecting the root widens the filter, so the session at X is back beside the one that moved
    // from C to A/B.
    EXPECT_EQ(edit.Document.FilteredSessions.size(), 2u);
    EXPECT_EQ(edit.Clients("A/B")->FinishedCount, 1);
    EXPECT_EQ(edit.System(0)->GetRoot()->FinishedCount, 2);
}

TEST(RemoveSessionFromLists, DestroyingASessionTakesItOutOfTheDerivedLists) {
    Edits edit;
    edit.System(0)->StartCategory = edit.C;
    edit.System(1)->StartCategory = edit.Ann;
    edit.Document.TimeSpendingsWanted = true;
    Period* session = edit.Manual(At(6, 8), At(6, 9), edit.C, edit.Ann);
    // Makes sure there is a row to remove; otherwise the empty list below would prove nothing.
    ASSERT_EQ(edit.Document.UsedResources.size(), 1u);
    edit.Document.RemoveSessionFromLists(session, true);
    EXPECT_TRUE(edit.Document.Sessions.empty());
    EXPECT_TRUE(edit.Document.FilteredSessions.empty());
    EXPECT_TRUE(edit.Document.UsedResources.empty());
    // The result for a session that is not in the list is -1.
    EXPECT_EQ(edit.Document.IndexOfSession(session), -1);
}

} // namespace
