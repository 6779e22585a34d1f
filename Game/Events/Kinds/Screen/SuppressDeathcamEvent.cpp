#include "Game/Events/Kinds/Screen/SuppressDeathcamEvent.h"

#include "Shared/World/Core/Actor/Actor.h"

void SuppressDeathcamEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The flag is the player's own.
    if (!target || !(target->GetCategory() & Actor::kCategoryPlayer))
        return;
}
