/*
 * Tests a button mask against the game's shared controller state, so the selected actor does not
 * affect the result beyond the base test.
 */
#include "Shared/World/Events/Conditions/ControllerCondition.h"

#include <cstddef>

#include "App/Input/ControllerState.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Game/Game.h"

namespace {

#define FIELD(member) int32_t(offsetof(ControllerCondition::Data, member))
const PropertyTableRow kTable[] = {
    {"C", PropertyReader::kByte, FIELD(code), nullptr},
    {"B", PropertyReader::kByte, FIELD(mask), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int ControllerCondition::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return LinkCondition::ReadProperty(reader);
}

bool ControllerCondition::Test(Actor* actor, Actor* instigator, Actor* owner)
{
    if (!LinkCondition::Test(actor, instigator, owner))
        return false;
    // No game or no controller state fails the condition before the code is looked at, even for
    // codes that would otherwise hold.
    const ControllerState* controllers = g_game ? g_game->GetControllers() : nullptr;
    if (!controllers)
        return false;
    // Even codes want some bit of B, odd codes want all of them. With B 0 the even codes fail and
    // the odd ones hold.
    uint32_t b = m_kind.mask;
    switch (m_kind.code) {
    case 0:
        return (b & controllers->maskA) != 0;
    case 1:
        return (controllers->maskA & b) == b;
    case 2:
        return (b & controllers->maskB) != 0;
    case 3:
        return (controllers->maskB & b) == b;
    case 4:
        // Here a clear bit in maskC counts: with B 3 and maskC 1, code 4 holds through bit 1,
        // while code 5 fails.
        return (b & ~controllers->maskC) != 0;
    case 5:
        return (~controllers->maskC & b) == b;
    default:
        return true;
    }
}
