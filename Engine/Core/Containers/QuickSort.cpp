#include "Engine/Core/Containers/QuickSort.h"

#include <cstdint>

namespace {

struct Sorter {
    uint8_t* base;
    size_t size;
    QuickSortCompare compare;

    uint8_t* At(size_t i) const { return base + i * size; }

    void Swap(size_t i, size_t j) const
    {
        if (i == j)
            return;
        uint8_t* a = At(i);
        uint8_t* b = At(j);
        for (size_t k = 0; k < size; ++k) {
            uint8_t t = a[k];
            a[k] = b[k];
            b[k] = t;
        }
    }

    bool After(size_t i, size_t j) const { return compare(At(i), At(j)) > 0; }

    // Quicksort down to parts of fewer than four elements, which are left for
    // the insertion pass.
    void Partition(size_t lo, size_t hi) const  // inclusive bounds
    {
        while (hi - lo + 1 >= 4) {
            size_t n = hi - lo + 1;
            size_t mid = lo + n / 2;
            if (n >= 6) {
                // Median of first, middle and last into the middle.
                if (After(lo, mid))
                    Swap(lo, mid);
                if (After(mid, hi)) {
                    Swap(mid, hi);
                    if (After(lo, mid))
                        Swap(lo, mid);
                }
            }
            // Park the pivot at the front while scanning from both ends.
            Swap(lo, mid);
            size_t i = lo + 1;
            size_t j = hi;
            for (;;) {
                // Both scans stop on equals, which keeps runs of equal keys balanced.
                while (i <= j && After(lo, i))
                    ++i;
                while (j > lo && After(j, lo))
                    --j;
                if (i >= j)
                    break;
                Swap(i, j);
                ++i;
                --j;
            }
            // The pivot moves to its final place.
            Swap(lo, j);
            // Recurse into the smaller side, iterate over the larger.
            size_t leftCount = j - lo;
            size_t rightCount = hi - j;
            if (leftCount < rightCount) {
                if (leftCount >= 4)
                    Partition(lo, j - 1);
                lo = j + 1;
            } else {
                if (rightCount >= 4)
                    Partition(j + 1, hi);
                if (leftCount == 0)
                    return;
                hi = j - 1;
            }
        }
    }

    // Moves element from down to position to, shifting the ones between up,
    // one byte column at a time.
    void Insert(size_t from, size_t to) const
    {
        for (size_t k = 0; k < size; ++k) {
            uint8_t saved = At(from)[k];
            for (size_t i = from; i > to; --i)
                At(i)[k] = At(i - 1)[k];
            At(to)[k] = saved;
        }
    }
};

} // namespace

void QuickSort(void* base, size_t count, size_t elementSize, QuickSortCompare compare)
{
    if (count < 2 || elementSize == 0)
        return;
    Sorter s{static_cast<uint8_t*>(base), elementSize, compare};
    if (count >= 4)
        s.Partition(0, count - 1);

    // The smallest of the first few to the front: it bounds every backward scan.
    size_t head = count < 4 ? count : 4;
    size_t smallest = 0;
    for (size_t i = 1; i < head; ++i)
        if (s.After(smallest, i))
            smallest = i;
    s.Swap(0, smallest);

    for (size_t i = 2; i < count; ++i) {
        size_t j = i;
        // The j > 1 guard keeps an inconsistent comparator inside the array.
        while (j > 1 && s.After(j - 1, i))
            --j;
        if (j != i)
            s.Insert(i, j);
    }
}
