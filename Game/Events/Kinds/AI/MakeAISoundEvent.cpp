/*
 * Maps a small sound level property to a loudness and broadcasts it as noise from the target's
 * position in its level.
 */
#include "Game/Events/Kinds/AI/MakeAISoundEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(MakeAISoundEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SoundLevel", PropertyReader::kInt, FIELD(soundLevel), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MakeAISoundEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void MakeAISoundEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The target supplies both the level and the position, so it need not be an AI itself.
    if (!target || !target->GetLevel())
        return;
    // Values outside 0 to 2 take the last branch: 3 gives 100, and so does -1.
    const int32_t loudness = m_kind.soundLevel == 0 ? 0
        : m_kind.soundLevel == 1                    ? 10
        : m_kind.soundLevel == 2                    ? 30
                                                    : 100;
    EnemyAI::BroadcastNoise(
        target->GetLevel(), target->position.x, target->position.y, target->position.z, loudness, nullptr);
}
