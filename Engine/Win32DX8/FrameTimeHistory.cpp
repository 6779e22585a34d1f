/*
 * Keeps Start-to-Record intervals in a ring of eight, where a ninth Record overwrites the oldest
 * and m_index names the next slot.
 */
#include "Engine/Win32DX8/FrameTimeHistory.h"

#include "Engine/Core/Runtime/EngineRuntime.h"

void FrameTimeHistory::Reset()
{
    m_index = 0;
    m_samples = 0;
    for (uint64_t& d : m_durations)
        d = 0;
    m_start = 0;
}

void FrameTimeHistory::Start()
{
    m_start = ReadTimeStamp();
}

void FrameTimeHistory::Record()
{
    m_durations[m_index] = ReadTimeStamp() - m_start;
    m_index = (m_index + 1) % 8;
    if (m_samples < 8)
        ++m_samples;
}
