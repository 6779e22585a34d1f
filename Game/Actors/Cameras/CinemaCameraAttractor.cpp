/*
 * Takes control from the top level's first player when the attractor goes on and gives it back
 * when it goes off. The HUD's crosshair flag is the memory of which state the player is in: Update
 * acts only when the flag disagrees with `on`, and each switch changes the flag. Without a player
 * or HUD the switch waits, while the base attractor still updates.
 */
#include "Game/Actors/Cameras/CinemaCameraAttractor.h"

#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo CinemaCameraAttractor::s_classInfo = {&CameraAttractor::s_classInfo};

CinemaCameraAttractor::CinemaCameraAttractor(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractor(newName, newTypeKey, newMeshFile)
{
}

CinemaCameraAttractor::~CinemaCameraAttractor() = default;

const ClassInfo* CinemaCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void CinemaCameraAttractor::Initialise()
{
    CameraAttractor::Initialise();
    SetInactiveFor(-1.0f, false);
}

void CinemaCameraAttractor::Update(float dt)
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    Player* player = top ? ToPlayer(top->GetPlayer(0)) : nullptr;
    Hud* hud = player ? player->GetHud() : nullptr;
    if (hud) {
        Actor* weapon = player->GetInventory().GetWeaponActor();
        const bool crosshair = (hud->GetDisplayFlags() & Hud::kCrosshairAllowed) != 0;
        if (on && crosshair) {
            player->SetMode(Player::kIdleNoControl, false);
            if (weapon)
                weapon->SetVisible(false);
            hud->SetDisplayFlags(0);
            // A player without control could not stop a movement already under way.
            player->SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
        } else if (!on && !crosshair) {
            if (PlayerGame::FlightGame()) {
                player->SetMode(Player::kPteranadonIdle, false);
                // Both restored flag values must contain the crosshair bit, or this branch would
                // run again on every update.
                hud->SetDisplayFlags(7);
            } else {
                player->SetMode(Player::kIdle, false);
                hud->SetDisplayFlags(14);
            }
            if (weapon)
                weapon->SetVisible(true);
        }
    }
    CameraAttractor::Update(dt);
}
