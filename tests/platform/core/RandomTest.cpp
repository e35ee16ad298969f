/*
 * Checks that RandomShort and RandomLong repeat exactly for a given seed, stay within their ranges
 * and reach close to both ends. Both draw on the state set by SeedRandom, so the order of calls is
 * part of the result.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Mixes the two kinds, with RandomLong at positions 0, 3, 6 and so on, so a comparison also covers
// how they follow each other.
std::vector<int> Draws(int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(i % 3 == 0 ? RandomLong() : RandomShort());
    return draws;
}

} // namespace

TEST(Random, SameSeedGivesTheSameMixedSequence) {
    SeedRandom(9528574);
    const std::vector<int> first = Draws(50);
    SeedRandom(9528574);
    EXPECT_EQ(Draws(50), first);
    SeedRandom(9528575);
    EXPECT_NE(Draws(50), first);
}

TEST(Random, SequenceIsFixedAcrossMachines) {
    // Generated example projects depend on these values staying the same.
    SeedRandom(9528574);
    EXPECT_EQ(RandomShort(), 815);
    EXPECT_EQ(RandomLong(), 975324390);
    EXPECT_EQ(RandomShort(), 32628);
}

TEST(Random, DrawsCoverTheirWholeRange) {
    SeedRandom(1);
    int shortMin = 1 << 30, shortMax = -1, longMin = 1 << 30, longMax = -1;
    std::set<int> lowBits;
    for (int i = 0; i < 200000; ++i) {
        const int s = RandomShort();
        const int l = RandomLong();
        shortMin = std::min(shortMin, s);
        shortMax = std::max(shortMax, s);
        longMin = std::min(longMin, l);
        longMax = std::max(longMax, l);
        lowBits.insert(s % 8);
    }
    EXPECT_GE(shortMin, 0);
    EXPECT_LE(shortMax, 32767);
    // About 61 of 200000 even draws should fall below 10, and about 98 long ones below 1 << 20, so
    // these limits leave ample room.
    EXPECT_LT(shortMin, 10);
    EXPECT_GT(shortMax, 32757);
    EXPECT_GE(longMin, 0);
    EXPECT_LT(longMin, 1 << 20);
    EXPECT_GT(longMax, 2147483647 - (1 << 20));
    EXPECT_EQ(lowBits.size(), 8u); // the callers take draws modulo small counts
}

TEST(Random, ClockSeedsDiffer) {
    SeedRandomFromClock();
    const std::vector<int> first = Draws(4);
    // The second seeding follows almost at once, so a seed from whole seconds would usually
    // repeat.
    SeedRandomFromClock();
    EXPECT_NE(Draws(4), first);
}
