/*
 * Turns the target on or off, as fixed by the variant given to the constructor; nonzero means on.
 */
#include "Shared/World/Events/Kinds/ActorState/OnOffEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

OnOffEvent::OnOffEvent(int32_t variant)
{
    m_kind.on = variant;
}

void OnOffEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (m_kind.on)
        target->TurnOn();
    else
        target->TurnOff();
}
