// The player on foot: the view turned by the look stick, walking with its
// speeds by situation and the slide down steep ground, the head bob and its
// footsteps, jumping, crouching, the fall damage, and the handlers of the
// eight on-foot states (Idle to Shoved).
#include <cmath>

#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/Actors/Player/StickCurves.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Base/WeaponWheelDisplay.h"
#include "Game/Weapons/Held/SniperPistol.h"
#include "Game/Weapons/Held/TechBow.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Motion/SpeedRamps.h"

namespace {

constexpr float kTwoPi = 6.28318531f;
// A rate per second: with a frame of 0.01 s the eye height covers 12 percent of what remains to
// its target.
constexpr float kEyeHeightRate = 12.0f;
constexpr float kFootstepInterval = 0.15f;
constexpr int32_t kFootstepLoudness = 30;
constexpr int32_t kFallDamageKind = 8;
constexpr float kPitchLimit = 70.0f;
constexpr float kYawOffsetLimit = 45.0f;
// The request is positive ahead, so the negative speed drives the player backwards.
constexpr float kJumpBackSpeed = -8.0f;
constexpr float kJumpBackTime = 1.5f;
constexpr const Vec3 kForwardAxis {0.0f, 0.0f, -1.0f};
constexpr const Vec3 kRightAxis {1.0f, 0.0f, 0.0f};

// The look value smoothed: growing in magnitude it moves 0.2 of the way from
// last frame's value, shrinking it is taken at once.
float SmoothLook(float value, float last)
{
    // With the stick pushed to 1 from rest, the value goes 0.2, 0.36, 0.488, which softens the
    // start of a turn. Letting go gives 0 in the same frame, so the view does not drift on.
    return std::fabs(value) > std::fabs(last) ? last + (value - last) * 0.2f : value;
}

// A dead-zoned move value quantised to the two walking speeds.
float QuantiseMove(float value)
{
    // Three results are possible: 0 inside the dead zone, 0.5 for a light push and 1 from 0.4
    // upwards, measured after the dead zone is taken off.
    const float v = ApplyStickDeadZone(value);
    // 0.58 gives 0.4 less a rounding step: it counts as full.
    if (v >= 0.4f - 1e-6f)
        return 1.0f;
    return v > 0.0f ? 0.5f : 0.0f;
}

float Sensitivity(int32_t setting)
{
    // The setting 5 gives a factor of 1 and the setting 0 still gives a sixth, so the lowest
    // setting does not freeze the view.
    return float(setting + 1) / 6.0f;
}

// Plays one of the player's sounds at its position with a surface switch and
// an offset from the player.
void PlayAt(Player& player, PlayerSound which, const ContactRecord* surface)
{
    // The position, the surface switch and the offset are put on the voice before StartByRef is
    // called. With no voice or no sound list the function ends without starting anything.
    SoundVoice* voice = player.PlaySound(player.m_sounds[which], 0);
    if (!voice || !player.sounds)
        return;
    player.sounds->SetPositionByVoice(voice, player.position);
    if (surface) {
        player.sounds->SetSwitchByVoice(voice, uint32_t(surface->m_surface));
        player.sounds->SetOffsetByVoice(voice, surface->GetPoint() - player.position);
    }
    player.sounds->StartByRef(player.m_sounds[which]);
}

Player* AsPlayer(Actor* actor)
{
    return static_cast<Player*>(actor);
}

// The end conditions of JumpBack and Shoved.
void EndJumpBack(Player& player)
{
    // After 1.5 s the state ends in any case, as a landing on ground or as a fall in the air.
    // Before that it ends only on ground with a vertical speed under 0.1, so the first frames,
    // still near the floor but rising, do not end it.
    const bool onGround = player.IsOnGround();
    if (player.TimeInState() > kJumpBackTime) {
        if (onGround) {
            player.PlayLandingSound();
            player.SetMode0(Player::kIdle);
        } else {
            player.SetMode0(Player::kFall);
        }
        return;
    }
    if (player.GetVelocity().y < 0.1f && onGround) {
        player.PlayLandingSound();
        player.SetMode0(Player::kIdle);
    }
}

} // namespace

// ---- The view ----

float Player::TimeInState() const
{
    // Without a mode state the time is 0, so tests for a minimum time in the state do not pass.
    return modeState ? modeState->timeInMode : 0.0f;
}

bool Player::IsWeaponZoomed()
{
    Actor* weapon = m_inventory.GetWeaponActor();
    if (TechBow* bow = AsTechBow(weapon))
        return bow->m_zoomStep > 0;
    if (SniperPistol* pistol = AsSniperPistol(weapon))
        return pistol->m_scopeOn != 0;
    return false;
}

void Player::UpdateView(float dt)
{
    float x = m_lookInput[kLookRight] - m_lookInput[kLookLeft];
    float y = m_lookInput[kLookUp] - m_lookInput[kLookDown];
    // The order is dead zone, response curve, smoothing. The smoothed result is also kept as the
    // last value, from which the next frame continues.
    x = ApplyStickDeadZone(x);
    y = ApplyStickDeadZone(y);
    ShapeStickInput(x, y);
    x = SmoothLook(x, m_lastViewLook[0]);
    y = SmoothLook(y, m_lastViewLook[1]);
    m_viewLook[0] = m_lastViewLook[0] = x;
    m_viewLook[1] = m_lastViewLook[1] = y;
    TurnByLook(dt, x);
    // The turn has just changed the rotation. The transform is brought up to date so that movement
    // later in the frame uses axes that match the new heading.
    UpdateWorldTransformIfDirty();
    PitchByLook(dt, x, y, m_properties.turnSpeed * 0.5f, kPitchLimit, kYawOffsetLimit);
}

void Player::TurnByLook(float dt, float lookX)
{
    const float speed = m_properties.turnSpeed * 0.75f;
    // The factor slows the turn for narrow views: at 30 degrees it is 0.67, and from 45 degrees
    // upwards the limit of 1 holds. The zoom reduction comes before the limit, so a zoomed weapon
    // at 90 degrees turns at 0.8 and not at 0.4.
    float scale = m_fieldOfView / 90.0f * 2.0f;
    if (IsWeaponZoomed())
        scale *= 0.4f;
    if (scale > 1.0f)
        scale = 1.0f;
    // Looking right is positive but lowers the yaw, hence the minus sign. With a setting of 5, a
    // full push and a factor of 1, the player turns three quarters of turnSpeed degrees in a
    // second.
    const float degrees = -(Sensitivity(m_settings.lookSensitivityHorizontal) * scale * speed * lookX * dt);
    Vec3 angles = GetEulerAngles();
    angles.y += degrees * kDegreesToRadians;
    SetRotationEuler(angles);
}

void Player::PitchByLook(float dt, float, float lookY, float speed, float maxPitch, float)
{
    float scale = m_fieldOfView / 90.0f;
    if (IsWeaponZoomed())
        scale *= 0.65f;
    // Without spring look the stick sets a rate: the pitch adds up, stays where it is on release,
    // and is held within plus and minus the limit.
    if (!m_settings.springLook) {
        float delta = Sensitivity(m_settings.lookSensitivityVertical) * scale * speed * lookY * dt;
        if (!m_settings.invertLook)
            delta = -delta;
        m_viewPitch += delta;
        if (m_viewPitch > maxPitch)
            m_viewPitch = maxPitch;
        else if (m_viewPitch < -maxPitch)
            m_viewPitch = -maxPitch;
        return;
    }
    // With spring look the stick sets the angle itself: a full push aims at the limit, and letting
    // go makes the target 0, so the view eases back to level.
    float target = maxPitch * lookY;
    if (!m_settings.invertLook)
        target = -target;
    m_viewPitch += Sensitivity(m_settings.lookSensitivityHorizontal) * 5.0f * dt * (target - m_viewPitch);
}

// ---- Walking ----

void Player::UpdateGroundMovement(float dt)
{
    // The view comes first, so the velocity below is blended along axes that already include this
    // frame's turn.
    UpdateView(dt);
    GetPhysicsBody();
    float strafeSpeed = m_properties.maxStrafeSpeed;
    float runSpeed = m_properties.maxRunSpeed;
    // The first case that fits wins: riding before crouching before wading. A crouching player in
    // shallow water therefore keeps the crouch speeds, without the halving.
    if (m_movementFlags & kRiding) {
        strafeSpeed = m_properties.raptorMaxStrafeSpeed;
        runSpeed = m_properties.raptorMaxRunSpeed;
    } else if (m_movementFlags & kCrouched) {
        strafeSpeed = m_properties.maxCrouchStrafeSpeed;
        runSpeed = m_properties.maxCrouchRunSpeed;
    } else if (m_movementFlags & kWading) {
        strafeSpeed *= 0.5f;
        runSpeed *= 0.5f;
    }
    // Normally the velocity closes most of the gap in each frame. After a launch the small factor
    // keeps the momentum and leaves the stick only slight control.
    const float blend = (m_movementFlags & kLaunched) ? 0.02f : 0.6f;
    const int32_t state = GetCurrentStateIdOrZero();
    // Without a pad the input, the slide and the changes to a fall or out of a jump are skipped,
    // while the standstill checks and the eye height below still run.
    if (GetPadState(m_padIndex).connected) {
        // The quantised values replace the raw ones in m_moveInput itself, so later readers in the
        // same frame see 0, 0.5 or 1.
        for (float& value : m_moveInput)
            value = QuantiseMove(value);
        const float strafe = m_moveInput[kMoveRight] - m_moveInput[kMoveLeft];
        const float backward = m_moveInput[kMoveBack] - m_moveInput[kMoveForward];
        m_processedInput[0] = strafe;
        m_processedInput[1] = backward;
        // Pushing forward makes the backward value negative, so the request along z is positive
        // ahead and matches kForwardAxis.
        m_velocityRequest = Vec3 {strafe * strafeSpeed, 0.0f, -backward * runSpeed} * m_speedFactor;
        m_stepDistance += std::fabs(strafe) + std::fabs(backward);
        BlendVelocityAlongAxis(kForwardAxis, blend, m_velocityRequest.z);
        BlendVelocityAlongAxis(kRightAxis, blend, m_velocityRequest.x);
        // Ground of 45 degrees or more slides the player down at a speed
        // that builds up to 0.5 within half a second.
        if ((m_movementFlags & kSteepSlope) && !(state == kJump && TimeInState() <= 0.2f)) {
            // After 0.1 s on the slope the least speed is 0.1, and from 0.5 s on it is 0.5. Only
            // the shortfall along the slope is added, so a faster slide is not braked. The first
            // 0.2 s of a jump are spared, or the slope would pull the leap down.
            const float least = std::fmin(2.0f * m_timeOnSlope, 1.0f) * 0.5f;
            Vec3 velocity = GetVelocity();
            const float along = Dot(velocity, m_slopeDirection);
            if (along < least)
                SetVelocity(velocity + m_slopeDirection * (least - along));
        }
        // The limit of one frame time ignores tiny downward speeds. Only a real drop, away from
        // ground and water surface, becomes a fall.
        const float vy = GetVelocity().y;
        if (vy < -dt && !IsOnWaterSurface() && !(m_movementFlags & kOnGround))
            SetMode0(kFall);
        // The state is read again because the line above may have changed it. A jump ends on the
        // ground only once the rise is nearly over, since at take-off the ground flag can still be
        // set.
        const int32_t now = GetCurrentStateIdOrZero();
        if ((now == kJump || now == kRaptorRideJump) && vy < 0.1f && (m_movementFlags & kOnGround))
            SetMode0(kIdle);
    }
    if (IsStandingStill()) {
        SetMode0(kIdle);
    } else if (GetCurrentStateIdOrZero() == kFall && std::fabs(position.y - previousPosition.y) < 0.0005f) {
        // A fall whose height changed by less than 0.0005 since the previous position has come to
        // rest on something, even if the ground probe did not accept it. The speed is cleared so
        // it does not build up.
        Vec3 velocity = GetVelocity();
        velocity.y = 0.0f;
        SetVelocity(velocity);
        SetMode0(kIdle);
    }
    m_eyeHeight += dt * kEyeHeightRate * (m_targetEyeHeight - m_eyeHeight);
}

// ---- Head bob and footsteps ----

void Player::UpdateHeadBob(float dt)
{
    // The frame time is a divisor further down. A frame close to zero is replaced so the bob does
    // not leap to full strength.
    if (dt < 0.001f)
        dt = 0.1f;
    if (m_movementFlags & kRiding)
        return;
    // The bob follows the distance really covered, not the stick, so a player pushing against a
    // wall does not bob.
    const Vec3 moved = position - previousPosition;
    Vec3 local;
    WorldToLocalDirectionUnscaled(local, moved);
    const float side = std::fabs(local.x);
    const float ahead = std::fabs(local.z);
    const float m = std::fmax(side, ahead);
    const bool hangClimb = GetCurrentStateIdOrZero() == kHangClimb;
    const bool aheadDominates = ahead >= side;
    float period = 8.0f;
    float amplitude = 0.25f;
    float sway = 1.5f;
    float reference = aheadDominates ? m_properties.maxRunSpeed : m_properties.maxStrafeSpeed;
    // On a hang climb only movement ahead swings the view; sideways both amplitude and sway are 0.
    // The reference speed is picked to match the direction, so that full speed gives full bob.
    if (hangClimb) {
        period = aheadDominates ? 10.0f : 1.0f;
        amplitude = aheadDominates ? 0.9f : 0.0f;
        sway = aheadDominates ? 6.0f : 0.0f;
        reference = aheadDominates ? m_properties.climbSpeed : m_properties.maxStrafeSpeed;
    } else if (m_movementFlags & kCrouched) {
        period = 7.0f;
        amplitude = 0.1f;
        sway = 2.0f;
        reference = aheadDominates ? m_properties.maxCrouchRunSpeed : m_properties.maxCrouchStrafeSpeed;
    }
    // A reference speed of 0 or less from data: full bob while moving.
    float f = reference > 0.0f ? m / (reference * dt) : (m > 0.0f ? 1.0f : 0.0f);
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    // The phase runs on the time in the state. A period of 8 gives 360 degrees a second, one whole
    // swing; crouching, with 7, gives about 411. The remainder is brought into the range from 0 to
    // two pi.
    float w = -(TimeInState() * 8.0f * 360.0f / period) * kDegreesToRadians;
    w = std::fmod(w, kTwoPi);
    if (w < 0.0f)
        w += kTwoPi;
    // The absolute value touches zero twice in each swing, once for each foot, while the sway
    // below goes from side to side only once.
    m_weaponOffset.y = std::fabs((hangClimb ? std::cos(w) : std::sin(w)) * amplitude) * f;
    // A step sounds near the low point of the bob, and only if this frame's movement was more than
    // 0.1 sideways or ahead. Several frames can fall under 0.025, which is why PlayFootstep has a
    // timer.
    if (IsModeFlagSet(kStateRunning) && m_weaponOffset.y < 0.025f && (side > 0.1f || ahead > 0.1f)) {
        if (m_movementFlags & kWading)
            PlayAt(*this, kWadeSnd, nullptr);
        else
            PlayFootstep();
    }
    const float swayTarget = std::cos(w) * sway * f;
    BlendToward(m_weaponOffset.x, swayTarget, 0.5f, dt);
    m_weaponOffset.z = 0.0f;
    if (hangClimb) {
        BlendToward(m_viewKick.y, swayTarget * 6.0f, 0.5f, dt);
        BlendToward(m_viewKick.z, swayTarget * 6.0f, 0.5f, dt);
    }
}

void Player::PlayFootstep()
{
    // Crouching suppresses the noise for the enemies along with the sound, since both come after
    // this test.
    if (!m_lastGroundContact.m_surfaceType || (m_movementFlags & kCrouched) || m_footstepTimer > 0.0f)
        return;
    PlayAt(*this, kFootSnd, &m_lastGroundContact);
    EnemyAI::BroadcastNoise(this, position, kFootstepLoudness);
    m_footstepTimer = kFootstepInterval;
}

void Player::PlayLandingSound()
{
    // Unlike a footstep, a landing is heard from a crouching player too, and no timer holds it
    // back.
    if (!m_lastGroundContact.m_surfaceType)
        return;
    PlayAt(*this, kJmpLndSnd, &m_lastGroundContact);
    EnemyAI::BroadcastNoise(this, position, kFootstepLoudness);
}

// ---- Jumping and crouching ----

int32_t Player::Jump()
{
    // A crouching player must have room to stand up first. Without it the jump fails with 0 and
    // nothing has been changed.
    if (m_movementFlags & kCrouched) {
        if (!HasHeadroom())
            return 0;
        SetCrouched(0);
    }
    const bool riding = (m_movementFlags & kRiding) != 0;
    // From a ledge or a climb the player pushes off backwards; otherwise the jump is the rider's
    // or the ordinary one.
    if (GetCurrentStateIdOrZero() == kLedgeHang || IsModeFlagSet(kStateClimbing))
        SetMode0(kJumpBack);
    else
        SetMode0(riding ? kRaptorRideJump : kJump);
    SetGroundMovement(0);
    Vec3 velocity = GetVelocity();
    // Only the vertical part is replaced, so a running jump keeps its horizontal speed.
    velocity.y = riding ? m_properties.raptorJumpVelocity : m_properties.jumpVelocity;
    SetVelocity(velocity);
    // A jump at the base velocity lasts 0.6 s, one at twice that 1.2 s. A base of 0 gives a
    // duration of 0, and UpdateJump then turns the jump into a fall almost at once.
    m_jumpDuration = m_baseJumpVelocity != 0.0f ? velocity.y / m_baseJumpVelocity * 0.6f : 0.0f;
    PlayAt(*this, kJmpSnd, nullptr);
    return 1;
}

bool Player::CanJump()
{
    if (!IsModeFlagSet(kStateJumpAllowed))
        return false;
    // Steep ground does not count as standing, but a climber may jump without any ground. The
    // state flag must allow jumping in both cases.
    const bool standing = (m_movementFlags & kOnGround) && !(m_movementFlags & kSteepSlope);
    if (!standing && !IsModeFlagSet(kStateClimbing))
        return false;
    const int32_t state = GetCurrentStateIdOrZero();
    return state != kUsingRC && state != kUsingGuidedDevice && state != kCinema;
}

void Player::OnJumpPressed(float, float)
{
    // The wheel closes on every press, even when no jump follows.
    if (WeaponWheelDisplay* wheel = m_inventory.GetWheelDisplay())
        wheel->open = 0;
    if (CanJump()) {
        m_velocityRequest.y = 0.0f;
        m_flightScratchVelocity.y = 0.0f;
        Jump();
        return;
    }
    const int32_t state = GetCurrentStateIdOrZero();
    // CanJump may refuse at a turret, but the button still works there as the way to leave it.
    if (state == kUsingTurret)
        Jump();
    else if (state == kUsingGuidedDevice)
        HopGuidedDevice();
}

void Player::OnCrouchPressed(float, float)
{
    const int32_t state = GetCurrentStateIdOrZero();
    if (state == 0) {
        SetCrouched(1);
        return;
    }
    // In the water the button dives: the vertical speed becomes -2 and the crouch flag is left
    // alone.
    if (state == kWaterSurfaceIdle || state == kUnderwaterIdle) {
        Vec3 velocity = GetVelocity();
        velocity.y = -2.0f;
        SetVelocity(velocity);
        return;
    }
    // The range test relies on the raptor states being numbered without a gap from idle to fall. A
    // state inserted between them would also ignore the crouch button.
    if ((state >= kRaptorRideIdle && state <= kRaptorRideFall) || state == kUsingTurret)
        return;
    SetCrouched(1);
}

void Player::OnCrouchReleased(float)
{
    // Under a low ceiling the player stays crouched and the wish to stand is only noted.
    // SetCrouched(0) clears that note.
    if (HasHeadroom())
        SetCrouched(0);
    else
        m_pendingStandUp = 1;
}

// ---- Fall damage ----

void Player::ApplyFallDamage(ContactRecord* contact)
{
    // The contact keeps the velocity the player landed with; the collision
    // response may have stopped it already.
    const float vy = contact ? contact->m_velocity.y : GetVelocity().y;
    const float least = m_properties.fallDamageMinSpeed;
    const float most = m_properties.fallDamageMaxSpeed;
    if (vy <= -least && !IsInWater()) {
        // With no span between the two speeds, any landing past the least
        // one is a full fall.
        const float span = most - least;
        // Damage grows evenly from 0 at the least speed to 100 at the greatest, and goes on beyond
        // it. With limits of 10 and 20, landing at 15 costs 50 and at 25 costs 150. Falling into
        // water costs nothing.
        const float amount = span > 0.0f ? -(vy + least) / span * 100.0f : (vy < -least ? 100.0f : 0.0f);
        if (amount > 0.0f) {
            TakeDamage(DamageInfo(amount, kFallDamageKind), true);
            // Read after the damage is dealt, so the splat is heard only when the landing left no
            // health.
            if (GetHealth() <= 0.0f)
                PlayAt(*this, kFallingSplatSnd, contact);
        }
    }
    // The falling sound stops at every landing that comes here, harmful or not.
    if (sounds)
        sounds->StopByRef(m_sounds[kFallingSnd], -1.0f);
}

// ---- The body spheres ----

void Player::SetBodySpheresActive(bool solid)
{
    if (GetPlayerType() == kFlying || !collisionShapes)
        return;
    for (int i = 0; i < 4; ++i) {
        if (CollisionPrimitive* sphere = collisionShapes->Get(m_bodySpheres[i].index)) {
            // The argument changes only whether the first three spheres are solid; they stay
            // enabled either way. The fourth stays off in both respects.
            sphere->m_enabled = i < 3 ? 1 : 0;
            sphere->m_solid = i < 3 && solid ? 1 : 0;
        }
    }
}

// ---- The on-foot states ----

void Player::EnterJump()
{
    // A mounted player never stays in the plain jump state: it passes on to the rider's state, and
    // the raptor is told to jump too.
    if (m_movementFlags & kRiding) {
        SetMode0(kRaptorRideJump);
        SetRaptorState(RidingRaptorAI::kJumpState);
        return;
    }
    SetBodySpheresActive(true);
}

void Player::UpdateJump(float dt)
{
    UpdateGroundMovement(dt);
    // The movement update may already have ended the jump, so the state is checked again before
    // the time limit turns it into a fall.
    if (GetCurrentStateIdOrZero() == kJump && TimeInState() > m_jumpDuration)
        SetMode0(kFall);
    m_viewYawOffset *= 0.4f;
}

namespace PlayerStates {

void IdleUpdate(Actor* actor, float dt)
{
    Player& p = *AsPlayer(actor);
    p.UpdateGroundMovement(dt);
    // The request tested here was computed by the movement update just above, so a push on the
    // stick starts the run in the same frame.
    if (p.m_velocityRequest.x != 0.0f || p.m_velocityRequest.z != 0.0f)
        p.SetMode0(Player::kRun);
    p.DecayViewKick();
}

void NoControlEnter(Actor* actor)
{
    AsPlayer(actor)->SetBodySpheresActive(true);
}

void RunEnter(Actor* actor)
{
    Player& p = *AsPlayer(actor);
    // BeginIdle can ask for a run while the player rides. The mounted player is sent back to the
    // ride state, with only the raptor set running.
    if (p.m_movementFlags & Player::kRiding) {
        p.SetMode0(Player::kRaptorRideIdle);
        p.SetRaptorState(RidingRaptorAI::kRunState);
        return;
    }
    p.SetBodySpheresActive(true);
    p.m_stepDistance = 0.0f;
    p.SetGravity(Player::kWalkingGravity);
}

void RunUpdate(Actor* actor, float dt)
{
    Player& p = *AsPlayer(actor);
    // The bob comes before the movement update, which may leave the run and so change the state
    // that the bob reads.
    p.UpdateHeadBob(dt);
    p.UpdateGroundMovement(dt);
    p.m_viewYawOffset *= 0.4f;
}

void JumpBackUpdate(Actor* actor, float)
{
    Player& p = *AsPlayer(actor);
    // This state does not use UpdateGroundMovement: the backward speed is fixed, the look stick
    // has no effect here, and only the strafe follows the player, unquantised and at the full
    // strafe speed.
    p.m_velocityRequest.z = kJumpBackSpeed;
    p.BlendVelocityAlongAxis(kForwardAxis, 0.6f, kJumpBackSpeed);
    const float strafe = p.m_moveInput[Player::kMoveRight] - p.m_moveInput[Player::kMoveLeft];
    p.m_processedInput[0] = strafe;
    p.m_velocityRequest.x = strafe * p.GetProperties().maxStrafeSpeed;
    p.BlendVelocityAlongAxis(kRightAxis, 0.6f, p.m_velocityRequest.x);
    EndJumpBack(p);
    p.m_viewYawOffset *= 0.4f;
}

void FallEnter(Actor* actor)
{
    Player& p = *AsPlayer(actor);
    if (p.m_movementFlags & Player::kRiding) {
        p.SetMode0(Player::kRaptorRideFall);
        p.SetRaptorState(RidingRaptorAI::kFallState);
        return;
    }
    p.SetBodySpheresActive(true);
}

void FallUpdate(Actor* actor, float dt)
{
    Player& p = *AsPlayer(actor);
    p.UpdateGroundMovement(dt);
    // The cry starts at the speed that costs full damage. The flag lets it sound once in a fall,
    // and FallExit clears it for the next.
    if (p.GetVelocity().y <= -p.GetProperties().fallDamageMaxSpeed && !p.m_fallScream) {
        PlayAt(p, kFallingSnd, nullptr);
        p.m_fallScream = 1;
    }
    // Also when the ground movement has just ended the fall for a height
    // that did not change: it still lands with its sound.
    if (p.IsOnGround()) {
        p.PlayLandingSound();
        p.SetMode0(Player::kIdle);
    }
    p.m_viewYawOffset *= 0.4f;
}

void FallExit(Actor* actor)
{
    AsPlayer(actor)->m_fallScream = 0;
}

void CheatFlyEnter(Actor* actor)
{
    Player& p = *AsPlayer(actor);
    // Left-over vertical requests are cleared, or the player would drift up or down as soon as
    // gravity is off.
    p.m_velocityRequest.y = 0.0f;
    p.m_flightScratchVelocity.y = 0.0f;
    p.SetBodySpheresActive(false);
    p.SetGravity(0.0f);
    // Kept by the player, once: a second entry must not keep the cleared flag.
    if (p.m_cheatFlySpringLook < 0)
        p.m_cheatFlySpringLook = p.GetWeaponState()->springLook;
    // Spring look would pull the pitch back to level in flight, so it is switched off both in the
    // weapon state and in the game's own setting.
    p.GetWeaponState()->springLook = 0;
    PlayerGame::SetSpringLook(0);
}

void CheatFlyUpdate(Actor* actor, float)
{
    AsPlayer(actor)->m_viewYawOffset *= 0.4f;
}

void CheatFlyExit(Actor* actor)
{
    Player& p = *AsPlayer(actor);
    p.SetGravity(Player::kWalkingGravity);
    // A value of -1 means nothing was saved. Resetting it afterwards lets the next entry save the
    // setting afresh.
    if (p.m_cheatFlySpringLook >= 0) {
        p.GetWeaponState()->springLook = p.m_cheatFlySpringLook;
        PlayerGame::SetSpringLook(p.m_cheatFlySpringLook);
    }
    p.m_cheatFlySpringLook = -1;
}

void ShovedUpdate(Actor* actor, float)
{
    // No input is read: the shove runs its course under the same end conditions as the jump back.
    EndJumpBack(*AsPlayer(actor));
}

} // namespace PlayerStates
