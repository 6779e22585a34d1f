// Actor: on which side of an actor's facing plane a point lies, and the
// ride owner's records of it.
#include "Shared/World/Core/Actor/Actor.h"

#include "Shared/World/Simulation/Portals/RideOwner.h"

int32_t Actor::PlaneSide(const Vec3& p, float d)
{
    Vec3 forward = LocalToWorldNormal(Vec3{0.0f, 0.0f, 1.0f});
    Vec3 backward = LocalToWorldNormal(Vec3{0.0f, 0.0f, -1.0f});
    Vec3 planePoint = position;
    if (d != 0.0f)
        planePoint += forward * d;
    return Dot(p - planePoint, backward) < 0.0f ? 1 : 0;
}

int32_t Actor::TrackPlaneSide(Actor* key, float d)
{
    RideOwner* owner = KindCast<RideOwner>(this);
    if (!owner || !key)
        return 0;
    PlaneSideEntry* entry = owner->planeSides.Add(key);
    entry->distance = d;
    entry->side = PlaneSide(key->position, d);
    return entry->side;
}

int32_t Actor::ForgetPlane(Actor* key)
{
    RideOwner* owner = KindCast<RideOwner>(this);
    return owner && owner->planeSides.Remove(key) ? 1 : 0;
}
