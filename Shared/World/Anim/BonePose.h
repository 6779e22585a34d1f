#pragma once
// A bone's local pose: one per bone in a pose buffer.
#include "Engine/Core/Math/Quaternion.h"
#include "Engine/Core/Math/Vec3.h"

struct BonePose {
    Quaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vec3 translation{0.0f, 0.0f, 0.0f};
};
