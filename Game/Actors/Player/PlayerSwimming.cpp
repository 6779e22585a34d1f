// The player in water: entering and leaving it, wading, the surface and
// diving, the swim velocity and its stroke sounds, drowning, and the leap
// from the water onto a bank.
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Wading: water just under the feet, and the depth at which it swims.
constexpr float kWadeProbeDepth = 0.2f;
constexpr float kDeepWaterHeight = 1.5f;
constexpr float kGroundBelowForWading = 1.0f;
constexpr float kForwardBlend = 0.03f;
constexpr float kSideBlend = 0.03f;
constexpr float kDownBlend = 0.1f;
constexpr int32_t kDrowningKind = 4;
// The stroke sound: a cycle of a second, played early in it.
constexpr float kStrokeCycle = 1.0f;
constexpr float kStrokeWindow = 0.2f;
constexpr float kStrokeTimer = 0.5f;
// The leap onto a bank.
constexpr float kLeapRise = 12.0f;
constexpr float kLeapSpeed = 12.0f;
constexpr float kLeapBlend = 0.2f;
constexpr float kLeapProbeRadius = 1.2f;
constexpr float kLeapProbeLift = 1.0f;
constexpr uint32_t kLeapProbeMask = 6;
constexpr float kLeapTime = 0.5f;
// Enough room for the volumes around one point.
constexpr size_t kVolumesAtPoint = 16;

Player& P(Actor* actor)
{
    return *static_cast<Player*>(actor);
}

void PlayAtPlayer(Player& player, PlayerSound which)
{
    SoundVoice* voice = player.PlaySound(player.m_sounds[which], 0);
    if (!voice || !player.sounds)
        return;
    player.sounds->SetPositionByVoice(voice, player.position);
    player.sounds->StartByRef(player.m_sounds[which]);
}

} // namespace

// ---- Entering and leaving ----

Actor* Player::FindWaterAt(const Vec3& point)
{
    if (!level)
        return nullptr;
    // The result borrows this stack array, so it must not outlive the call. The first volume with
    // a density above zero wins, and the caller gets a pointer it does not own.
    Actor* storage[kVolumesAtPoint];
    ActorQueryResult found(storage, kVolumesAtPoint);
    level->CollectActorsInSphere(found, point, nullptr, this);
    for (size_t i = 0; i < found.Count(); ++i)
        if (found[i]->GetFluidDensity() > 0.0f)
            return found[i];
    return nullptr;
}

void Player::OnEnterVolume(Actor* volume)
{
    GameActor::OnEnterVolume(volume);
    if (!volume || volume->GetFluidDensity() <= 0.0f)
        return;
    m_inWaterVolume = 1;
    if (!ProbeDown(kGroundBelowForWading))
        GoUnderwater();
}

void Player::GoUnderwater()
{
    // Asking for kUnderwaterIdle also works with the head above water, since EnterUnderwaterIdle
    // then passes on to the surface state. Without this test a second call would ask for the state
    // again.
    if (GetCurrentStateIdOrZero() != kUnderwaterIdle)
        SetMode0(kUnderwaterIdle);
    m_inventory.StowWeapon();
    PlayAtPlayer(*this, kEnterWaterSnd);
}

void Player::LeaveWater()
{
    // Undoes the zero gravity the swim states set; without it the player would keep floating on
    // land.
    SetGravity(kWalkingGravity);
    m_inventory.RestoreStowedWeapon();
    SetBodySpheresActive(true);
    PlayAtPlayer(*this, kExitWaterSnd);
    // ExitUnderwaterIdle returns early in multiplayer, so the drowning state and the underwater
    // view are cleared here instead.
    if (IsMultiplayer()) {
        m_drowning = 0;
        m_timeUnderwater = 0.0f;
        ClearUnderwaterView();
        m_inventory.RestoreStowedWeapon();
    }
}

// Returns 1 only where the player can wade. With position.y at 10 it wants water at 9.8 and none
// at 11.5; dry ground and deep water both give 0.
int32_t Player::ProbeWaterDepth()
{
    if (!FindWaterAt(position - Vec3 {0.0f, kWadeProbeDepth, 0.0f}))
        return 0;
    if (FindWaterAt(position + Vec3 {0.0f, kDeepWaterHeight, 0.0f})) {
        // Too deep to wade: a wader swims from here.
        if (m_movementFlags & kWading) {
            GoUnderwater();
            // With the flag cleared, the next probe does not start the dive and its sound again.
            m_movementFlags &= ~kWading;
        }
        return 0;
    }
    return 1;
}

// ---- The swim velocity ----

void Player::ApplySwimVelocity()
{
    // The request is (right, down, forward): looking down while swimming
    // forward sinks, looking up rises.
    const Vec3 body = GetEulerAngles();
    Matrix turn;
    turn.SetRotationXYZ(Vec3 {m_viewPitch * kDegreesToRadians, body.y, body.z});
    Vec3 turned;
    turn.TransformVector(turned, m_velocityRequest);
    // Only the height is taken from the turned request. Forward and side stay as asked, so looking
    // up or down does not cut them.
    m_velocityRequest.y = turned.y;
    BlendVelocityAlongAxis(Vec3 {0.0f, 0.0f, -1.0f}, kForwardBlend, m_velocityRequest.z);
    BlendVelocityAlongAxis(Vec3 {1.0f, 0.0f, 0.0f}, kSideBlend, m_velocityRequest.x);
    BlendVelocityAlongAxis(Vec3 {0.0f, -1.0f, 0.0f}, kDownBlend, m_velocityRequest.y);
}

void Player::OnSwimForwardHeld(float holdTime, float value)
{
    float& cycleStart = m_swimBurstTimers[0];
    float& lastReset = m_swimBurstTimers[1];
    if (holdTime - cycleStart > kStrokeCycle)
        cycleStart = lastReset = holdTime;
    // With both timers at 0, holding from 0 plays at once and sets the 0.5 timer, which outlasts
    // the 0.2 window, so one cycle gives one sound. Just past 1.0 both timers move to the hold
    // time and the window opens again. The updates of the two swim idle states count the sound
    // timer down.
    if (holdTime - lastReset < kStrokeWindow && m_swimStrokeSoundTimer <= 0.0f) {
        PlayAtPlayer(*this, GetCurrentStateIdOrZero() == kWaterSurfaceIdle ? kSurfaceSwimSnd : kUnderwaterSwimSnd);
        m_swimStrokeSoundTimer = kStrokeTimer;
    }
    m_velocityRequest.z = m_properties.swimSpeed * value;
}

// ---- The states ----

void Player::EnterWaterSurfaceIdle()
{
    const bool single = !IsMultiplayer();
    if (single)
        SetBodySpheresActive(true);
    m_velocityRequest = Vec3 {0.0f, 0.0f, 0.0f};
    m_flightScratchVelocity = Vec3 {0.0f, 0.0f, 0.0f};
    m_climbPhaseHorizontal = m_climbPhaseVertical = 0.0f;
    if (single)
        SetCrouched(0);
    m_inventory.RestoreStowedWeapon();
    SetGravity(0.0f);
    // Reaching the surface ends drowning and gives back the full time under water.
    m_drowning = 0;
    m_timeUnderwater = 0.0f;
}

void Player::UpdateWaterSurfaceIdle(float dt)
{
    m_swimStrokeSoundTimer = m_swimStrokeSoundTimer > dt ? m_swimStrokeSoundTimer - dt : 0.0f;
    UpdateView(dt);
    ApplySwimVelocity();
    // It cannot rise out of the water.
    Vec3 velocity = GetVelocity();
    // Comes after ApplySwimVelocity, which may have just added the upward speed that is cut here.
    if (velocity.y > 0.0f) {
        velocity.y = 0.0f;
        SetVelocity(velocity);
    }
    if (UpdateHeadUnderwater()) {
        SetMode0(kUnderwaterIdle);
        return;
    }
    if (TryLeaveWater() || !level)
        return;
    Vec3 top;
    GetTopCenter(top);
    Actor* storage[kVolumesAtPoint];
    ActorQueryResult found(storage, kVolumesAtPoint);
    level->CollectActorsInSphere(found, top, nullptr, this);
    bool water = false;
    for (size_t i = 0; i < found.Count(); ++i)
        water = water || found[i]->GetFluidDensity() != 0.0f;
    // The volumes at the top of the body decide. None at all means a fall and the full LeaveWater;
    // some but no fluid means just gravity and the fall; any fluid keeps the player swimming.
    if (found.Count() == 0) {
        SetGravity(kWalkingGravity);
        SetMode0(kFall);
        LeaveWater();
    } else if (!water) {
        SetGravity(kWalkingGravity);
        SetMode0(kFall);
    }
}

void Player::EnterUnderwaterIdle()
{
    if (!UpdateHeadUnderwater()) {
        // Set before the switch, because ExitUnderwaterIdle reads it: the underwater set-up below
        // never ran, so its clean-up must be skipped.
        m_surfaceStay = 1;
        SetMode0(kWaterSurfaceIdle);
        return;
    }
    const bool single = !IsMultiplayer();
    if (single)
        SetBodySpheresActive(true);
    m_climbPhaseHorizontal = m_climbPhaseVertical = 0.0f;
    if (single)
        SetCrouched(0);
    SetGravity(0.0f);
    m_inventory.StowWeapon();
}

void Player::UpdateUnderwaterIdle(float dt)
{
    m_swimStrokeSoundTimer = m_swimStrokeSoundTimer > dt ? m_swimStrokeSoundTimer - dt : 0.0f;
    m_timeUnderwater += dt;
    UpdateView(dt);
    ApplySwimVelocity();
    if (!UpdateHeadUnderwater()) {
        // The sound has to be chosen before the switch, as entering the surface state clears
        // m_drowning.
        PlayAtPlayer(*this, m_drowning ? kWaterSurfaceBadSnd : kWaterSurfaceGoodSnd);
        PlayAtPlayer(*this, kExitWaterSnd);
        SetMode0(kWaterSurfaceIdle);
        return;
    }
    if (!m_drowning && m_timeUnderwater > m_properties.drownInitialTime) {
        m_drowning = 1;
        m_drownTimer = m_properties.drownInterval;
        TakeDamage(DamageInfo(m_properties.drownDamage, kDrowningKind), true);
        PlayAtPlayer(*this, kDrownSnd);
    }
    // This also runs in the frame of the first hit. With an interval of 2 and frames of 0.1 the
    // timer ends that frame at 1.9, so the second hit comes 19 frames later and the following ones
    // 20 apart.
    if (m_drowning) {
        m_drownTimer -= dt;
        if (m_drownTimer <= 0.0f) {
            TakeDamage(DamageInfo(m_properties.drownDamage, kDrowningKind), true);
            PlayAtPlayer(*this, kDrownSnd);
            m_drownTimer = m_properties.drownInterval;
        }
    }
    // The damage above may have killed the player; without the IsDead test the fall below could
    // replace the dead state.
    if (TryLeaveWater() || IsDead() || !level)
        return;
    Actor* storage[1];
    ActorQueryResult found(storage, 1);
    level->CollectActorsInSphere(found, position, nullptr, this);
    if (found.Count() == 0 && !IsMultiplayer())
        SetMode0(kFall);
}

void Player::ExitUnderwaterIdle()
{
    if (m_surfaceStay) {
        m_surfaceStay = 0;
        return;
    }
    if (IsMultiplayer())
        return;
    m_drowning = 0;
    if (m_movementFlags & kHeadUnderwater)
        ClearUnderwaterView();
    m_inventory.RestoreStowedWeapon();
}

void Player::EnterSwimMove()
{
    SetBodySpheresActive(true);
    m_velocityRequest = Vec3 {0.0f, 0.0f, 0.0f};
    m_flightScratchVelocity = Vec3 {0.0f, 0.0f, 0.0f};
    m_climbPhaseHorizontal = m_climbPhaseVertical = 0.0f;
    SetCrouched(0);
    SetGravity(0.0f);
}

void Player::EnterLeapToShore()
{
    m_leapClear = 0;
    Vec3 velocity = GetVelocity();
    // Only the height is replaced, so the sideways speed carries on. LeaveWater then brings back
    // the gravity that bends the rise into an arc.
    velocity.y = kLeapRise;
    SetVelocity(velocity);
    LeaveWater();
}

void Player::UpdateLeapToShore(float)
{
    if (!m_leapClear && level) {
        // Clear once a sphere of the leap's size lifted from here can pass
        // along the leap into the bank.
        CollisionProbe probe;
        // The axes are the world's, so the local moves below are world moves and m_leapVector is a
        // world direction with its length.
        probe.Init(level, kLeapProbeRadius, kLeapProbeMask, Vec3 {1.0f, 0.0f, 0.0f}, Vec3 {0.0f, 1.0f, 0.0f},
            Vec3 {0.0f, 0.0f, 1.0f});
        probe.m_position = position;
        probe.MoveLocal(0.0f, kLeapProbeLift, 0.0f);
        if (probe.TryMoveLocal(m_leapVector.x, m_leapVector.y, m_leapVector.z))
            m_leapClear = 1;
    }
    // Until the way is clear the player gets no forward push; after that m_leapClear stays set and
    // the push goes on in every update.
    if (m_leapClear)
        BlendVelocityAlongAxis(Vec3 {0.0f, 0.0f, -1.0f}, kLeapBlend, kLeapSpeed);
    // Losing the rise ends the leap in a fall, even past kLeapTime; still rising after 0.5 ends it
    // in idle.
    if (GetVelocity().y <= 0.0f)
        SetMode0(kFall);
    else if (TimeInState() > kLeapTime)
        SetMode0(kIdle);
}

// ---- The handlers the state table names ----

namespace PlayerStates {

void WaterSurfaceIdleEnter(Actor* actor)
{
    P(actor).EnterWaterSurfaceIdle();
}

void WaterSurfaceIdleUpdate(Actor* actor, float dt)
{
    P(actor).UpdateWaterSurfaceIdle(dt);
}

void UnderwaterIdleEnter(Actor* actor)
{
    P(actor).EnterUnderwaterIdle();
}

void UnderwaterIdleUpdate(Actor* actor, float dt)
{
    P(actor).UpdateUnderwaterIdle(dt);
}

void UnderwaterIdleExit(Actor* actor)
{
    P(actor).ExitUnderwaterIdle();
}

void SwimMoveEnter(Actor* actor)
{
    P(actor).EnterSwimMove();
}

// Does not check the head or count time under water; the underwater idle update does both.
void SwimUpdate(Actor* actor, float dt)
{
    Player& p = P(actor);
    p.UpdateView(dt);
    p.ApplySwimVelocity();
}

void LeapToShoreEnter(Actor* actor)
{
    P(actor).EnterLeapToShore();
}

void LeapToShoreUpdate(Actor* actor, float dt)
{
    P(actor).UpdateLeapToShore(dt);
}

} // namespace PlayerStates
