#include "Shared/World/Events/Kinds/Motion/TurnEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int TurnEvent::ReadProperty(PropertyReader& reader)
{
    if (m_move.ReadProperty(reader, true))
        return 1;
    return Event::ReadProperty(reader);
}
