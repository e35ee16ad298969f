#include "platform/core/Random.h"

#include <chrono>
#include <mutex>
#include <unistd.h>

namespace {

// A 64-bit linear congruential state whose high bits make the draws; the low bits of such a
// generator are weak, so each draw takes bits from the top.
constexpr uint64_t Multiplier = 6364136223846793005ULL;
constexpr uint64_t Increment = 1442695040888963407ULL;

std::mutex StateLock;
uint64_t State = 1;

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

uint32_t NextBits() {
    std::lock_guard<std::mutex> lock(StateLock);
    State = State * Multiplier + Increment;
    return static_cast<uint32_t>(State >> 32);
}

} // namespace

void SeedRandom(uint32_t seed) {
    std::lock_guard<std::mutex> lock(StateLock);
    State = seed;
}

void SeedRandomFromClock() {
    const auto ticks =
        static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const auto pid = static_cast<uint64_t>(getpid());
    SeedRandom(static_cast<uint32_t>(Mix(ticks ^ Mix(pid))));
}

int RandomShort() {
    return static_cast<int>(NextBits() >> 17);
}

int RandomLong() {
    return static_cast<int>(NextBits() >> 1);
}
