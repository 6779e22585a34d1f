/*
 * Claims the level's screenProxy pointer on initialising and gives it up on destruction, leaving
 * the rest to Actor.
 */
#include "Shared/World/Simulation/Cameras/ScreenProxy.h"

#include "Shared/World/Core/Game/Level.h"

const ClassInfo ScreenProxy::s_classInfo = {&Actor::s_classInfo};

ScreenProxy::ScreenProxy(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    stateFlags |= kStateAlwaysUpdate;
}

ScreenProxy::~ScreenProxy()
{
    // A later proxy may hold the pointer by now, and destroying this one must not clear it.
    if (level && level->screenProxy == this)
        level->screenProxy = nullptr;
}

const ClassInfo* ScreenProxy::GetClassInfo() const
{
    return &s_classInfo;
}

bool ScreenProxy::ReadProperty(PropertyReader& reader)
{
    // No keys of its own: every key is the actor's.
    return Actor::ReadProperty(reader);
}

void ScreenProxy::Initialise()
{
    // Once the flag is set, a repeated call does not take the pointer back from a later proxy.
    if (level && !(behaviourFlags & kBehaviourInitialised))
        level->screenProxy = this;
    Actor::Initialise();
}
