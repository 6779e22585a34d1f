#pragma once
// One point of a lightning bolt's chain with its wander toward a target.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct LightningSegment {
    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 offset{0.0f, 0.0f, 0.0f};  // wander added to the bolt's direction
    Vec3 step{0.0f, 0.0f, 0.0f};    // per update toward the wander target
    float length = 0.0f;
    float lengthStep = 0.0f;
    int32_t stepsLeft = 0;  // 0 draws a new target
};
