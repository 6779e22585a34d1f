#pragma once
// The play state of one animation layer: what Step advances and pose
// evaluation samples (frame, next frame, fraction, weight), with the root
// masks the animated mesh keeps beside it.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct AnimState {
    int32_t animation = -1;
    int32_t word = -1;
    float time = 0.0f;
    float speed = 1.0f;
    float rateScale = 1.0f;
    // 0 loop, 1 once, 2 loop backward, 3 once backward; others do not advance.
    int32_t playMode = 0;
    int16_t direction = 1;
    int16_t frame = 0;
    int16_t nextFrame = 0;
    float fraction = 0.0f;
    float weight = 1.0f;
    // 1 per axis where the root translation is kept.
    Vec3 keepMask{1.0f, 1.0f, 1.0f};
    // 1 per axis where root motion is extracted.
    Vec3 extractMask{0.0f, 0.0f, 0.0f};
};
