// The engine's record of the last eight frame durations.
#include <gtest/gtest.h>

#include "Engine/Win32DX8/FrameTimeHistory.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

TEST(FrameTimeHistory, KeepsTheLastEightDurationsInTicks)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.SetTimeStampFrequency(1000000000u); // one tick a nanosecond
    FrameTimeHistory history;
    history.Reset();
    // Ten frames of 1 to 10 microseconds: the ninth and tenth take slots 0 and 1.
    for (int frame = 1; frame <= 10; ++frame) {
        history.Start();
        h.AdvanceClock(frame * 1000);
        history.Record();
        EXPECT_EQ(history.Samples(), frame < 8 ? frame : 8) << frame;
        EXPECT_EQ(history.Index(), frame % 8) << frame;
    }
    const uint64_t expected[8] = {9000, 10000, 3000, 4000, 5000, 6000, 7000, 8000};
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(history.Duration(slot), expected[slot]) << slot;

    history.Reset();
    EXPECT_EQ(history.Samples(), 0);
    EXPECT_EQ(history.Index(), 0);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(history.Duration(slot), 0u) << slot;
    Platform::UseHeadless(); // the usual time-stamp rate for later tests
}

} // namespace
