/*
 * Reads a stop switch and a speech level, then starts or stops the target's talk on execution.
 */
#include "Game/Events/Kinds/AI/EnemyAIJabberEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIJabberEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"J:SS", PropertyReader::kInt, FIELD(stop), nullptr},
    {"J:SP", PropertyReader::kInt, FIELD(speechLevel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIJabberEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIJabberEvent::Execute(Actor*, Actor*, Actor* target)
{
    HumanAI* human = AsHumanAI(target);
    if (!human)
        return;
    // Stop wins over the level: with "J:SS" 1 and "J:SP" 3 the level is not looked at. With both
    // keys left out, talk starts at level 0.
    if (m_kind.stop != 0)
        human->StopJabber();
    else
        human->StartJabber(uint8_t(m_kind.speechLevel));
}
