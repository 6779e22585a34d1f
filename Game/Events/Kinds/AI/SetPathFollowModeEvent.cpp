/*
 * Reads a direction and a state name into m_kind, and on firing sets that state as pending if the
 * enemy AI's path follower is moving in that direction.
 */
#include "Game/Events/Kinds/AI/SetPathFollowModeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"

namespace {

#define FIELD(member) int32_t(offsetof(SetPathFollowModeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Direction", PropertyReader::kInt, FIELD(direction), nullptr},
    {"Mode", PropertyReader::kString, FIELD(mode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SetPathFollowModeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void SetPathFollowModeEvent::Execute(Actor*, Actor*, Actor* target)
{
    EnemyAI* ai = AsEnemyAI(target);
    // Both the AI and its extras must exist before the follower is read; a null at any step ends
    // the event.
    PathFollower* follower = ai && ai->extras ? ai->extras->pathFollower : nullptr;
    if (!follower)
        return;
    // With direction 1, an AI whose follower has forward set keeps its pending state.
    if ((m_kind.direction == 0 && follower->forward) || (m_kind.direction == 1 && !follower->forward))
        ai->SetPendingState(m_kind.mode.CStr());
}
