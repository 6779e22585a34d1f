#pragma once
// One weighted position or look-at request that a party makes of a blended
// camera for one camera update.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct BlendTarget {
    // Types 1 to 3 are scaled by the camera's per-type weight scales; any
    // other (4 is used) keeps its weight.
    enum Type : int32_t { kOwner = 1, kAttractor = 2, kPriority = 3, kCinematic = 4 };
    static constexpr int32_t kNameSize = 12;

    Vec3 position;
    int32_t type;
    float weight;
    float effectiveWeight; // weight x the scale of its type, set by the update
    char name[kNameSize]; // "UnSpec." when the caller gives none; cut to 11 characters

    void SetName(const char* label);
};
