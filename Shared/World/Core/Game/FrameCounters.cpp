#include "Shared/World/Core/Game/FrameCounters.h"

void FrameCounters::Push(const Counts& alphaCounts)
{
    if (m_depth < 0x7FFFFFFF)
        ++m_depth;
    m_current = m_depth > 1 ? 1 : m_depth;
    m_saved[m_current] = alphaCounts;
}

void FrameCounters::Pop()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    m_current = m_depth > 1 ? 1 : m_depth;
}
