/*
 * Takes a link's end nodes and type from its properties, refusing a known key when its integer
 * cannot be read.
 */
#include "Shared/World/Simulation/Navigation/NavLink.h"

#include "Engine/Core/Data/PropertyReader.h"

bool NavLink::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("StartNode"))
        return reader.GetInt(&startNode) != 0;
    if (reader.IsKey("EndNode"))
        return reader.GetInt(&endNode) != 0;
    if (reader.IsKey("Type"))
        return reader.GetInt(&linkType) != 0;
    return false;
}
