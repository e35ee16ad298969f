// Sessions and tasks: the records they write, their edits with undo snapshots, their references
// to categories, their texts and their order.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/Cost.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/FormatSettings.h"
#include "services/core/Block.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace journal;

namespace {

// Midnight of the day these tests share. Adding 1 gives the next day and adding a fraction gives a
// time within it.
const TDateTime Day = EncodeDate(2024, 3, 5);

// Takes milliseconds as well, since the edits below are tested with differences of less than a
// second.
TDateTime Clock(int hour, int min, int sec = 0, int msec = 0) {
    return Day + EncodeTime(hour, min, sec, msec);
}

// Two systems: Clients (A/B, C) and Users (Ann).
struct Sessions : Project {
    Sessions() : Project({"Clients", "Users"}, {}) {
        journal::At(System(0), "A/B");
        journal::At(System(0), "C");
        Ann = journal::At(System(1), "Ann");
        // The format settings are global and the expected texts depend on them, so every test
        // starts from the defaults and the destructor puts them back for the tests that follow.
        FormatSettings = TFormatSettings{};
    }
    ~Sessions() { FormatSettings = TFormatSettings{}; }

    // Appends straight to the list and bypasses the document's own method. Nothing is journalled,
    // no view is told and the session is not registered as running, so the pending actions show
    // only what the tested edit writes.
    Period* AddSession(TDateTime start, std::vector<Category*> categories) {
        auto* session = new Period(&Document);
        session->Start = start;
        session->Categories = std::move(categories);
        Document.Sessions.push_back(session);
        return session;
    }
    // Also enters the task at each of its categories, as the open-task counts and FirstTask rely
    // on it. Every category passed in must therefore exist; a null entry would be dereferenced.
    Plan* AddTask(std::vector<Category*> categories) {
        auto* task = new Plan(&Document);
        task->Categories = std::move(categories);
        Document.Tasks.push_back(task);
        for (Category* category : task->Categories)
            category->AddTask(task);
        return task;
    }
    Category* Clients(const std::string& path) { return journal::At(System(0), path); }

    Category* Ann;
};

} // namespace

TEST(SessionRecord, CarriesTheStopOnlyWhenStopped) {
    Sessions project;
    Period* session = project.AddSession(Clock(9, 0), {project.Clients("A/B"), project.Ann});
    // Both records go into the same store, so the first shows the running session and the second
    // shows the same session, with the same gid, once it has stopped.
    VorMem store(VORROOT);
    session->WriteRecord(store);
    session->Stop(Clock(10, 30));
    session->WriteRecord(store);
    const int32_t b = project.Clients("A/B")->Gid;
    const int32_t ann = project.Ann->Gid;
    EXPECT_EQ(Actions(store),
              (std::vector<std::string>{
                  Action(ADD_PERIOD, {Int(NEWGID, session->Gid), Time(PERIOD_START, Clock(9, 0)),
                                      Int(REFGID, b), Int(REFGID, ann)}),
                  Action(ADD_PERIOD,
                         {Int(NEWGID, session->Gid), Time(PERIOD_START, Clock(9, 0)),
                          Time(PERIOD_STOP, Clock(10, 30)), Int(REFGID, b), Int(REFGID, ann)})}));
}

TEST(TaskRecord, CarriesTheFinishOnlyForADoneTaskThatHasOne) {
    Sessions project;
    Plan* task = project.AddTask({project.Clients("C"), project.Ann});
    task->AddTime = Clock(8, 0);
    task->ExtraText = "Call back";
    task->Priority = 2;
    task->Finish = Clock(12, 0);
    // Builds the expected action field by field. The comparison is by bytes, so the order counts:
    // the finish stands between the start and the text, not at the end.
    auto expected = [&](int32_t state, bool withFinish) {
        std::vector<std::string> fields = {Int(NEWGID, task->Gid), Int(PLAN_STATE, state),
                                           Int(PLAN_PRIOR, 2), Time(PLAN_START, Clock(8, 0))};
        if (withFinish)
            fields.push_back(Time(PLAN_STOP, Clock(12, 0)));
        // The due date is written even when none is set, as 0, unlike the finish, which is left
        // out.
        for (const std::string& field :
             {Text(PLAN_TEXT, "Call back"), Time(PLAN_BEFORE, 0),
              Int(REFGID, project.Clients("C")->Gid), Int(REFGID, project.Ann->Gid)})
            fields.push_back(field);
        return Action(ADD_PLAN, fields);
    };
    struct Case {
        const char* Label;
        int32_t State;
        TDateTime Finish;
        bool WithFinish;
    };
    // The finish needs both conditions. A task to do keeps its 12:00 out of the record, and a done
    // task whose finish is 0 counts as having none.
    for (const Case& c : std::vector<Case>{{"to do, finish ignored", PlanToDo, Clock(12, 0), false},
                                           {"done with a finish", PlanDone, Clock(12, 0), true},
                                           {"done without a finish", PlanDone, 0, false}}) {
        SCOPED_TRACE(c.Label);
        task->State = c.State;
        task->Finish = c.Finish;
        VorMem store(VORROOT);
        task->WriteRecord(store);
        task->Finish = Clock(12, 0);
        EXPECT_EQ(Hex(Actions(store).at(0)), Hex(expected(c.State, c.WithFinish)));
    }
}

TEST(SessionEdit, SetStartRecordsOnlyAChangeOfAtLeastASecond) {
    Sessions project;
    FrozenClock clock(Clock(11, 0));
    Period* session = project.AddSession(Clock(9, 0), {project.Clients("C"), project.Ann});

    // A shift of 400 milliseconds is below the limit, so there is no action and no snapshot, and
    // the start stays at exactly 9:00 instead of taking the new fraction.
    session->SetStart(Clock(9, 0, 0, 400));
    EXPECT_TRUE(PendingActions(project.Document).empty());
    EXPECT_TRUE(project.Document.PeriodStates.empty());
    EXPECT_EQ(session->Start, Clock(9, 0));

    session->SetStart(Clock(8, 45));
    ASSERT_EQ(PendingActions(project.Document).size(), 1u);
    // Only the start is recorded, since the session goes on running and has no stop to write.
    EXPECT_EQ(
        Hex(PendingActions(project.Document)[0]),
        Hex(Action(EDIT_PERIOD, {Int(REFGID, session->Gid), Time(PERIOD_START, Clock(8, 45))})));
    ASSERT_EQ(project.Document.PeriodStates.size(), 1u);
    // The snapshot holds the start from before the edit, and the ignored shift left none of its
    // own.
    EXPECT_EQ(project.Document.PeriodStates.back().Start, Clock(9, 0));
    EXPECT_FALSE(session->Stopped);
}

TEST(SessionEdit, SetStopSkipsOnlyARunningSessionGivenItsOwnTimes) {
    struct Case {
        const char* Label;
        bool StoppedBefore;
        TDateTime NewStart;
        TDateTime NewStop;
        bool Records;
    };
    // The clock stands at 11:00:00.300; the session started at 9:00 and, when stopped, at 10:00.
    const std::vector<Case> cases = {
        {"running, own start and now", false, Clock(9, 0), Clock(11, 0), false},
        {"running, new stop", false, Clock(9, 0), Clock(10, 30), true},
        {"running, new start", false, Clock(8, 0), Clock(11, 0), true},
        {"stopped, unchanged times still record", true, Clock(9, 0), Clock(10, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // A new document for each case, so that the pending actions and snapshots can be counted
        // from zero.
        Sessions project;
        // The extra 300 milliseconds matter in the first case: the given stop of 11:00:00 is not
        // exactly now, but it is within a second of it and so counts as unchanged.
        FrozenClock clock(Clock(11, 0, 0, 300));
        Period* session = project.AddSession(Clock(9, 0), {project.Clients("C"), project.Ann});
        // Stop changes only the session and writes no action, so the one action expected below can
        // only come from SetStop.
        if (c.StoppedBefore)
            session->Stop(Clock(10, 0));
        session->SetStop(c.NewStart, c.NewStop);
        const auto actions = PendingActions(project.Document);
        // Asserted and not just expected, because the code below reads the first action and the
        // last snapshot.
        ASSERT_EQ(actions.size(), c.Records ? 1u : 0u);
        EXPECT_EQ(project.Document.PeriodStates.size(), actions.size());
        if (!c.Records) {
            EXPECT_FALSE(session->Stopped);
            continue;
        }
        // Both times are recorded even if only one has changed. With a new stop of 10:30, the
        // unchanged start of 9:00 is written too.
        EXPECT_EQ(Hex(actions[0]), Hex(Action(EDIT_PERIOD, {Int(REFGID, session->Gid),
                                                            Time(PERIOD_START, c.NewStart),
                                                            Time(PERIOD_STOP, c.NewStop)})));
        EXPECT_TRUE(session->Stopped);
        EXPECT_EQ(project.Document.PeriodStates.back().Stopped, c.StoppedBefore);
    }
}

TEST(SessionSnapshot, RestoringTheLastSnapshotUndoesTheEdit) {
    Sessions project;
    FrozenClock clock(Clock(11, 0));
    Category* c = project.Clients("C");
    Period* session = project.AddSession(Clock(9, 0), {c, project.Ann});
    // The snapshot taken here holds a running session from 9:00 with the categories C and Ann.
    session->SetStop(Clock(8, 0), Clock(10, 0));
    // Changed directly, without a snapshot of its own. Restoring must bring back the categories as
    // well as the times.
    session->Categories[0] = project.Clients("A");

    session->RestoreState(project.Document.PeriodStates.back());
    EXPECT_FALSE(session->Stopped);
    EXPECT_EQ(session->Start, Clock(9, 0));
    EXPECT_EQ(session->Categories, (std::vector<Category*>{c, project.Ann}));
    // While the session runs, its length is the clock minus the start, so 11:00 minus 9:00 gives 2
    // hours.
    EXPECT_DOUBLE_EQ(session->Length(), Clock(11, 0) - Clock(9, 0));
    // A running session's length follows the clock.
    clock.Advance(1.0 / 24);
    EXPECT_DOUBLE_EQ(session->Length(), Clock(12, 0) - Clock(9, 0));
    EXPECT_EQ(session->LengthText(), "3:00");
}

TEST(TaskEdit, TextAndDueDateRecordWithASnapshotEvenWhenUnchanged) {
    Sessions project;
    Plan* task = project.AddTask({project.Clients("C"), project.Ann});
    task->ExtraText = "Old";
    task->Priority = 1;

    // Each of the three calls first saves the task as it was. The first two snapshots hold the
    // text Old and no due date, and the third holds the text Old with the due date already set.
    task->SetExtraText("Old");
    task->SetDueDate(Clock(0, 0));
    task->SetExtraText("New");
    const auto actions = PendingActions(project.Document);
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(Hex(actions[0]),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Text(PLAN_TEXT, "Old")})));
    // Midnight of the test day, so the value written is Day itself with no fraction.
    EXPECT_EQ(Hex(actions[1]),
              Hex(Action(PLAN_EDIT, {Int(REFGID, task->Gid), Time(PLAN_BEFORE, Day)})));
    ASSERT_EQ(project.Document.PlanStates.size(), 3u);

    // Undo runs from the back: the text, then the due date.
    task->State = PlanDone;
    // The last snapshot was taken while the task was still to do, so restoring it also takes back
    // the state that was set directly above.
    task->RestoreState(project.Document.PlanStates[2]);
    EXPECT_EQ(task->ExtraText, "Old");
    EXPECT_EQ(task->Due, Day);
    EXPECT_EQ(task->State, PlanToDo);
    task->RestoreState(project.Document.PlanStates[1]);
    // The second snapshot dates from before the due date was set, so the due date returns to 0,
    // which means none.
    EXPECT_EQ(task->Due, 0);
    EXPECT_EQ(task->Priority, 1);
}

TEST(BookedCategories, CoversCategoryInAndReplace) {
    Sessions project;
    Category* a = project.Clients("A");
    Category* b = project.Clients("A/B");
    Category* c = project.Clients("C");
    Category* users = project.System(1)->GetRoot();
    // Booked at A and at the root of the users, so it should cover sessions of any user at A or
    // below.
    Plan* task = project.AddTask({a, users});

    struct Case {
        const char* Label;
        std::vector<Category*> Session;
        bool Covered;
    };
    // A session is covered if, in every system, its category is the task's own or lies below it. B
    // lies below A and Ann below the root, but C lies beside A. A missing category or a missing
    // entry means not covered.
    const std::vector<Case> cases = {
        {"same categories", {a, users}, true},
        {"deeper in every system", {b, project.Ann}, true},
        {"another branch in one system", {c, project.Ann}, false},
        {"a missing category", {nullptr, users}, false},
        {"fewer references", {a}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        // A local session that is never put into a list, since Covers looks only at its
        // categories.
        Period session(&project.Document);
        session.Categories = k.Session;
        EXPECT_EQ(task->Covers(session), k.Covered);
    }

    // Unlike Covers, this asks for the category itself, so B does not match a task booked at A.
    EXPECT_TRUE(task->HasCategory(a));
    EXPECT_FALSE(task->HasCategory(b));
    // The argument only points out the system. C belongs to the clients, and the task's category
    // there is A.
    EXPECT_EQ(task->CategoryIn(c), a);
    EXPECT_EQ(task->CategoryIn(project.Ann), users);

    // A task follows its category from one open-task set to the other.
    task->ReplaceCategory(project.System(0), c);
    EXPECT_EQ(task->Categories, (std::vector<Category*>{c, users}));
    // If the old category kept the task, it would be counted at two clients of the same system.
    EXPECT_EQ(a->TaskCount(), 0);
    EXPECT_EQ(c->FirstTask(), task);

    // A session without a category in a system can still be given one there.
    Period* loose = project.AddSession(Clock(9, 0), {nullptr, project.Ann});
    // The place is found by the system and not by an old category, so an empty entry can be filled
    // and the user beside it stays as it was.
    loose->ReplaceCategory(project.System(0), b);
    EXPECT_EQ(loose->Categories, (std::vector<Category*>{b, project.Ann}));
}

TEST(BookedCategories, TextsJoinNamesAndPutTheTaskTextFirst) {
    Sessions project;
    Plan* task = project.AddTask({project.Clients("A/B"), project.Ann});
    // Only the last name of each path appears: B and not A/B.
    EXPECT_EQ(task->CategoriesText(), "B, Ann");
    task->ExtraText = "Invoice";
    EXPECT_EQ(task->CategoriesText(), "Invoice, B, Ann");
    Period session(&project.Document);
    session.Categories = {nullptr, project.Ann};
    // A missing category gives a row of dots instead of being skipped, so the remaining names keep
    // their positions.
    EXPECT_EQ(session.CategoriesText(), "......, Ann");
}

TEST(SessionDelete, LeavesTheListsAndComesBackAtTheEnd) {
    Sessions project;
    HalvaneFile& document = project.Document;
    Period* first = project.AddSession(Clock(9, 0), {project.Clients("C"), project.Ann});
    Period* second = project.AddSession(Clock(10, 0), {project.Clients("C"), project.Ann});
    // The helper does not register the session as running, so both the set and the current session
    // are filled by hand to give the deletion something to clear.
    document.RunningSessions.insert(first);
    document.SetRunningSession(first);

    first->MarkDeleted();
    EXPECT_TRUE(first->IsDeleted());
    EXPECT_EQ(document.Sessions, (std::vector<Period*>{second}));
    EXPECT_EQ(document.GetRunningSession(), nullptr);
    EXPECT_TRUE(document.RunningSessions.empty());
    first->UnmarkDeleted();
    // The old position is not remembered: first was at the front and returns behind second.
    EXPECT_EQ(document.Sessions, (std::vector<Period*>{second, first}));

    Plan* task = project.AddTask({project.Clients("C"), project.Ann});
    // Entered by hand, to show that deletion also clears the list of visible tasks and not only
    // the main one.
    document.VisibleTasks.push_back(task);
    task->MarkDeleted();
    EXPECT_TRUE(document.Tasks.empty());
    EXPECT_TRUE(document.VisibleTasks.empty());
    // The category must let go of a deleted task too, or its open-task count would stay at 1.
    EXPECT_EQ(project.Clients("C")->TaskCount(), 0);
    task->UnmarkDeleted();
    EXPECT_EQ(document.Tasks, (std::vector<Plan*>{task}));
}

TEST(SessionTexts, DatesAppearOnlyWhereTheDayChanges) {
    Sessions project;
    Period overnight(&project.Document);
    overnight.Start = Clock(23, 30);
    // Ends at 00:30 on the next day, one hour after its start.
    overnight.Stop(Day + 1 + EncodeTime(0, 30, 0, 0));
    Period sameDay(&project.Document);
    sameDay.Start = Clock(9, 5);
    sameDay.Stop(Clock(10, 15));
    // Times only a damaged file holds: far past the calendar, or not a number.
    Period farStart(&project.Document);
    farStart.Start = 1e300;
    farStart.Stop(1e300);
    Period farStop(&project.Document);
    // The start is good and only the stop is unusable. The expected text is still a single
    // question mark, not half a time span.
    farStop.Start = Clock(9, 5);
    farStop.Stop(-1e12);
    Period noStart(&project.Document);
    noStart.Start = std::numeric_limits<double>::quiet_NaN();
    noStart.Stop(Clock(10, 15));

    struct Case {
        const char* Label;
        // A function and not a finished text, so the call happens inside the loop, where the trace
        // names the case if it fails.
        std::function<AnsiString()> Text;
        std::string Expected;
    };
    // The start drops its date only when it lies on the given day. The stop shows its date when
    // its day differs from that of the start, whatever day was asked for. That is why the
    // overnight session keeps both dates on its second day.
    const std::vector<Case> cases = {
        {"overnight", [&] { return overnight.TimeSpanText(); },
         "2024-03-05 23:30 - 2024-03-06 00:30"},
        {"overnight on its first day", [&] { return overnight.TimeSpanTextOnDay(Day); },
         "23:30 - 2024-03-06 00:30"},
        {"overnight on its second day", [&] { return overnight.TimeSpanTextOnDay(Day + 1); },
         "2024-03-05 23:30 - 2024-03-06 00:30"},
        {"one day", [&] { return sameDay.TimeSpanText(); }, "2024-03-05 09:05 - 10:15"},
        {"one day on that day", [&] { return sameDay.TimeSpanTextOnDay(Day); }, "09:05 - 10:15"},
        {"start past the calendar", [&] { return farStart.TimeSpanText(); }, "?"},
        {"stop past the calendar on the start day", [&] { return farStop.TimeSpanTextOnDay(Day); },
         "?"},
        {"start not a number", [&] { return noStart.TimeSpanText(); }, "?"},
        {"start not a number on a day", [&] { return noStart.TimeSpanTextOnDay(Day); }, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Text(), c.Expected);
    }
}

TEST(SessionOrder, LaterStartFirstAndEqualStartsAlwaysAlike) {
    Sessions project;
    Period early(&project.Document), late(&project.Document), tieA(&project.Document),
        tieB(&project.Document);
    early.Start = Clock(8, 0);
    late.Start = Clock(12, 0);
    // Equal starts leave the order to a tie-break. The test does not say which of the two comes
    // first, only that it is the same one each time.
    tieA.Start = tieB.Start = Clock(10, 0);
    std::vector<Period*> sorted = {&tieB, &early, &tieA, &late};
    std::sort(sorted.begin(), sorted.end(), PeriodStartGreater);
    std::vector<Period*> again = {&tieA, &late, &tieB, &early};
    std::sort(again.begin(), again.end(), PeriodStartGreater);
    // The two lists start in different orders, so equal results show that the order does not
    // depend on the input.
    EXPECT_EQ(sorted, again);
    EXPECT_EQ(sorted.front(), &late);
    EXPECT_EQ(sorted.back(), &early);
    // std::sort needs a strict order, in which nothing comes before itself. A comparison that
    // answers true here would make the sort undefined.
    EXPECT_FALSE(PeriodStartGreater(&tieA, &tieA));
}

TEST(SessionOrder, StartsThatAreNotNumbersComeLastAndKeepTheSortSound) {
    // Enough sessions for std::sort to leave its insertion sort, with a damaged start among them.
    Sessions project;
    // Owns the sessions, while the vectors to be sorted hold plain pointers to the same objects
    // and can be compared with each other.
    std::vector<std::unique_ptr<Period>> owned;
    std::vector<Period*> sessions;
    for (int i = 0; i < 40; ++i) {
        owned.push_back(std::make_unique<Period>(&project.Document));
        // The starts are missing at 3, 10, 17, 24, 31 and 38, which makes 6 of the 40. The others
        // lie one day apart, so no two are equal. Comparing a NaN with < or > is false either way,
        // so a plain comparison would make it seem equal to every start and break the order.
        owned.back()->Start =
            i % 7 == 3 ? std::numeric_limits<double>::quiet_NaN() : Clock(0, 0) + i;
        sessions.push_back(owned.back().get());
    }
    std::vector<Period*> reversed(sessions.rbegin(), sessions.rend());
    // Takes the even positions first and then the odd ones, as a third order beside the forward
    // and the reversed one.
    std::vector<Period*> interleaved;
    for (size_t i = 0; i < sessions.size(); i += 2)
        interleaved.push_back(sessions[i]);
    for (size_t i = 1; i < sessions.size(); i += 2)
        interleaved.push_back(sessions[i]);
    for (std::vector<Period*>* order : {&sessions, &reversed, &interleaved})
        std::sort(order->begin(), order->end(), PeriodStartGreater);
    // This covers the sessions without a start too, so even among those six the order must be
    // fixed.
    EXPECT_EQ(sessions, reversed);
    EXPECT_EQ(sessions, interleaved);
    // 34 sessions with a start, latest first, then the 6 without one.
    for (size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 34) {
            ASSERT_FALSE(std::isnan(sessions[i]->Start));
            // The first session has none before it to compare with. The check can be strict
            // because all valid starts differ.
            if (i > 0) {
                EXPECT_GT(sessions[i - 1]->Start, sessions[i]->Start);
            }
        } else {
            EXPECT_TRUE(std::isnan(sessions[i]->Start));
        }
    }
}

TEST(SessionTaskXml, OneLineEach) {
    Sessions project;
    Category* c = project.Clients("C");
    Period session(&project.Document);
    session.Start = Clock(9, 0);
    session.Categories = {c, project.Ann};
    Plan task(&project.Document);
    task.AddTime = Clock(8, 0);
    task.ExtraText = "Fix <this> & \"that\"";
    // The second category is missing on purpose; the expected text shows it as a reference with
    // the id -1.
    task.Categories = {c, nullptr};
    // The ids are given out at run time, so the expected text is put together from them.
    const std::string refs = "<category_ref id=\"" + std::to_string(c->Gid) +
                             "\" /><category_ref id=\"" + std::to_string(project.Ann->Gid) +
                             "\" />";

    Block block;
    // Written once while running and once after the stop, which swaps the running mark for a stop
    // time in the same place.
    session.WriteXml(block);
    session.Stop(Clock(10, 0));
    session.WriteXml(block);
    task.WriteXml(block);
    task.State = PlanDone;
    task.Finish = Clock(12, 0);
    // Two days after 5 March, so the expected due date is 7 March at midnight.
    task.Due = Day + 2;
    task.WriteXml(block);
    const std::string taskRefs =
        "<category_ref id=\"" + std::to_string(c->Gid) + "\" /><category_ref id=\"-1\" />";
    // Empty dates are left out: the first task has neither a finish nor a due date. In the text,
    // the angle brackets and the ampersand are escaped but the quotes stay as they are. The
    // priority of 4 is what a new task starts with, as the test never sets it.
    EXPECT_EQ(block.ToString(), "<session><start_time>2024-03-05 09:00:00</start_time><running />" +
                                    refs +
                                    "</session>\r\n"
                                    "<session><start_time>2024-03-05 09:00:00</start_time>"
                                    "<stop_time>2024-03-05 10:00:00</stop_time>" +
                                    refs +
                                    "</session>\r\n"
                                    "<task><state>todo</state><priority>4</priority>"
                                    "<extra_text>Fix &lt;this&gt; &amp; \"that\"</extra_text>"
                                    "<add_time>2024-03-05 08:00:00</add_time>" +
                                    taskRefs +
                                    "</task>\r\n"
                                    "<task><state>done</state><priority>4</priority>"
                                    "<extra_text>Fix &lt;this&gt; &amp; \"that\"</extra_text>"
                                    "<finish_date>2024-03-05 12:00:00</finish_date>"
                                    "<add_time>2024-03-05 08:00:00</add_time>"
                                    "<due_date>2024-03-07 00:00:00</due_date>" +
                                    taskRefs + "</task>\r\n");
}

TEST(CostItem, WritesNoRecord) {
    Sessions project;
    Cost cost(&project.Document);
    VorMem store(VORROOT);
    cost.WriteRecord(store);
    // The store must stay empty, without even the frame of an action, so a cost leaves no trace in
    // the journal.
    EXPECT_EQ(store.PayloadSize(), 0u);
    EXPECT_EQ(cost.Text(), "!");
}
