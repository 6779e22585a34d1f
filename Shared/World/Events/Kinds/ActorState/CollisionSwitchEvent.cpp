#include "Shared/World/Events/Kinds/ActorState/CollisionSwitchEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

CollisionSwitchEvent::CollisionSwitchEvent(int32_t variant)
{
    m_kind.collides = variant;
}
