/*
 * Stores fog values in two tables of four rows with four words each; both overloads of each setter
 * go through one bounds-checked helper.
 */
#include "Shared/System/Win32DX8/Render/FogState_DX9.h"

namespace {

// The index is signed, so both ends are checked; -1 or 4 leaves the table unchanged.
void Store(uint32_t (&table)[4][4], int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (index < 0 || index >= 4)
        return;
    table[index][0] = a;
    table[index][1] = b;
    table[index][2] = c;
    table[index][3] = d;
}

} // namespace

void FogState_DX9::SetSecondTableEntry(int32_t index, const uint32_t values[4])
{
    Store(m_second, index, values[0], values[1], values[2], values[3]);
}

void FogState_DX9::SetSecondTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Store(m_second, index, a, b, c, d);
}

void FogState_DX9::SetFirstTableEntry(int32_t index, const uint32_t values[4])
{
    Store(m_first, index, values[0], values[1], values[2], values[3]);
}

void FogState_DX9::SetFirstTableEntry(int32_t index, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Store(m_first, index, a, b, c, d);
}
