/*
 * Stores the fog values for the renderer and the pointer to the current fog state, which is not
 * owned here.
 */
#include "Shared/System/FogState.h"

#include <cstring>

namespace {
FogState* g_fogState = nullptr;
}

void FogState::SetRange(float start, float end, float density)
{
    m_start = start;
    m_end = end;
    m_density = density;
    // 100 to 300 gives 0.005.
    m_invRange = start == end ? 0.0f : 1.0f / (end - start);
}

void FogState::SetColor(uint32_t packedColour)
{
    for (int i = 0; i < 4; ++i)
        m_colour[i] = uint8_t(packedColour >> (8 * i));
}

FogState* FogState::Current()
{
    return g_fogState;
}

void FogState::SetCurrent(FogState* fog)
{
    g_fogState = fog;
}
