#pragma once
// Start-up and shutdown of the run-time layer, and the game clock.
#include <cstddef>
#include <cstdint>

// The engine heap, then the clock calibrated against the performance counter
// over a 100 ms sleep. Called once by the entry function before anything
// allocates.
void EngineRuntimeInit();
// The default file hooks and text outputs back, then the heap's shutdown.
void EngineRuntimeShutdown();

inline void* PlacementNew(size_t, void* place)
{
    return place;
}

// The processor's time-stamp counter.
uint64_t ReadTimeStamp();
// Seconds since the counter's origin (not since start-up); 0 until calibrated.
double GetTimeSeconds();
// The clock's calibration alone (EngineRuntimeInit runs it after the heap's start).
void CalibrateTimeStampClock();
// The calibrated length of one time-stamp tick; 0 until calibrated.
double GetSecondsPerTick();
