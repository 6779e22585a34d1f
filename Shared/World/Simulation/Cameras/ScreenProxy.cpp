#include "Shared/World/Simulation/Cameras/ScreenProxy.h"

#include "Shared/World/Core/Game/Level.h"

const ClassInfo ScreenProxy::s_classInfo = {&Actor::s_classInfo};

ScreenProxy::ScreenProxy(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
}

ScreenProxy::~ScreenProxy()
{
    if (level && level->screenProxy == this)
        level->screenProxy = nullptr;
}

const ClassInfo* ScreenProxy::GetClassInfo() const
{
    return &s_classInfo;
}

void ScreenProxy::Initialise()
{
    if (level && !(behaviourFlags & kBehaviourInitialised))
        level->screenProxy = this;
    Actor::Initialise();
}
