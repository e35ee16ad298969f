/*
 * Counts the tasks that cover a session by testing a short list of likely ones instead of all of
 * them. Rebuild files each regular task under its category in every system. CountCovering then
 * picks the system with the fewest candidates on the session's category path and puts only those,
 * plus the irregular tasks, through the full Covers test. The tables hold plain task pointers, so
 * a changed task list needs a Rebuild before the next count.
 */
#include "document/TaskCoverIndex.h"

#include "document/Category.h"
#include "document/Period.h"

void TaskCoverIndex::Rebuild(const PlanList& visible, size_t systems) {
    BySystem.assign(systems, Table());
    Irregular.clear();
    Counted.clear();
    for (Plan* task : visible) {
        if (task->Categories.size() != systems) {
            Irregular.push_back(task);
            continue;
        }
        for (size_t i = 0; i < systems; ++i)
            BySystem[i][task->Categories[i]].push_back(task);
    }
    Indexed = visible.size();
    Stale = false;
}

void TaskCoverIndex::ResetCounts() {
    for (Plan* task : Counted)
        task->RunningCount = 0;
    Counted.clear();
}

template <class Visit>
void TaskCoverIndex::ForEachListAlong(const Table& table, const Category* category, Visit visit) {
    // A missing reference is covered only by a task that misses it too: the walk then looks up
    // the missing category alone.
    const Category* at = category;
    do {
        if (auto found = table.find(at); found != table.end())
            visit(found->second);
        at = at ? at->Parent : nullptr;
    } while (at);
}

size_t TaskCoverIndex::CandidatesAlong(const Table& table, const Category* category) {
    size_t count = 0;
    ForEachListAlong(table, category,
                     [&count](const std::vector<Plan*>& tasks) { count += tasks.size(); });
    return count;
}

void TaskCoverIndex::CountCovering(const Period& session) {
    // Only the first hit lists the task: one that covers three sessions ends with a count of 3 but
    // stands in Counted once, where ResetCounts finds it.
    auto count = [this, &session](Plan* task) {
        if (task->Covers(session) && task->RunningCount++ == 0)
            Counted.push_back(task);
    };
    for (Plan* task : Irregular)
        count(task);
    // A session with fewer references than there are systems is covered by no regular task.
    if (BySystem.empty() || session.Categories.size() < BySystem.size())
        return;
    size_t fewest = 0;
    size_t fewestCount = static_cast<size_t>(-1);
    // Candidate counts of 40, 3 and 7 pick system 1. A count of 0 ends the search, since a
    // covering task must match in every system.
    for (size_t i = 0; i < BySystem.size() && fewestCount > 0; ++i) {
        const size_t candidates = CandidatesAlong(BySystem[i], session.Categories[i]);
        if (candidates < fewestCount) {
            fewest = i;
            fewestCount = candidates;
        }
    }
    // Walking the lists of one system only keeps a task from being counted once per system for the
    // same session.
    if (fewestCount > 0)
        ForEachListAlong(BySystem[fewest], session.Categories[fewest],
                         [&count](const std::vector<Plan*>& tasks) {
                             for (Plan* task : tasks)
                                 count(task);
                         });
}
