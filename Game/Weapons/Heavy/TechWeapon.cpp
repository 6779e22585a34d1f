/*
 * Drives a weapon with three modes, pulse, smart and beam, that share one ammunition slot.
 * m_techMode picks the fire and exit states while m_mode (0 pulse, 1 smart, 2 beam) picks the idle
 * and its glow, so a mode change has to set both. Entering a state plays its animation and
 * OnAnimationEnd chooses what follows, which brings shots and mode changes back to GoIdle. In
 * smart mode Update rebuilds the target list, picks one lock target from it and puts HUD marks on
 * the entries. Draw watches for the weapon being lowered or its owner using a turret, and then
 * saves the mode and state for the return.
 */
#include "Game/Weapons/Heavy/TechWeapon.h"

#include <cmath>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/BearingCone.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Missiles/Missile.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.295776f;
// Compared with the owner's current state id, not with a state of this weapon.
constexpr int32_t kUsingTurret = 23;
// What the muzzle ray, the scan's rays and the target check may meet.
constexpr uint32_t kMuzzleMask = 2u;
constexpr uint32_t kEnemyMask = 0x4000002bu;
constexpr uint32_t kPlayerMask = 0x4000002au;
constexpr uint32_t kCheckMask = 0x40000003u;

// Gives -1 when there is no actor or the actor has no type yet.
int32_t FindHotPoint(Actor* actor, const char* name)
{
    return actor && actor->type ? actor->type->FindHotPoint(name) : -1;
}

} // namespace

const ClassInfo TechWeapon::s_classInfo = {&Weapon::s_classInfo};

#define ROW(id, name) {id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}
// The chain below holds a bare pointer with no length, so the row with the null name has to stay
// last. A state added to the enum needs its row here to be tied to an animation name.
const ModeTableRow TechWeapon::s_techTable[] = {
    ROW(kEnter, "Enter"),
    ROW(kDefaultIdle, "DefaultIdle"),
    ROW(kSmartExit, "SmartExit"),
    ROW(kSmartIdle, "SmartIdle"),
    ROW(kSmartDefaultIdle, "SmartDefaultIdle"),
    ROW(kSmartFire, "SmartFire"),
    ROW(kPulseExit, "PulseExit"),
    ROW(kPulseIdle, "PulseIdle"),
    ROW(kPulseDefaultIdle, "PulseDefaultIdle"),
    ROW(kPulseFire, "PulseFire"),
    ROW(kBeamExit, "BeamExit"),
    ROW(kBeamIdle, "BeamIdle"),
    ROW(kBeamDefaultIdle, "BeamDefaultIdle"),
    ROW(kBeamFire, "BeamFire"),
    ROW(kSmartToPulse, "SmartToPulse"),
    ROW(kSmartToBeam, "SmartToBeam"),
    ROW(kPulseToBeam, "PulseToBeam"),
    ROW(kPulseToSmart, "PulseToSmart"),
    ROW(kBeamToPulse, "BeamToPulse"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW
const ModeTableChain TechWeapon::s_techChain = {TechWeapon::s_techTable, &Weapon::s_modeChain};

TechWeapon::TechWeapon(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile), m_lockTexture(kLockTexture)
{
    m_lockTarget = nullptr;
    SetWeaponType(kWeaponTechWeapon);
    // Room for 32 entries up front, so the scan that refills the list each frame seldom has to
    // allocate.
    m_targets.reserve(32);
}

// RemoveLockSprites, run by Destroy and Initialise, takes the marks off the HUD and empties the
// list, so this loop frees only what is left after it.
TechWeapon::~TechWeapon()
{
    for (CScreenSprite* sprite : m_lockSprites)
        delete sprite;
}

const ClassInfo* TechWeapon::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* TechWeapon::GetModeTable()
{
    return s_techTable;
}

const ModeTableChain* TechWeapon::GetModeTableChain()
{
    return &s_techChain;
}

// ---- Properties and set-up ----

bool TechWeapon::ReadProperty(PropertyReader& reader)
{
    // The weapon's own key is tried first; a key that is not "DryClick" goes on to the base.
    if (ReadSoundKey(reader, "DryClick", m_dryClick))
        return true;
    return Weapon::ReadProperty(reader);
}

void TechWeapon::Initialise()
{
    OnPropertiesRead();
    m_targets.clear();
    m_checkCursor = 0;
    // The marks are built in Update when the list is empty, so dropping them here makes the next
    // frame build them again with the texture name set below.
    RemoveLockSprites();
    m_techMode = kPulse;
    m_lockTexture = kLockTexture;
    m_upgradePending = 0;
    // The actor's owner becomes the owner of the player who holds the weapon, or null when that
    // player has no extras.
    Actor::SetOwner(m_owner && m_owner->extras ? m_owner->extras->owner : nullptr);
    m_chargeEffect.Clear();
    SetShotName("Pulse Fire");
    m_aimScale = -1.0f;
    m_autoAim = 1;
    m_muzzleHotPoint = FindHotPoint(this, "ParticleSpawn");
    m_heldIdle.reset();
}

void TechWeapon::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    Weapon::SetVisualAndBounds(handle);
    m_spawnHotPoint = FindHotPoint(this, "ParticleSpawn");
}

// ---- Ammunition, sounds, the charge glow ----

int32_t TechWeapon::Ammo() const
{
    // Slot 0 serves all the modes, unlike a weapon with one slot per mode. Without an owner the
    // count is 0, which callers treat as empty.
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponTechWeapon, 0) : 0;
}

void TechWeapon::DryClick()
{
    PlaySound(m_dryClick, -1);
}

// Clearing the reference matters as much as killing the particle: GoIdle spawns a glow only when
// the reference is empty, so a stale one would keep the next mode from getting its own.
void TechWeapon::KillChargeEffect()
{
    if (Particle* charge = m_chargeEffect.Get()) {
        charge->SetHidden(true);
        charge->SetAlive(false);
    }
    m_chargeEffect.Clear();
}

// ---- States ----

bool TechWeapon::CanFire()
{
    // A shot may start only from a mode's idle states. Enter, exit, a mode change or a shot still
    // playing refuses it, so an animation is not cut short by the trigger.
    switch (GetStateId()) {
    case kSmartIdle:
    case kSmartDefaultIdle:
    case kPulseIdle:
    case kPulseDefaultIdle:
    case kBeamIdle:
    case kBeamDefaultIdle:
        return Weapon::CanFire();
    default:
        return false;
    }
}

void TechWeapon::GoEnter()
{
    AllowCentredCrosshair();
    // Shows or hides a part through its morph weight, 1 for shown by an owned mode and 0
    // otherwise. A model without the morph gives a negative id and is skipped.
    const auto weigh = [this](const char* morph, bool on) {
        const int32_t id = FindAnimation(morph);
        if (id >= 0)
            SetMorphWeight(id, on ? 1.0f : 0.0f);
    };
    // The weights are set on every entry. That is how an upgrade becomes visible: StartUpgrade
    // plays the exit, and its end comes back here with the new mode owned.
    const bool second = HasMode(1);
    const bool third = HasMode(2);
    weigh("wea_rp_tkwpn_body_detach", second);
    weigh("wea_rp_tkwpn_glass_detach", second);
    weigh("wea_rp_tkwpn_body_detach2", third);
    weigh("wea_rp_tkwpn_glass_detach2", third);
    EnterState(kEnter);
    SetReady(1);
}

void TechWeapon::GoIdle()
{
    // An m_mode outside 0 to 2 falls back to pulse, since the value indexes both kIdles and
    // kChargeEffects.
    const int32_t mode = m_mode >= 0 && m_mode < 3 ? m_mode : 0;
    static const int32_t kIdles[3] = {kPulseDefaultIdle, kSmartDefaultIdle, kBeamDefaultIdle};
    EnterState(kIdles[mode]);
    // An existing glow is kept, so repeated calls do not stack effects. None is made while the
    // owner uses a turret, where UpdateHeldIdle would put it away again.
    if (!m_chargeEffect.Get() && !(m_owner && m_owner->GetCurrentStateIdOrZero() == kUsingTurret)) {
        const Vec3 zero {0.0f, 0.0f, 0.0f};
        m_chargeEffect.Set(
            SpawnEffect(kChargeEffects[mode], 0, true, false, true, false, Vec3 {0.07f, 0.125f, -0.3f}, zero, -1, nullptr));
        ShareWithOtherPlayers(m_chargeEffect.Get());
    }
}

void TechWeapon::GoExit()
{
    KillChargeEffect();
    EnterState(m_techMode == kSmart ? kSmartExit : m_techMode == kBeam ? kBeamExit : kPulseExit);
}

// Only marks the upgrade and starts the exit; the end of the exit animation reads the flag and
// enters again instead of finishing the exit.
void TechWeapon::StartUpgrade()
{
    m_upgradePending = 1;
    GoExit();
}

// Steps from pulse to smart to beam and back to pulse, passing over modes not owned. With only
// modes 0 and 2, pulse goes straight to beam and the next call returns to pulse; with mode 0 alone
// nothing happens. The glow is killed at each change because GoIdle, reached when the change
// animation ends, makes the one for the new m_mode.
void TechWeapon::CycleMode()
{
    if (Ammo() <= 0) {
        DryClick();
        return;
    }
    switch (m_techMode) {
    case kPulse:
        if (HasMode(1)) {
            KillChargeEffect();
            m_techMode = kSmart;
            EnterState(kPulseToSmart);
            SetMode(1);
        } else if (HasMode(2)) {
            KillChargeEffect();
            m_techMode = kBeam;
            EnterState(kPulseToBeam);
            SetMode(2);
        }
        break;
    case kSmart:
        if (HasMode(2)) {
            KillChargeEffect();
            m_techMode = kBeam;
            EnterState(kSmartToBeam);
            SetMode(2);
            break;
        }
        [[fallthrough]];
    default:
        KillChargeEffect();
        m_techMode = kPulse;
        EnterState(kBeamToPulse);
        SetMode(0);
        break;
    }
}

// Only checks the cost and enters the fire state; no ammunition is taken here and no shot is
// spawned. Too little ammunition gives the dry click and leaves the state as it was.
void TechWeapon::Fire()
{
    if (!CanFire())
        return;
    const int32_t ammo = Ammo();
    switch (m_techMode) {
    case kPulse:
        if (ammo < kPulseCost) {
            DryClick();
            return;
        }
        KillChargeEffect();
        EnterState(kPulseFire);
        break;
    case kBeam:
        if (ammo < kBeamCost) {
            DryClick();
            return;
        }
        KillChargeEffect();
        EnterState(kBeamFire);
        break;
    default: {
        // Smart fire needs at least 2 units. Passing this test also proves there is an owner, as
        // Ammo gives 0 without one, so m_owner can be used below.
        if (ammo <= 1) {
            DryClick();
            return;
        }
        const Vec3 eye = m_owner->position + Vec3 {0.0f, m_owner->GetEyeHeight(), 0.0f};
        const Vec3 muzzle = MuzzlePoint();
        ContactRecord contact;
        // The ray runs from the eye through the muzzle to one and a half times its distance: a
        // muzzle 0.8 from the eye is tested out to 1.2. Anything met there means the muzzle is in
        // or right against an obstacle, and the shot is dropped without a click.
        if (level && level->CastRay(&contact, m_owner, kMuzzleMask, eye, (muzzle - eye) * 1.5f, 0.0f))
            return;
        KillChargeEffect();
        EnterState(kSmartFire);
        break;
    }
    }
}

void TechWeapon::AltFire()
{
    Fire();
}

// The shot starts on the press, so letting go has nothing to do.
void TechWeapon::FireRelease() { }

void TechWeapon::OnAnimationEnd()
{
    const int32_t state = GetStateId();
    switch (state) {
    case kEnter: {
        // The mode picked in the inventory is taken up only once the enter animation is over. A
        // choice of 1 plays Enter, then PulseToSmart, and that animation's end leads to
        // SmartDefaultIdle. A mode that is not owned leaves the current one in place.
        const int32_t chosen = m_owner ? m_owner->GetInventory().GetSwitchMode() : 0;
        if (chosen == 1 && HasMode(1)) {
            m_techMode = kSmart;
            EnterState(kPulseToSmart);
            SetMode(1);
        } else if (chosen == 2 && HasMode(2)) {
            m_techMode = kBeam;
            EnterState(kPulseToBeam);
            SetMode(2);
        } else if (chosen == 0 && HasMode(0)) {
            m_techMode = kPulse;
            GoIdle();
            SetMode(0);
        } else {
            GoIdle();
        }
        break;
    }
    case kDefaultIdle:
    case kSmartDefaultIdle:
    case kPulseDefaultIdle:
    case kBeamDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime)
            EnterState(kSmartIdle);
        RestartState();
        break;
    case kSmartIdle:
    case kPulseIdle:
    case kBeamIdle:
        RestartState();
        break;
    case kSmartExit:
    case kPulseExit:
    case kBeamExit:
        // GoEnter starts the animation again with the new parts; OnExitDone is for a real exit and
        // must not run during an upgrade.
        if (m_upgradePending) {
            GoEnter();
            m_upgradePending = 0;
        } else {
            OnExitDone();
        }
        break;
    case kSmartFire:
    case kPulseFire:
    case kBeamFire:
    case kSmartToPulse:
    case kSmartToBeam:
    case kPulseToBeam:
    case kPulseToSmart:
    case kBeamToPulse:
        GoIdle();
        break;
    default:
        break;
    }
}

// ---- Targets ----

Actor* TechWeapon::GetListedTarget(int32_t i) const
{
    // Null for an index out of range, and possibly for a valid one whose actor is gone, so callers
    // test the result.
    return i >= 0 && i < GetTargetCount() ? m_targets[size_t(i)].Get() : nullptr;
}

CScreenSprite* TechWeapon::GetLockSprite(int32_t i) const
{
    return i >= 0 && i < int32_t(m_lockSprites.size()) ? m_lockSprites[size_t(i)] : nullptr;
}

// Compares headings only, so height plays no part, and kScanCone is the half angle to each side.
// The half turn is added because forward is -Z: at yaw 0 an actor straight ahead has d = (0, 0,
// -5), whose arc tangent is pi, and adding pi gives a full turn, the same heading as 0.
bool TechWeapon::InCone(Actor* actor, const Vec3& eye, float ownerYaw) const
{
    const Vec3 d = actor->position - eye;
    const float bearing = ATan2(d.x, d.z) + 3.1415927f;
    return std::fabs(AngleDifference(bearing, ownerYaw)) * kRadiansToDegrees <= kScanCone;
}

// The ray ends at the actor's position, and the actor must be the contact it returns. Something
// else in between, no contact at all or no level gives false.
bool TechWeapon::FirstHit(Actor* actor, const Vec3& eye, uint32_t mask) const
{
    ContactRecord contact;
    return level && level->CastRay(&contact, m_owner, mask, eye, actor->position - eye, 0.0f)
        && contact.m_other == actor;
}

void TechWeapon::ScanTargets()
{
    if (m_techMode != kSmart || !m_owner)
        return;
    const Vec3 eye = m_owner->position + Vec3 {0.0f, m_owner->GetEyeHeight(), 0.0f};
    m_targets.clear();
    // The cursor indexes the list just emptied, so it starts over with it.
    m_checkCursor = 0;
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    const float yaw = angles.y;
    // The bearing of eye - actor: the arc tangent only near the cone's edge.
    const BearingCone cone(yaw, kScanCone);
    const auto inCone = [&](Actor* actor) {
        // This vector points from the actor to the eye, so its own bearing already holds the half
        // turn that InCone adds.
        const Vec3 back = eye - actor->position;
        if (cone.SurelyInside(back))
            return true;
        return !cone.SurelyOutside(back) && InCone(actor, eye, yaw);
    };
    // Enemies are listed before players. The cheap tests come first and the ray last, since it is
    // the costly step. The kScanRange limit applies to enemies alone.
    for (EnemyAI* enemy = EnemyAI::GetFirst(); enemy; enemy = enemy->GetNext()) {
        if (enemy->GetLevel() != level || !enemy->m_canBeSwarmBored || !enemy->IsAlive()
            || enemy->GetHealth() <= 0.0f)
            continue;
        if ((enemy->position - m_owner->position).Length() >= kScanRange || (enemy->GetCategory() & 0x14u)
            || (enemy->extras && (enemy->extras->a_mt & 0x20u)))
            continue;
        if (inCone(enemy) && FirstHit(enemy, eye, kEnemyMask))
            m_targets.emplace_back(enemy);
    }
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        if (player == m_owner || player->GetLevel() != level || !player->IsAlive() || player->GetHealth() <= 0.0f)
            continue;
        if (inCone(player) && FirstHit(player, eye, kPlayerMask))
            m_targets.emplace_back(player);
    }
}

// Adds the aim angles, which are in degrees, to the owner's rotation, which is in radians, and
// turns the forward vector -Z by the sum. Needs an owner; CheckNextTarget tests for one before
// calling.
Vec3 TechWeapon::AimDirection() const
{
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    const Vec3 aim = m_owner->GetAimAngles();
    angles.x += aim.x * kDegreesToRadians;
    angles.y += aim.y * kDegreesToRadians;
    angles.z += aim.z * kDegreesToRadians;
    Vec3 direction {0.0f, 0.0f, -1.0f};
    direction.RotateXYZ(angles);
    return direction;
}

// Checks one entry per call and returns true once the cursor has passed the end, so a caller
// repeats it until then. No owner or no level also counts as done.
bool TechWeapon::CheckNextTarget()
{
    if (!m_owner || !level)
        return true;
    const Vec3 start = m_owner->position + Vec3 {0.0f, m_owner->GetEyeHeight() + 0.2f, 0.0f};
    const Vec3 aim = AimDirection();
    Vec3 end = start + aim * 20.0f;
    const bool listed = m_checkCursor >= 0 && m_checkCursor < GetTargetCount();
    Actor* target = listed ? GetListedTarget(m_checkCursor) : nullptr;
    if (target) {
        // The end point is first a little beyond the target's position along the aim; a target
        // with collision shapes is then aimed at through the offset of its largest primitive.
        end = target->position + aim * 0.5f;
        if (CollisionShapeList* shapes = target->collisionShapes)
            if (CollisionPrimitive* largest = shapes->Get(shapes->FindLargestPrimitive()))
                end = target->position + largest->m_part.position;
    }
    ContactRecord contact;
    const bool hit = level->CastRay(&contact, m_owner, kCheckMask, start, end - start, 0.0f);
    // A contact moves the cursor on. Without one the entry is erased and the cursor stays, because
    // the next entry slides into its place: at cursor 1 of 3 a miss leaves 2 entries, and index 1
    // is now the former third.
    if (listed) {
        if (hit)
            ++m_checkCursor;
        else
            m_targets.erase(m_targets.begin() + m_checkCursor);
    }
    return m_checkCursor >= GetTargetCount();
}

// ---- The frame ----

void TechWeapon::Update(float dt)
{
    Weapon::Update(dt);
    // The scan and the marks run only while this weapon type is the one in the owner's hands.
    if (!m_owner || m_owner->GetInventory().GetCurrentType() != kWeaponTechWeapon)
        return;
    if (m_heldIdle && !m_lockSprites.empty()) {
        HideLockSprites();
        return;
    }
    ScanTargets();
    if (++m_cycleCounter > kCycleLimit)
        m_cycleCounter = 0;
    const int32_t count = GetTargetCount();
    // The counter grows by one a frame, so the lock moves through the list in turn: with 3 targets
    // a counter of 7 picks index 1. The test on count keeps the remainder from dividing by zero.
    m_lockTarget = count > 0 ? GetListedTarget(m_cycleCounter % count) : nullptr;
    if (m_lockSprites.empty()) {
        Hud* hud = m_owner->GetHud();
        for (int32_t i = 0; i < kLockSprites; ++i) {
            auto* sprite = new (std::nothrow) CScreenSprite(1);
            // A failed allocation only means fewer marks, as UpdateLockSprites goes by the size of
            // the list.
            if (!sprite)
                continue;
            sprite->SetTexture(0, m_lockTexture.CStr());
            sprite->currentFrame = 0;
            sprite->SetScale(0.75f, 0.75f);
            sprite->hotPoint = CScreenSprite::kCentre;
            sprite->visible = 0;
            m_lockSprites.push_back(sprite);
            // The HUD gets the same pointer that m_lockSprites owns, so a mark must leave the HUD
            // before it is deleted.
            if (hud)
                hud->AddSprite(sprite);
        }
    }
    UpdateLockSprites();
}

// Gives the first marks to the listed targets and hides the rest. Outside mode 1, or without a
// view, none is shown and the last loop hides them all.
void TechWeapon::UpdateLockSprites()
{
    int32_t shown = 0;
    CameraView* shared = m_owner ? m_owner->GetView() : nullptr;
    if (m_mode == 1 && shared) {
        CameraView view = *shared;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        view.GetViewport(&left, &top, &right, &bottom);
        // A view without area has nowhere to put the marks.
        const bool area = right != left && bottom != top;
        for (int32_t i = 0; area && i < GetTargetCount() && shown < int32_t(m_lockSprites.size()); ++i) {
            Actor* target = GetListedTarget(i);
            // An entry whose actor is gone takes no mark, as shown is raised only further down.
            if (!target)
                continue;
            Vec3 marked = target->position;
            const char* point = KindCast<EnemyAI>(target) ? "FireBone" : ToPlayer(target) ? "Neck" : nullptr;
            if (point)
                Missile::HotPointPosition(target, FindHotPoint(target, point), marked);
            Vec3 screen;
            view.ProjectToScreen(0, marked, &screen);
            CScreenSprite* sprite = m_lockSprites[size_t(shown++)];
            // Turns pixels into a fraction of the viewport: with left 0 and right 1280, a screen x
            // of 320 becomes 0.25.
            sprite->SetPosition((screen.x - float(left)) / float(right - left),
                (screen.y - float(top)) / float(bottom - top));
            sprite->visible = 1;
        }
    }
    for (size_t i = size_t(shown); i < m_lockSprites.size(); ++i)
        m_lockSprites[i]->visible = 0;
}

void TechWeapon::HideLockSprites()
{
    for (CScreenSprite* sprite : m_lockSprites)
        sprite->visible = 0;
}

// Each mark leaves the HUD before its deletion, so the HUD keeps no pointer to freed memory. The
// list is cleared, so a second call finds nothing to do.
void TechWeapon::RemoveLockSprites()
{
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    for (CScreenSprite* sprite : m_lockSprites) {
        if (hud)
            hud->RemoveSprite(sprite);
        sprite->visible = 0;
        delete sprite;
    }
    m_lockSprites.clear();
}

void TechWeapon::Draw()
{
    Weapon::Draw();
    UpdateHeldIdle();
}

void TechWeapon::UpdateHeldIdle()
{
    // m_heldIdle doubles as the flag for being held, so HoldIdle and ResumeFromHold each run once
    // per change rather than on every drawn frame.
    const bool hold = IsLowered() || (m_owner && m_owner->GetCurrentStateIdOrZero() == kUsingTurret);
    if (hold) {
        if (!m_heldIdle)
            HoldIdle();
    } else if (m_heldIdle) {
        ResumeFromHold();
    }
}

void TechWeapon::HoldIdle()
{
    m_heldIdle = std::make_unique<HeldIdle>();
    m_heldIdle->techMode = m_techMode;
    m_heldIdle->state = GetStateId();
    m_heldState = m_heldIdle->state;
    KillChargeEffect();
}

// GoIdle comes first, because it enters a default idle and brings back the glow; the saved mode
// and state are then put over what it chose. The record is released last, as both are read from
// it.
void TechWeapon::ResumeFromHold()
{
    GoIdle();
    m_techMode = m_heldIdle->techMode;
    SetMode0(m_heldIdle->state);
    m_heldIdle.reset();
}

void TechWeapon::Destroy()
{
    // The HUD is reached through the owner, so the marks go before the actor is torn down.
    RemoveLockSprites();
    Actor::Destroy();
}
