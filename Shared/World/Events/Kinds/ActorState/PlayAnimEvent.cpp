/*
 * Plays a numbered animation on the target, with the number read by ReadProperty under one key.
 */
#include "Shared/World/Events/Kinds/ActorState/PlayAnimEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

int PlayAnimEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Animation", &m_kind.animation))
        return 1;
    return Event::ReadProperty(reader);
}

void PlayAnimEvent::Execute(Actor*, Actor*, Actor* target)
{
    // If the key was not read, the default -1 is passed on.
    target->PlayAnimation(m_kind.animation, -1, 1.0f, 0, 0, 0, 0, 0);
}
