#pragma once
// One line across a trail segment, from a cross-section point of its first
// sample to the same point of its second; consecutive edges of an item make
// the quads the renderer draws.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct SwooshEdge {
    // 1 when the edge begins a new strip of its item.
    int32_t stripStart = 0;
    // Alpha, red, green, blue from the highest byte.
    uint32_t colourA = 0;
    uint32_t colourB = 0;
    float uA = 0.0f;
    float uB = 0.0f;
    float v = 0.0f;
    Vec3 positionA{0.0f, 0.0f, 0.0f};
    Vec3 positionB{0.0f, 0.0f, 0.0f};
};
