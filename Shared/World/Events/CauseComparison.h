#pragma once
// The integer comparison codes of the cause kinds ("C", "Comp", "OC"):
// 0 =, 1 !=, 2 <, 3 <=, 4 >, 5 >= (value against the key); any other
// code holds.
#include <cstdint>

inline bool CompareCauseValue(int32_t code, int32_t value, int32_t key)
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
