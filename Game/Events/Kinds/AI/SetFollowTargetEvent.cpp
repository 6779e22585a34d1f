/*
 * Reads an object name into m_kind and, on firing, resolves it for a human AI and sets the actor
 * found as its follow target.
 */
#include "Game/Events/Kinds/AI/SetFollowTargetEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(SetFollowTargetEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"ObjectName", PropertyReader::kString, FIELD(objectName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SetFollowTargetEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void SetFollowTargetEvent::Execute(Actor*, Actor*, Actor* target)
{
    HumanAI* human = AsHumanAI(target);
    // The call is skipped when the lookup gives null, so this event cannot be used to clear a
    // follow target.
    if (Actor* object = human ? FindNamed(human, m_kind.objectName) : nullptr)
        human->SetFollowTarget(object);
}
