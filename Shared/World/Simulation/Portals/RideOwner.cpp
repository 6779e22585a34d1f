/*
 * Links the class record to Actor's and passes construction on to Actor; the plane-side list
 * starts empty.
 */
#include "Shared/World/Simulation/Portals/RideOwner.h"

const ClassInfo RideOwner::s_classInfo = {&Actor::s_classInfo};

RideOwner::RideOwner(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

RideOwner::~RideOwner() = default;

const ClassInfo* RideOwner::GetClassInfo() const
{
    return &s_classInfo;
}
