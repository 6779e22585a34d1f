#pragma once
// The skinning record of one dynamic mesh vertex: its bind position and up
// to three bone weights.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct SkinVertex {
    Vec3 position;
    int32_t weightCount = 1;
    float weights[3] = {1.0f, 0.0f, 0.0f};
    int32_t bones[3] = {0, 0, 0};
    // Set once a sub-chunk's bone map has replaced the bone numbers.
    int32_t remapped = 0;
};
