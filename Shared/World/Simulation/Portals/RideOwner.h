#pragma once
// The ride-owner kind: actors that remember on which side of their facing
// plane other actors were (Actor::TrackPlaneSide, Actor::ForgetPlane). Its
// class record sits directly under the actor's. The engine's kind table
// makes no actor of this kind, so in the game the plane-side calls find
// no list and do nothing.
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Simulation/Portals/PlaneSideList.h"

class RideOwner : public Actor {
public:
    static const ClassInfo s_classInfo;

    RideOwner(const char* name, const char* typeKey, const char* meshFile);
    ~RideOwner() override;

    const ClassInfo* GetClassInfo() const override;

    PlaneSideList planeSides;
};
