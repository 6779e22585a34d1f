#include "Shared/World/Events/Kinds/Motion/MergeRegionEvent.h"

#include "Engine/Core/Data/PropertyReader.h"

int MergeRegionEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("Type", &m_kind.listChoice))
        return 1;
    return Event::ReadProperty(reader);
}
