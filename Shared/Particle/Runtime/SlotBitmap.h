#pragma once
// The occupancy bits of one kind of allocator slot: slot i is bit (i mod 32)
// of word (i / 32), least significant first, 1 in use. `highest` bounds the
// highest set bit from above: raised when bits are set, left stale when they
// are cleared, made exact only by RecomputeHighest.
#include <cstdint>

class SlotBitmap {
public:
    // The first clear bit, or -1.
    int32_t FindFree() const;
    // The first i with bits i and i + 1 clear, or -1.
    int32_t FindFreePair() const;
    // The first clear bit at or after `from`, or -1.
    int32_t FindNextFree(int32_t from) const;
    // Counts clear bits from `start` up to the first set bit or the end;
    // true (length = wanted) when `wanted` are found.
    bool RunLength(int32_t start, int32_t wanted, int32_t* length) const;
    // First fit of n clear bits, or -1.
    int32_t FindFreeRun(int32_t n) const;
    void SetRun(int32_t index, int32_t n);
    void ClearRun(int32_t index, int32_t n);
    void RecomputeHighest();

    int32_t BitCount() const { return int32_t(m_end - m_first) * 32; }
    bool IsSet(int32_t index) const { return (m_first[index >> 5] >> (index & 31)) & 1u; }

    uint32_t* m_first = nullptr;
    uint32_t* m_end = nullptr;
    int32_t m_highest = -1;
};
