/*
 * Hands kCylinder to the Region constructor, so that Region::Initialise makes a cylinder shape
 * from the actor's scale.
 */
#include "Shared/World/Simulation/Regions/CylinderRegion.h"

const ClassInfo CylinderRegion::s_classInfo = {&Region::s_classInfo};

CylinderRegion::CylinderRegion(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Region(newName, newTypeKey, newMeshFile, kCylinder)
{
}

CylinderRegion::~CylinderRegion() = default;

const ClassInfo* CylinderRegion::GetClassInfo() const
{
    return &s_classInfo;
}
