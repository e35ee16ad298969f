#pragma once
// A session of recorded time: it starts, and it runs (its stop is now) until it is stopped.
#include "document/Booked.h"
#include "document/SlotPool.h"
#include "document/UsedResource.h"
#include "platform/core/DateTime.h"

#include <cmath>
#include <functional>

class Block;

// Undo snapshot of a session, taken before every change that writes an EDIT_PERIOD.
struct PeriodState : BookedState {
    bool Stopped = false;
    TDateTime Start = 0;
    TDateTime StopTime = 0;
};

class Period : public Booked, public UsedResource {
public:
    // Running, with start and stop 0.
    explicit Period(HalvaneFile* document) : Booked(document) {}
    Period(HalvaneFile* document, RecordedGidFollows recorded) : Booked(document, recorded) {}

    // A large project holds a million sessions: they share the pools' blocks instead of taking
    // a heap chunk each. Each session still goes back on its own when it is freed.
    static void* operator new(size_t bytes) { return TakePooled(bytes); }
    static void operator delete(void* memory, size_t bytes) noexcept { GivePooled(memory, bytes); }

    // Sets the stop time and marks the session stopped; no record.
    void Stop(TDateTime stop);
    // The stop time, or now while the session runs.
    TDateTime GetStopTime() const;
    TDateTime Length() const { return GetStopTime() - Start; }
    AnsiString LengthText() const;

    // The edit dialog's change of a running session's start: a snapshot, the totals kept and an
    // EDIT_PERIOD record. Nothing happens for the same start to the second.
    void SetStart(TDateTime start);
    // The edit dialog's change that leaves the session stopped. Nothing happens for a running
    // session given its own start and now (to the second); a stopped session always records.
    void SetStop(TDateTime start, TDateTime stop);

    // ADD_PERIOD: id, start, stop when stopped, one category per system.
    void WriteRecord(VorMem& store) const override;
    // Flags the session and takes it out of the document's lists; it stays alive for undo.
    void MarkDeleted() override;
    // Clears the flag and appends the session to the document's sessions.
    void UnmarkDeleted() override;

    PeriodState Snapshot() const;
    void RestoreState(const PeriodState& state);

    // One <session> line of the XML exchange file.
    void WriteXml(Block& block) const;
    // "<date> <time> - [<date> ]<time>": the stop's date only when it lies on another day.
    // `drawn` isolates each date and time, so that a right-to-left locale's reads as the locale
    // writes it beside the others (see DateText); files take the plain text.
    AnsiString TimeSpanText(bool drawn = false) const;
    // The same for a list of one day: the start's date only when the start is not on `day`.
    AnsiString TimeSpanTextOnDay(TDateTime day, bool drawn = false) const;

    // The session's place in the document's sessions (PlacedList). First, so that it fills the
    // room the row base leaves at its end.
    uint32_t SessionPlace = 0;
    TDateTime StopTime = 0;
    bool Stopped = false;
    // The session's place in the document's filtered sessions (PlacedList).
    uint32_t FilteredPlace = 0;
    TDateTime Start = 0;
};

// The one order of sessions in lists: earlier start first, equal starts by object id, so the
// order is the same on every refill and every run. The document's filtered sessions keep it;
// lists that show the latest session on top read them from the end, or sort with
// PeriodStartGreater, which is exactly the reverse.
// Function objects rather than functions, so that a sort passed one inlines the comparison: a
// full recalculation sorts a million sessions with it.
struct PeriodStartOrder {
    bool operator()(const Period* a, const Period* b) const {
        // A start that is not a number (a damaged file can hold one) compares false with every
        // other, which would break std::sort; such sessions come first instead (last when read
        // from the end).
        const bool aNumber = !std::isnan(a->Start);
        const bool bNumber = !std::isnan(b->Start);
        if (aNumber != bNumber)
            return bNumber;
        if (aNumber && a->Start != b->Start)
            return a->Start < b->Start;
        // Equal starts by object id, which stays the same across edits, refills and runs.
        if (a->Gid != b->Gid)
            return a->Gid < b->Gid;
        return std::less<const Period*>()(a, b);
    }
};
struct PeriodStartReverseOrder {
    bool operator()(const Period* a, const Period* b) const { return PeriodStartOrder()(b, a); }
};
inline constexpr PeriodStartOrder PeriodStartLess;
inline constexpr PeriodStartReverseOrder PeriodStartGreater;
