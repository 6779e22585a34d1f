#pragma once
// Array of {value, pointer} pairs (cause re-trigger entries, actor
// components). It keeps the minimum of its 8-byte 32-bit form.
#include <cstddef>

#include "Engine/Core/Containers/Vector.h"

template <class V, class P>
struct ValuePointerPair {
    V value;
    P* pointer;
};

template <class V, class P>
struct VectorMinCapacity<ValuePointerPair<V, P>> {
    static constexpr size_t Value = 16;
};

template <class V, class P>
using PairVector = Vector<ValuePointerPair<V, P>>;
