#include "Shared/World/Events/Kinds/Motion/MoveEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int MoveEvent::ReadProperty(PropertyReader& reader)
{
    if (m_move.ReadProperty(reader, false))
        return 1;
    return Event::ReadProperty(reader);
}
