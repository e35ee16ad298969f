// Derived state of the document: the per-category sums and counts, the filtered sessions, the
// running sessions and their live sums, and the visible tasks. A full recalculation rebuilds it
// all; the count/uncount pair keeps it right while single sessions change.
#include "document/CatSys.h"
#include "document/Category.h"
#include "document/HalvaneFile.h"
#include "document/SlotPool.h"
#include "services/core/DateHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Brings the filtered sessions into PeriodStartLess order. They come in the order they were
// made, which for most projects is nearly the order of their starts, but a million of them sorted
// by comparisons alone would take a large part of an open. So they are first dealt into buckets
// of equal spans of start time (about eight sessions to a bucket), in one pass and by the bucket
// of the start, which grows with the start; only each bucket is then sorted.
//
// The span of the starts comes from the pass that lists the sessions, so that the sort needs no
// pass of its own for it: a million sessions fit in no cache, and every pass reads them from
// memory again.
struct StartSpan {
    double Lo = std::numeric_limits<double>::infinity();
    double Hi = -std::numeric_limits<double>::infinity();
    void Add(double start) {
        if (std::isfinite(start)) {
            Lo = std::min(Lo, start);
            Hi = std::max(Hi, start);
        }
    }
};

template <class List> void SortByStart(List& sessions, const StartSpan& span) {
    const size_t n = sessions.size();
    const double lo = span.Lo;
    const double hi = span.Hi;
    const size_t buckets = n / 8 + 1;
    double scale = 0;
    if (hi > lo && std::isfinite(hi - lo))
        scale = static_cast<double>(buckets - 1) / (hi - lo);
    if (!std::isfinite(scale))
        scale = 0;
    // Starts that are not numbers sort first: into the first bucket, as do the lowest starts.
    auto bucketOf = [&](const Period* session) -> size_t {
        const double start = session->Start;
        if (std::isnan(start) || !(start > lo))
            return 0;
        if (!(start < hi))
            return buckets - 1;
        return std::min(static_cast<size_t>((start - lo) * scale), buckets - 1);
    };

    BulkArray<uint32_t> ends(buckets + 1);
    std::fill(ends.begin(), ends.end(), 0u);
    for (const Period* session : sessions)
        ++ends[bucketOf(session) + 1];
    for (size_t b = 1; b <= buckets; ++b)
        ends[b] += ends[b - 1];
    // ends[b] is where bucket b starts; dealing moves it to where the bucket ends.
    BulkArray<Period*> dealt(n);
    for (Period* session : sessions)
        dealt[ends[bucketOf(session)]++] = session;

    size_t begin = 0;
    for (size_t b = 0; b < buckets; ++b) {
        const size_t end = ends[b];
        if (end - begin > 1)
            std::sort(dealt.begin() + begin, dealt.begin() + end, PeriodStartLess);
        begin = end;
    }
    sessions.clear();
    for (Period* session : dealt)
        sessions.push_back(session);
}

} // namespace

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
    // Sessions mostly come in the order they were recorded: they are sorted only when they did
    // not, which this pass finds out on its way.
    bool sorted = true;
    const Period* previous = nullptr;
    StartSpan span;
    const bool anyRunning = !RunningSessions.empty();
    for (Period* session : Sessions) {
        if (!PassesFilterAt(session, now))
            continue;
        FilteredSessions.push_back(session);
        if (previous && sorted && PeriodStartLess(session, previous))
            sorted = false;
        previous = session;
        span.Add(session->Start);
        if (!session->Stopped || (anyRunning && RunningSessions.count(session)))
            continue;
        const TDateTime length = FinishedLength(session);
        for (Category* category : session->Categories)
            category->AddFinishedTime(length);
    }
    if (!sorted)
        SortByStart(FilteredSessions, span);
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
