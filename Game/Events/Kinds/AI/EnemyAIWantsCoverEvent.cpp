/*
 * Stores a yes/no property in m_kind while the event is read, and hands it to the target's
 * SetWantsCover when the event fires.
 */
#include "Game/Events/Kinds/AI/EnemyAIWantsCoverEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"

namespace {

// The offsets count from Data, so they fit only the &m_kind base that ReadProperty passes.
#define FIELD(member) int32_t(offsetof(EnemyAIWantsCoverEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SWCWants", PropertyReader::kBool, FIELD(wants), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIWantsCoverEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIWantsCoverEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (HumanAI* human = AsHumanAI(target))
        human->SetWantsCover(uint8_t(m_kind.wants));
}
