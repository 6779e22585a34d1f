#include "Engine/Core/Runtime/EngineRuntime.h"

#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Platform/Process.h"
#include "Platform/Win32/Win32.h"

namespace {

double g_secondsPerTick = 0.0;

// A real counter moves within a few reads; a frozen one (the manual test
// clock) must not hang start-up, so the wait for its edge gives up.
constexpr int kEdgeWaitReads = 100000;

struct Edge {
    int64_t counter;
    uint64_t stamp;
};

// Waits for the performance counter to tick and takes the time stamp with it,
// so both readings start a tick together.
Edge WaitForCounterEdge()
{
    LARGE_INTEGER first{};
    QueryPerformanceCounter(&first);
    Edge edge{first.QuadPart, ReadTimeStamp()};
    for (int i = 0; i < kEdgeWaitReads; ++i) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        edge.stamp = ReadTimeStamp();
        edge.counter = now.QuadPart;
        if (now.QuadPart != first.QuadPart)
            break;
    }
    return edge;
}

void CalibrateClock()
{
    Edge start = WaitForCounterEdge();
    Sleep(100);
    Edge end = WaitForCounterEdge();
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    long double counterSeconds = (long double)(end.counter - start.counter) / (long double)frequency.QuadPart;
    if (!(counterSeconds > 0.0L))
        return;
    auto ticksPerSecond = int64_t((long double)(end.stamp - start.stamp) / counterSeconds);
    if (ticksPerSecond > 0)
        g_secondsPerTick = 1.0 / double(ticksPerSecond);
}

} // namespace

void EngineRuntimeInit()
{
    EngineHeap::Init();
    CalibrateClock();
}

void CalibrateTimeStampClock()
{
    CalibrateClock();
}

void EngineRuntimeShutdown()
{
    FileHooks::SetDefaults();
    EngineHeap::Shutdown();
}

uint64_t ReadTimeStamp()
{
    return Platform::ReadTimeStampCounter();
}

double GetTimeSeconds()
{
    return double(int64_t(ReadTimeStamp())) * g_secondsPerTick;
}

double GetSecondsPerTick()
{
    return g_secondsPerTick;
}
