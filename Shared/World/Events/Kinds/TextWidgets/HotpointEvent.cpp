/*
 * Shows a short on-screen notice naming a hotpoint and its state, in the target's level. Execute
 * only formats the text and adds the message widget; it does not switch a hotpoint itself.
 */
#include "Shared/World/Events/Kinds/TextWidgets/HotpointEvent.h"

#include <cstddef>
#include <cstdio>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ScreenServices.h"
#include "Shared/World/Core/Services/WorldServices.h"

namespace {

#define FIELD(member) int32_t(offsetof(HotpointEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"State", PropertyReader::kInt, FIELD(state), nullptr},
    {"Name", PropertyReader::kString, FIELD(name), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int HotpointEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void HotpointEvent::Execute(Actor*, Actor*, Actor* target)
{
    Level* level = target ? target->GetLevel() : nullptr;
    ScreenServices* screen = Screen();
    if (!level || !screen)
        return;
    char message[256];
    // Any non-zero state reads as ON: name "door" with state 1 gives "Hotpoint door turned ON".
    // Text beyond 255 characters is cut, leaving room for the terminator.
    std::snprintf(message, sizeof message, "Hotpoint %s turned %s", m_kind.name.CStr(), m_kind.state ? "ON" : "OFF");
    Level::AddAndInitialiseActor(level, screen->CreateHotpointMessage(message, 2.0f), nullptr);
}
