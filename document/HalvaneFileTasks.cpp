// The task list of the document: the order of VisibleTasks and the task edits with the journal
// action each one writes.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/TaskOrder.h"
#include "document/VorMem.h"
#include "document/YesNoQuestion.h"
#include "platform/core/Exception.h"
#include "platform/core/Text.h"
#include "services/core/Languages.h"

#include <algorithm>
#include <memory>

void HalvaneFile::SortTasks() {
    // Tasks that compare equal keep their relative order, because the sort is stable.
    if (VisibleTasks.empty())
        return;
    std::stable_sort(VisibleTasks.begin(), VisibleTasks.end(),
                     TaskOrder(TaskSortColumn, TaskSortDescending, this));
}

// Moves one task whose sort key or filter result may have changed; the rest of VisibleTasks must
// already be in order. With A, B, C, D and index 1, where B now belongs between C and D, the erase
// leaves A, C, D, the search stops at C, and B goes in at 2: A, C, B, D.
void HalvaneFile::ResortTask(int index) {
    if (index < 0 || index >= static_cast<int>(VisibleTasks.size()))
        return;
    TaskFilingChanged();
    const TaskOrder before(TaskSortColumn, TaskSortDescending, this);
    Plan* task = VisibleTasks[index];
    VisibleTasks.erase(VisibleTasks.begin() + index);
    // The task is already out of the list, so returning here is what hides it.
    if (!TaskPassesFilter(task))
        return;
    const int count = static_cast<int>(VisibleTasks.size());
    int place = index;
    // Either direction ends in front of the tasks that compare equal to this one.
    if (place < count && before(VisibleTasks[place], task)) {
        // The task that followed now comes before it: move forward past every task that does.
        while (place + 1 < count && before(VisibleTasks[place + 1], task))
            ++place;
        VisibleTasks.insert(VisibleTasks.begin() + place + 1, task);
        return;
    }
    // Otherwise backward, in front of every task that does not come before it.
    while (place > 0 && !before(VisibleTasks[place - 1], task))
        --place;
    VisibleTasks.insert(VisibleTasks.begin() + place, task);
}

// Takes ownership of the task, even when it throws.
void HalvaneFile::AddTask(Plan* task) {
    try {
        // Checked before anything is stored, so a refused task reaches neither Tasks nor the
        // journal.
        CheckCategoryRefs(*task);
    } catch (const Exception&) {
        std::unique_ptr<Plan> refused(task); // ours since the call
        throw;
    }
    // Sessions may already be running when the task arrives, so the count starts from them instead
    // of zero.
    task->RunningCount = static_cast<int32_t>(
        std::count_if(RunningSessions.begin(), RunningSessions.end(),
                      [task](const Period* session) { return task->Covers(*session); }));
    Tasks.push_back(task);
    task->WriteRecord(Pending);
    if (!TaskPassesFilter(task))
        return;
    VisibleTasks.push_back(task);
    TaskFilingChanged();
    // From the last index nothing follows the task, so only the backward search runs.
    ResortTask(static_cast<int>(VisibleTasks.size()) - 1);
    for (Category* category : task->Categories)
        if (category)
            category->AddTask(task);
    Views.NotifyViews();
}

void HalvaneFile::SetTaskState(Plan* task, int32_t state) {
    // Undo of a PLAN_EDIT record pops one snapshot for each REFGID in it, so every edit pushes
    // exactly one, before it changes the task.
    PlanStates.push_back(task->Snapshot());
    // The categories are told while task->State still holds the old state, so both old and new can
    // be read.
    for (Category* category : task->Categories)
        if (category)
            category->TaskStateChanged(task, state);
    task->State = state;
    VorMem record(PLAN_EDIT);
    record.AddInt(task->Gid, REFGID);
    record.AddInt(state, PLAN_STATE);
    // Reopening keeps the old finish time and records none.
    if (state == PlanDone) {
        task->Finish = Now();
        record.AddDateTime(task->Finish, PLAN_STOP);
    }
    AppendRecord(record);
}

// Toggles between done and to do; false means the user declined and nothing was changed.
bool HalvaneFile::SetTaskCompleted(Plan* task) {
    const AnsiString question =
        AppLanguages.Text(task->IsDone() ? "task.SetUncompleted" : "task.SetCompleted");
    if (!AskYesNo(Format(question, {task->CategoriesText()}), AppLanguages.Text("task.Task"),
                  QuestionIcon::Question))
        return false;
    SetTaskState(task, task->IsDone() ? PlanToDo : PlanDone);
    // A task that is not in the visible list has no place to correct.
    auto found = std::find(VisibleTasks.begin(), VisibleTasks.end(), task);
    if (found != VisibleTasks.end())
        ResortTask(static_cast<int>(found - VisibleTasks.begin()));
    Views.NotifyViews();
    return true;
}

void HalvaneFile::SetTaskPriority(Plan* task, int32_t priority) {
    PlanStates.push_back(task->Snapshot());
    task->Priority = priority;
    VorMem record(PLAN_EDIT);
    record.AddInt(task->Gid, REFGID);
    record.AddInt(priority, PLAN_PRIOR);
    AppendRecord(record);
}

void HalvaneFile::ReplaceTaskCategory(Plan* task, CatSys* system, Category* category) {
    // Comes before the snapshot, so an exception here leaves no snapshot without its record.
    CheckCategoryChoice(system, category);
    PlanStates.push_back(task->Snapshot());
    task->ReplaceCategory(system, category);
    VorMem record(PLAN_EDIT);
    record.AddInt(task->Gid, REFGID);
    record.AddInt(system->Gid, SRCREFGID);
    record.AddInt(category->Gid, DSTREFGID);
    Pending.AddRecord(record);
    Views.NotifyViews();
}

// No snapshot is needed: undo looks the task up by its id and clears the deleted mark, so the
// object has to outlive this call.
void HalvaneFile::DeleteTask(Plan* task) {
    VorMem record(DELVOR);
    record.AddInt(task->Gid, REFGID);
    Pending.AddRecord(record);
    task->MarkDeleted();
    MarkDeleted(task);
    Views.NotifyViews();
}

void HalvaneFile::SetHideCompletedTasks(bool hide) {
    if (hide == HideCompletedTasks)
        return;
    HideCompletedTasks = hide;
    BuildTaskList();
    Views.NotifyViews();
}
