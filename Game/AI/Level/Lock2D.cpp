/*
 * Holds the viewed player still by reapplying a set of overrides on each update with a nonzero dt.
 * Update picks the level, FindFollowedPlayer goes from its first camera to a player, and Freeze
 * applies the changes.
 */
#include "Game/AI/Level/Lock2D.h"

#include <cstddef>

#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(Lock2D, member))
const PropertyTableRow Lock2D::s_properties[] = {
    {"X", PropertyReader::kFloat, FIELD(x), nullptr},
    {"Y", PropertyReader::kFloat, FIELD(y), nullptr},
    {"Z", PropertyReader::kFloat, FIELD(z), nullptr},
    {"Pitch", PropertyReader::kFloat, FIELD(pitch), nullptr},
    {"Yaw", PropertyReader::kFloat, FIELD(yaw), nullptr},
    {"Roll", PropertyReader::kFloat, FIELD(roll), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

Lock2D::Lock2D(const char* name, const char* typeKey, const char* meshFile) : Actor(name, typeKey, meshFile)
{
    // The byte is signed here: 127 is the last of the late actors.
    updateOrder = 127;
}

bool Lock2D::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return Actor::ReadProperty(reader);
}

// Null when there is no level, it has no cameras, the first camera is not a player view camera, or
// that camera has no player; Freeze accepts null and does nothing.
Player* Lock2D::FindFollowedPlayer(Level* top)
{
    if (!top || top->GetCameraCount() == 0)
        return nullptr;
    PlayerViewCamera* view = AsPlayerViewCamera(top->GetCamera(0));
    return view ? view->GetPlayer() : nullptr;
}

void Lock2D::Freeze(Player* player)
{
    if (!player)
        return;
    player->SetModeByName("IdleNoControl", false);
    player->SetGravity(0.0f);
    SetPosition(player->position);
    // The weapon is looked up afresh each time, so one switched to later is hidden on the next
    // update.
    if (Weapon* weapon = player->GetInventory().GetWeaponActor())
        weapon->SetVisible(false);
    if (Hud* hud = player->GetHud())
        hud->SetDisplayFlags(0);
}

void Lock2D::Update(float dt)
{
    Actor::Update(dt);
    // The base update has already run by here; a zero dt skips just the freeze.
    if (dt == 0.0f)
        return;
    // The level played; without a game's stack, its own.
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    Freeze(FindFollowedPlayer(top ? top : level));
}
