/*
 * Checks which path node the owner has just reached or left, and optionally the name of its path.
 * The path comes from the owner's extras, while its node count and name come from the simulation
 * services.
 */
#include "Shared/World/Events/Causes/PathCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(PathCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Node", PropertyReader::kInt, FIELD(node), nullptr},
    {"PN", PropertyReader::kString, FIELD(pathName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

PathCause::PathCause(bool depart)
{
    m_depart = depart;
}

int PathCause::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool PathCause::Test(Actor*, Actor* owner, const void*)
{
    const Path* path = owner && owner->extras ? owner->extras->path : nullptr;
    SimulationServices* sim = Simulation();
    // This runs before the settings are looked at, so even a cause with no node and no name needs
    // a path.
    if (!path || !sim)
        return false;
    if (m_kind.node != 0) {
        // Data counts nodes from 1; a negative number is the last node.
        const int32_t node = m_kind.node > 0 ? m_kind.node - 1 : sim->GetPathNodeCount(path) - 1;
        const int32_t reached = m_depart ? owner->GetPathDepartedNode() : owner->GetPathArrivedNode();
        // A negative "Node" on a path of no nodes gives 0 - 1 = -1; the range check keeps that
        // from equalling a reached node of -1.
        if (node < 0 || reached != node)
            return false;
    }
    if (!m_kind.pathName.IsEmpty()) {
        const char* name = sim->GetPathName(path);
        if (!name || CompareNoCase(name, m_kind.pathName.CStr()) != 0)
            return false;
    }
    return true;
}
