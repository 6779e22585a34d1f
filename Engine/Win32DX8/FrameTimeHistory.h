#pragma once
// The last eight durations of a frame (or part of one) in time-stamp ticks.
#include <cstdint>

class FrameTimeHistory {
public:
    void Reset();
    void Start();
    void Record();

    int Index() const { return m_index; }
    int Samples() const { return m_samples; }
    uint64_t Duration(int slot) const { return m_durations[slot & 7]; }

private:
    int m_index = 0;
    int m_samples = 0;
    uint64_t m_durations[8] = {};
    uint64_t m_start = 0;
};
