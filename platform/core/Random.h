#pragma once
// The process-wide pseudo-random generator. Short and long draws share one state, so a run
// seeded with the same value draws the same sequence on every machine. Thread-safe.
#include <cstdint>

void SeedRandom(uint32_t seed);
// Seeds from a high-resolution clock mixed with the process id, so that two copies started in
// the same second draw differently.
void SeedRandomFromClock();
// 0..32767.
int RandomShort();
// 0..2147483647.
int RandomLong();
