/*
 * Marks the actor as takeable and makes the player category its whole touch mask; properties go
 * straight to Actor.
 */
#include "Shared/World/Core/EngineActors/Pickup.h"

Pickup::Pickup(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    category |= kCategoryTakeable;
    touchMask = kCategoryPlayer;
}

Pickup::~Pickup() = default;

bool Pickup::ReadProperty(PropertyReader& reader)
{
    return Actor::ReadProperty(reader);
}
