#pragma once
// The comparison codes the cause kinds ("C", "Comp", "OC") and the link
// conditions share: 0 =, 1 !=, 2 <, 3 <=, 4 >, 5 >= (value against the
// key); any other code holds.
#include <cstdint>

template <typename T>
inline bool CompareCauseValue(int32_t code, T value, T key)
{
    switch (code) {
    case 0:
        return value == key;
    case 1:
        return value != key;
    case 2:
        return value < key;
    case 3:
        return value <= key;
    case 4:
        return value > key;
    case 5:
        return value >= key;
    default:
        return true;
    }
}
