// The player on the raptor: six states that walk with the on-foot
// machinery at the raptor's speeds and keep the raptor's animation state in
// step with the rider's.
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"
#include "Game/Actors/Player/RidingRaptorAI.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// A yaw gap above this turns the running raptor.
constexpr float kTurnGap = 0.1f;

// The cast is unchecked, so the handlers below may be called only with a player.
Player* AsPlayer(Actor* actor)
{
    return static_cast<Player*>(actor);
}

} // namespace

RidingRaptorAI* Player::GetRidingRaptor() const
{
    return AsRidingRaptorAI(m_ridingRaptor.Get());
}

// A new raptor is told its rider here, which keeps both ends of the link in step; null clears the
// player's end.
void Player::SetRidingRaptor(RidingRaptorAI* raptor)
{
    m_ridingRaptor.Set(raptor);
    if (raptor)
        raptor->SetRider(this);
}

// Does nothing without a raptor, so the riding handlers can call it without testing for one.
void Player::SetRaptorState(int32_t state)
{
    if (Actor* raptor = m_ridingRaptor.Get())
        raptor->SetMode0(state);
}

// ---- Enter ----

void Player::EnterRaptorRideIdle()
{
    SetBodySpheresActive(true);
    // A move already requested on entry goes straight to the run. Only x and z count, so a
    // vertical request alone stays in idle.
    if (m_velocityRequest.x != 0.0f || m_velocityRequest.z != 0.0f) {
        SetMode0(kRaptorRideRun);
        SetRaptorState(RidingRaptorAI::kRunState);
    }
}

void Player::EnterRaptorRideIdleNoControl()
{
    SetBodySpheresActive(true);
    SetRaptorState(RidingRaptorAI::kIdleNoControlState);
}

void Player::EnterRaptorRideRun()
{
    SetBodySpheresActive(true);
    SetRaptorState(RidingRaptorAI::kRunState);
    m_stepDistance = 0.0f;
}

void Player::EnterRaptorRideJump()
{
    SetBodySpheresActive(true);
    SetRaptorState(RidingRaptorAI::kJumpState);
}

void Player::EnterRaptorRideFall()
{
    SetBodySpheresActive(true);
    SetRaptorState(RidingRaptorAI::kFallState);
}

void Player::EnterRaptorRideBiteAttack()
{
    SetBodySpheresActive(true);
    SetRaptorState(RidingRaptorAI::kBiteState);
}

// ---- Update ----

void Player::UpdateRaptorRideIdle(float dt)
{
    UpdateGroundMovement(dt);
    if (m_velocityRequest.x != 0.0f || m_velocityRequest.z != 0.0f) {
        SetMode0(kRaptorRideRun);
        SetRaptorState(RidingRaptorAI::kRunState);
    }
    // Every frame, the one that starts the run too.
    SetRaptorState(RidingRaptorAI::kIdleState);
    DecayViewKick();
}

void Player::UpdateRaptorRideRun(float dt)
{
    UpdateHeadBob(dt);
    UpdateGroundMovement(dt);
    // Applied once per update without dt, so the decay depends on the frame rate: 1.0 becomes 0.4,
    // then 0.16.
    m_viewYawOffset *= 0.4f;
    Actor* raptor = m_ridingRaptor.Get();
    if (!raptor)
        return;
    float a = GetEulerAngles().y;
    float b = raptor->GetEulerAngles().y;
    // Brings both yaws onto the same turn so the gap takes the short way round. With a = 3.0 and b
    // = -3.0 the difference is 6.0, so b becomes about 3.28 and d about -0.28: a right turn, not a
    // left one. One correction is enough only while the yaws are less than three half turns apart.
    if (a - b > kPi)
        b += kTwoPi;
    else if (b - a > kPi)
        a += kTwoPi;
    const float d = a - b;
    // The gap is in radians, so the raptor runs straight within about 5.7 degrees of the rider's
    // yaw on either side.
    if (d > kTurnGap)
        SetRaptorState(RidingRaptorAI::kTurnLeftRunState);
    else if (d < -kTurnGap)
        SetRaptorState(RidingRaptorAI::kTurnRightRunState);
    else
        SetRaptorState(RidingRaptorAI::kRunState);
}

void Player::UpdateRaptorRideAirborne(float dt)
{
    UpdateGroundMovement(dt);
    m_viewYawOffset *= 0.4f;
}

void Player::UpdateRaptorRideFall(float dt)
{
    UpdateGroundMovement(dt);
    // The state is read after the movement, which may itself have changed it; the landing counts
    // only if the player is still falling.
    if (GetCurrentStateIdOrZero() == kRaptorRideFall && IsOnGround()) {
        PlayLandingSound();
        // Landing goes to idle even when moving; the idle handlers pass a standing move request on
        // to the run.
        SetMode0(kRaptorRideIdle);
    }
    m_viewYawOffset *= 0.4f;
}

namespace PlayerStates {

void RaptorRideIdleEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideIdle();
}

void RaptorRideIdleNoControlEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideIdleNoControl();
}

void RaptorRideRunEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideRun();
}

void RaptorRideJumpEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideJump();
}

void RaptorRideFallEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideFall();
}

void RaptorRideBiteAttackEnter(Actor* actor)
{
    AsPlayer(actor)->EnterRaptorRideBiteAttack();
}

void RaptorRideIdleUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateRaptorRideIdle(dt);
}

// Without control there is no ground movement step; only the view kick keeps settling.
void RaptorRideIdleNoControlUpdate(Actor* actor, float)
{
    AsPlayer(actor)->DecayViewKick();
}

void RaptorRideRunUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateRaptorRideRun(dt);
}

void RaptorRideAirborneUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateRaptorRideAirborne(dt);
}

void RaptorRideFallUpdate(Actor* actor, float dt)
{
    AsPlayer(actor)->UpdateRaptorRideFall(dt);
}

} // namespace PlayerStates
