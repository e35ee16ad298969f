/*
 * Holds the program clock at a chosen time and restores the earlier state at the end.
 */
#include "tests/support/FrozenClock.h"

// The earlier state is read in the initialisers because the body overwrites it; Previous needs
// WasFrozen, which is declared before it.
FrozenClock::FrozenClock(TDateTime at)
    : Current(at), WasFrozen(ClockFrozen()), Previous(WasFrozen ? Now() : 0) {
    FreezeClock(at);
}

FrozenClock::FrozenClock(int year, int month, int day, int hour, int min, int sec)
    : FrozenClock(EncodeDate(year, month, day) + EncodeTime(hour, min, sec, 0)) {}

FrozenClock::~FrozenClock() {
    if (WasFrozen)
        FreezeClock(Previous);
    else
        UnfreezeClock();
}

void FrozenClock::Set(TDateTime at) {
    Current = at;
    FreezeClock(at);
}

void FrozenClock::Advance(TDateTime span) {
    Set(Current + span);
}
