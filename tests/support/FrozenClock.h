#pragma once
// Freezes the program clock for the life of the object: Now() and Date() answer the set value.
// The clock state found at construction (live or frozen elsewhere) comes back at destruction,
// so frozen clocks may nest.
#include "platform/core/DateTime.h"

class FrozenClock {
public:
    explicit FrozenClock(TDateTime at);
    FrozenClock(int year, int month, int day, int hour = 0, int min = 0, int sec = 0);
    ~FrozenClock();
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;

    void Set(TDateTime at);
    // Moves the clock forward by `span` days (a fraction for hours: 1.0 / 24).
    void Advance(TDateTime span);
    TDateTime At() const { return Current; }

private:
    TDateTime Current;
    bool WasFrozen;
    TDateTime Previous;
};
