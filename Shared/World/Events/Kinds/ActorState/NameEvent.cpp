/*
 * Raises a cause on the target that carries a text, so that one script can trigger another by
 * name. ReadProperty stores the text.
 */
#include "Shared/World/Events/Kinds/ActorState/NameEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Events/Causes/CauseId.h"

namespace {

#define FIELD(member) int32_t(offsetof(NameEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int NameEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void NameEvent::Execute(Actor*, Actor* actor, Actor* target)
{
    // The acting actor goes along with the cause. The text is a pointer into this event's own
    // string, which keeps ownership.
    target->FireCause(CauseId::Name, actor, m_kind.name.CStr());
}
