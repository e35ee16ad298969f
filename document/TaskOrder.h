#pragma once
// The order of the task list: one column, ascending or descending. Columns: -1 combined (state,
// priority, due date, newest first), 0 state, 1 priority, 2 extra text, 3 due date, 4 and up the
// category path in system column - 4; any other column keeps every pair as it is.
#include <cstdint>

class HalvaneFile;
class Plan;

class TaskOrder {
public:
    TaskOrder(int32_t column, bool descending, const HalvaneFile* document)
        : Column(column), Descending(descending), Document(document) {}

    // True when a comes before b. Descending swaps the tasks, so equal tasks stay equal and
    // the order is a strict weak order in both directions.
    bool operator()(const Plan* a, const Plan* b) const {
        return Descending ? Compare(b, a) : Compare(a, b);
    }
    // True when a comes before b in ascending order; false for tasks the column finds equal.
    bool Compare(const Plan* a, const Plan* b) const;

    int32_t Column;
    bool Descending;
    const HalvaneFile* Document;
};
