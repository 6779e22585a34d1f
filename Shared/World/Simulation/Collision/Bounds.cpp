#include "Shared/World/Simulation/Collision/Bounds.h"

#include "Shared/World/Simulation/Collision/SweepSphere.h"

namespace {

float Lower(float centre, float radius, float motion)
{
    return centre - radius + (motion < 0.0f ? motion : 0.0f);
}

float Upper(float centre, float radius, float motion)
{
    return centre + radius + (motion > 0.0f ? motion : 0.0f);
}

} // namespace

Bounds Bounds::FromSweptSphere(const Vec3& centre, float radius, const Vec3& motion)
{
    return Bounds{{Lower(centre.x, radius, motion.x), Lower(centre.y, radius, motion.y),
                   Lower(centre.z, radius, motion.z)},
                  {Upper(centre.x, radius, motion.x), Upper(centre.y, radius, motion.y),
                   Upper(centre.z, radius, motion.z)}};
}

Bounds Bounds::FromSweptSphereRecord(const Sphere& sphere, const Vec3& motion)
{
    return FromSweptSphere(sphere.centre, sphere.radius, motion);
}

Bounds Bounds::FromSweep(const SweepSphere& sweep)
{
    return FromSweptSphere(sweep.start, sweep.radius, sweep.motion);
}
