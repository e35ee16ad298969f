// Derived state of the document: the per-category sums and counts, the filtered sessions, the
// running sessions and their live sums, and the visible tasks. A full recalculation rebuilds it
// all; the count/uncount pair keeps it right while single sessions change.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "services/core/DateHelpers.h"

#include <algorithm>

TDateTime HalvaneFile::FinishedLength(const Period* session) const {
    if (SessionFirstDay == -1 || SessionLastDay == -1)
        return session->StopTime - session->Start;
    return OverlapSpan(SessionFirstDay, static_cast<TDateTime>(SessionLastDay) + 1, session->Start,
                       session->StopTime);
}

void HalvaneFile::fullCalc() {
    const TDateTime now = Now();
    for (CatSys* system : CatSystems)
        if (system->GetRoot())
            system->GetRoot()->ClearTotals();
    FilteredSessions.clear();
    for (Period* session : Sessions) {
        if (!PassesFilterAt(session, now))
            continue;
        FilteredSessions.push_back(session);
        if (!session->Stopped || RunningSessions.count(session))
            continue;
        const TDateTime length = FinishedLength(session);
        for (Category* category : session->Categories)
            category->AddFinishedTime(length);
    }
    // Sessions mostly come in the order they were recorded: sort only when they did not.
    if (!std::is_sorted(FilteredSessions.begin(), FilteredSessions.end(), PeriodStartLess))
        FilteredSessions.StableSort(PeriodStartLess);
    CalcTimeSpendingsAt(now);
    BuildTaskList();
    UpdateRunningSessionAt(now);
}

void HalvaneFile::CountSession(Period* session) {
    const TDateTime now = Now();
    const bool passes = PassesFilterAt(session, now);
    if (passes) {
        // Rows are kept only while a view shows them; otherwise they would hold sessions that
        // a later undo or purge frees.
        if (TimeSpendingsWanted && InSelection(session))
            UsedResources.push_front(session);
        FilteredSessions.InsertSorted(session, PeriodStartLess);
        if (session->Stopped) {
            const TDateTime length = FinishedLength(session);
            for (Category* category : session->Categories)
                category->AddFinishedTime(length);
        }
    }
    if (!session->Stopped) {
        AddRunningSession(session);
        UpdateRunningSessionAt(now);
    }
}

void HalvaneFile::UncountSession(Period* session) {
    const TDateTime now = Now();
    EditedWasRunning = session == RunningSession;
    // The lists lose the session whatever the tests say now: a start category or a day range
    // changed without a recalculation must not leave a pointer to a session about to go.
    UsedResources.Remove(session);
    FilteredSessions.Remove(session);
    if (session->Stopped && PassesFilterAt(session, now)) {
        const TDateTime length = FinishedLength(session);
        for (Category* category : session->Categories)
            category->SubtractFinishedTime(length);
    }
    if (!session->Stopped) {
        RemoveRunningSession(session);
        UpdateRunningSessionAt(now);
    }
}

void HalvaneFile::AddRunningSession(Period* session) {
    RunningSessions.insert(session);
}

void HalvaneFile::UpdateRunningSession() {
    UpdateRunningSessionAt(Now());
}

void HalvaneFile::UpdateRunningSessionAt(TDateTime now) {
    for (CatSys* system : CatSystems)
        if (system->GetRoot())
            system->GetRoot()->ClearRunningTimes();
    // Only the tasks counted last time can hold a count, unless the task list changed since.
    if (CoveringTasks.IsStale(VisibleTasks)) {
        for (Plan* task : VisibleTasks)
            task->RunningCount = 0;
        CoveringTasks.Rebuild(VisibleTasks, CatSystems.size());
    } else {
        CoveringTasks.ResetCounts();
    }
    for (Period* session : RunningSessions) {
        if (PassesFilterAt(session, now)) {
            const TDateTime length = now - session->Start;
            for (Category* category : session->Categories)
                if (category)
                    category->AddRunningTime(length);
        }
        CoveringTasks.CountCovering(*session);
    }
}

void HalvaneFile::BuildTaskList() {
    TaskFilingChanged();
    VisibleTasks.clear();
    for (Plan* task : Tasks) {
        if (!TaskPassesFilter(task))
            continue;
        VisibleTasks.push_back(task);
        for (Category* category : task->Categories)
            if (category)
                category->AddTask(task);
    }
    SortTasks();
}

TDateTime HalvaneFile::SessionTimeSum(const Plan* task) const {
    const TDateTime now = Now();
    TDateTime sum = 0;
    for (const Period* session : Sessions)
        if (PassesFilterAt(session, now) && task->Covers(*session))
            sum += (session->Stopped ? session->StopTime : now) - session->Start;
    return sum;
}
