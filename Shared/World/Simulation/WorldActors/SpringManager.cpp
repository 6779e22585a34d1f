#include "Shared/World/Simulation/WorldActors/SpringManager.h"

const ClassInfo SpringManager::s_classInfo = {&Actor::s_classInfo};

SpringManager::SpringManager(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

SpringManager::~SpringManager() = default;

const ClassInfo* SpringManager::GetClassInfo() const
{
    return &s_classInfo;
}
