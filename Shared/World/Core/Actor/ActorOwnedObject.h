#pragma once
// An object an actor's extras own and delete through its virtual destructor.
#include "Shared/World/Core/Game/WorldAlloc.h"

class ActorOwnedObject {
public:
    WORLD_ALLOCATED_CLASS
    virtual ~ActorOwnedObject() = default;
};
