/*
 * Reads a chain number, mass and damping, and passes them to the simulation with the target and
 * self when the event fires. Without a simulation it does nothing.
 */
#include "Shared/World/Events/Kinds/Motion/RegisterSpringEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(RegisterSpringEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Id", PropertyReader::kInt, FIELD(chain), nullptr},
    {"Mass", PropertyReader::kFloat, FIELD(mass), nullptr},
    {"Damping", PropertyReader::kFloat, FIELD(damping), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RegisterSpringEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void RegisterSpringEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    // Target precedes self and damping precedes mass here. Each pair shares a type, so a swapped
    // order would still compile.
    if (SimulationServices* sim = Simulation())
        sim->AddSpringActor(target, actor, m_kind.chain, m_kind.damping, m_kind.mass);
}
