/*
 * Filters a behaviour change by up to two names. ReadProperty stores them in m_kind while the
 * block loads, and Test later checks one against the raised argument and the other against the
 * owner's current behaviour.
 */
#include "Game/Events/Causes/StateChangedCause.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Base/GameActor.h"

namespace {

#define FIELD(member) int32_t(offsetof(StateChangedCause::Data, member))
const PropertyTableRow kTable[] = {
    {"Old", PropertyReader::kString, FIELD(oldBehaviour), nullptr},
    {"New", PropertyReader::kString, FIELD(newBehaviour), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int StateChangedCause::ReadProperty(PropertyReader& reader)
{
    // The offsets in kTable count from the start of Data, so the base passed here must be &m_kind.
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Cause::ReadProperty(reader);
}

bool StateChangedCause::Test(Actor*, Actor* owner, const void* argument)
{
    GameActor* actor = AsGameActor(owner);
    if (!actor)
        return false;
    // A null argument is replaced because the comparison needs a C string.
    const char* left = argument ? static_cast<const char*>(argument) : "";
    if (!m_kind.oldBehaviour.IsEmpty() && CompareNoCase(m_kind.oldBehaviour.CStr(), left) != 0)
        return false;
    return m_kind.newBehaviour.IsEmpty() ||
           CompareNoCase(m_kind.newBehaviour.CStr(), actor->GetCurrentBehaviourName()) == 0;
}
