#pragma once
// Rotation about an arbitrary axis applied by the actor's update.
#include "Engine/Core/Math/Vec3.h"

struct AxisSpin {
    Vec3 axis{1.0f, 0.0f, 0.0f};
    float speed = 0.0f;
};
