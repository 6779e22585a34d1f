#pragma once
// One bone of a skeleton as the "BONE" chunk lays it out (52 bytes).
#include <cstdint>

#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

struct BoneRecord {
    // Bone flags.
    static constexpr int32_t kNotAnimated = 2;  // its pose and matrix are left untouched

    int32_t flags = 0;
    Vec3 inverseBindTranslation{0.0f, 0.0f, 0.0f};
    // Relative to the parent bone.
    Vec3 localTranslation{0.0f, 0.0f, 0.0f};
    Quaternion inverseBindRotation{0.0f, 0.0f, 0.0f, 1.0f};
    int16_t parent = -1;
    // Kept with the bone; the animation code does not read them.
    int16_t extra[3] = {0, -1, -1};
};
