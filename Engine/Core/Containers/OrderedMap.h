#pragma once
// Red-black tree with keys compared as signed 32-bit integers.
#include <cstdint>

#include "Engine/Core/Containers/TreeMap.h"

template <class Value = uint32_t>
class OrderedMap : public TreeMapBase<int32_t, Value> {};
