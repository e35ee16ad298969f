#include "document/TaskOrder.h"

#include "document/CategoryPaths.h"
#include "document/HalvaneFile.h"
#include "document/Plan.h"

namespace {

// A due date of 0 means none; a task without one never comes first.
bool DueBefore(const Plan* a, const Plan* b) {
    if (a->Due == b->Due || a->Due == 0)
        return false;
    return b->Due == 0 || a->Due < b->Due;
}

bool CombinedBefore(const Plan* a, const Plan* b) {
    if (a->State != b->State)
        return a->State < b->State;
    if (a->Priority != b->Priority)
        return a->Priority < b->Priority;
    if (a->Due != b->Due)
        return DueBefore(a, b);
    return a->AddTime > b->AddTime;
}

Category* CategoryAt(const Plan* task, size_t system) {
    return system < task->Categories.size() ? task->Categories[system] : nullptr;
}

// A task without a category in the system (a reference a damaged file left empty) comes before
// every task that has one.
bool PathBefore(const Plan* a, const Plan* b, size_t system) {
    Category* x = CategoryAt(a, system);
    Category* y = CategoryAt(b, system);
    if (!x || !y)
        return !x && y;
    return CompareCategoryPaths(x, y);
}

} // namespace

bool TaskOrder::Compare(const Plan* a, const Plan* b) const {
    switch (Column) {
    case -1:
        return CombinedBefore(a, b);
    case 0:
        return a->State < b->State;
    case 1:
        return a->Priority < b->Priority;
    case 2:
        // std::string compares bytes as unsigned characters, and a prefix first.
        return a->ExtraText < b->ExtraText;
    case 3:
        return DueBefore(a, b);
    default:
        break;
    }
    if (Column < 4 || !Document)
        return false;
    const size_t system = static_cast<size_t>(Column) - 4;
    if (system >= Document->CatSystems.size())
        return false;
    return PathBefore(a, b, system);
}
