#include "Shared/World/Simulation/WorldActors/VideoActor.h"

const ClassInfo VideoActor::s_classInfo = {&Actor::s_classInfo};

VideoActor::VideoActor(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

VideoActor::~VideoActor() = default;

const ClassInfo* VideoActor::GetClassInfo() const
{
    return &s_classInfo;
}
