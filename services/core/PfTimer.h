#pragma once
// A named stopwatch on the high-resolution clock, wrapped around expensive operations. It may be
// started and stopped several times; the totals add up, and the destructor hands the line
// "time spend in <name> was <milliseconds> ms." to its logger.
#include "platform/core/AnsiString.h"
#include "services/core/Logger.h"

#include <cstdint>

class PfTimer {
public:
    // The logger is not owned and may be null (then nothing is reported).
    PfTimer(const AnsiString& name, Logger* logger);
    virtual ~PfTimer();
    PfTimer(const PfTimer&) = delete;
    PfTimer& operator=(const PfTimer&) = delete;

    void Start();
    void Stop();

    double TotalMilliseconds() const { return TotalMs; }
    double TotalSeconds() const { return TotalSec; }

protected:
    // The counter in ticks of Frequency per second; a test may replace it.
    virtual int64_t ReadCounter() const;

private:
    int64_t StartCount = 0;
    int64_t StopCount = 0;
    int64_t Frequency;
    double TotalMs = 0;
    double TotalSec = 0;
    AnsiString Name;
    Logger* Log;
};
