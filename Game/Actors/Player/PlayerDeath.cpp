// The player hurt, dying and in a cinema, its set-up after it joined the
// level and its drawing, and the level exits it walks into.
#include "Game/Actors/Player/Player.h"

#include <cmath>
#include <new>

#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Devices/LevelExitObject.h"
#include "Game/Actors/Cameras/FollowCamera.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/DeadPlayer.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/CrossBow.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// The weapon type whose own blasts hurt its holder.
constexpr int32_t kSpikedMine = 4;
// The damage type of the holder's own blasts that still hurts it.
constexpr int32_t kOwnBlastKind = 10;
// Falls, flight crashes, stalls: hurts even an invulnerable player.
constexpr int32_t kFallKind = 8;
constexpr float kHeavyPain = 30.0f;
constexpr float kMediumPain = 10.0f;
constexpr float kShakeAmplitude = 0.02f;
constexpr float kShakeFrequency = 8.0f;
constexpr float kRumbleStrength = 0.5f;
constexpr float kRumbleSeconds = 0.5f;
// The corpse and the camera's point on it.
constexpr const char* kCorpseFile = "\\Data\\Actors\\Multiplayer\\Players\\DeadPlayers\\DeadQuelor\\DeadQuelor.atr";
constexpr int32_t kCorpseHotPoint = 1;
constexpr float kCorpseRaise = 0.3f;
constexpr int32_t kCorpseSwimmingState = 7;
constexpr int32_t kCorpseState = 1;

} // namespace

PlayerSound Player::PainSoundFor(float amount)
{
    if (amount >= kHeavyPain)
        return kPainHeavySnd;
    return amount >= kMediumPain ? kPainMediumSnd : kPainLightSnd;
}

bool Player::OwnsInflictor(const DamageInfo& damage)
{
    if (!damage.extra)
        return false;
    Actor* owner = static_cast<Particle*>(damage.extra)->GetRootOwner();
    if (owner == this)
        return true;
    return IsWeaponActor(owner) && static_cast<Weapon*>(owner)->GetOwner() == this;
}

void Player::TakeDamage(const DamageInfo& damage, bool notify)
{
    if (damage.source == this && m_inventory.GetCurrentType() != kSpikedMine)
        return;
    if (damage.kind != kOwnBlastKind && OwnsInflictor(damage))
        return;
    const int32_t state = GetCurrentStateIdOrZero();
    if (state == kCinema || state == kDead)
        return;
    PlaySound(m_sounds[PainSoundFor(damage.amount)], -1);
    DamageInfo taken = damage;
    if ((s_invulnerabilityCheat || m_invulnerable) && taken.kind != kFallKind)
        taken.amount = 0.0f;
    if (GetPlayerType() != kFlying) {
        if (PlayerViewCamera* camera = GetViewCamera())
            camera->StartShake(RandomInt(1, 4), kShakeAmplitude, kShakeFrequency);
    }
    ShowDamageDirection(taken);
    if (!IsDead())
        StartRumble(m_padIndex, 0, kRumbleStrength, kRumbleSeconds);
    GameActor::TakeDamage(taken, notify);
    if (!IsDead())
        return;
    if (Actor* linked = m_guidedDevice.Get()) {
        // Its control ends (the view and the next weapon come back), then
        // it goes; in multiplayer the ending destroys it already.
        m_guidedDevice.Clear();
        m_inventory.m_guidedDeviceOut = 0;
        if (GuidedDeviceObject* device = AsGuidedDeviceObject(linked))
            device->EndControl();
        if (!linked->deletePending)
            linked->Destroy();
    }
    Actor* weapon = m_inventory.GetWeaponActor();
    if (SniperPistol* pistol = AsSniperPistol(weapon))
        pistol->ExitSnipeMode();
    else if (TechBow* bow = AsTechBow(weapon))
        bow->ExitSnipeMode();
    else if (CrossBow* crossBow = AsCrossBow(weapon))
        crossBow->ExitSnipeMode();
    if (!IsMultiplayer())
        SetMode0(kDead);
    if (m_hud)
        m_hud->SetDisplayFlags(m_hud->GetDisplayFlags() & ~Hud::kCrosshairAllowed);
}

void Player::EnterDead()
{
    if (IsMultiplayer())
        return;
    FollowCamera* follow = nullptr;
    PlayerViewCamera* camera = GetViewCamera();
    if (!m_deathCameraSuppressed && camera) {
        follow = new (std::nothrow) FollowCamera();
        // The override RemoveAttractors destroys is the current attractor:
        // it is not destroyed twice.
        camera->RemoveAttractors();
        if (follow) {
            follow->SetCamera(camera);
            camera->SetOverrideAttractor(follow);
        }
    }
    if (sounds)
        sounds->StopAll();
    // Dead is current already: whether it swam shows in the state it left.
    const int32_t was = modeState ? modeState->previousModeId : 0;
    const bool swimming = was == kWaterSurfaceIdle || was == kWaterSurfaceMove || was == kUnderwaterIdle
        || was == kUnderwaterMove;
    if (GetPlayerType() == kFlying) {
        EnterDeadInFlight(follow);
    } else {
        Hold(-1.0f);
        SetCollidable(false);
        if (!m_deathCameraSuppressed)
            MakeCorpse(follow, swimming);
    }
    PlayerGame::SetPlayerDied(true);
    if (follow && level)
        Level::AddAndInitialiseActor(level, follow, nullptr);
}

void Player::EnterDeadInFlight(FollowCamera* follow)
{
    if (HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst")) {
        if (m_lockOnDisplay)
            m_lockOnDisplay->m_missileCount = PlayerGame::HistoryValue(save, 86);
    }
    if (follow)
        follow->Follow(this, -1);
    if (sounds) {
        for (int8_t key : {int8_t(2), int8_t(1), int8_t(3)})
            sounds->StopByKey(key, 0.0f);
    }
    StopContrails();
    SetReticlesVisible(false);
    SetVelocity(Vec3{0.0f, 0.0f, 0.0f});
    SetBodyHidden(true);
    SetCollidable(false);
}

void Player::MakeCorpse(FollowCamera* follow, bool swimming)
{
    Actor* made = level ? Level::CreateActorFromTypeFile(level, "DeadPlayer", kCorpseFile) : nullptr;
    DeadPlayer* corpse = AsDeadPlayer(made);
    if (!corpse) {
        if (made)
            made->Destroy();
        LogPrintf("Player '%s': no corpse from '%s'\n", GetName(), kCorpseFile);
        if (follow)
            follow->Follow(this, -1);
    } else {
        const float height = corpse->groundOffset * corpse->scale.y;
        corpse->SetPosition(position - Vec3{0.0f, height, 0.0f} + Vec3{0.0f, kCorpseRaise, 0.0f});
        level->AddActor(corpse, nullptr);
        corpse->Initialise();
        // Turned on (shown, whole) as a reused corpse is; the camera is
        // linked after, since a corpse's start turns it off and a turned-off
        // corpse lets its camera go.
        corpse->TurnOn();
        if (follow)
            follow->Follow(corpse, kCorpseHotPoint);
        corpse->SetCameraLink(follow);
        corpse->SetMode0(swimming ? kCorpseSwimmingState : kCorpseState);
    }
    if (Weapon* weapon = m_inventory.GetWeaponActor()) {
        weapon->SetReady(false);
        weapon->SetVisible(false);
    }
}

void Player::CheckLevelExits()
{
    LevelExitObject::CheckExits(this);
}

void Player::Draw()
{
    GameActor::Draw();
    if (GetPlayerType() == kFlying)
        UpdateRiderTransform();
}

void Player::Setup()
{
    GameActor::Setup();
    if (GetPlayerType() == kFlying)
        SpawnPteranodonRider();
    // The front direction: the way the body faces.
    const Vec3 angles = GetEulerAngles();
    m_frontDirection = Vec3 {0.0f, 0.0f, -1.0f};
    m_frontDirection.RotateXYZ(Vec3 {0.0f, angles.y, angles.z});
}
