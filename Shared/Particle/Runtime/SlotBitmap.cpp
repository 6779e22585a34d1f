/*
 * Searches and edits an array of 32-bit occupancy words, passing over full words whole so that a
 * search stays cheap on a crowded map. FindFreeRun combines FindNextFree and RunLength into a
 * first fit; marking the run found is a separate SetRun by the caller. SetRun and ClearRun do not
 * check their range, which must lie within BitCount().
 */
#include "Shared/Particle/Runtime/SlotBitmap.h"

int32_t SlotBitmap::FindFree() const
{
    for (const uint32_t* w = m_first; w < m_end; ++w) {
        if (*w == 0xFFFFFFFFu)
            continue;
        // Skipping full words also keeps zero away from __builtin_ctz, whose result is undefined
        // for it.
        const uint32_t bits = ~*w;
        return int32_t(w - m_first) * 32 + __builtin_ctz(bits);
    }
    return -1;
}

int32_t SlotBitmap::FindFreePair() const
{
    for (const uint32_t* w = m_first; w < m_end; ++w) {
        const uint32_t word = *w;
        if (word == 0xFFFFFFFEu || word == 0xFFFFFFFFu)
            continue;
        // Bit i free and bit i + 1 free inside the word.
        const uint32_t pairs = ~word & (~word >> 1) & 0x7FFFFFFFu;
        if (pairs)
            return int32_t(w - m_first) * 32 + __builtin_ctz(pairs);
        // A pair can straddle two words: bit 31 here and bit 0 of the next.
        if (!(word & 0x80000000u) && w + 1 < m_end && !(w[1] & 1u))
            return int32_t(w - m_first) * 32 + 31;
    }
    return -1;
}

int32_t SlotBitmap::FindNextFree(int32_t from) const
{
    if (from < 0)
        from = 0;
    const int32_t count = BitCount();
    for (int32_t i = from; i < count;) {
        // Bits below i count as used, which matters only in the first word: from = 37 masks bits 0
        // to 4 of word 1.
        const uint32_t word = m_first[i >> 5] | ((1u << (i & 31)) - 1u);
        if (word != 0xFFFFFFFFu)
            return (i & ~31) + __builtin_ctz(~word);
        i = (i & ~31) + 32;
    }
    return -1;
}

bool SlotBitmap::RunLength(int32_t start, int32_t wanted, int32_t* length) const
{
    const int32_t count = BitCount();
    int32_t found = 0;
    for (int32_t i = start; i < count && !IsSet(i); ++i) {
        if (++found >= wanted) {
            *length = wanted;
            return true;
        }
    }
    *length = found;
    return false;
}

int32_t SlotBitmap::FindFreeRun(int32_t n) const
{
    int32_t i = FindFree();
    while (i != -1) {
        int32_t length = 0;
        if (RunLength(i, n, &length))
            return i;
        // Bit i + length stopped the run, so the search resumes one past it: free bits 4 to 6 with
        // n = 4 resume at 8.
        i = FindNextFree(i + length + 1);
    }
    return -1;
}

void SlotBitmap::SetRun(int32_t index, int32_t n)
{
    for (int32_t i = index; i < index + n; ++i)
        m_first[i >> 5] |= 1u << (i & 31);
    if (index + n - 1 > m_highest)
        m_highest = index + n - 1;
}

void SlotBitmap::ClearRun(int32_t index, int32_t n)
{
    for (int32_t i = index; i < index + n; ++i)
        m_first[i >> 5] &= ~(1u << (i & 31));
}

void SlotBitmap::RecomputeHighest()
{
    if (m_highest == -1)
        return;
    // No bit is set above m_highest, so the scan starts in its word and goes down.
    for (const uint32_t* w = m_first + (m_highest >> 5); w >= m_first; --w) {
        if (*w) {
            m_highest = int32_t(w - m_first) * 32 + 31 - __builtin_clz(*w);
            return;
        }
    }
    m_highest = -1;
}
