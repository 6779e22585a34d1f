/*
 * Reads a body part number and a start flag into m_kind and passes both to the target human AI's
 * SetSwarmBoreParticle.
 */
#include "Game/Events/Kinds/AI/SwarmBoreParticleEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(SwarmBoreParticleEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"BodyPart", PropertyReader::kInt, FIELD(bodyPart), nullptr},
    {"Start", PropertyReader::kBool, FIELD(start), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SwarmBoreParticleEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void SwarmBoreParticleEvent::Execute(Actor*, Actor*, Actor* target)
{
    // Any nonzero value counts as a start, and since the field defaults to 1, an event without
    // "Start" starts the effect.
    if (HumanAI* human = AsHumanAI(target))
        human->SetSwarmBoreParticle(m_kind.bodyPart, m_kind.start != 0);
}
