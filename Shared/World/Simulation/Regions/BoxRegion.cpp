/*
 * Hands kBox to the Region constructor, so that Region::Initialise makes a box from the scale.
 */
#include "Shared/World/Simulation/Regions/BoxRegion.h"

const ClassInfo BoxRegion::s_classInfo = {&Region::s_classInfo};

BoxRegion::BoxRegion(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Region(newName, newTypeKey, newMeshFile, kBox)
{
}

BoxRegion::~BoxRegion() = default;

const ClassInfo* BoxRegion::GetClassInfo() const
{
    return &s_classInfo;
}
