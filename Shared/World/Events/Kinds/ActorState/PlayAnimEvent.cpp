#include "Shared/World/Events/Kinds/ActorState/PlayAnimEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int PlayAnimEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Animation", &m_kind.animation))
        return 1;
    return Event::ReadProperty(reader);
}
