/*
 * Chains fall regions together and answers which one applies to a level or a point, and which
 * heading a fall there takes. Lookups walk from the newest region, so where regions overlap the
 * latest constructed wins.
 */
#include "Game/AI/Level/FallDeathRegion.h"

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/Actors/Base/GameActor.h"

const ClassInfo FallDeathRegion::s_classInfo = {&BoxRegion::s_classInfo};

FallDeathRegion* FallDeathRegion::s_first = nullptr;

FallDeathRegion::FallDeathRegion(const char* name, const char* typeKey, const char* meshFile)
    : BoxRegion(name, typeKey, meshFile), m_nextRegion(s_first)
{
    s_first = this;
}

FallDeathRegion::~FallDeathRegion()
{
    UnlinkFromChain(s_first, this, &FallDeathRegion::m_nextRegion);
}

float FallDeathRegion::GetFallYaw() const
{
    const float yaw =
        orientation.quaternionValid ? QuaternionHeading(orientation.rotation) : orientation.PeekEulerAngles().y;
    // Not wrapped: a yaw of 1 gives about 4.14, so compare it with other headings only after
    // normalising.
    return yaw + kPi;
}

FallDeathRegion* FallDeathRegion::FindFirstInLevel(Level* level)
{
    for (FallDeathRegion* region = s_first; region; region = region->m_nextRegion)
        if (region->level == level)
            return region;
    return nullptr;
}

FallDeathRegion* FallDeathRegion::FindHolding(Level* level, const Vec3& point)
{
    // The level is compared first, so the box test is skipped for regions of other levels.
    for (FallDeathRegion* region = s_first; region; region = region->m_nextRegion)
        if (region->level == level && region->IsPointInsideDeep(point))
            return region;
    return nullptr;
}
