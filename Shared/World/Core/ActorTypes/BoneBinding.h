#pragma once
// A hot point's bone and offset, one per hot point of an actor type.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct BoneBinding {
    int32_t bone = -1;
    Vec3 position{0.0f, 0.0f, 0.0f};
};
