/*
 * Runs a launcher with three loads, rocket, swarm and nuke, as a state machine driven by animation
 * ends. m_loadedMode is what the tube holds and m_pendingMode what comes next: a mode change
 * starts an unload, and OnAnimationEnd then loads the pending one. Fire acts on the loaded mode,
 * sending a rocket, relaunching a kept set of swarm rockets at the lock-on target, or starting a
 * nuke charge that FireRelease ends. Update runs the refire and charge timers, the spin angle read
 * by the bone callbacks, and the lock-on tracker with its screen mark.
 */
#include "Game/Weapons/Heavy/RocketLauncher.h"

#include <cmath>
#include <new>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/BoneHooks.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Missiles/Rocket3Actor.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/System/CameraView.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTurn = 6.2831855f;
constexpr uint32_t kRayMask = 3u;
// The player's action state while it steers a turret.
constexpr int32_t kUsingTurret = 23;
// The cause a particle's links fire at a collision.
constexpr int32_t kCauseCollided = 1;

// Gives -1, meaning no hot point, for an actor without a type.
int32_t FindHotPoint(Actor* actor, const char* name)
{
    return actor->GetType() ? actor->GetType()->FindHotPoint(name) : -1;
}

} // namespace

// Swarm rocket i is given the target's hot point with name i, which spreads the rockets over the
// body although they start from one place.
const char* const RocketLauncher::kSwarmPoints[kSwarmSize] = {"Neck", "LHip", "RHip", "LShoulder", "RShoulder"};

const ClassInfo RocketLauncher::s_classInfo = {&Weapon::s_classInfo};

#define ROW(id, name) {id, name, nullptr, nullptr, nullptr, 0, 0, nullptr}
const ModeTableRow RocketLauncher::s_launcherTable[] = {
    ROW(kEmptyToNuke, "emptytonuke"),
    ROW(kEmptyToRocket, "emptytorocket"),
    ROW(kEmptyToSwarm, "emptytoswarm"),
    ROW(kEnter, "enter"),
    ROW(kNukeCharge, "nukecharge"),
    ROW(kNukeDefaultIdle, "nukedefaultidle"),
    ROW(kNukeExit, "nukeexit"),
    ROW(kNukeFire, "nukefire"),
    ROW(kNukeIdle, "nukeidle"),
    ROW(kNukeToEmpty, "nuketoempty"),
    ROW(kRocketDefaultIdle, "rocketdefaultidle"),
    ROW(kRocketExit, "rocketexit"),
    ROW(kRocketFire, "rocketfire"),
    ROW(kRocketIdle, "rocketidle"),
    ROW(kRocketToEmpty, "rockettoempty"),
    ROW(kSwarmDefaultIdle, "swarmdefaultidle"),
    ROW(kSwarmExit, "swarmexit"),
    ROW(kSwarmFire, "swarmfire"),
    ROW(kSwarmIdle, "swarmidle"),
    ROW(kSwarmToEmpty, "swarmtoempty"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW
const ModeTableChain RocketLauncher::s_launcherChain = {RocketLauncher::s_launcherTable, &Weapon::s_modeChain};

RocketLauncher::RocketLauncher(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile), m_chargeEffectName(kChargeEffect)
{
    m_boneMatrix.SetIdentity();
    SetWeaponType(kWeaponRocketLauncher);
    m_tracker.filter = LockOnTracker::kEnemiesAndPlayers;
    m_tracker.weapon = this;
    m_lockTarget = nullptr;
    m_pendingMode = kRocket;
}

RocketLauncher::~RocketLauncher()
{
    // Destroy nulls the sprite pointer after deleting it, so the delete below does nothing when
    // Destroy has already run.
    m_tracker.targetLink.Clear();
    delete m_lockSprite;
}

const ClassInfo* RocketLauncher::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* RocketLauncher::GetModeTable()
{
    return s_launcherTable;
}

const ModeTableChain* RocketLauncher::GetModeTableChain()
{
    return &s_launcherChain;
}

// ---- Properties and set-up ----

bool RocketLauncher::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("CrosshairName")) {
        String text;
        if (reader.GetString(text))
            m_crosshairName = text;
        return true;
    }
    if (ReadSoundKey(reader, "DryClick", m_dryClick) || ReadSoundKey(reader, "LockOnSound", m_lockOnSound))
        return true;
    return Weapon::ReadProperty(reader);
}

void RocketLauncher::Initialise()
{
    OnPropertiesRead();
    m_loadedMode = kRocket;
    Actor::SetOwner(m_owner && m_owner->extras ? m_owner->extras->owner : nullptr);
    InstallBoneHooks();
    m_spinAngle = 0.0f;
    m_spinSpeed = 2.0f;
    m_spinTarget = 60.0f;
    m_chargeEffect.Clear();
    m_chargeTimer = 0.0f;
    m_upgradePending = 0;
    // Exactly -1 means the timer is not running. Update leaves that value alone, and Fire tells it
    // apart from a timer that has run out.
    m_refireTimer = -1.0f;
    // The swarm is spawned once and kept not alive. LaunchSwarm wakes these same actors for each
    // shot, so none are created while firing.
    for (ActorRef& link : m_swarm) {
        Actor* rocket = SpawnActorAtOffset("SwarmActor", kSwarmType, nullptr, nullptr);
        link.Set(AsRocket3Actor(rocket));
        if (rocket)
            rocket->SetAlive(false);
    }
    if (level && !SwarmComplete())
        LogPrintf("RocketLauncher: swarm rockets missing (%s): no swarm shots\n", kSwarmType);
    SetShotName("Rocket");
    m_aimScale = -1.0f;
    m_autoAim = 1;
    m_muzzleHotPoint = FindHotPoint(this, "ParticleSpawnPoint");
}

void RocketLauncher::InstallBoneHooks()
{
    // Called again for every new model, but registers afresh only when the stored value does not
    // find this launcher.
    if (BoneHooks::Find(m_boneHookValue) != this)
        m_boneHookValue = BoneHooks::Register(this);
    BoneHooks::Install(this, kBarrelBone, &RocketLauncher::SpinBarrelCallback, m_boneHookValue);
    BoneHooks::Install(this, kRingBone, &RocketLauncher::SpinRingCallback, m_boneHookValue);
}

void RocketLauncher::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    Weapon::SetVisualAndBounds(handle);
    InstallBoneHooks();
}

// ---- Ammunition and sounds ----

bool RocketLauncher::Usable(int32_t mode)
{
    // Asks the inventory whether the mode can fire, while Ammo below gives the bare count. Mode
    // changes go by this one, and the dry click in Fire goes by the count.
    return m_owner && m_owner->GetInventory().CanFire(kWeaponRocketLauncher, mode);
}

int32_t RocketLauncher::Ammo(int32_t mode) const
{
    return m_owner ? m_owner->GetInventory().GetAmmo(kWeaponRocketLauncher, mode) : 0;
}

void RocketLauncher::DryClick()
{
    PlaySound(m_dryClick, -1);
}

void RocketLauncher::PlayLockOnSound()
{
    PlaySound(m_lockOnSound, -1);
}

// ---- Draw, exit, modes ----

void RocketLauncher::GoEnter()
{
    AllowCentredCrosshair();
    if (m_owner) {
        const int32_t mode = m_owner->GetInventory().GetSwitchMode();
        // An empty mode leaves m_pendingMode as it was. The chosen mode is loaded later, when the
        // enter animation ends.
        if (Ammo(mode) > 0)
            m_pendingMode = mode;
    }
    const auto weigh = [this](const char* morph, bool on) {
        const int32_t id = FindAnimation(morph);
        if (id >= 0)
            SetMorphWeight(id, on ? 1.0f : 0.0f);
    };
    weigh("rcktlnchr_acsry_swarm", HasMode(kSwarm));
    weigh("rcktlnchr_upgrade_nuke", HasMode(kNuke));
    weigh("rcktlnchr_light", HasMode(kNuke));
    EnterState(kEnter);
    SetReady(1);
}

void RocketLauncher::GoExit()
{
    EnterState(m_loadedMode == kSwarm ? kSwarmExit : m_loadedMode == kNuke ? kNukeExit : kRocketExit);
}

void RocketLauncher::GoIdle()
{
    EnterStateByName("Idle");
}

void RocketLauncher::StartUpgrade()
{
    // Makes the end of the exit animation lead back into GoEnter, which sets the morph weights
    // again with the new mode included.
    m_upgradePending = 1;
    GoExit();
}

void RocketLauncher::UnloadToward(int32_t mode, int32_t unload, int32_t load)
{
    // A load that can still fire is taken out first, and OnAnimationEnd moves m_loadedMode on once
    // the tube is empty. With nothing to take out, the load animation starts straight away and
    // m_loadedMode must be set here, because the end of a load animation does not set it. Callers
    // set m_pendingMode beforehand, since the unload path reads it.
    if (Usable(m_loadedMode)) {
        EnterState(unload);
    } else {
        EnterState(load);
        m_loadedMode = mode;
    }
}

void RocketLauncher::CycleFromRocket()
{
    // Prefers the swarm, then the nuke. If neither can fire, the rocket stays loaded in silence,
    // and the dry click is heard only when it cannot fire either. The lock-on filter is switched
    // on for the swarm and off for the nuke.
    if (Usable(kSwarm)) {
        m_pendingMode = kSwarm;
        UnloadToward(kSwarm, kRocketToEmpty, kEmptyToSwarm);
        m_tracker.filter = LockOnTracker::kEnemiesAndPlayers;
        SetMode(kSwarm);
    } else if (Usable(kNuke)) {
        m_pendingMode = kNuke;
        UnloadToward(kNuke, kRocketToEmpty, kEmptyToNuke);
        m_tracker.filter = LockOnTracker::kOff;
        SetMode(kNuke);
    } else if (!Usable(kRocket)) {
        DryClick();
    }
}

void RocketLauncher::CycleFromSwarm()
{
    // The same pattern, going on to the nuke and then the rocket. Both turn the filter off, which
    // makes UpdateLockSprite drop the target and hide its mark.
    if (Usable(kNuke)) {
        m_pendingMode = kNuke;
        UnloadToward(kNuke, kSwarmToEmpty, kEmptyToNuke);
        m_tracker.filter = LockOnTracker::kOff;
        SetMode(kNuke);
    } else if (Usable(kRocket)) {
        m_pendingMode = kRocket;
        UnloadToward(kRocket, kSwarmToEmpty, kEmptyToRocket);
        m_tracker.filter = LockOnTracker::kOff;
        SetMode(kRocket);
    } else if (!Usable(kSwarm)) {
        DryClick();
    }
}

void RocketLauncher::CycleFromNuke()
{
    // Both changes play the unload animation, whether or not a nuke is left to fire. The change to
    // rockets sets m_loadedMode at once, while the change to the swarm leaves it to
    // OnAnimationEnd.
    if (Usable(kRocket)) {
        EnterState(kNukeToEmpty);
        m_pendingMode = kRocket;
        m_loadedMode = kRocket;
        m_tracker.filter = LockOnTracker::kOff;
        SetMode(kRocket);
    } else if (Usable(kSwarm)) {
        EnterState(kNukeToEmpty);
        m_pendingMode = kSwarm;
        m_tracker.filter = LockOnTracker::kEnemiesAndPlayers;
        SetMode(kSwarm);
    } else if (!Usable(kNuke)) {
        DryClick();
    }
}

void RocketLauncher::CycleMode()
{
    // Goes by what the tube holds, not by what is pending, so a second press during an unload
    // chooses again from the same starting point.
    switch (m_loadedMode) {
    case kRocket: CycleFromRocket(); break;
    case kSwarm: CycleFromSwarm(); break;
    default: CycleFromNuke(); break;
    }
}

// ---- Firing ----

bool RocketLauncher::CanFire()
{
    if (!Weapon::CanFire())
        return false;
    switch (GetStateId()) {
    // The one load animation that counts as ready. Fire holds it back by the refire timer, so
    // rockets can follow each other before the reload has played out.
    case kEmptyToRocket:
    case kNukeDefaultIdle:
    case kNukeIdle:
    case kRocketDefaultIdle:
    case kRocketIdle:
    case kSwarmDefaultIdle:
    case kSwarmIdle:
        return true;
    default:
        return false;
    }
}

Particle* RocketLauncher::SpawnAtHotPoint(const char* effect, const char* hotPoint)
{
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    return SpawnEffect(effect, 0, false, false, true, false, zero, zero, FindHotPoint(this, hotPoint), nullptr);
}

void RocketLauncher::Fire()
{
    if (!CanFire()) {
        // A refusal for another reason, such as an animation still playing, stays silent.
        if (Ammo(m_mode) <= 0)
            DryClick();
        return;
    }
    WeaponInventory& inventory = m_owner->GetInventory();
    switch (m_loadedMode) {
    case kRocket:
        // During a reload the shot waits until the refire timer has run below zero. A timer at
        // 0.02 with a step of 0.03 reaches -0.01 and lets it through. After a mode change the
        // timer is still -1, so that first rocket waits for the whole load animation.
        if (GetStateId() == kEmptyToRocket && !(m_refireTimer < 0.0f && m_refireTimer != -1.0f))
            return;
        EnterState(kRocketFire);
        UseAmmo(-1);
        m_refireTimer = -1.0f;
        FlashAtOwnersShootPoint(kMultiplayerFlash);
        break;
    case kSwarm: {
        Rocket3Actor* first = GetSwarmRocket(0);
        // The first rocket stands for the whole swarm: while it is alive the last salvo counts as
        // in flight and its actors cannot be reused. SwarmComplete is tested before it, which
        // makes sure first is not null.
        if (m_lockTarget && SwarmComplete() && !first->IsAlive() && inventory.m_rocketCountdown == -1.0f)
            LaunchSwarm();
        break;
    }
    default:
        // FireRelease sets this countdown after a nuke, and no new charge starts until it is back
        // at -1.
        if (inventory.m_rocketCountdown != -1.0f)
            break;
        EnterState(kNukeCharge);
        m_spinTarget = 420.0f;
        m_chargeEffect.Set(SpawnAtHotPoint(m_chargeEffectName.CStr(), "NukeSpawnPoint"));
        m_nukePhase = kCharging;
        m_chargeTimer = kChargeTime;
        break;
    }
}

void RocketLauncher::LaunchSwarm()
{
    EnterState(kSwarmFire);
    Actor* target = m_lockTarget;
    Vec3 angles;
    m_owner->GetRotationEuler(angles);
    // The owner's own rotation supplies the other angles, but the pitch comes from where it aims.
    // Aim angles are in degrees, so 30 becomes about 0.52 radians.
    angles.x = m_owner->GetAimAngles().x * kDegreesToRadians;
    // Forward is minus z, so an owner with no rotation launches from 5 units along -z from the
    // launcher.
    Vec3 ahead {0.0f, 0.0f, -5.0f};
    ahead.RotateXYZ(angles);
    const Vec3 launch = position + ahead;
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    for (int32_t i = 0; i < kSwarmSize; ++i) {
        Rocket3Actor* rocket = GetSwarmRocket(i);
        if (!rocket)
            continue;
        // Set before Initialise starts the rocket on its new flight.
        rocket->m_hotPoint = FindHotPoint(target, kSwarmPoints[i]);
        rocket->SetPosition(launch);
        rocket->SetAlive(true);
        rocket->m_startDistance = 0.0f;
        rocket->Initialise();
        Particle* old = rocket->GetTrail();
        // Detached before it is killed, as in ReleaseSwarm, and the new trail is attached only
        // afterwards, so ending the old one cannot take the new one with it.
        rocket->SetTrail(nullptr);
        if (old)
            old->SetAlive(false);
        rocket->SetTrail(SpawnEffect(kSwarmTrail, 0, false, false, true, false, zero, zero, m_muzzleHotPoint, nullptr));
    }
    // Once for the whole salvo, not once for each rocket.
    UseAmmo(-1);
}

void RocketLauncher::FireRelease()
{
    if (m_loadedMode != kNuke)
        return;
    // The shot goes off only after a full charge; an earlier release falls back to the idle. The
    // state test covers a button let go after the nuke has fired by itself, which must not cut the
    // fire animation short.
    if (m_nukePhase == kCharged) {
        if (m_owner)
            m_owner->GetInventory().m_rocketCountdown = kNukeCooldown;
        EnterState(kNukeFire);
        SpawnAtHotPoint(kNukeShot, "ParticleSpawnPoint");
        UseAmmo(-1);
    } else if (GetStateId() != kNukeFire) {
        EnterState(kNukeDefaultIdle);
    }
    // Reset on every path, so a second call after a shot finds no full charge and cannot fire
    // again.
    m_nukePhase = kReleased;
    m_chargeTimer = 0.0f;
    m_spinTarget = 60.0f;
    if (m_owner)
        m_owner->RumbleController(0.0f, 0.1f);
    // Still set only if a charge was under way, so the release effect also shows for a charge
    // given up early, but not for a later, repeated release.
    if (Particle* charge = m_chargeEffect.Get()) {
        charge->Finish();
        SpawnAtHotPoint(kNukeRelease, "ParticleSpawnPoint");
    }
    m_chargeEffect.Clear();
}

void RocketLauncher::AltFire()
{
    // A nuke charge starts only through Fire.
    if (m_loadedMode != kNuke)
        Fire();
}

// ---- Animation ends ----

void RocketLauncher::OnAnimationEnd()
{
    const int32_t state = GetStateId();
    switch (state) {
    case kEmptyToNuke:
    case kNukeFire:
        EnterState(kNukeDefaultIdle);
        break;
    case kEmptyToRocket:
        EnterState(kRocketDefaultIdle);
        break;
    case kEmptyToSwarm:
        EnterState(kSwarmDefaultIdle);
        break;
    case kEnter:
        // With no rockets the pending mode is passed over, and the cycle picks the swarm, or else
        // the nuke.
        if (Ammo(kRocket) < 1) {
            CycleFromRocket();
            break;
        }
        [[fallthrough]];
    case kNukeToEmpty:
    case kRocketToEmpty:
    case kSwarmToEmpty:
        // The point where the tube changes over: the old load is out, the new one starts in, and
        // m_loadedMode follows.
        EnterState(m_pendingMode == kSwarm ? kEmptyToSwarm : m_pendingMode == kNuke ? kEmptyToNuke : kEmptyToRocket);
        if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
            hud->SetDisplayMask(hud->GetDisplayMask());
        m_loadedMode = m_pendingMode;
        break;
    case kNukeCharge:
        // Set before FireRelease, which reads the phase to decide between a shot and a cancelled
        // charge. A full charge therefore fires by itself, without waiting for the button.
        m_nukePhase = kCharged;
        m_chargeTimer = 0.0f;
        FireRelease();
        break;
    case kNukeDefaultIdle:
    case kRocketDefaultIdle:
    case kSwarmDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > kIdleSwitchTime)
            EnterState(state == kNukeDefaultIdle ? kNukeIdle : state == kRocketDefaultIdle ? kRocketIdle : kSwarmIdle);
        RestartState();
        break;
    case kNukeIdle:
    case kRocketIdle:
    case kSwarmIdle:
        RestartState();
        break;
    case kNukeExit:
    case kRocketExit:
    case kSwarmExit:
        if (m_upgradePending) {
            GoEnter();
            m_upgradePending = 0;
        } else {
            OnExitDone();
        }
        break;
    case kRocketFire:
        EnterState(Usable(kRocket) ? kEmptyToRocket : kRocketIdle);
        // Starts the wait that Fire checks during the reload.
        m_refireTimer = kRefireTime;
        break;
    case kSwarmFire:
        if (Usable(kSwarm))
            EnterState(kEmptyToSwarm);
        break;
    default:
        break;
    }
}

// ---- The frame ----

void RocketLauncher::Update(float dt)
{
    Weapon::Update(dt);
    // The base update may have marked the launcher for deletion, and nothing below should run on
    // it then.
    if (deletePending)
        return;
    if (m_refireTimer != -1.0f)
        m_refireTimer -= dt;
    UpdateSpin(dt);
    if (m_chargeTimer > 0.0f) {
        // Reaching the end of the animation zeroes this timer first. If the timer runs out while
        // the phase is still kCharging, FireRelease ends the charge without a shot.
        m_chargeTimer -= dt;
        if (m_chargeTimer < 0.0f)
            FireRelease();
    }
    UpdateLockSprite(dt);
}

void RocketLauncher::UpdateSpin(float dt)
{
    const int32_t state = GetStateId();
    if (state == kNukeToEmpty) {
        // Spins quickly round to the start of a turn and stops there. At 60 updates a second this
        // is about 0.12 radians a step, so 6.2 goes to 6.32, wraps to about 0.03, and the next
        // update, finding it below 1, sets it to zero.
        m_spinSpeed = 400.0f;
        if (m_spinAngle < 1.0f) {
            m_spinSpeed = 0.0f;
            m_spinAngle = 0.0f;
        }
    } else if (state == kEmptyToNuke) {
        m_spinSpeed = 0.5f;
    }
    if (m_loadedMode == kNuke) {
        m_spinAngle += dt * m_spinSpeed * kDegreesToRadians;
        if (m_spinAngle > kTurn)
            m_spinAngle -= kTurn;
        // A speed chosen by state above serves only the step just taken. The target replaces it
        // here at once, with no easing.
        m_spinSpeed = m_spinTarget;
        if (std::fabs(m_spinAngle) > 2.0f && m_spinSpeed <= 2.0f)
            m_spinSpeed = 2.0f;
    } else {
        m_spinSpeed = 0.0f;
        m_spinAngle = 0.0f;
    }
}

void RocketLauncher::UpdateLockSprite(float dt)
{
    if (m_tracker.filter == LockOnTracker::kOff) {
        if (m_lockSprite)
            m_lockSprite->visible = 0;
        // Cleared as well as hidden, so a target from an earlier swarm is not left behind in
        // another mode.
        m_lockTarget = nullptr;
        return;
    }
    // The filter may be on before the swarm is in the tube, and the search waits until it is
    // loaded.
    if (m_loadedMode == kSwarm)
        m_tracker.Update(dt);
    Actor* target = m_lockTarget;
    if (!target) {
        if (m_lockSprite)
            m_lockSprite->visible = 0;
        return;
    }
    Hud* hud = m_owner ? m_owner->GetHud() : nullptr;
    // Made at the first lock and then kept, shown or hidden as needed. If the allocation fails,
    // the next update with a target tries again.
    if (!m_lockSprite) {
        m_lockSprite = new (std::nothrow) CScreenSprite(1);
        if (!m_lockSprite)
            return;
        m_lockSprite->SetTexture(0, m_crosshairName.CStr());
        m_lockSprite->currentFrame = 0;
        m_lockSprite->SetPositionAndScale(0.5f, 0.5f, 0.75f, 0.75f);
        m_lockSprite->hotPoint = CScreenSprite::kCentre;
        if (hud)
            hud->AddSprite(m_lockSprite);
    }
    m_lockSprite->visible = 1;
    // The actor's position serves for targets that are neither enemies with EnemyAI nor players.
    Vec3 marked = target->position;
    const char* point = KindCast<EnemyAI>(target) ? "FireBone" : ToPlayer(target) ? "Neck" : nullptr;
    if (point)
        Missile::HotPointPosition(target, FindHotPoint(target, point), marked);
    CameraView* shared = m_owner ? m_owner->GetView() : nullptr;
    if (!shared)
        return;
    CameraView view = *shared;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    view.GetViewport(&left, &top, &right, &bottom);
    // A view without area has nowhere to put the mark.
    if (right == left || bottom == top) {
        m_lockSprite->visible = 0;
        return;
    }
    Vec3 screen;
    view.ProjectToScreen(0, marked, &screen);
    // Turns pixels into fractions of the viewport. With a view from 100 to 740, a target at 420
    // gives 320 / 640, or 0.5, the middle.
    m_lockSprite->SetPosition((screen.x - float(left)) / float(right - left), (screen.y - float(top)) / float(bottom - top));
}

void RocketLauncher::Draw()
{
    Weapon::Draw();
    UpdateHeldIdle();
}

void RocketLauncher::UpdateHeldIdle()
{
    if (IsLowered()) {
        if (!m_heldIdle) {
            // Remembered so that the idle is entered once for each lowering and not restarted at
            // every draw.
            m_heldIdle = 1;
            EnterStateByName("DefaultIdle");
        }
        return;
    }
    m_heldIdle = 0;
    // A player steering a turret is not using the launcher, so a charge effect left on it is ended
    // here.
    if (m_owner && m_owner->GetCurrentStateIdOrZero() == kUsingTurret) {
        if (Particle* charge = m_chargeEffect.Get())
            charge->Finish();
        m_chargeEffect.Clear();
    }
}

// ---- Shots ----

void RocketLauncher::OnParticleSpawned(Particle* particle, const char* name)
{
    if (particle && name && CompareNoCase(name, m_shotName) == 0 && m_owner && level) {
        const Vec3 eye = m_owner->position + Vec3 {0.0f, m_owner->GetEyeHeight(), 0.0f};
        const Vec3 muzzle = MuzzlePoint();
        ContactRecord contact;
        // The ray runs from the owner's eye just as far as the muzzle. A hit means something
        // stands between them, as when the tube is pushed through a wall. The shot is then moved
        // to the eye, made to collide at the point of contact and ended, so it cannot start on the
        // far side.
        if (level->CastRay(&contact, m_owner, kRayMask, eye, muzzle - eye, 0.0f)) {
            Missile::PlaceTrail(particle, eye);
            if (ParticleDefinition* definition = particle->GetDefinition())
                definition->m_links.FireCauseAtPoint(kCauseCollided, particle->GetWorld(), particle, &contact);
            particle->SetAlive(false);
        }
    }
    Weapon::AdjustAim(particle, name);
}

// ---- The swarm ----

bool RocketLauncher::SwarmComplete() const
{
    // One lost rocket is enough to fail this, and Fire then launches no swarm at all.
    for (int32_t i = 0; i < kSwarmSize; ++i)
        if (!GetSwarmRocket(i))
            return false;
    return true;
}

Rocket3Actor* RocketLauncher::GetSwarmRocket(int32_t i) const
{
    return i >= 0 && i < kSwarmSize ? AsRocket3Actor(m_swarm[i].Get()) : nullptr;
}

void RocketLauncher::ReleaseSwarm()
{
    for (int32_t i = 0; i < kSwarmSize; ++i) {
        Rocket3Actor* rocket = GetSwarmRocket(i);
        if (!rocket)
            continue;
        // Only put to sleep: the links stay, so LaunchSwarm can wake the same rockets again.
        // Destroy is what gets rid of them.
        rocket->SetAlive(false);
        Particle* trail = rocket->GetTrail();
        // Forgotten first: the kill may come back here through the
        // rocket's effect detaching.
        rocket->SetTrail(nullptr);
        if (trail)
            trail->SetAlive(false);
    }
}

void RocketLauncher::Destroy()
{
    if (m_lockSprite) {
        m_lockSprite->visible = 0;
        // Taken off the hud before the delete, so the hud does not keep a pointer to a freed
        // sprite.
        if (Hud* hud = m_owner ? m_owner->GetHud() : nullptr)
            hud->RemoveSprite(m_lockSprite);
        delete m_lockSprite;
        m_lockSprite = nullptr;
    }
    // The launcher spawned these rockets and keeps them between shots, so they go with it.
    for (ActorRef& link : m_swarm) {
        if (Actor* rocket = link.Get())
            rocket->Destroy();
        link.Clear();
    }
    m_lockTarget = nullptr;
    Actor::Destroy();
}

// ---- Bones ----

Matrix RocketLauncher::Spin(const Matrix& local, bool ring)
{
    // The matrix is scratch space, reset on each call because both bones use it. The ring turns
    // about x and the barrel about z, by the same angle with opposite signs.
    m_boneMatrix.SetIdentity();
    if (ring)
        m_boneMatrix.RotateX(-m_spinAngle);
    else
        m_boneMatrix.RotateZ(m_spinAngle);
    Matrix result;
    MatrixMultiply(result, local, m_boneMatrix);
    return result;
}

Matrix RocketLauncher::SpinBarrelCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t value)
{
    RocketLauncher* launcher = AsRocketLauncher(BoneHooks::Find(value));
    // If the value finds no launcher, the bone keeps its own pose.
    return launcher ? launcher->Spin(local, false) : local;
}

Matrix RocketLauncher::SpinRingCallback(const Matrix&, const Matrix& local, const Vec3&, int32_t, int32_t value)
{
    RocketLauncher* launcher = AsRocketLauncher(BoneHooks::Find(value));
    return launcher ? launcher->Spin(local, true) : local;
}
