/*
 * Solves constant-gravity flight for its starting velocity: (10, 0, 0) in 2 seconds under 9.8
 * gives (5, 9.8, 0).
 */
#include "Shared/World/Core/Movement/ComputeLaunchVelocity.h"

Vec3 ComputeLaunchVelocity(const Vec3& displacement, float time, float gravity)
{
    if (time <= 0.0001f)
        return {0.0f, 0.0f, 0.0f};
    Vec3 velocity = displacement / time;
    velocity.y += gravity * time * 0.5f;
    return velocity;
}
