/*
 * Fixes the region's shape to the split kind and chains its class record to Region's; the rest is
 * inherited.
 */
#include "Shared/World/Simulation/Regions/SplitRegion.h"

const ClassInfo SplitRegion::s_classInfo = {&Region::s_classInfo};

SplitRegion::SplitRegion(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Region(newName, newTypeKey, newMeshFile, kSplit)
{
}

SplitRegion::~SplitRegion() = default;

const ClassInfo* SplitRegion::GetClassInfo() const
{
    return &s_classInfo;
}
