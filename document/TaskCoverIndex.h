#pragma once
// The visible tasks by the category each is filed at, one table per category system. A task
// covers a session only when, in every system, it is filed at the session's category or at an
// ancestor of it: the tasks that may cover a session are those filed along that one path up the
// tree, in whichever system holds the fewest of them. Counting the tasks that cover the running
// sessions thus costs what the matching tasks cost, not what the whole task list costs.
//
// The document marks the index stale whenever the visible tasks or the categories of a task
// change; the next count rebuilds it from the list.
#include "document/Plan.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class Category;
class Period;

class TaskCoverIndex {
public:
    void MarkStale() { Stale = true; }
    // True when the index must be rebuilt before it describes `visible`.
    bool IsStale(const PlanList& visible) const { return Stale || visible.size() != Indexed; }
    // Indexes `visible` for a document of `systems` category systems. Forgets which tasks were
    // counted: the caller has reset the counts of every visible task.
    void Rebuild(const PlanList& visible, size_t systems);
    // Sets the running count of every task counted since the last reset or rebuild back to 0.
    // The other visible tasks hold 0 already.
    void ResetCounts();
    // Adds one to the running count of every indexed task that covers `session`.
    void CountCovering(const Period& session);

private:
    using Table = std::unordered_map<const Category*, std::vector<Plan*>>;

    // The lists of tasks filed along the path from `category` up to its root.
    template <class Visit>
    static void ForEachListAlong(const Table& table, const Category* category, Visit visit);
    static size_t CandidatesAlong(const Table& table, const Category* category);

    std::vector<Table> BySystem;
    // Tasks whose number of references is not the number of systems: always tested.
    std::vector<Plan*> Irregular;
    std::vector<Plan*> Counted;
    size_t Indexed = 0;
    bool Stale = true;
};
