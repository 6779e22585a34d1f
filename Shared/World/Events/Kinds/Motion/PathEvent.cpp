/*
 * Gives the target a path by name, then passes the remaining action bits on to its path follower.
 * The assignment comes first, so a follower obtained in the same firing can already receive the
 * command. Nothing happens without a simulation or a level.
 */
#include "Shared/World/Events/Kinds/Motion/PathEvent.h"

#include <cstddef>
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(PathEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Do", PropertyReader::kInt, FIELD(actions), nullptr},
    {"Node", PropertyReader::kInt, FIELD(node), nullptr},
    {"New", PropertyReader::kString, FIELD(pathName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int PathEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void PathEvent::Execute(Actor*, Actor*, Actor* target)
{
    SimulationServices* sim = Simulation();
    Level* level = target->GetLevel();
    if (!sim || !level)
        return;
    int32_t actions = m_kind.actions;
    if (actions & 0x2) {
        Path* path = sim->FindPathByName(level, m_kind.pathName.CStr());
        if (ActorPathFollower* follower = target->extras ? target->extras->pathFollower : nullptr) {
            // The follower keeps its path when the name finds none.
            if (path)
                target->SetPath(path);
            sim->AttachFollower(follower, target);
        } else {
            target->FollowPath(path);
        }
        // These two bits are dropped after an assignment, so the follower is not commanded with
        // them. With "Do" 2 nothing is left and the event stops below.
        actions &= ~(0x2 | 0x4);
    }
    // Looked up again because FollowPath may have given the target a follower since the first
    // test.
    ActorPathFollower* follower = target->extras ? target->extras->pathFollower : nullptr;
    if (!actions || !follower)
        return;
    // The file's node counts from 1; the smallest int has no node before it.
    int32_t node = m_kind.node > INT32_MIN ? m_kind.node - 1 : INT32_MIN;
    // Node 3 in the file becomes 2 here. A file value of -1 means the last node when the
    // follower's first node is 0; otherwise it becomes -2 like any other number.
    if (m_kind.node == -1 && sim->GetFollowerFirstNode(follower) == 0)
        node = sim->GetFollowerLastNode(follower);
    sim->CommandFollower(follower, actions, node);
}
