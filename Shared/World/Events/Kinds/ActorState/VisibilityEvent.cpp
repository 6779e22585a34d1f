/*
 * One class serves both event kinds: the constructor's variant is stored as the visible state, and
 * Execute passes it to the target.
 */
#include "Shared/World/Events/Kinds/ActorState/VisibilityEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

VisibilityEvent::VisibilityEvent(int32_t variant)
{
    m_kind.visible = variant;
}

void VisibilityEvent::Execute(Actor*, Actor*, Actor* target)
{
    target->SetVisible(m_kind.visible != 0);
}
