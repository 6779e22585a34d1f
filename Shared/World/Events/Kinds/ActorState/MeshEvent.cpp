#include "Shared/World/Events/Kinds/ActorState/MeshEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int MeshEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedString("Fi", m_kind.file))
        return 1;
    return Event::ReadProperty(reader);
}
