#pragma once
// In-place sort of count elements of elementSize bytes. compare(a, b) > 0
// means a belongs after b. Not stable.
#include <cstddef>

using QuickSortCompare = int (*)(const void* a, const void* b);

void QuickSort(void* base, size_t count, size_t elementSize, QuickSortCompare compare);
