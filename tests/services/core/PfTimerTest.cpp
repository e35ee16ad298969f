/*
 * Checks that a timer sums its start-stop pairs and logs one line with the total when it is
 * destroyed. A scripted counter makes the sums exact, while a second test uses the real clock with
 * wide limits.
 */
#include "services/core/PfTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

namespace {

struct CollectingLogger : Logger {
    void Log(const AnsiString& text) override { Lines.push_back(text); }
    std::vector<AnsiString> Lines;
};

// A timer on a scripted counter (nanosecond ticks).
class ScriptedTimer : public PfTimer {
public:
    ScriptedTimer(Logger* logger, std::initializer_list<int64_t> counts)
        : PfTimer("loadPPE", logger), Counts(counts) {}

protected:
    // Each read takes the next scripted count, and at() throws if the timer reads more often than
    // the script allows.
    int64_t ReadCounter() const override { return Counts.at(Next++); }

private:
    std::vector<int64_t> Counts;
    mutable size_t Next = 0;
};

} // namespace

TEST(PfTimer, AddsUpEveryStartStopPairAndReportsOnDestruction) {
    CollectingLogger logger;
    {
        // 1.5 ms, then 5 s that starts just below a 32-bit boundary of the counter.
        ScriptedTimer timer(&logger, {1000000, 2500000, 0xFFFFFF00LL, 0xFFFFFF00LL + 5000000000LL});
        timer.Start();
        timer.Stop();
        timer.Start();
        timer.Stop();
        // The pairs give 1500000 and 5000000000 ticks, so 1.5 ms + 5000 ms. The counter must be
        // kept in 64 bits, as the second pair runs past 0xFFFFFFFF.
        EXPECT_DOUBLE_EQ(timer.TotalMilliseconds(), 5001.5);
        EXPECT_DOUBLE_EQ(timer.TotalSeconds(), 5.0015);
        EXPECT_TRUE(logger.Lines.empty());
    }
    ASSERT_EQ(logger.Lines.size(), 1u);
    EXPECT_EQ(logger.Lines[0], "time spend in loadPPE was 5001.5 ms.");
}

TEST(PfTimer, MeasuresRealTimeAndStaysQuietWithoutALogger) {
    CollectingLogger logger;
    {
        PfTimer timer("fullCalc for PPE", &logger);
        timer.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        timer.Stop();
        // The limits are loose because a sleep may run long on a busy machine.
        EXPECT_GE(timer.TotalMilliseconds(), 19.0);
        EXPECT_LT(timer.TotalMilliseconds(), 5000.0);
        PfTimer silent("createGid", nullptr);
        silent.Start();
        silent.Stop();
    }
    // One line only: the timer without a logger was measured and destroyed in the same block.
    ASSERT_EQ(logger.Lines.size(), 1u);
    EXPECT_EQ(logger.Lines[0].rfind("time spend in fullCalc for PPE was ", 0), 0u);
    EXPECT_EQ(logger.Lines[0].substr(logger.Lines[0].size() - 4), " ms.");

    PfTimer discarded("startup loading", &AppLogger); // the program's sink accepts and drops it
}
