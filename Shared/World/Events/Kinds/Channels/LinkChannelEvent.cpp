#include "Shared/World/Events/Kinds/Channels/LinkChannelEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int LinkChannelEvent::ReadProperty(PropertyReader& reader)
{
    if (m_modifier.ReadProperty(reader))
        return 1;
    return Event::ReadProperty(reader);
}
