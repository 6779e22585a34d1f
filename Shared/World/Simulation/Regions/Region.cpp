#include "Shared/World/Simulation/Regions/Region.h"

const ClassInfo Region::s_classInfo = {&Actor::s_classInfo};

Region::Region(const char* newName, const char* newTypeKey, const char* newMeshFile, Shape regionShape)
    : Actor(newName, newTypeKey, newMeshFile), shape(regionShape)
{
    category |= kCategoryVolume;
}

Region::~Region() = default;

const ClassInfo* Region::GetClassInfo() const
{
    return &s_classInfo;
}

void Region::ApplyFields(Actor*, float, Vec3&, float) {}
