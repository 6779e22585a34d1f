/*
 * Reads a marker name into m_kind and, when fired at a game actor, looks the name up and passes
 * the actor found to SetAIMarker.
 */
#include "Game/Events/Kinds/AI/SetAIMarkerEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Base/GameActor.h"
#include "Game/Events/Kinds/AI/AIEventSupport.h"

namespace {

#define FIELD(member) int32_t(offsetof(SetAIMarkerEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"MarkerName", PropertyReader::kString, FIELD(markerName), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int SetAIMarkerEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void SetAIMarkerEvent::Execute(Actor*, Actor*, Actor* target)
{
    GameActor* actor = AsGameActor(target);
    // Only a found actor gets through, so an unknown name leaves the actor's present marker in
    // place.
    if (Actor* marker = actor ? FindNamed(actor, m_kind.markerName) : nullptr)
        actor->SetAIMarker(marker);
}
