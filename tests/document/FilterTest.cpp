// The document's filter: day ranges of the date modes, which sessions and tasks pass, how much
// of a session the totals count, and the texts that describe the filter.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "services/core/Languages.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace journal;

namespace {

// EncodeDate gives a whole number, so the cast loses nothing and the result compares directly with
// FilterFirstDay and FilterLastDay.
int DayOf(int year, int month, int day) {
    return static_cast<int>(EncodeDate(year, month, day));
}

TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Two systems, Clients (A/B/C, A/X) and Users (Ann, Bob).
struct Filtered : Project {
    // System 0 is Clients and system 1 is Users; Session and Task expect their categories in that
    // same order, one entry for each system. C and X share the ancestor A but lie in different
    // branches below it, which lets the cases tell a branch from its sibling.
    Filtered() : Project({"Clients", "Users"}) {
        C = journal::At(System(0), "A/B/C");
        X = journal::At(System(0), "A/X");
        Ann = journal::At(System(1), "Ann");
        Bob = journal::At(System(1), "Bob");
    }
    Category* Clients(const std::string& path) { return journal::At(System(0), path); }

    // A session in the document's list, not journalled and not counted.
    Period* Session(TDateTime start, TDateTime stop, std::vector<Category*> categories,
                    bool running = false) {
        auto* session = new Period(&Document);
        session->Start = start;
        // A running session gets no stop, whatever was passed, and is also registered with the
        // document as running.
        if (!running)
            session->Stop(stop);
        session->Categories = std::move(categories);
        Document.Sessions.push_back(session);
        if (running)
            Document.AddRunningSession(session);
        return session;
    }
    // Added to Tasks only; VisibleTasks and the categories' OpenTasks follow at the next fullCalc.
    Plan* Task(std::vector<Category*> categories) {
        auto* task = new Plan(&Document);
        task->Categories = std::move(categories);
        Document.Tasks.push_back(task);
        return task;
    }
    bool Filters(const Period* session) const {
        const auto& list = Document.FilteredSessions;
        return std::find(list.begin(), list.end(), session) != list.end();
    }
    // The mode by itself changes no range: CalcFilterDays turns it into FilterFirstDay and
    // FilterLastDay. Modes 1 and 10 read FilterFrom and, for mode 1, FilterTo, so set those first.
    // Totals and FilteredSessions stay as they were until fullCalc.
    void SetMode(uint8_t mode) {
        Document.FilterMode = mode;
        Document.CalcFilterDays();
    }

    Category* C;
    Category* X;
    Category* Ann;
    Category* Bob;
};

TEST(CalcFilterDays, GivesTheDayRangeOfEveryMode) {
    struct Case {
        const char* Label;
        TDateTime Now;
        uint8_t Mode;
        int First;
        int Last;
    };
    // Both days are inclusive and -1 means no bound. A week runs from Sunday to Saturday: from
    // Wednesday 6 March 2024 the current week is 3 to 9 March, so last week is 25 February to 2
    // March, across the leap day. An unknown mode gives the same as no filter.
    const std::vector<Case> cases = {
        {"no filter", At(2024, 3, 6, 13), 0, -1, -1},
        {"today", At(2024, 3, 6, 13), 2, DayOf(2024, 3, 6), DayOf(2024, 3, 6)},
        {"yesterday across a month", At(2024, 3, 1, 0, 5), 3, DayOf(2024, 2, 29),
         DayOf(2024, 2, 29)},
        {"this week on a Sunday", At(2024, 3, 3, 9), 4, DayOf(2024, 3, 3), DayOf(2024, 3, 9)},
        {"this week on a Saturday", At(2024, 3, 9, 23, 59), 4, DayOf(2024, 3, 3),
         DayOf(2024, 3, 9)},
        {"last week on a Wednesday", At(2024, 3, 6, 10), 5, DayOf(2024, 2, 25), DayOf(2024, 3, 2)},
        {"this month in December", At(2024, 12, 15), 6, DayOf(2024, 12, 1), DayOf(2024, 12, 31)},
        {"this month in a leap February", At(2024, 2, 10), 6, DayOf(2024, 2, 1),
         DayOf(2024, 2, 29)},
        {"last month in January", At(2025, 1, 10), 7, DayOf(2024, 12, 1), DayOf(2024, 12, 31)},
        {"last month in March", At(2023, 3, 31), 7, DayOf(2023, 2, 1), DayOf(2023, 2, 28)},
        {"this year", At(2024, 6, 1), 8, DayOf(2024, 1, 1), DayOf(2024, 12, 31)},
        {"last year", At(2024, 6, 1), 9, DayOf(2023, 1, 1), DayOf(2023, 12, 31)},
        {"unknown mode", At(2024, 6, 1), 11, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        // The clock must stand still before CalcFilterDays runs, because the relative modes count
        // from now.
        FrozenClock clock(k.Now);
        HalvaneFile document;
        document.FilterMode = k.Mode;
        document.CalcFilterDays();
        EXPECT_EQ(document.FilterFirstDay, k.First);
        EXPECT_EQ(document.FilterLastDay, k.Last);
    }
}

TEST(CalcFilterDays, TakesCustomAndOneDayBoundsAsTheyAre) {
    HalvaneFile document;
    // The times of day, 18:00 and 6:00, fall away, and reversed bounds are kept as they are, not
    // swapped.
    document.FilterFrom = At(2024, 3, 10, 18);
    document.FilterTo = At(2024, 3, 5, 6);
    document.FilterMode = 1;
    document.CalcFilterDays();
    EXPECT_EQ(document.FilterFirstDay, DayOf(2024, 3, 10));
    EXPECT_EQ(document.FilterLastDay, DayOf(2024, 3, 5));

    // One-day mode takes its day from FilterFrom and sets no last day; FilterTo, still 5 March,
    // plays no part.
    document.FilterMode = 10;
    document.CalcFilterDays();
    EXPECT_EQ(document.FilterFirstDay, DayOf(2024, 3, 10));
    EXPECT_EQ(document.FilterLastDay, -1);
}

TEST(SessionFilter, CountsOnlyThePartOnTheRangeDays) {
    // Today is Wednesday 6 March 2024, noon; the filter is "today".
    struct Case {
        const char* Label;
        TDateTime Start;
        TDateTime Stop;
        bool Running;
        bool Passes;
        double FinishedHours;
        int FinishedCount;
        double RunningHours;
    };
    // Finished sessions are cut to the range: 23:00 to 1:00 leaves one hour of today, and noon
    // yesterday to noon tomorrow leaves 24. Touching midnight is enough to pass and count, with
    // zero hours. A running session is not cut: 20:00 yesterday to noon gives 16 hours.
    const std::vector<Case> cases = {
        {"across midnight into today", At(2024, 3, 5, 23), At(2024, 3, 6, 1), false, true, 1, 1, 0},
        {"ends at the first instant of today", At(2024, 3, 5, 22), At(2024, 3, 6), false, true, 0,
         1, 0},
        {"yesterday only", At(2024, 3, 5, 8), At(2024, 3, 5, 9), false, false, 0, 0, 0},
        {"tomorrow", At(2024, 3, 7, 8), At(2024, 3, 7, 9), false, false, 0, 0, 0},
        {"from yesterday to tomorrow", At(2024, 3, 5, 12), At(2024, 3, 7, 12), false, true, 24, 1,
         0},
        {"running since yesterday counts whole", At(2024, 3, 5, 20), 0, true, true, 0, 0, 16},
        {"running since this morning", At(2024, 3, 6, 9), 0, true, true, 0, 0, 3},
    };
    FrozenClock clock(At(2024, 3, 6, 12));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        Filtered project;
        Period* session = project.Session(k.Start, k.Stop, {project.C, project.Ann}, k.Running);
        project.SetMode(2);
        project.Document.fullCalc();

        EXPECT_EQ(project.Filters(session), k.Passes);
        // A session adds the same time and count to its own category and to the ancestors up to
        // the root, in both systems.
        for (Category* category : {project.C, project.Clients("A"), project.System(0)->GetRoot(),
                                   project.Ann, project.System(1)->GetRoot()}) {
            // Times are kept in days, so 24 turns them into hours; the tolerance absorbs the
            // rounding of date fractions.
            EXPECT_NEAR(category->FinishedTime * 24, k.FinishedHours, 1e-6) << category->Name;
            EXPECT_EQ(category->FinishedCount, k.FinishedCount) << category->Name;
            EXPECT_NEAR(category->RunningTime * 24, k.RunningHours, 1e-6) << category->Name;
            EXPECT_EQ(category->RunningCount, k.Running && k.Passes ? 1 : 0) << category->Name;
        }
        EXPECT_EQ(project.Clients("A/X")->FinishedCount, 0);
    }
}

TEST(SessionFilter, CustomRangeWithReversedBoundsNeedsBothEnds) {
    struct Case {
        const char* Label;
        TDateTime Start;
        TDateTime Stop;
        bool Passes;
    };
    // From 10 March to 5 March: a session must start by the 5th and end on the 10th or later.
    const std::vector<Case> cases = {
        {"spans both bounds", At(2024, 3, 4), At(2024, 3, 11), true},
        {"between the bounds", At(2024, 3, 6), At(2024, 3, 7), false},
        {"on the to day", At(2024, 3, 5, 10), At(2024, 3, 5, 11), false},
        {"on the from day", At(2024, 3, 10, 10), At(2024, 3, 10, 11), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        Filtered project;
        project.Document.FilterFrom = At(2024, 3, 10);
        project.Document.FilterTo = At(2024, 3, 5);
        project.SetMode(1);
        Period* session = project.Session(k.Start, k.Stop, {project.C, project.Ann});
        // SessionPassesFilter reads the stored range, so no fullCalc is needed. The session of 6
        // to 7 March fails on both ends: it starts after the 5th and stops before the 10th.
        EXPECT_EQ(project.Document.SessionPassesFilter(session), k.Passes);
    }
}

TEST(SessionFilter, KeepsTheSessionsBelowTheCurrentCategoryOfEverySystem) {
    Filtered project;
    const TDateTime start = At(2024, 3, 6, 9);
    // 0.1 is a tenth of a day, 2 hours 24 minutes; no date filter is on, so the categories alone
    // decide.
    Period* atC = project.Session(start, start + 0.1, {project.C, project.Ann});
    Period* atB = project.Session(start, start + 0.1, {project.Clients("A/B"), project.Ann});
    Period* sibling = project.Session(start, start + 0.1, {project.X, project.Ann});
    Period* otherUser = project.Session(start, start + 0.1, {project.C, project.Bob});
    // A null reference in the Users slot: the session belongs below no user, so it fails while Ann
    // is selected.
    Period* unfiled = project.Session(start, start + 0.1, {project.C, nullptr});
    // Both systems' selections must hold at once. SelectCategory also recalculates, which is why
    // the list and the counts below are right without fullCalc.
    project.System(0)->SelectCategory(project.Clients("A/B"));
    project.System(1)->SelectCategory(project.Ann);

    // Equal starts stand in the order of their ids.
    EXPECT_EQ(
        project.Document.FilteredSessions,
        (atC->Gid < atB->Gid ? std::deque<Period*>{atC, atB} : std::deque<Period*>{atB, atC}));
    EXPECT_FALSE(project.Document.SessionPassesFilter(sibling));
    EXPECT_FALSE(project.Document.SessionPassesFilter(otherUser));
    EXPECT_FALSE(project.Document.SessionPassesFilter(unfiled));
    EXPECT_EQ(project.Clients("A/B")->FinishedCount, 2);
    // The root counts the two sessions that pass, not all five.
    EXPECT_EQ(project.System(0)->GetRoot()->FinishedCount, 2);
    EXPECT_EQ(project.X->FinishedCount, 0);

    // A damaged session, with one reference too few, is reported rather than read past its end.
    atC->Categories.pop_back();
    EXPECT_THROW(project.Document.SessionPassesFilter(atC), Exception);
}

TEST(SessionFilter, FilteredSessionsStayInStartOrderThroughEdits) {
    Filtered project;
    HalvaneFile& document = project.Document;
    Period* late =
        project.Session(At(2026, 12, 14, 15), At(2026, 12, 14, 16), {project.C, project.Ann});
    Period* early =
        project.Session(At(2026, 12, 14, 8), At(2026, 12, 14, 9), {project.X, project.Bob});
    Period* tieA =
        project.Session(At(2026, 12, 14, 12), At(2026, 12, 14, 13), {project.C, project.Bob});
    Period* tieB =
        project.Session(At(2026, 12, 14, 12), At(2026, 12, 14, 12, 30), {project.X, project.Ann});
    // The order in which ids are given is not assumed, so the pair is named by comparing them.
    Period* lowTie = tieA->Gid < tieB->Gid ? tieA : tieB;
    Period* highTie = lowTie == tieA ? tieB : tieA;
    document.fullCalc();
    EXPECT_EQ(document.FilteredSessions, (std::deque<Period*>{early, lowTie, highTie, late}));

    // An edit takes the session out and counts it in again at its new place.
    document.UncountSession(late);
    // The start changes while the session is out of the list, so the list stays sorted throughout.
    late->Start = At(2026, 12, 14, 7);
    document.CountSession(late);
    EXPECT_EQ(document.FilteredSessions, (std::deque<Period*>{late, early, lowTie, highTie}));
    // Taken out and put back unchanged, the session must land before its equal-start partner
    // again, not behind it.
    document.UncountSession(lowTie);
    document.CountSession(lowTie);
    EXPECT_EQ(document.FilteredSessions, (std::deque<Period*>{late, early, lowTie, highTie}))
        << "equal starts keep their order by id";
    // A new session that starts in the middle.
    Period* middle =
        project.Session(At(2026, 12, 14, 10), At(2026, 12, 14, 11), {project.C, project.Ann});
    document.CountSession(middle);
    EXPECT_EQ(document.FilteredSessions,
              (std::deque<Period*>{late, early, middle, lowTie, highTie}));
    // The order is strict, as sorting needs: no session comes after itself, and of two equal
    // starts the higher id comes later.
    for (Period* session : {late, early, middle, lowTie, highTie})
        EXPECT_FALSE(PeriodStartGreater(session, session));
    EXPECT_TRUE(PeriodStartGreater(highTie, lowTie));
}

TEST(SessionFilter, FullRecalculationPutsAnyMixOfStartsInOrder) {
    // Starts in the order a project records them, shuffled, all equal, and spread over the
    // whole range of numbers (with starts that are not numbers or are infinite, as only a
    // damaged file holds), each against the one order of sessions.
    const double infinity = std::numeric_limits<double>::infinity();
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* Label;
        std::function<TDateTime(std::mt19937&, int)> Start;
    };
    // In the second case i / 40 is a whole-number division: 300 sessions fall on 8 days with 3
    // hours each, so there are at most 24 distinct starts and many ties.
    const std::vector<Case> cases = {
        {"recorded in order", [](std::mt19937&, int i) { return 46000 + i / 3.0; }},
        {"shuffled within days, few distinct hours",
         [](std::mt19937& random, int i) { return 46000 + i / 40 + (8 + random() % 3) / 24.0; }},
        {"all at one instant", [](std::mt19937&, int) { return 46000.5; }},
        {"extremes, infinities and not-a-number",
         [&](std::mt19937& random, int) {
             // Not-a-number is neither less than, greater than nor equal to any number, so a plain
             // comparison of starts would give the sort no consistent order. Zero and minus zero
             // compare equal.
             const double picks[] = {-1e308,     1e308, infinity, -infinity,
                                     notANumber, 0.0,   -0.0,     46000.25};
             return picks[random() % 8];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Filtered project;
        std::mt19937 random(7);
        std::vector<Period*> made;
        for (int i = 0; i < 300; ++i)
            made.push_back(project.Session(0, 0, {project.C, project.Ann}));
        // The starts go in after the sessions exist, so that the ids do not follow them.
        for (int i = 0; i < 300; ++i) {
            made[size_t(i)]->Start = c.Start(random, i);
            made[size_t(i)]->Stop(made[size_t(i)]->Start);
        }
        project.Document.fullCalc();
        std::vector<Period*> expected = made;
        std::stable_sort(expected.begin(), expected.end(), PeriodStartLess);
        EXPECT_TRUE(project.Document.FilteredSessions == expected);
    }
}

TEST(SessionFilter, OneDayTaskModeLeavesSessionsAsThePreviousModeFilteredThem) {
    FrozenClock clock(At(2024, 3, 6, 12));
    Filtered project;
    project.Session(At(2024, 3, 6, 8), At(2024, 3, 6, 9), {project.C, project.Ann});
    Period* yesterday =
        project.Session(At(2024, 3, 5, 8), At(2024, 3, 5, 9), {project.C, project.Ann});
    // These totals are built for today, 6 March: one session of one hour passes.
    project.SetMode(2);
    project.Document.fullCalc();

    // The to-do view switches to one day without a recalculation; editing a session then must
    // not count it by another range than the one the totals were built with.
    project.Document.FilterFrom = At(2024, 3, 20);
    // Changes the stored days to 20 March without a recount; UncountSession and CountSession must
    // go on using today's range.
    project.SetMode(10);
    project.Document.UncountSession(yesterday);
    // One hour later is still 5 March, so the session stays outside today and C keeps its count of
    // 1.
    yesterday->Start += 1.0 / 24;
    project.Document.CountSession(yesterday);
    EXPECT_FALSE(project.Filters(yesterday));
    EXPECT_EQ(project.C->FinishedCount, 1);
    EXPECT_NEAR(project.C->FinishedTime * 24, 1, 1e-6);

    // Even a full recount in one-day mode keeps today's range for sessions: neither the day of 20
    // March nor an unfiltered count of 2 appears.
    project.Document.fullCalc();
    EXPECT_EQ(project.C->FinishedCount, 1);
    EXPECT_EQ(project.Document.FilteredSessions.size(), 1u);
}

TEST(TaskFilter, ShowsTasksOnTheCurrentBranchAndHidesDoneOnesOnRequest) {
    Filtered project;
    project.System(0)->SelectCategory(project.Clients("A/B"));
    struct Case {
        const char* Label;
        Category* At;
        bool Done;
        bool Passes;
    };
    // A task passes when its category is an ancestor of the current one, the current one itself or
    // a descendant. X is below A but beside B, so it fails.
    const std::vector<Case> cases = {
        {"at the root", project.System(0)->GetRoot(), false, true},
        {"above the current category", project.Clients("A"), false, true},
        {"at the current category", project.Clients("A/B"), false, true},
        {"below the current category", project.C, false, true},
        {"in a sibling branch", project.X, false, false},
        {"done, below the current category", project.C, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Label);
        Plan* task = project.Task({k.At, project.Ann});
        task->State = k.Done ? PlanDone : PlanToDo;
        EXPECT_EQ(project.Document.TaskPassesFilter(task), k.Passes);
        project.Document.HideCompletedTasks = true;
        EXPECT_EQ(project.Document.TaskPassesFilter(task), k.Passes && !k.Done);
        project.Document.HideCompletedTasks = false;
    }
}

TEST(TaskFilter, OneDayModeShowsTheTasksDueThatDay) {
    Filtered project;
    Plan* due = project.Task({project.C, project.Ann});
    // Due at 17:00 matches the filter day, so the time of day does not matter; midnight of the
    // 21st already belongs to the next day.
    due->Due = At(2024, 3, 20, 17);
    Plan* later = project.Task({project.C, project.Ann});
    later->Due = At(2024, 3, 21);
    // Due is left unset; a task without a due date does not show in one-day mode.
    Plan* undated = project.Task({project.C, project.Ann});
    project.Document.FilterFrom = At(2024, 3, 20);
    project.Document.FilterTo = project.Document.FilterFrom;
    project.SetMode(10);
    EXPECT_TRUE(project.Document.TaskPassesFilter(due));
    EXPECT_FALSE(project.Document.TaskPassesFilter(later));
    EXPECT_FALSE(project.Document.TaskPassesFilter(undated));

    // The visible tasks and their categories' open tasks are rebuilt from the same test.
    project.Document.fullCalc();
    EXPECT_EQ(project.Document.VisibleTasks, (PlanList{due}));
    EXPECT_EQ(project.C->OpenTasks, (std::set<Plan*>{due}));
}

TEST(FilterText, NamesTheSelectedCategoriesAndTheDateMode) {
    TempFolder folder;
    const auto file = folder.Write("t.lng", "yesterday=Yesterday\r\nfrom=From\r\nto=to\r\n"
                                            "[meta]\r\nLanguageAbbreviation=TT\r\n");
    ASSERT_TRUE(AppLanguages.LoadLanguageFile(file.string()));
    // Default formats keep DateToStr independent of settings left by other tests.
    FormatSettings = TFormatSettings{};

    Filtered project;
    EXPECT_EQ(project.Document.GetFilterText(true), "");

    project.System(0)->SelectCategory(project.C);
    project.System(1)->SelectCategory(project.Ann);
    project.Document.FilterMode = 3;
    // Parts come in system order with the date last, joined by a comma; a category shows its own
    // name, C, not the path A/B/C.
    EXPECT_EQ(project.Document.GetFilterText(true), "C, Ann, Yesterday");

    // A system standing at its root adds no part, so the text now begins with Ann.
    project.System(0)->SelectCategory(project.System(0)->GetRoot());
    project.Document.FilterMode = 1;
    project.Document.FilterFrom = At(2024, 3, 1, 9);
    project.Document.FilterTo = At(2024, 3, 5);
    EXPECT_EQ(project.Document.GetFilterText(true),
              "Ann, From " + DateToStr(At(2024, 3, 1)) + " to " + DateToStr(At(2024, 3, 5)));
    EXPECT_EQ(project.Document.GetDateFilterText(10, 0, 0, true), "");
    EXPECT_EQ(project.Document.GetDateFilterText(0, 0, 0, true), "");
}

TEST(TaskTimeSpent, SumsTheFilteredSessionsTheTaskCovers) {
    FrozenClock clock(At(2024, 3, 6, 12));
    Filtered project;
    project.Session(At(2024, 3, 6, 8), At(2024, 3, 6, 9), {project.C, project.Ann});
    project.Session(At(2024, 3, 6, 10), 0, {project.Clients("A/B"), project.Bob}, true);
    project.Session(At(2024, 3, 6, 10), At(2024, 3, 6, 11), {project.X, project.Ann});
    // The task covers A/B and everything below it for all users: the hour at C plus Bob's running
    // session from 10:00 to noon make 3 hours. The hour at A/X lies outside.
    Plan* task = project.Task({project.Clients("A/B"), project.System(1)->GetRoot()});
    EXPECT_NEAR(task->TimeSpent() * 24, 3, 1e-6);

    project.System(1)->SelectCategory(project.Ann);
    // Bob's two hours drop out with the selection of Ann, which leaves the one hour at C.
    EXPECT_NEAR(task->TimeSpent() * 24, 1, 1e-6);
}

} // namespace
