/*
 * Fixes the region's shape to a sphere and chains its class record to Region's; the rest is
 * inherited.
 */
#include "Shared/World/Simulation/Regions/SphereRegion.h"

const ClassInfo SphereRegion::s_classInfo = {&Region::s_classInfo};

SphereRegion::SphereRegion(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Region(newName, newTypeKey, newMeshFile, kSphere)
{
}

SphereRegion::~SphereRegion() = default;

const ClassInfo* SphereRegion::GetClassInfo() const
{
    return &s_classInfo;
}
