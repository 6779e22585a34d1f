/*
 * Links an actor with the target or puts it into a numbered slot of its level. ReadProperty stores
 * the keys and resolves the level name as it is read, so Execute can search with the stored names
 * directly. The actor is the target itself unless a name was given.
 */
#include "Shared/World/Events/Kinds/ActorState/FingerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Events/Script/ScriptFactory.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(FingerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"K", PropertyReader::kInt, FIELD(what), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"N", PropertyReader::kString, FIELD(actorName), nullptr},
    {"L", PropertyReader::kString, FIELD(levelName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int FingerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        // The table has just stored the raw level name; it is resolved in place once, at reading,
        // and not on each execution.
        if (reader.IsKey("L"))
            ScriptFactory::ResolveLevelName(m_kind.levelName);
        return 1;
    }
    return Event::ReadProperty(reader);
}

void FingerEvent::Execute(Actor*, Actor*, Actor* target)
{
    Actor* actor = target;
    // Either name alone is enough to start the search, and a failed search ends the event without
    // falling back to the target.
    if (!m_kind.actorName.IsEmpty() || !m_kind.levelName.IsEmpty()) {
        Level* level = g_game ? g_game->FindLevelByNameReverse(m_kind.levelName.CStr()) : nullptr;
        actor = level ? level->FindActorByName(m_kind.actorName.CStr()) : nullptr;
        if (!actor)
            return;
    }
    if (m_kind.what == 0) {
        // Bit 0 sets the direction: with flags 1 the found actor joins the target's list, with
        // flags 0 the target joins the found actor's.
        if (m_kind.flags & 1)
            actor->JoinList(target);
        else
            target->JoinList(actor);
    } else if (m_kind.what >= 1 && m_kind.what <= 5) {
        // The slot belongs to the level of the actor found, which need not be the target's level.
        // Kinds outside 0 to 5 do nothing.
        if (Level* level = actor->GetLevel())
            level->SetActorSlot(m_kind.what, actor);
    }
}
