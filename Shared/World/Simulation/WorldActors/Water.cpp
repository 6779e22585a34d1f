#include "Shared/World/Simulation/WorldActors/Water.h"

const ClassInfo Water::s_classInfo = {&Actor::s_classInfo};

Water::Water(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

Water::~Water() = default;

const ClassInfo* Water::GetClassInfo() const
{
    return &s_classInfo;
}
