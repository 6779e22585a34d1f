/*
 * Unpacks a sphere record into its fields for the inline box builder.
 */
#include "Shared/World/Simulation/Collision/Bounds.h"

Bounds Bounds::FromSweptSphereRecord(const Sphere& sphere, const Vec3& motion)
{
    return FromSweptSphere(sphere.centre, sphere.radius, motion);
}
