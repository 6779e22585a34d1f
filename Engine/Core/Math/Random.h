#pragma once
// The engine's one pseudo-random generator: a 32-bit linear congruential
// state, 1 until seeded. Sequences are repeatable from a seed.
#include <cstdint>

void SeedRandom(int32_t seed);
// The magnitude of the next state, in [0, 2^31 - 1].
int32_t Random();
// In [min, max]; still advances the state when min == max.
int32_t RandomInt(int32_t min, int32_t max);
// In [min, max).
float RandomFloat(float min, float max);
