#include "Shared/World/Events/Kinds/ActorState/OnOffEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

OnOffEvent::OnOffEvent(int32_t variant)
{
    m_kind.on = variant;
}
