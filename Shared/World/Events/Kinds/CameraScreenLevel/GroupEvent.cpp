/*
 * Looks up a pending actor group by name in the split regions of the target's level and applies
 * the chosen actions to it. A level without split regions, or a name that is not found, ends the
 * event with no change.
 */
#include "Shared/World/Events/Kinds/CameraScreenLevel/GroupEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/PendingActor.h"
#include "Shared/World/Core/Game/PendingActorList.h"

namespace {

#define FIELD(member) int32_t(offsetof(GroupEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"A", PropertyReader::kInt, FIELD(actions), nullptr},
    {"G", PropertyReader::kString, FIELD(group), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int GroupEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void GroupEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    if (!level || !level->splitRegions)
        return;
    const char* name = m_kind.group.IsEmpty() ? target->GetName() : m_kind.group.CStr();
    PendingActor* group = level->splitRegions->Find(name);
    if (!group)
        return;
    const int32_t bits = m_kind.actions;
    // Bits 0x1 and 0x2 switch visibility and activity together, while the higher bits switch one
    // alone: 0x24 shows the group and deactivates it. When both directions are set, turning on
    // wins.
    if (bits & (0x1 | 0x4))
        group->SetVisible(true);
    else if (bits & (0x2 | 0x8))
        group->SetVisible(false);
    if (bits & (0x1 | 0x10))
        group->SetActive(true);
    else if (bits & (0x2 | 0x20))
        group->SetActive(false);
    // With 0xC0 the load is started first and then cancelled.
    if (bits & 0x40)
        group->StartLoading();
    if (bits & 0x80)
        group->Cancel();
}
