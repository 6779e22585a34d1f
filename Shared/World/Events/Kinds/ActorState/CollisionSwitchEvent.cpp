/*
 * Sets whether the target collides, from a choice fixed in the constructor.
 */
#include "Shared/World/Events/Kinds/ActorState/CollisionSwitchEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

CollisionSwitchEvent::CollisionSwitchEvent(int32_t variant)
{
    m_kind.collides = variant;
}

void CollisionSwitchEvent::Execute(Actor*, Actor*, Actor* target)
{
    // Any nonzero variant counts as on.
    target->SetCollidable(m_kind.collides != 0);
}
