#include "services/core/PfTimer.h"

#include "platform/core/FormatSettings.h"

#include <chrono>

namespace {

using CounterClock = std::chrono::steady_clock;

constexpr int64_t CounterFrequency =
    CounterClock::period::den / CounterClock::period::num; // ticks per second

} // namespace

PfTimer::PfTimer(const AnsiString& name, Logger* logger)
    : Frequency(CounterFrequency), Name(name), Log(logger) {}

PfTimer::~PfTimer() {
    if (Log)
        Log->Log("time spend in " + Name + " was " + FloatToStr(TotalMs) + " ms.");
}

int64_t PfTimer::ReadCounter() const {
    return CounterClock::now().time_since_epoch().count();
}

void PfTimer::Start() {
    StartCount = ReadCounter();
}

void PfTimer::Stop() {
    StopCount = ReadCounter();
    if (Frequency == 0)
        return;
    // The whole 64-bit difference: the counter runs at a nanosecond rate, and 32 bits of it would
    // wrap after about four seconds.
    double ticks = static_cast<double>(StopCount - StartCount);
    TotalMs += ticks * 1000.0 / static_cast<double>(Frequency);
    TotalSec += ticks / static_cast<double>(Frequency);
}
