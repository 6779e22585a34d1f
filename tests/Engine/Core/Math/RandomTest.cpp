#include <gtest/gtest.h>

#include <cstdint>

#include "Engine/Core/Math/Random.h"

namespace {

// The state wraps modulo 2^32; the result is its magnitude read as signed.
int32_t ReferenceNext(uint32_t& state)
{
    state = state * 2147001325u + 715136305u;
    int64_t v = int32_t(state);
    return int32_t(v < 0 ? -v : v);
}

TEST(Random, KnownSequences)
{
    SeedRandom(1);
    EXPECT_EQ(Random(), 1432829666);  // the state wraps to -1432829666
    EXPECT_EQ(Random(), 1410400247);
    EXPECT_EQ(Random(), 1369397724);

    for (int32_t seed : {0, 42, -7, 123456789, INT32_MIN, INT32_MAX}) {
        SeedRandom(seed);
        uint32_t state = uint32_t(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(Random(), ReferenceNext(state)) << seed << " step " << i;
    }
}

TEST(Random, MostNegativeStateStaysInRange)
{
    // The seed whose next state is -2^31: (0x80000000 - c) / a modulo 2^32.
    uint32_t inverse = 1;  // a^-1 modulo 2^32 by Newton's iteration
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 2147001325u * inverse;
    uint32_t seed = (0x80000000u - 715136305u) * inverse;

    SeedRandom(int32_t(seed));
    EXPECT_GE(Random(), 0);
    SeedRandom(int32_t(seed));
    int32_t v = RandomInt(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
    SeedRandom(int32_t(seed));
    float f = RandomFloat(2.0f, 3.0f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LT(f, 3.0f);
}

TEST(Random, RangesAndAdvance)
{
    SeedRandom(1);
    EXPECT_EQ(RandomInt(5, 5), 5);
    EXPECT_EQ(Random(), 1410400247);  // RandomInt advanced the state

    SeedRandom(1);
    EXPECT_EQ(RandomInt(10, 19), 10 + 1432829666 % 10);
    SeedRandom(1);
    EXPECT_FLOAT_EQ(RandomFloat(-1.0f, 1.0f), -1.0f + float(1432829666) / 2147483648.0f * 2.0f);

    SeedRandom(99);
    for (int i = 0; i < 10000; ++i) {
        int32_t v = RandomInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        float f = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
    // The whole 32-bit range would overflow a 32-bit span.
    SeedRandom(1);
    EXPECT_EQ(RandomInt(INT32_MIN, INT32_MAX), INT32_MIN + 1432829666);
}

} // namespace
