#include "Shared/World/Events/Kinds/ActorState/VisibilityEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

VisibilityEvent::VisibilityEvent(int32_t variant)
{
    m_kind.visible = variant;
}
