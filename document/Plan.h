#pragma once
// A to-do task: state, priority, due date and free text, filed under one category per system.
#include "document/Booked.h"
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <cstdint>
#include <deque>

class Block;

// Task states.
constexpr int32_t PlanToDo = 0;
constexpr int32_t PlanDone = 1;

// Undo snapshot of a task, taken before every change that writes a PLAN_EDIT. The add time and
// the running count are not part of it.
struct PlanState : BookedState {
    TDateTime Due = 0;
    TDateTime Finish = 0;
    int32_t State = 0;
    int32_t Priority = 4;
    AnsiString ExtraText;
};

class Plan : public Booked {
public:
    // To do, priority 4, added now, no due date.
    explicit Plan(HalvaneFile* document) : Booked(document), AddTime(Now()) {}
    Plan(HalvaneFile* document, RecordedGidFollows recorded)
        : Booked(document, recorded), AddTime(Now()) {}

    // A snapshot, the text and a PLAN_EDIT record, also for an unchanged text.
    void SetExtraText(const AnsiString& text);
    // A snapshot, the due date (0 = none) and a PLAN_EDIT record, also for an unchanged date.
    void SetDueDate(TDateTime due);

    // ADD_PLAN: id, state, priority, add time, finish when done, text, due, one category per
    // system.
    void WriteRecord(VorMem& store) const override;
    // Also moves the task from the old category's open tasks to the new one's.
    void ReplaceCategory(CatSys* system, Category* category) override;
    // The extra text in front of the category names when there is one.
    AnsiString CategoriesText() const override;
    // Flags the task and takes it out of the document's lists; it stays alive for undo.
    void MarkDeleted() override;
    // Clears the flag and appends the task to the document's tasks.
    void UnmarkDeleted() override;

    PlanState Snapshot() const;
    // The categories' open-task sets are left to the recomputation that follows.
    void RestoreState(const PlanState& state);

    // One <task> line of the XML exchange file.
    void WriteXml(Block& block) const;

    bool IsDone() const { return State == PlanDone; }
    // The due date with its time unless that is midnight, drawn or for a file (DateTimeText);
    // "" without a due date, "?" for one outside the calendar, which only a damaged file holds.
    AnsiString DueDateText(bool drawn) const;
    // The length of the sessions that pass the document's filter and that this task covers.
    TDateTime TimeSpent() const;

    int32_t RunningCount = 0;
    TDateTime Due = 0;
    TDateTime AddTime;
    TDateTime Finish = 0;
    // PlanToDo or PlanDone.
    int32_t State = PlanToDo;
    int32_t Priority = 4;
    AnsiString ExtraText;
};

using PlanList = std::deque<Plan*>;
