#pragma once
// A sphere moving along a straight displacement: the question every
// collision query asks. A radius of 0 makes it a ray.
#include "Engine/Core/Math/Vec3.h"

struct SweepSphere {
    Vec3 start;
    float radius;
    Vec3 motion;
};
