/*
 * Tests the buttons of a pad port against the masks read from the properties. Test chooses the
 * ports from the state of the owner's controller binding, Matches runs ButtonsHold on each and
 * publishes the first port that passes.
 */
#include "Shared/World/Events/Causes/CoBuCause.h"

#include <cstddef>

#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(CoBuCause::Data, member))
// The offsets count from the start of Data, so the table must be read into m_kind, not into the
// cause. The null name ends it.
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kInt, FIELD(state), nullptr},
    {"Any", PropertyReader::kInt, FIELD(any), nullptr},
    {"Down", PropertyReader::kInt, FIELD(down), nullptr},
    {"Up", PropertyReader::kInt, FIELD(up), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

// The pad ports of this system: port 0 only.
constexpr int32_t kPortCount = 1;

// The range check comes before the shift, which is undefined for a negative count or one of 32 and
// more.
bool PortBit(uint32_t mask, int32_t port)
{
    return port >= 0 && port < 32 && (mask & (1u << port)) != 0;
}

} // namespace

int32_t CoBuCause::s_lastMatchingPort = 0;

int CoBuCause::ReadProperty(PropertyReader& reader)
{
    // These two keys are accepted, but their values are not stored.
    if (reader.IsKey("APs") || reader.IsKey("AGc"))
        return 1;
    int32_t button = 0;
    if (reader.ReadKeyedInt("B", &button)) {
        // B 3 gives 8. Numbers 24 to 31 fall outside the 24 bits and give 0, the same as no
        // button; 32 wraps round to button 0.
        m_kind.button = int32_t((1u << (uint32_t(button) & 31u)) & 0xFFFFFFu);
        return 1;
    }
    if (reader.ReadTableProperty(&m_kind, kTable)) {
        m_kind.any &= 0xFFFFFF;
        m_kind.down &= 0xFFFFFF;
        m_kind.up &= 0xFFFFFF;
        return 1;
    }
    return Cause::ReadProperty(reader);
}

// Every "Down" button must be held and every "Up" button not held before the state is looked at; a
// zero mask asks nothing.
bool CoBuCause::ButtonsHold(int32_t port) const
{
    const PadState& pad = GetPadState(port);
    const uint32_t down = uint32_t(m_kind.down);
    const uint32_t up = uint32_t(m_kind.up);
    if ((pad.held & down) != down || (pad.notHeld & up) != up)
        return false;
    uint32_t state = 0;
    switch (m_kind.state) {
    case 0: state = pad.pressed; break;
    case 1: state = pad.released; break;
    case 2: state = pad.held; break;
    case 3: state = pad.notHeld; break;
    default: return false;
    }
    // "Any" takes precedence: once it is set, one matching button is enough and "B" is ignored.
    if (m_kind.any != 0)
        return (state & uint32_t(m_kind.any)) != 0;
    // Without "B" there is no button to test.
    const uint32_t button = uint32_t(m_kind.button);
    return (state & button) == button;
}

bool CoBuCause::Matches(int32_t port)
{
    if (!ButtonsHold(port))
        return false;
    s_lastMatchingPort = port + 1;
    return true;
}

bool CoBuCause::Test(Actor*, Actor* owner, const void*)
{
    if (!owner || !owner->controller)
        return false;
    // An active binding is tested on its own port alone and does not need the game object.
    if (owner->IsControllerActive())
        return Matches(owner->GetControllerPort());
    const ControllerState* controllers = g_game ? g_game->GetControllers() : nullptr;
    if (!controllers)
        return false;
    // A suspended binding listens to the ports that are not kept back (mask 2),
    // a lost one to every port present (mask 1).
    const bool suspended = owner->IsControllerSuspended();
    if (!suspended && !owner->HasLostController())
        return false;
    for (int32_t port = 0; port < kPortCount; ++port) {
        const bool listened =
            suspended ? !PortBit(controllers->maskB, port) : PortBit(controllers->maskA, port);
        if (listened && Matches(port))
            return true;
    }
    return false;
}
