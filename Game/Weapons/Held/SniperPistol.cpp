/*
 * Runs a pistol with two ways of shooting: AltFire shoots unscoped, and Fire shoots only while the
 * scope is on. Zoom sets the scope flag and starts SnipeEnter; the narrowed view, the overlay in
 * the HUD and the blur follow in OnAnimationEnd when that animation ends. While scoped, Update
 * drifts the aim each frame, and after a scoped shot it also plays a two-phase kick on the owner's
 * angles. ExitSnipeMode undoes the scope for each way out of it. An upgrade is an Exit followed by
 * GoEnter, steered by m_upgradePending.
 */
#include "Game/Weapons/Held/SniperPistol.h"

#include <cmath>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// A key's position is its slot in m_kickParameters. Fire builds the first kick target from slots 0
// to 3 and UpdateKick the second from slots 4 to 7, in both cases two base values followed by
// their two spreads, so reordering the keys changes the kick.
const char* const kKickKeys[8] = {"SKTP", "SKTY", "RKTP", "RKTY", "SKBP", "SKBY", "RKBP", "RKBY"};

void SetRadialBlur(int32_t on)
{
    if (FullscreenEffect* blur = Player::GetEffect(Player::kRadialBlurSlot))
        blur->SetState(on);
}

} // namespace

const ClassInfo SniperPistol::s_classInfo = {&Weapon::s_classInfo};

const ModeTableRow SniperPistol::s_pistolTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kReload, "Reload", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSnipeEnter, "SnipeEnter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSnipeExit, "SnipeExit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kSnipeFire, "SnipeFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kMPSnipeFire, "MPSnipeFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kMPFire, "MPFire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kUpgradeEnter, "UpgradeEnter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain SniperPistol::s_pistolChain = {SniperPistol::s_pistolTable, &Weapon::s_modeChain};

SniperPistol::SniperPistol(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponSniperPistol);
}

// The overlay is the pistol's, lent to the HUD while scoped: leaving the
// scope (Destroy does) takes it back first.
SniperPistol::~SniperPistol()
{
    delete m_overlay;
}

void SniperPistol::Destroy()
{
    ExitSnipeMode();
    Weapon::Destroy();
}

const ClassInfo* SniperPistol::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* SniperPistol::GetModeTable()
{
    return s_pistolTable;
}

const ModeTableChain* SniperPistol::GetModeTableChain()
{
    return &s_pistolChain;
}

bool SniperPistol::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("SnipeFOV")) {
        reader.GetFloat(&m_scopeFieldOfView);
        return true;
    }
    if (reader.IsKey("SPOlName")) {
        reader.GetString(m_overlayName);
        return true;
    }
    for (int32_t i = 0; i < 8; ++i) {
        if (reader.IsKey(kKickKeys[i])) {
            reader.GetFloat(&m_kickParameters[i]);
            return true;
        }
    }
    if (ReadSoundKey(reader, "DryClick", m_dryClick))
        return true;
    return Weapon::ReadProperty(reader);
}

void SniperPistol::Initialise()
{
    OnPropertiesRead();
    m_kickTime = 0.0f;
    m_kick = m_kickTarget = Vec3 {0.0f, 0.0f, 0.0f};
    m_kickPhase = 0;
    m_driftYaw = m_driftPitch = 0.0f;
    m_driftYawTurn = m_driftPitchTurn = 0.0f;
    m_upgradePending = 0;
    SetShotName("PistolBullet");
    m_aimRollFromPitch = 1;
    m_aimScale = -1.0f;
    m_autoAim = 1;
    ActorType* actorType = Actor::GetType();
    m_muzzleHotPoint = actorType ? actorType->FindHotPoint("BulletHole") : -1;
}

// ---- The frame ----

float SniperPistol::Spread(float range)
{
    return RandomFloat(-range, range);
}

void SniperPistol::UpdateDrift()
{
    // Each drift swings between bounds drawn again each frame.
    const float c = float(RandomInt(0, 99)) * 0.01f * 0.0002f + 0.0004f;
    // A turn flag of 0 heads for the lower bound and 1 for the upper. Each call covers only a
    // 400th of the distance left and so closes in ever more slowly, which is why the flag flips
    // 0.00015 short of the bound: with c at 0.0004 the yaw turns back once it is below -0.00025.
    if (m_driftYawTurn == 0.0f) {
        m_driftYaw += (-c - m_driftYaw) * 0.0025f;
        if (m_driftYaw < -c + 0.00015f)
            m_driftYawTurn = 1.0f;
    } else {
        m_driftYaw += (c - m_driftYaw) * 0.0025f;
        if (m_driftYaw > c - 0.00015f)
            m_driftYawTurn = 0.0f;
    }
    const float e = float(RandomInt(0, 99)) * 0.01f * 0.0005f + 0.0025f;
    if (m_driftPitchTurn == 0.0f) {
        m_driftPitch += (-e - m_driftPitch) * 0.0033333334f;
        if (m_driftPitch < -e + 0.00015f)
            m_driftPitchTurn = 1.0f;
    } else {
        m_driftPitch += (e - m_driftPitch) * 0.0033333334f;
        if (m_driftPitch > e - 0.00015f)
            m_driftPitchTurn = 0.0f;
    }
    if (!m_owner)
        return;
    // The drifts are steps and not offsets: each call adds them to the owner's angles again, so
    // the aim wanders on while a drift keeps its sign.
    m_owner->AddViewAngles(m_driftPitch, 0.0f, 0.0f);
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    angles.y += m_driftYaw;
    m_owner->SetRotationEuler(angles);
}

void SniperPistol::UpdateKick(float dt)
{
    const Vec3 before = m_kick;
    if (m_kick.x == m_kickTarget.x && m_kick.y == m_kickTarget.y && m_kick.z == m_kickTarget.z) {
        if (m_kickPhase == 0) {
            m_kickPhase = 1;
            m_kickTarget = Vec3 {m_kickParameters[4] + Spread(m_kickParameters[6]),
                m_kickParameters[5] + Spread(m_kickParameters[7]), 0.0f};
        }
    } else {
        // Phase 0 throws the aim to the target set by Fire, closing three quarters of the gap per
        // call; phase 1 moves it to the second target at a 20th per call.
        const float rate = m_kickPhase == 0 ? 0.75f : 0.05f;
        m_kick.x += (m_kickTarget.x - m_kick.x) * rate;
        m_kick.y += (m_kickTarget.y - m_kick.y) * rate;
        m_kick.z += (m_kickTarget.z - m_kick.z) * rate;
        const Vec3 left {m_kickTarget.x - m_kick.x, m_kickTarget.y - m_kick.y, m_kickTarget.z - m_kick.z};
        // The phase change above needs exact equality, which closing part of a gap can't be relied
        // on to give, so a gap under 0.1 is snapped shut. A throw to a pitch of 4 goes 3, 3.75,
        // then 3.9375, which snaps to 4; the next call picks the second target.
        if (left.Length() < 0.1f)
            m_kick = m_kickTarget;
    }
    m_kickTime = std::fmax(m_kickTime - dt, 0.0f);
    if (!m_owner)
        return;
    // Only the change since the last call is added, so the parts sum to the kick itself: 3, 0.75
    // and 0.25 for that throw to 4.
    m_owner->AddViewAngles(m_kick.x - before.x, m_kick.y - before.y, 0.0f);
    m_owner->GetRotationEuler(m_ownerRotation);
    m_ownerRotation.y += m_kick.y * kDegreesToRadians;
    m_owner->SetRotationEuler(m_ownerRotation);
}

void SniperPistol::Update(float dt)
{
    if (m_scopeOn)
        UpdateDrift();
    Weapon::Update(dt);
    // Fire sets the timer to 1 and UpdateKick takes dt off it, so the kick stops when that time is
    // used up, wherever it has got to.
    if (m_kickTime > 0.0f)
        UpdateKick(dt);
}

void SniperPistol::Draw()
{
    Weapon::Draw();
    if (SuspensionChanged())
        EnterState(kDefaultIdle);
}

// ---- The buttons ----

void SniperPistol::Zoom()
{
    // Leaving the scope is allowed in any state, while entering it needs a pistol that could fire.
    if (!CanFire() && !m_scopeOn)
        return;
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    if (m_scopeOn) {
        ExitSnipeMode();
        EnterState(kSnipeExit);
        if (hud)
            hud->SetCrosshairStyle(1);
        return;
    }
    if (!HasMode(1))
        return;
    m_scopeOn = 1;
    m_autoAim = 0;
    EnterState(kSnipeEnter);
    // Should the allocation fail, the pointer stays null and the scope works without an overlay.
    if (!m_overlay) {
        m_overlay = new (std::nothrow) CScreenSprite(1);
        if (m_overlay)
            m_overlay->SetTexture(0, m_overlayName.CStr());
    }
    if (m_overlay) {
        // Without a view camera the overlay covers the whole screen.
        float width = 640.0f;
        float height = 480.0f;
        if (Camera* camera = m_owner ? m_owner->GetCamera() : nullptr) {
            int32_t left = 0, top = 0, right = 0, bottom = 0;
            camera->GetView()->GetViewport(&left, &top, &right, &bottom);
            if (right > left && bottom > top) {
                width = float(right - left);
                height = float(bottom - top);
            }
        }
        m_overlay->SetPositionAndScale(0.0f, 0.0f, 2.5f * width / 640.0f, 1.875f * height / 480.0f);
        m_overlay->currentFrame = 0;
    }
}

void SniperPistol::Fire()
{
    if (m_scopeOn && CanFire()) {
        UseAmmo(-1);
        EnterState(kSnipeFire);
        FlashAtOwnersShootPoint(kMultiplayerFlash);
        m_kickTime = 1.0f;
        m_kickPhase = 0;
        // A new shot restarts the kick from zero, dropping what is left of the one before.
        m_kick = Vec3 {0.0f, 0.0f, 0.0f};
        m_kickTarget = Vec3 {m_kickParameters[0] + Spread(m_kickParameters[2]),
            m_kickParameters[1] + Spread(m_kickParameters[3]), 0.0f};
        if (m_owner)
            m_owner->GetRotationEuler(m_ownerRotation);
        return;
    }
    WeaponInventory* inventory = m_owner ? &m_owner->GetInventory() : nullptr;
    if (m_scopeOn) {
        // A scoped pistol with no round left drops out of the scope; one that has rounds but is
        // busy with an animation does nothing.
        if (inventory && !inventory->HasAmmoForShot(kWeaponSniperPistol, 0)) {
            ExitSnipeMode();
            EnterState(kSnipeExit);
            if (Hud* hud = m_owner->GetHud())
                hud->SetCrosshairStyle(1);
        }
        return;
    }
    if (inventory && inventory->GetAmmo(kWeaponSniperPistol, 0) == 0)
        PlaySound(m_dryClick, -1);
}

void SniperPistol::AltFire()
{
    const int32_t state = GetStateId();
    if (state == kFire || state == kMPFire || m_scopeOn)
        return;
    // Repeated calls shoot again only once CanFire passes, which is after the Fire animation has
    // ended in DefaultIdle, so the animation's length limits the rate.
    if (CanFire()) {
        UseAmmo(-1);
        EnterState(kFire);
    }
}

void SniperPistol::GoExit()
{
    ExitSnipeMode();
    EnterState(kExit);
}

void SniperPistol::GoEnter()
{
    // The bit is added to the mask so that the other display flags stay as they are.
    if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
        hud->SetDisplayMask(hud->GetDisplayMask() | Hud::kCrosshairAllowed);
    EnterState(HasMode(1) ? kUpgradeEnter : kEnter);
    m_ready = 1;
}

void SniperPistol::GoIdle()
{
    EnterState(kIdle);
}

bool SniperPistol::CanFire()
{
    const int32_t state = GetStateId();
    return Weapon::CanFire() && (state == kIdle || state == kDefaultIdle);
}

void SniperPistol::StartUpgrade()
{
    // Must be set before the Exit animation ends, for OnAnimationEnd then re-enters the pistol
    // instead of calling OnExitDone.
    m_upgradePending = 1;
    GoExit();
}

// Does not touch the animation state, which callers set themselves. The guard lets Destroy, GoExit
// and the end of Exit call it without checking, and a second call changes nothing.
void SniperPistol::ExitSnipeMode()
{
    if (!m_scopeOn)
        return;
    m_scopeOn = 0;
    m_autoAim = 1;
    if (m_owner && m_owner->GetCamera())
        m_owner->SetFieldOfView(kNormalFieldOfView);
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    if (m_overlay) {
        if (hud)
            hud->RemoveSprite(m_overlay);
        delete m_overlay;
        m_overlay = nullptr;
    }
    if (hud)
        hud->SetCrosshairStyle(1);
    SetRadialBlur(0);
}

void SniperPistol::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExit:
        if (m_upgradePending) {
            m_upgradePending = 0;
            GoEnter();
        } else {
            ExitSnipeMode();
            OnExitDone();
        }
        break;
    case kIdle:
        if (m_scopeOn)
            EnterState(kDefaultIdle);
        else
            RestartState();
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime && !m_scopeOn)
            EnterState(kIdle);
        RestartState();
        break;
    case kSnipeEnter:
        // A field of view at or below 0 never reaches the camera.
        if (m_owner && m_scopeFieldOfView > 0.0f)
            m_owner->SetFieldOfView(m_scopeFieldOfView);
        if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr) {
            if (m_overlay)
                hud->AddSprite(m_overlay);
            hud->SetCrosshairStyle(0);
        }
        SetRadialBlur(1);
        EnterState(kDefaultIdle);
        break;
    // The shots, both enter animations and SnipeExit end here, in the state from which CanFire can
    // pass again.
    default:
        EnterState(kDefaultIdle);
        break;
    }
}
