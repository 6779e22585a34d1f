/*
 * Keeps the level exits in a singly linked list that the constructor and destructor maintain, and
 * sends a player on to an exit's destination. CheckExits walks the list and leaves the geometry to
 * Takes.
 */
#include "Game/AI/Devices/LevelExitObject.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Shared/World/Core/Game/Game.h"

LevelExitObject* LevelExitObject::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(LevelExitObject, member))
const PropertyTableRow LevelExitObject::s_properties[] = {
    {"LevelExitRadius", PropertyReader::kFloat, FIELD(levelExitRadius), nullptr},
    {"LevelExitHeight", PropertyReader::kFloat, FIELD(levelExitHeight), nullptr},
    {"LevelExitDestinationLevelName", PropertyReader::kString, FIELD(destination), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

// The initialiser copies the old head into m_nextExit before the body replaces s_first; the other
// order would link the exit to itself.
LevelExitObject::LevelExitObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile), m_nextExit(s_first)
{
    s_first = this;
}

LevelExitObject::~LevelExitObject()
{
    UnlinkFromChain(s_first, this, &LevelExitObject::m_nextExit);
}

bool LevelExitObject::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

bool LevelExitObject::Takes(const Vec3& point) const
{
    if (destination.IsEmpty())
        return false;
    if (point.y < position.y || point.y > position.y + levelExitHeight)
        return false;
    // Compared as squares: with a radius of 100, an offset of (60, 80) gives 10000, which is not
    // below 10000, so the rim itself is outside.
    const float dx = point.x - position.x;
    const float dz = point.z - position.z;
    return dx * dx + dz * dz < levelExitRadius * levelExitRadius;
}

bool LevelExitObject::CheckExits(Actor* player)
{
    if (!player)
        return false;
    for (LevelExitObject* exit = s_first; exit; exit = exit->m_nextExit) {
        if (exit->level != player->level || !exit->Takes(player->position))
            continue;
        // Without a game nothing is requested, yet the exit still counts as taken.
        if (g_game) {
            g_game->UnloadAllLevels();
            g_game->RequestLevel(exit->destination.CStr(), 0, 0, nullptr);
        }
        return true;
    }
    return false;
}
