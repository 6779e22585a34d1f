#pragma once
// One named splitting plane of a geometry file, with the two lists of
// 4-byte values that the tool which wrote the file attached to its sides.
#include <cstdint>

#include "Engine/Core/Text/String.h"

struct SplitPlane {
    String name;
    float plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the coefficients in file order
    int32_t firstCount = 0;
    int32_t secondCount = 0;
    uint32_t* firstList = nullptr;   // null when the count is 0 or less
    uint32_t* secondList = nullptr;

    SplitPlane() = default;
    ~SplitPlane();
    SplitPlane(const SplitPlane&) = delete;
    SplitPlane& operator=(const SplitPlane&) = delete;
};
