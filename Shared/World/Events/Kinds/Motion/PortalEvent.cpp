#include "Shared/World/Events/Kinds/Motion/PortalEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(PortalEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PortalEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void PortalEvent::Execute(Actor* instigator, Actor*, Actor*)
{
    SimulationServices* sim = Simulation();
    Level* level = instigator ? instigator->GetLevel() : nullptr;
    if (!sim || !level)
        return;
    if (m_kind.actions & 0x1)
        sim->AddListedPortalActor(level, instigator);
    else if (m_kind.actions & 0x2)
        sim->RemoveListedPortalActor(level, instigator);
    // Bits 0x4 and 0x8 track or forget a plane side on a target of the
    // ride-owner kind; no actor class of this game is of that kind.
}
