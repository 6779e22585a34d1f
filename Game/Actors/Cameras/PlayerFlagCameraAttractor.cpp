/*
 * Circles the player at a fixed distance, with angles summed from the look input. The constructor
 * hides a weapon and the destructor shows it again, so the object's lifetime bounds the hiding.
 * The player looked at and the weapon's owner are kept in separate references, since one comes
 * from the attractor's own level and the other from the top level.
 */
#include "Game/Actors/Cameras/PlayerFlagCameraAttractor.h"

#include "Game/Actors/Cameras/PlayerAttractorFeed.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"

const ClassInfo PlayerFlagCameraAttractor::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

Player* TopLevelPlayer()
{
    Level* top = g_game ? g_game->GetTopLevel() : nullptr;
    return top ? ToPlayer(top->GetPlayer(0)) : nullptr;
}

void ShowWeapon(Player* player, bool visible)
{
    if (Actor* weapon = player ? player->GetInventory().GetWeaponActor() : nullptr)
        weapon->SetVisible(visible);
}

} // namespace

PlayerFlagCameraAttractor::PlayerFlagCameraAttractor()
    : PlayerAttractorBase("PlayerFlagCameraAttractor")
{
    Player* owner = TopLevelPlayer();
    // The owner is remembered so that the destructor restores the same player's weapon, even if
    // the top level has changed by then.
    m_weaponOwner.Set(owner);
    ShowWeapon(owner, false);
}

PlayerFlagCameraAttractor::~PlayerFlagCameraAttractor()
{
    // The reference is weak: a player already gone leaves nothing to restore.
    Player* owner = static_cast<Player*>(m_weaponOwner.Get());
    if (!owner)
        return;
    if (Hud* hud = owner->GetHud())
        hud->SetDisplayFlags(hud->GetDisplayFlags() | Hud::kCrosshairAllowed);
    ShowWeapon(owner, true);
}

const ClassInfo* PlayerFlagCameraAttractor::GetClassInfo() const
{
    return &s_classInfo;
}

void PlayerFlagCameraAttractor::Initialise()
{
    CameraAttractorBase::Initialise();
    TakeLevelPlayer();
    m_orbitAngles = Vec3{0.0f, 0.0f, 0.0f};
}

void PlayerFlagCameraAttractor::Update(float dt)
{
    if (PlayerAttractorFeed::Paused())
        return;
    CameraAttractorBase::Update(dt);
    Player* player = GetPlayer();
    if (!player)
        return;
    m_lookAtTarget = player->position;
    float h = 0.0f;
    float v = 0.0f;
    player->GetLookInput(&h, &v);
    // The input is not scaled by dt: a steady 1 turns the view by 0.1 radians each frame.
    m_orbitAngles.x += v * kTurnRate;
    m_orbitAngles.y += h * kTurnRate;
    // The offset is rebuilt from the summed angles each frame, so the radius stays at 10 and no
    // rounding error builds up in it.
    Vec3 offset{0.0f, 0.0f, kOrbitDistance};
    offset.RotateXYZ(m_orbitAngles);
    m_positionTarget = player->position + offset;
    SetPosition(m_positionTarget);
    if (BlendedCamera* camera = GetCamera()) {
        // The camera is placed directly instead of through a position target, and the look-at
        // weight is a full 1, whatever the attractor's strength.
        camera->SetPosition(position);
        PlayerAttractorFeed::FeedLookAt(camera, m_lookAtTarget, 1.0f, 3);
    }
}
