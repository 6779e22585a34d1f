#pragma once
// One recorded point of a trail. It becomes a complete segment once its
// successor arrives: then its length, offsets, time, age, alpha and size are
// set; its basis was stored when it arrived itself.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct SwooshSample {
    // Cross-sections have at most 8 points: the offsets stay inside the record.
    static constexpr int32_t kMaxOffsets = 8;

    Vec3 position{0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Vec3 offsets[kMaxOffsets] = {};
    int32_t offsetCount = 0;
    float length = 0.0f;
    float age = 0.0f;
    float alpha = 1.0f;
    float time = 0.0f;
    float size = 1.0f;
    float textureU = 0.0f;
    float trailPosition = 0.0f;
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 side{1.0f, 0.0f, 0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
};
