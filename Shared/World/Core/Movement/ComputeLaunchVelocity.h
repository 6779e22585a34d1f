#pragma once
// The launch velocity that carries a body over a displacement in a given
// time under a downward gravity of g: the mean velocity d / t with the lift
// g × t / 2 added to its y, which the gravity takes back over the flight.
// Used by the "Vel." event and the free-follow camera.
#include "Engine/Core/Math/Vec3.h"

// Zero for a time of 0.0001 or less.
Vec3 ComputeLaunchVelocity(const Vec3& displacement, float time, float gravity);
