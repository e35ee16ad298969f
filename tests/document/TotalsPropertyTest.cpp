// The totals kept edit by edit must always equal a full recalculation: random sequences of
// session, task and category edits under several filters, with the clock moving across midnight,
// week and month boundaries while sessions run.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/Period.h"
#include "document/Plan.h"
#include "document/ResourceMap.h"
#include "tests/document/JournalBytes.h"
#include "tests/support/FrozenClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace journal;

namespace {

// Friday 1 March 2024, 22:00: the week began in February, midnight is two hours away.
const TDateTime Start = EncodeDate(2024, 3, 1) + EncodeTime(22, 0, 0, 0);

// Durations are fractions of a day, the unit of TDateTime, which is why Compare multiplies by 24
// to print hours: 0.125 appears as 3h.
struct CategoryTotals {
    TDateTime Finished = 0;
    int FinishedCount = 0;
    TDateTime Running = 0;
    int RunningCount = 0;
};

// A snapshot of the derived state, keyed by object address. It stores pointers and no copies, so
// it can be compared only with a snapshot of the same document, taken while the categories and
// tasks named in it still exist.
struct Totals {
    std::map<const Category*, CategoryTotals> Categories;
    std::vector<const Period*> Filtered;
    std::vector<const Period*> Running;
    std::map<const Plan*, int> TaskRunning;
};

// Adds the category and then its whole branch, so one call on a root records a complete system. An
// entry is written even when its totals are zero, which lets Compare tell a category that was
// missed from one that has no sessions.
void Collect(const Category* category, Totals& totals) {
    totals.Categories[category] = {category->FinishedTime, category->FinishedCount,
                                   category->RunningTime, category->RunningCount};
    for (const Category* child : category->Children())
        Collect(child, totals);
}

// Copies the derived values without calculating anything. The test therefore reads once before
// fullCalc and once after it; a single read after the recalculation would compare the full result
// with itself.
Totals Read(const HalvaneFile& document) {
    Totals totals;
    for (const CatSys* system : document.CatSystems)
        Collect(system->GetRoot(), totals);
    totals.Filtered.assign(document.FilteredSessions.begin(), document.FilteredSessions.end());
    // Edits and a recalculation may list the same sessions in a different order. Sorting by
    // address makes the order irrelevant, while a session listed twice still makes the vectors
    // differ.
    std::sort(totals.Filtered.begin(), totals.Filtered.end());
    // No sort is needed here: RunningSessions is a std::set of pointers and is already walked in
    // address order.
    totals.Running.assign(document.RunningSessions.begin(), document.RunningSessions.end());
    for (const Plan* task : document.VisibleTasks)
        totals.TaskRunning[task] = task->RunningCount;
    return totals;
}

// Empty when every visible task counts exactly the running sessions it covers.
std::string RunningCountsOff(const HalvaneFile& document) {
    std::ostringstream out;
    for (const Plan* task : document.VisibleTasks) {
        // Counts afresh from Covers instead of relying on a value kept by the document, so a count
        // that missed an edit cannot agree with itself.
        const auto covered =
            std::count_if(document.RunningSessions.begin(), document.RunningSessions.end(),
                          [task](const Period* session) { return task->Covers(*session); });
        if (task->RunningCount != covered)
            out << "task " << task->Gid << " counts " << task->RunningCount << " running sessions, "
                << "covers " << covered << "; ";
    }
    return out.str();
}

// Empty when the two agree; otherwise what differs.
std::string Compare(const Totals& kept, const Totals& full) {
    std::ostringstream out;
    // The recalculated side leads the walk. Its categories are known to exist at this moment, so
    // their names can be read for the message; the kept side is only searched by address.
    for (const auto& [category, expected] : full.Categories) {
        auto found = kept.Categories.find(category);
        if (found == kept.Categories.end()) {
            out << "category " << category->Name << " missing; ";
            continue;
        }
        const CategoryTotals& got = found->second;
        // Sums built by adding and subtracting sessions can differ in the last bits from sums
        // built in one pass, so times get a tolerance of 1e-9 day, about 0.09 milliseconds. Counts
        // are integers and must match exactly.
        if (std::abs(got.Finished - expected.Finished) > 1e-9 ||
            got.FinishedCount != expected.FinishedCount ||
            std::abs(got.Running - expected.Running) > 1e-9 ||
            got.RunningCount != expected.RunningCount)
            out << "category " << category->Name << ": kept " << got.Finished * 24 << "h/"
                << got.FinishedCount << " running " << got.Running * 24 << "h/" << got.RunningCount
                << ", full " << expected.Finished * 24 << "h/" << expected.FinishedCount
                << " running " << expected.Running * 24 << "h/" << expected.RunningCount << "; ";
    }
    // The vectors are compared element by element but the message prints sizes only, so two equal
    // numbers in it mean that the same number of different sessions was listed.
    if (kept.Filtered != full.Filtered)
        out << "filtered sessions: kept " << kept.Filtered.size() << ", full "
            << full.Filtered.size() << "; ";
    if (kept.Running != full.Running)
        out << "running sessions differ; ";
    // Only tasks present in both snapshots are compared, so a task that the recalculation newly
    // made visible is no difference here. RunningCountsOff checks the visible tasks after each
    // step.
    for (const auto& [task, count] : full.TaskRunning) {
        auto found = kept.TaskRunning.find(task);
        if (found != kept.TaskRunning.end() && found->second != count)
            out << "task running count kept " << found->second << ", full " << count << "; ";
    }
    return out.str();
}

// One filter the sequence runs under: the date mode and a category path per system ("" = root).
struct FilterCase {
    const char* Label;
    uint8_t Mode;
    // Position s belongs to category system s. A list shorter than the number of systems leaves
    // the selection of the remaining ones untouched, as with {"A"}, which selects in Clients only.
    std::vector<std::string> Current;
};

// Builds a project with three category systems and then changes it one random step at a time. All
// choices are drawn from one seeded generator. The caller reads the document through Doc() after
// each Step and decides when to recalculate.
class RandomEdits {
public:
    // The order matters: categories come first because tasks and sessions pick from them, the
    // filter is set once there is something to filter, and fullCalc comes last so that the first
    // random edit starts from complete totals.
    RandomEdits(unsigned seed, const FilterCase& filter)
        : Random(seed), Clock(Start), Edit({"Clients", "Work", "Users"}) {
        for (const char* path : {"A/B/C", "A/B/D", "A/E/F", "G/H/I", "G/J"})
            At(Edit.System(0), path);
        for (const char* path : {"Dev/Code/Review", "Dev/Test", "Ops/Night"})
            At(Edit.System(1), path);
        for (const char* path : {"Ann", "Bob", "Cy"})
            At(Edit.System(2), path);
        // These tasks go straight into the list, without AddTask; the fullCalc at the end of the
        // constructor covers them. Each task gets one category per system, pushed in system order,
        // so that index s in Categories belongs to system s.
        for (int i = 0; i < 6; ++i) {
            auto* task = new Plan(&Doc());
            for (size_t s = 0; s < Doc().CatSystems.size(); ++s)
                task->Categories.push_back(Pick(s));
            Doc().Tasks.push_back(task);
        }
        // Up to 25 sessions: AddManual adds nothing when a system drew no category. With a chance
        // of 9 in 10 for each of the three systems, about 18 sessions result on average.
        for (int i = 0; i < 25; ++i)
            AddManual();
        Doc().FilterMode = filter.Mode;
        // The bounds are set whatever the mode is: 21 February 22:00 to 28 February 22:00. Mode
        // and bounds must both be in place before CalcFilterDays runs.
        Doc().FilterFrom = Start - 9;
        Doc().FilterTo = Start - 2;
        Doc().CalcFilterDays();
        for (size_t s = 0; s < filter.Current.size(); ++s)
            Edit.System(s)->SelectCategory(At(Edit.System(s), filter.Current[s]));
        Doc().TimeSpendingsWanted = true;
        Doc().fullCalc();
    }

    HalvaneFile& Doc() { return Edit.Document; }

    // One random edit; returns its name for the failure message.
    std::string Step() {
        // The clock moves on, sometimes across midnight; the main window's timer then updates
        // the running sums.
        Clock.Advance(Uniform(0, 5) / 24.0);
        Doc().UpdateRunningSession();
        // On for nine steps out of ten, so the sequence also runs through edits made while it is
        // off and through the change back.
        Doc().TimeSpendingsWanted = Uniform(0, 9) != 0;
        // Thirteen equally likely outcomes, 0 to 12, the last one handled by default. Some do
        // nothing when there is no suitable object, yet still return their name, so the failure
        // message lists every draw.
        switch (Uniform(0, 12)) {
        case 0: {
            auto* session = new Period(&Doc());
            for (size_t s = 0; s < Doc().CatSystems.size(); ++s)
                session->Categories.push_back(Pick(s));
            // Started now, or earlier on: a session resumed from another day.
            session->Start = Now() - (Uniform(0, 1) ? Uniform(0, 60) / 24.0 : 0);
            // About half of the live sessions become the running session. The others run beside
            // it, so RunningSessions can hold several at once.
            if (Uniform(0, 1))
                Doc().SetRunningSession(session);
            Doc().AddSession(session);
            return "add live";
        }
        case 1:
            AddManual();
            return "add by hand";
        case 2:
            // Nth needs a set with at least one element: with none, the range passed to the
            // distribution would be 0 to -1, which the standard library does not allow.
            if (Doc().RunningSessions.empty())
                return "stop (none running)";
            Doc().EditSession(Nth(Doc().RunningSessions));
            return "stop";
        case 3:
            if (Period* session = AnySession()) {
                const size_t s = Uniform(0, static_cast<int>(Doc().CatSystems.size()) - 1);
                // The pick can be the category the session already has, so a move that changes
                // nothing is tried as well.
                Doc().MoveSessionCategory(session, Doc().CatSystems[s], Pick(s));
            }
            return "move session";
        case 4: {
            const size_t s = Uniform(0, static_cast<int>(Doc().CatSystems.size()) - 1);
            Category* from = Pick(s);
            Category* to = Pick(s);
            // Both ends come from the same system and may lie in one branch, so sessions can move
            // from a parent to its own descendant or back. Only a move onto itself is left out.
            if (from != to)
                Doc().MoveFilteredSessions(from, to);
            return "move filtered sessions";
        }
        case 5:
            if (Period* session = AnySession())
                Doc().DeleteSession(session);
            return "delete session";
        case 6:
            if (Period* session = AnySession()) {
                // The start shifts by up to 30 hours either way and the stop follows 0 to 50 hours
                // after it. The stop is derived from the new start, so it can never precede it,
                // but a session of zero length is possible.
                const TDateTime start = session->Start - Uniform(-30, 30) / 24.0;
                session->SetStop(start, start + Uniform(0, 50) / 24.0);
            }
            return "change times";
        case 7:
            // The start only moves back, by at least one hour, so a stopped session cannot end up
            // starting after its stop.
            if (Period* session = AnySession())
                session->SetStart(session->Start - Uniform(1, 30) / 24.0);
            return "change start";
        case 8: {
            const size_t s = Uniform(0, static_cast<int>(Doc().CatSystems.size()) - 1);
            Category* category = Pick(s);
            // A root has no parent and must stay, because Pick starts from it. Other categories
            // are deleted in one of three draws. No step adds categories, so the trees only shrink
            // during a sequence, and a higher chance would soon leave bare roots.
            if (category->HasParent() && Uniform(0, 2) == 0)
                Doc().DeleteCategory(category);
            return "delete category";
        }
        case 9: {
            auto* task = new Plan(&Doc());
            for (size_t s = 0; s < Doc().CatSystems.size(); ++s)
                task->Categories.push_back(Pick(s));
            Doc().AddTask(task);
            return "add task";
        }
        case 10:
            if (!Doc().Tasks.empty()) {
                Plan* task = Doc().Tasks[Uniform(0, static_cast<int>(Doc().Tasks.size()) - 1)];
                const size_t s = Uniform(0, static_cast<int>(Doc().CatSystems.size()) - 1);
                // As with sessions, the pick may equal the present category of the task.
                Doc().ReplaceTaskCategory(task, Doc().CatSystems[s], Pick(s));
            }
            return "move task";
        case 11:
            if (!Doc().Tasks.empty())
                Doc().DeleteTask(Doc().Tasks[Uniform(0, static_cast<int>(Doc().Tasks.size()) - 1)]);
            return "delete task";
        default: {
            // The user picks a category in a tree: it becomes the start category.
            const size_t s = Uniform(0, static_cast<int>(Doc().CatSystems.size()) - 1);
            Doc().CatSystems[s]->StartCategory = PickStart(s);
            return "choose start category";
        }
        }
    }

private:
    // Both bounds are included, so Uniform(0, 9) has ten results. low must not exceed high;
    // callers that index a list check first that it is not empty.
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }

    // Gathers the whole tree with an explicit stack and then draws once, so each category has the
    // same chance whatever its depth. The root is always among them, so the result is never null.
    Category* Pick(size_t system) {
        std::vector<Category*> all;
        std::vector<Category*> pending = {Doc().CatSystems[system]->GetRoot()};
        while (!pending.empty()) {
            Category* category = pending.back();
            pending.pop_back();
            all.push_back(category);
            pending.insert(pending.end(), category->Children().begin(), category->Children().end());
        }
        return all[Uniform(0, static_cast<int>(all.size()) - 1)];
    }

    // Often the root, so that many sessions lie in the selection; now and then none.
    Category* PickStart(size_t system) {
        // Draw 0 gives no category, 1 to 4 give the root and 5 to 9 any category, which can again
        // be the root.
        const int draw = Uniform(0, 9);
        if (draw == 0)
            return nullptr;
        return draw < 5 ? Doc().CatSystems[system]->GetRoot() : Pick(system);
    }

    // Returns null for a document without sessions. The pick may be running or stopped, so the
    // edits that use it meet both kinds.
    Period* AnySession() {
        if (Doc().Sessions.empty())
            return nullptr;
        return Doc().Sessions[Uniform(0, static_cast<int>(Doc().Sessions.size()) - 1)];
    }

    // Works for sets without an index by stepping an iterator from the beginning. The set must not
    // be empty.
    template <class Set> typename Set::value_type Nth(const Set& set) {
        auto it = set.begin();
        std::advance(it, Uniform(0, static_cast<int>(set.size()) - 1));
        return *it;
    }

    void AddManual() {
        bool everySystemChosen = true;
        // Every system gets its start category even after one has drawn none, and these choices
        // stay in the document when no session is added in the end.
        for (size_t s = 0; s < Doc().CatSystems.size(); ++s) {
            Doc().CatSystems[s]->StartCategory = PickStart(s);
            everySystemChosen = everySystemChosen && Doc().CatSystems[s]->StartCategory;
        }
        // Within five weeks around now, up to two days long: across days, weeks and months.
        const TDateTime start = Now() + Uniform(-35 * 24, 2 * 24) / 24.0 + Uniform(0, 59) / 1440.0;
        const TDateTime stop = start + Uniform(0, 48 * 60) / 1440.0;
        // As in the program, a session is added only once every system has a category chosen.
        if (everySystemChosen)
            Doc().AddManualSession(start, stop);
    }

    // Members are built in this order and destroyed in reverse, so the clock is frozen before the
    // project exists and stays frozen until the project is gone.
    std::mt19937 Random;
    FrozenClock Clock;
    Project Edit;
};

// Six seeds under eight filters make 48 sequences of 60 steps. Running counts and derived lists
// are checked after each step, the totals at steps 4, 9 and so on up to 59, twelve times per
// sequence.
TEST(KeptTotals, EqualAFullRecalculationAfterEveryRandomEdit) {
    const std::vector<FilterCase> filters = {
        {"no filter", 0, {}},  {"today, one client branch", 2, {"A"}},
        {"yesterday", 3, {}},  {"this week across the month, one user", 4, {"", "", "Ann"}},
        {"last week", 5, {}},  {"this month, two systems", 6, {"A/B", "Dev"}},
        {"last month", 7, {}}, {"custom range", 1, {"G"}},
    };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        for (const FilterCase& filter : filters) {
            RandomEdits edits(seed, filter);
            std::string edit;
            // A step moves the clock by 0 to 5 hours, 2.5 on average, so 60 steps cover about 150
            // hours. Starting on a Friday evening, a sequence usually runs into the following
            // week.
            for (int step = 0; step < 60; ++step) {
                // The edits since the last comparison, for the failure message.
                edit += edits.Step() + "; ";
                // The timer's update after any edit counts, for every task, the running sessions
                // it covers, whatever changed among the tasks since the last update. (A task edit
                // itself leaves the counts to that update.)
                edits.Doc().UpdateRunningSession();
                ASSERT_EQ(RunningCountsOff(edits.Doc()), "")
                    << "seed " << seed << ", " << filter.Label << ", step " << step << " (" << edit
                    << ")";
                // Must be read before the recalculation below, which replaces the kept values.
                const Totals kept = Read(edits.Doc());

                // No derived list may keep a session the document no longer holds.
                const auto& sessions = edits.Doc().Sessions;
                for (UsedResource* row : edits.Doc().UsedResources) {
                    // The list holds rows of several types; rows that are no sessions are passed
                    // over.
                    if (auto* session = dynamic_cast<Period*>(row)) {
                        ASSERT_NE(std::find(sessions.begin(), sessions.end(), session),
                                  sessions.end())
                            << "seed " << seed << ", " << filter.Label << ", step " << step << " ("
                            << edit << "): a time-spending row outlived its session";
                        ASSERT_EQ(std::count(edits.Doc().UsedResources.begin(),
                                             edits.Doc().UsedResources.end(), row),
                                  1)
                            << "seed " << seed << ", " << filter.Label << ", step " << step << " ("
                            << edit << "): a session is more than one time-spending row";
                    }
                }
                if (Period* running = edits.Doc().GetRunningSession()) {
                    ASSERT_TRUE(edits.Doc().RunningSessions.count(running))
                        << "seed " << seed << ", " << filter.Label << ", step " << step << " ("
                        << edit << "): the running session is not among the running sessions";
                }

                // Comparing now and then lets the kept state run on over several edits, as it
                // does between recalculations in the program.
                if (step % 5 != 4)
                    continue;
                // The recalculation also replaces the kept state, so the next five edits start
                // from full totals and a difference found later must come from those edits, the
                // only ones the message then names.
                edits.Doc().fullCalc();
                const std::string difference = Compare(kept, Read(edits.Doc()));
                ASSERT_EQ(difference, "") << "seed " << seed << ", " << filter.Label << ", step "
                                          << step << " (" << edit << ")";
                edit.clear();
            }
        }
    }
}

} // namespace
