/*
 * Reads a body part number and passes it to the target's own RemoveBodyPart, choosing the class by
 * type key first and by cast second.
 */
#include "Game/Events/Kinds/AI/EnemyAIRemoveBodyPartEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Actors/Player/DeadPlayer.h"

namespace {

#define FIELD(member) int32_t(offsetof(EnemyAIRemoveBodyPartEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"BP:P", PropertyReader::kInt, FIELD(bodyPart), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int EnemyAIRemoveBodyPartEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void EnemyAIRemoveBodyPartEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The type key is read through the pointer below, so null must be turned away first.
    if (!target)
        return;
    if (CompareNoCase(target->GetTypeKey(), "DeadPlayer") == 0) {
        if (DeadPlayer* body = KindCast<DeadPlayer>(target))
            body->RemoveBodyPart(m_kind.bodyPart);
        // A target with the "DeadPlayer" key ends here even if the cast fails; it is not tried as
        // a HumanAI.
        return;
    }
    if (HumanAI* human = AsHumanAI(target))
        human->RemoveBodyPart(m_kind.bodyPart);
}
