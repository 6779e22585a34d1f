/*
 * Checks engine start-up and shutdown on a headless platform whose clock and output the tests
 * control. The two longer scenarios end in `_Exit`, so they run as EXPECT_EXIT statements, where
 * exit code 0 means that their checks held. The backend is selected before EngineRuntimeInit
 * because the checks rely on its frequencies, recorded calls and captured output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

// Start-up and shutdown touch process-wide state (the heap, the hooks), so
// each case runs in a child process and reports through its exit code.
#define CHILD_CHECK(condition)                                                   \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
            std::_Exit(1);                                                       \
        }                                                                        \
    } while (0)

void CalibrateAndRead(uint64_t stampHz, int64_t counterHz)
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    h.SetTimeStampFrequency(stampHz);
    h.SetPerformanceFrequency(counterHz);
    CHILD_CHECK(GetTimeSeconds() == 0.0);  // not calibrated yet
    EngineRuntimeInit();
    bool slept = false;
    for (const std::string& call : h.Calls())
        slept = slept || call == "Sleep(100)";
    // The recorded sleep is the calibration interval: 100 ms, the 100000000 ns used in the tick
    // counts below.
    CHILD_CHECK(slept);
    // Both edges fall on whole counter ticks: t = 0 and the end of the sleep.
    int64_t counterTicks = int64_t((__int128)100000000 * counterHz / 1000000000);
    uint64_t stampTicks = uint64_t((unsigned __int128)100000000 * stampHz / 1000000000);
    // With 1733000000 and 3579545 Hz the sleep spans 173300000 stamp ticks but 357954.5 counter
    // ticks, cut to 357954. The rate therefore becomes 1733002420, slightly above the true one,
    // and the == checks expect exactly that rounding.
    auto ticksPerSecond = int64_t((long double)stampTicks * counterHz / counterTicks);
    double secondsPerTick = 1.0 / double(ticksPerSecond);
    CHILD_CHECK(GetTimeSeconds() == double(stampTicks) * secondsPerTick);
    h.AdvanceClock(2500000000);
    CHILD_CHECK(GetTimeSeconds() == double(ReadTimeStamp()) * secondsPerTick);
    // 0.1 s of sleep plus 2.5 s of advance. The tolerance covers the calibration error, about
    // 3.6e-6 s for the second pair of frequencies.
    CHILD_CHECK(std::fabs(GetTimeSeconds() - 2.6) < 1e-5);
    CHILD_CHECK(ReadTimeStamp() == uint64_t(2.6 * double(stampHz) + 0.5));
    std::_Exit(0);
}

TEST(EngineRuntime, ClockIsCalibratedAgainstThePerformanceCounter)
{
    EXPECT_EXIT(CalibrateAndRead(2000000000u, 10000000), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(CalibrateAndRead(1733000000u, 3579545), ::testing::ExitedWithCode(0), "");
}

void CustomLog(const char*) {}
void* CustomOpen(const char*, const char*)
{
    return nullptr;
}

void ShutdownPutsDefaultsBack()
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    EngineRuntimeInit();
    FileHooks::SetDefaults();
    FileOpenHook defaultOpen = g_fileHooks.Open;
    FileHooks::Set(CustomOpen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
    SetTextOutput(CustomLog, nullptr);
    // Shows that the custom hook really went in; otherwise the comparison after shutdown would
    // pass without proving anything.
    CHILD_CHECK(g_fileHooks.Open != defaultOpen);

    EngineRuntimeShutdown();
    CHILD_CHECK(g_fileHooks.Open == defaultOpen);
    // Drops earlier output so that the exact comparison sees only the line logged after shutdown.
    h.ClearStdout();
    LogPrintf("back on stdout\n");
    CHILD_CHECK(h.Stdout() == "back on stdout\n");
    std::_Exit(0);
}

TEST(EngineRuntime, ShutdownPutsFileHooksAndTextOutputsBack)
{
    EXPECT_EXIT(ShutdownPutsDefaultsBack(), ::testing::ExitedWithCode(0), "");
}

TEST(EngineRuntime, PlacementNewReturnsThePlace)
{
    alignas(8) char buffer[16];
    EXPECT_EQ(PlacementNew(sizeof buffer, buffer), buffer);
}

} // namespace
