/*
 * Sets the morph weight, the animation weight or both for one named animation of the target.
 * ReadProperty stores the name, the choice and the weights, and Execute turns the name into an
 * index that both setters share.
 */
#include "Shared/World/Events/Kinds/ActorState/MatEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

namespace {

#define FIELD(member) int32_t(offsetof(MatEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"MN", PropertyReader::kString, FIELD(name), nullptr},
    {"A", PropertyReader::kInt, FIELD(what), nullptr},
    {"Al", PropertyReader::kFloat, FIELD(morphWeight), nullptr},
    {"fn", PropertyReader::kInt, FIELD(animWeight), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int MatEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void MatEvent::Execute(Actor*, Actor*, Actor* target)
{
    const int32_t index = target->FindAnimation(m_kind.name.CStr());
    // A negative index means the target has no such animation, and neither weight is touched.
    if (index < 0)
        return;
    // The two bits are tested separately, so 3 sets both weights and 0 sets none.
    if (m_kind.what & 1)
        target->SetMorphWeight(index, m_kind.morphWeight);
    if (m_kind.what & 2)
        target->SetAnimWeight(index, float(m_kind.animWeight));
}
