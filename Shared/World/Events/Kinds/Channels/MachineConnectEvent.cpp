/*
 * Joins two actors by a link between named hot points, or takes the target off the actor that owns
 * its link list. Execute branches on the action: 0 and 4 create a link, 1 unlinks, and other
 * values do nothing. Hot point names are looked up when the event runs, and a name that is not
 * found becomes -1 instead of stopping the link.
 */
#include "Shared/World/Events/Kinds/Channels/MachineConnectEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Core/Channels/ChannelModifier.h"
#include "Shared/World/Simulation/Links/ActorLink.h"

namespace {

#define FIELD(member) int32_t(offsetof(MachineConnectEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Shp", PropertyReader::kString, FIELD(selfHotPoint), nullptr},
    {"Thp", PropertyReader::kString, FIELD(targetHotPoint), nullptr},
    {"F", PropertyReader::kInt, FIELD(flags), nullptr},
    {"A", PropertyReader::kInt, FIELD(action), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The hot point of that name on the actor's type, -1 when unnamed or not found.
int32_t HotPointOf(Actor* actor, const String& name)
{
    if (name.IsEmpty() || !actor->GetType())
        return -1;
    return actor->GetType()->FindHotPoint(name.CStr());
}

} // namespace

int MachineConnectEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("Type")) {
        // Saved before GetInt overwrites the field, because CountFromOne takes both the new and
        // the previous value.
        const int32_t kept = m_kind.linkType;
        if (!reader.GetInt(&m_kind.linkType))
            return 0;
        reader.CountFromOne(m_kind.linkType, kept);
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void MachineConnectEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    if (m_kind.action == 0 || m_kind.action == 4) {
        if (!actor || !target)
            return;
        // Action 4 swaps the hot point names along with the actors, so "Shp" still belongs to the
        // actor and "Thp" to the target.
        const bool swap = m_kind.action == 4;
        Actor* first = swap ? target : actor;
        Actor* second = swap ? actor : target;
        const String& firstName = swap ? m_kind.targetHotPoint : m_kind.selfHotPoint;
        const String& secondName = swap ? m_kind.selfHotPoint : m_kind.targetHotPoint;
        const int32_t secondHotPoint = HotPointOf(second, secondName);
        // Only the second actor turns, and it does so before the link is created.
        if (m_kind.flags & 1) {
            Vec3 angles;
            first->CopyEulerAngles(angles);
            second->SetRotationEuler(angles);
        }
        const int32_t firstHotPoint = HotPointOf(first, firstName);
        CreateActorLink(first, second, firstHotPoint, secondHotPoint, m_kind.linkType, ChannelModifier());
        return;
    }
    if (m_kind.action == 1 && target) {
        Actor* anchor = target->GetLinkListOwner();
        // The order matters: the removal runs first, and the owner is cleared only if that
        // succeeded and the target has a link list afterwards.
        if (anchor && anchor->RemoveLinksWith(target) && target->actorLinks)
            target->actorLinks->owner.Set(nullptr);
    }
}
