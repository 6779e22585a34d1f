/*
 * Changes the rumble state shared by the controllers, as a single action number tells it; the
 * actors passed to the event play no part, and without a game or controller state nothing happens.
 */
#include "Shared/World/Events/Kinds/Media/RumbleControlEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "App/Input/ControllerState.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(RumbleControlEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Actn", PropertyReader::kInt, FIELD(action), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int RumbleControlEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

// Actions 0 and 1 overwrite the whole mask, 2 leaves it as it is, and other values do nothing.
void RumbleControlEvent::Execute(Actor*, Actor*, Actor*)
{
    ControllerState* state = g_game ? g_game->GetControllers() : nullptr;
    if (!state)
        return;
    // The third mask names the pads that may not rumble.
    if (m_kind.action == 0)
        state->maskC = 0;
    else if (m_kind.action == 1)
        state->maskC = 0x7fffffffu;
    else if (m_kind.action == 2)
        state->StopRumble();
}
