/*
 * Switches an actor to another mode, either a named one or the one its link anchor is in.
 * ReadProperty fills m_kind, and Execute first settles which actor is meant, then takes the anchor
 * path or the named path, never both.
 */
#include "Shared/World/Events/Kinds/ActorState/ChangeModeEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

#define FIELD(member) int32_t(offsetof(ChangeModeEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"SpTa", PropertyReader::kInt, FIELD(who), nullptr},
    {"Old", PropertyReader::kString, FIELD(oldMode), nullptr},
    {"New", PropertyReader::kString, FIELD(newMode), nullptr},
    {"UseP", PropertyReader::kBool, FIELD(useAnchorMode), nullptr},
    {"DefM", PropertyReader::kString, FIELD(defaultMode), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ChangeModeEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void ChangeModeEvent::Execute(Actor*, Actor*, Actor* target)
{
    Actor* actor = target;
    // The target is still needed for choice 2, since the player is looked up through its level; no
    // level or no player means nothing happens.
    if (m_kind.who == 2)
        actor = target->GetLevel() ? target->GetLevel()->GetPlayer(0) : nullptr;
    if (!actor)
        return;
    if (m_kind.useAnchorMode) {
        Actor* anchor = actor->GetLinkListOwner();
        if (!anchor)
            return;
        const char* mode = anchor->GetModeName();
        // The anchor's mode is used only if the actor has a mode of that name; otherwise the
        // default name takes its place.
        if (!actor->FindMode(mode))
            mode = m_kind.defaultMode.CStr();
        // An empty name leaves the current mode alone.
        if (mode[0])
            actor->SetModeByName0(mode);
        // Returning here means the old and new mode names play no part when the anchor is used.
        return;
    }
    if (!m_kind.oldMode.IsEmpty() && CompareNoCase(m_kind.oldMode.CStr(), actor->GetModeName()) != 0)
        return;
    // With no new name the mode stays and its animation is applied again, but only when a mode row
    // is set and its id is not 0.
    if (!m_kind.newMode.IsEmpty())
        actor->SetModeByName0(m_kind.newMode.CStr());
    else if (actor->modeState && actor->modeState->row && actor->modeState->row->id != 0)
        actor->ApplyModeAnimation();
}
