// The player on ledges and climbable walls and ceilings: how a climb starts
// and follows its wall, the look and pulses while climbing, hanging under a
// ceiling, grabbing a ledge, hanging from it and shimmying along it.
#include <cmath>

#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerStateHandlers.h"
#include "Game/Actors/Player/StickCurves.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/StaticGeometryFace.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Motion/LedgeEdge.h"
#include "Shared/World/Simulation/Motion/SpeedRamps.h"

namespace {

// Runs the player's climbing, ceiling and ledge states. The functions in PlayerStates at the end
// are thin entries that forward to Player methods, which meet through shared members: the stored
// wall normal, the climb direction and phases, the two ledge ends and the start cooldown. A wall
// climb turns input into a velocity request first and then probes the wall again, pushing off into
// a jump when the hold is lost. The ceiling state moves first and then checks that something is
// still overhead. The ledge states need two active ledge ends, so GrabLedge has to fill them
// before hanging or shimmying can work.
constexpr float kPi = 3.14159265f;
// In radians, 36 degrees: the widest angle between the wall's normal and the player's back at
// which a climb may start.
constexpr float kWallAngle = 0.62831855f;
// A unit normal with y = 0.4 tips about 23.6 degrees above level. Steeper upward tips count as
// slopes and are refused, while overhangs, whose y is negative, pass.
constexpr float kWallNormalUpLimit = 0.4f;
constexpr float kHeadProbeHeight = 1.7f;
constexpr float kFeetProbeHeight = 0.25f;
constexpr float kPushOffSpeed = 5.0f;
constexpr float kPushOffRise = 2.0f;
constexpr float kClimbPitchBias = 75.0f;
constexpr float kLedgeViewRange = 80.0f;
constexpr float kLedgePitchOffset = 20.0f;
constexpr float kShimmyAcceleration = 1.5f;
constexpr float kShimmyLimit = 6.0f;
constexpr float kClimbCooldown = 1.0f;
// Losing a wall or ceiling sets the cooldown to 1.0, and wall holds are refused while it is above
// this limit.
constexpr float kCooldownLimit = 0.01f;
constexpr float kCeilingReach = 3.0f;
constexpr float kGruntInterval = 0.5f;
constexpr uint32_t kProbeMask = 6;
constexpr uint32_t kSurfaceClimbable = 0x1;
// The pad bits the ledge states read (the default bindings).
constexpr uint32_t kPadForwardBit = 0x100000;
constexpr uint32_t kPadBackBit = 0x200000;
constexpr uint32_t kPadLeftBit = 0x400000;
constexpr uint32_t kPadRightBit = 0x800000;
constexpr uint32_t kPadJumpBit = 0x4;
constexpr uint32_t kPadUseBit = 0x8;
// Grabbing a ledge: the reach ahead, the height steps and the hold's tests.
constexpr float kGrabReach = 1.0f;
constexpr float kGrabStep = 0.1f;
constexpr float kGrabAboveEyes = 1.0f;
constexpr float kLedgeEndOffset = 0.5f;

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN. A NaN
// would pass the ">= kWallAngle" tests and end up in the player's rotation.
float ClampedAcos(float cosine)
{
    return std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine));
}

// Either mark is enough: the climbable bit of the surface type, or bit 0 of a_fl on the actor that
// was touched. A contact without a surface type counts as having no surface flags.
bool IsClimbableContact(const ContactRecord& contact)
{
    const uint32_t surface = contact.m_surfaceType ? uint32_t(contact.m_surfaceType->GetValues().flags) : 0;
    return (surface & kSurfaceClimbable) || (contact.m_other && (contact.m_other->a_fl & 0x1));
}

// A setting of 5 gives a factor of 1, and a setting of 0 still gives one sixth, so looking never
// stops altogether.
float Sensitivity(int32_t setting)
{
    return float(setting + 1) / 6.0f;
}

// The cast is unchecked, so the state handlers below may be bound to Player actors only.
Player& P(Actor* actor)
{
    return *static_cast<Player*>(actor);
}

// A probe of the player's size along its turned axes: right, up, forward.
CollisionProbe TurnedProbe(Player& player, float radius, const Vec3& from)
{
    Vec3 right, up, forward;
    player.LocalToWorldDirectionUnscaled(right, Vec3 {1.0f, 0.0f, 0.0f});
    player.LocalToWorldDirectionUnscaled(up, Vec3 {0.0f, 1.0f, 0.0f});
    // Ahead is -Z in the player's own space but the third probe axis points ahead, so
    // TryMoveLocal(0, 0, 1) moves forward. Keep the two sign conventions apart.
    player.LocalToWorldDirectionUnscaled(forward, Vec3 {0.0f, 0.0f, -1.0f});
    CollisionProbe probe;
    probe.Init(player.level, radius, kProbeMask, right, up, forward);
    probe.m_position = from;
    return probe;
}

} // namespace

// ---- Walls ----

int32_t Player::TryStartClimb(ContactRecord* contact)
{
    if (!contact || GetCurrentStateIdOrZero() == kUsingGuidedDevice)
        return 0;
    const Vec3 n = contact->GetNormal();
    // Refuses upward slopes, and also a wall touched again too soon after letting go; without the
    // second test a push-off could turn straight back into a climb.
    if (n.y >= kWallNormalUpLimit || m_climbStartCooldown > kCooldownLimit)
        return 0;
    Vec3 back;
    LocalToWorldDirectionUnscaled(back, Vec3 {0.0f, 0.0f, 1.0f});
    // The contact must not lie behind the player, whose back is local +Z.
    if (Dot(contact->GetPoint() - position, back) > 0.0f)
        return 0;
    // The angle is 0 when the player faces the wall squarely, because the normal then points along
    // the player's back.
    const float a = ClampedAcos(Dot(n, back));
    if (a >= kWallAngle)
        return 0;
    // Turn by a toward the wall: the side on which the normal lies decides.
    Vec3 right;
    LocalToWorldDirectionUnscaled(right, Vec3 {1.0f, 0.0f, 0.0f});
    Vec3 angles = GetEulerAngles();
    // Facing -Z at yaw 0, a normal leaning 30 degrees toward +X has a positive dot with right, so
    // yaw grows by 30 degrees and the back lines up with the normal.
    angles.y += Dot(n, right) > 0.0f ? a : -a;
    SetRotationEuler(angles);
    UpdateWorldTransformIfDirty();
    m_climbWallNormal = n;
    SetMode0(kClimb);
    // The rest of this frame's move is dropped: the ground movement's step
    // would carry the slide's push out of the wall on for a whole step
    // length, past the reach of the climb's wall probe.
    resetThisFrame = 1;
    return 1;
}

// Returns 0 when the contact can't be held, which UpdateClimb takes as the wall being gone. With
// requireFacing the 36 degree limit applies as well; with snap the player is also moved against
// the wall.
int32_t Player::AttachToClimbWall(ContactRecord* contact, bool requireFacing, bool snap)
{
    if (!contact || !IsClimbableContact(*contact))
        return 0;
    const Vec3 n = contact->GetNormal();
    if (n.y >= kWallNormalUpLimit || m_climbStartCooldown > kCooldownLimit)
        return 0;
    Vec3 back;
    LocalToWorldDirectionUnscaled(back, Vec3 {0.0f, 0.0f, 1.0f});
    Vec3 point = contact->GetPoint();
    if (Dot(point - position, back) > 0.0f)
        return 0;
    if (requireFacing && ClampedAcos(Dot(n, back)) >= kWallAngle)
        return 0;
    if (snap) {
        const Vec3 stored = m_climbWallNormal;
        // The comparison is exact, so the smallest change of normal counts as a new face. It has
        // to come before the new normal is stored below.
        if (n.x != stored.x || n.y != stored.y || n.z != stored.z) {
            // A new face of the wall: step a little round onto it.
            Vec3 along;
            // For a normal of (0, 0, 1) this gives (-1, 0, 0), the left of a player facing the
            // wall. Direction 3 therefore adds it and direction 4 subtracts it, and both carry the
            // player on the way they were going. It has no length when the normal is vertical,
            // hence the test.
            Cross(along, n, Vec3 {0.0f, 1.0f, 0.0f});
            along.y = 0.0f;
            if (along.TryNormalize()) {
                if (m_climbDirection == 4)
                    point -= along * 0.1f;
                else if (m_climbDirection == 3)
                    point += along * 0.1f;
            }
        }
    }
    m_climbWallNormal = n;
    if (snap) {
        // Keeps the body sphere's centre one radius off the wall. Only x and z are taken, so
        // snapping never changes the height climbed.
        const Vec3 against = point + n * m_bodySpheres[1].radius;
        SetPosition(Vec3 {against.x, position.y, against.z});
    }
    return 1;
}

// Returns 1 while there is something to hold. TryMoveLocal succeeds when the way is free, so a
// failed move is the one that found a wall.
int32_t Player::CheckClimbWall()
{
    if (!level)
        return 0;
    UpdateWorldTransformIfDirty();
    const Vec3 head = position + Vec3 {0.0f, kHeadProbeHeight, 0.0f};
    CollisionProbe top = TurnedProbe(*this, 0.0f, head);
    // Nothing within one unit ahead of the head means the top is near. The flag stays set until
    // ExitClimb clears it, and UpdateClimbControl reads it on the next update.
    if (top.TryMoveLocal(0.0f, 0.0f, 1.0f))
        m_movementFlags |= kWallTop;
    CollisionProbe body = TurnedProbe(*this, 0.0f, m_inWaterVolume ? head : position);
    if (!body.TryMoveLocal(0.0f, 0.0f, 1.0f))
        return AttachToClimbWall(&body.m_contact, false, true);
    // From the point ahead, past the end of the face, the step back across
    // finds the side face round an outer corner.
    if (!body.TryMoveLocal(m_climbDirection == 3 ? 1.0f : -1.0f, 0.0f, 0.0f))
        return AttachToClimbWall(&body.m_contact, false, true);
    // Last chance: a wall just above the player's origin keeps the climb going for this update,
    // without snapping or storing a new normal.
    CollisionProbe feet = TurnedProbe(*this, 0.0f, position + Vec3 {0.0f, kFeetProbeHeight, 0.0f});
    return feet.TryMoveLocal(0.0f, 0.0f, 1.0f) ? 0 : 1;
}

void Player::UpdateClimbControl(float dt)
{
    float horizontal = m_lookInput[kLookRight] - m_lookInput[kLookLeft];
    float vertical = m_lookInput[kLookDown] - m_lookInput[kLookUp];
    ShapeStickInput(horizontal, vertical);
    m_processedInput[0] = horizontal;
    m_processedInput[1] = vertical;
    // With the stick at rest the view yaw eases back to the centre; otherwise it eases toward the
    // stick's share of climbHorizViewAngle. dt is already multiplied in, so this is a step for one
    // update.
    float yawRate = horizontal == 0.0f
        ? -(dt * 10.0f * m_viewYawOffset)
        : (-m_viewYawOffset - horizontal * m_properties.climbHorizViewAngle) * dt * 5.0f
            * Sensitivity(m_settings.lookSensitivityHorizontal);
    float pitch = 0.0f;
    if (vertical > 0.0f) {
        pitch = -(vertical * 150.0f) * Sensitivity(m_settings.lookSensitivityVertical);
        if (!m_settings.invertLook)
            pitch = -pitch;
    }
    m_velocityRequest.x = 0.0f;
    m_velocityRequest.y = 0.0f;
    // Codes 1 to 4 are up, down, left and right. The vertical request is negative for up, and a
    // direction that asks for nothing keeps the zeros set above.
    switch (m_climbDirection) {
    case 1:
        // The phase runs from 0 to 1 with the hold time. A sound at phase 0 holds the timer until
        // 0.5, past the 0.3 window, so each step of the climb sounds once.
        if (m_climbPhaseVertical < 0.3f && m_climbSoundTimer <= 0.0f) {
            if (SoundVoice* voice = PlaySound(m_sounds[kClimbSnd], 0); voice && sounds) {
                sounds->SetPositionByVoice(voice, position);
                sounds->StartByRef(m_sounds[kClimbSnd]);
            }
            m_climbSoundTimer = kGruntInterval;
        }
        m_velocityRequest.y = -(m_moveInput[kMoveForward] * m_properties.climbSpeed);
        break;
    case 2:
        m_velocityRequest.y = m_moveInput[kMoveBack] * m_properties.climbSpeed;
        break;
    case 3:
        // Sideways motion comes in pulses: the request is non-zero only while the phase is between
        // 0.1 and 0.4, and zero for the rest of the step.
        if (m_climbPhaseHorizontal > 0.1f && m_climbPhaseHorizontal < 0.4f)
            m_velocityRequest.x = -(m_moveInput[kMoveLeft] * m_properties.maxStrafeSpeed);
        break;
    case 4:
        if (m_climbPhaseHorizontal > 0.1f && m_climbPhaseHorizontal < 0.4f)
            m_velocityRequest.x = m_moveInput[kMoveRight] * m_properties.maxStrafeSpeed;
        break;
    default:
        break;
    }
    // Climbing overrides looking: the pitch from the stick is dropped and the view turns back to
    // the centre. With an offset of 20 the step is -2 going up or down and -6 going sideways,
    // whatever dt is.
    if (m_climbDirection >= 1 && m_climbDirection <= 4) {
        pitch = 0.0f;
        yawRate = (m_climbDirection <= 2 ? -0.1f : -0.3f) * m_viewYawOffset;
    }
    m_velocityRequest.z = 0.0f;
    // The flag comes from the previous update's CheckClimbWall, because the wall is checked after
    // this method.
    if (!(m_movementFlags & kWallTop))
        pitch += kClimbPitchBias;
    SteerSwimVelocity(pitch, yawRate, dt);
}

void Player::ExitClimb()
{
    SetGravity(kWalkingGravity);
    // Undoes the shift of the feet sphere made in EnterClimb. The sphere is looked up by index,
    // and a missing list or sphere is skipped.
    if (CollisionPrimitive* feet = collisionShapes ? collisionShapes->Get(m_bodySpheres[0].index) : nullptr)
        feet->m_part.position = m_bodySpheres[0].standing;
    m_movementFlags &= ~kWallTop;
}

// ---- Ceilings ----

bool Player::IsUnderCeiling()
{
    if (!level)
        return false;
    UpdateWorldTransformIfDirty();
    CollisionProbe probe = TurnedProbe(*this, 0.1f, position);
    // A blocked move of 3 units upward means there is a ceiling. Whatever stops the probe counts;
    // the surface type is not looked at.
    return !probe.TryMoveLocal(0.0f, kCeilingReach, 0.0f);
}

void Player::UpdateHangClimbMovement(float dt)
{
    const PadState& pad = GetPadState(m_padIndex);
    if (pad.connected) {
        UpdateView(dt);
        m_velocityRequest.z = (m_moveInput[kMoveForward] - m_moveInput[kMoveBack]) * m_properties.climbSpeed;
        m_velocityRequest.x = (m_moveInput[kMoveRight] - m_moveInput[kMoveLeft]) * m_properties.climbSpeed;
        m_velocityRequest.y = 0.0f;
        struct Axis {
            Vec3 local;
            float request;
        };
        // The third axis asks for no speed along local down, so vertical velocity is damped while
        // the other two follow the stick. Here a positive z request means ahead, matching the -Z
        // axis it is paired with.
        const Axis axes[3] = {{{0.0f, 0.0f, -1.0f}, m_velocityRequest.z},
            {{1.0f, 0.0f, 0.0f}, m_velocityRequest.x}, {{0.0f, -1.0f, 0.0f}, 0.0f}};
        for (const Axis& axis : axes)
            BlendVelocityAlongAxis(axis.local, 0.3f, axis.request);
        if (pad.pressed & (kPadJumpBit | kPadUseBit))
            SetMode0(kFall);
    }
    // Eases 12 times the remaining gap per second: at 60 updates a second a fifth of it closes
    // each time. This runs even without a connected pad.
    m_eyeHeight += dt * 12.0f * (m_targetEyeHeight - m_eyeHeight);
}

// ---- Ledges ----

int32_t Player::GrabLedge()
{
    if (!level)
        return 0;
    UpdateWorldTransformIfDirty();
    Vec3 forward;
    LocalToWorldDirectionUnscaled(forward, Vec3 {0.0f, 0.0f, -1.0f});
    // Only the level heading matters. If the player's forward axis is vertical nothing is left to
    // normalize, and no ledge is grabbed.
    forward.y = 0.0f;
    if (!forward.TryNormalize())
        return 0;
    LedgeParameters p;
    p.level = level;
    p.categoryMask = kProbeMask;
    p.minimumFlatness = 0.7f;
    p.minimumUpFacing = 0.7f;
    const float lowest = position.y;
    // With an eye height of 1.6 the sweeps cover 2.6 units, about 27 rays at steps of 0.1. The
    // small slack in the loop test guards the topmost one against rounding.
    const float highest = position.y + m_eyeHeight + kGrabAboveEyes;
    ContactRecord best;
    float bestDistance = -1.0f;
    // Sweeps straight ahead at every height find the faces in reach; the
    // edges of each face are the candidates.
    for (float y = lowest; y <= highest + 1e-4f; y += kGrabStep) {
        ContactRecord hit;
        const Vec3 from {position.x, y, position.z};
        if (!level->CastRay(&hit, this, kProbeMask, from, forward * kGrabReach, 0.05f) || !hit.m_face)
            continue;
        for (int32_t edge = 0; edge < 3; ++edge) {
            ContactRecord candidate = hit;
            candidate.m_edge = edge;
            candidate.m_vertex = -1;
            Vec3 start, along;
            if (!GetHeldEdge(candidate, &start, &along))
                continue;
            const float lengthSquared = along.LengthSquared();
            // An edge without length would make the division for t below divide by zero.
            if (lengthSquared <= 0.0f)
                continue;
            // The point of the edge nearest the player's line ahead.
            const Vec3 eye {position.x, start.y, position.z};
            // Projects the player onto the edge and clamps to its ends. For an edge from x = -1 to
            // x = 3 and a player at x = 0, t is 4 / 16 = 0.25 and the point lies at x = 0.
            float t = Dot(eye - start, along) / lengthSquared;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const Vec3 point = start + along * t;
            if (point.y < lowest || point.y > highest)
                continue;
            const Vec3 flat {point.x - position.x, 0.0f, point.z - position.z};
            const float ahead = Dot(flat, forward);
            if (ahead < 0.0f || flat.Length() > kGrabReach + m_bodySpheres[1].radius)
                continue;
            candidate.m_hit.point = point;
            ContactRecord accepted;
            if (!TryLedgeEdge(accepted, p, candidate, &forward))
                continue;
            const float distance = (point - (position + Vec3 {0.0f, m_eyeHeight, 0.0f})).Length();
            // The ledge nearest the eyes wins. A negative distance stands for none found yet, and
            // on a tie the earlier one stays.
            if (bestDistance < 0.0f || distance < bestDistance) {
                best = accepted;
                bestDistance = distance;
            }
        }
    }
    if (bestDistance < 0.0f)
        return 0;
    SurfaceAttachment hold;
    hold.level = level;
    hold.categoryMask = p.categoryMask;
    hold.minimumFlatness = p.minimumFlatness;
    hold.minimumUpFacing = p.minimumUpFacing;
    hold.active = 1;
    hold.SetContact(best);
    // The hold's probes run on the outside of the edge: the side away from
    // the wall, toward the player.
    Vec3 outward;
    Cross(outward, hold.GetNormalizedEdgeDirection(), Vec3 {0.0f, 1.0f, 0.0f});
    // A cross product that points ahead points into the wall, so the flag selects the other side.
    if (Dot(outward, forward) > 0.0f)
        hold.sideFlag = 1;
    m_ledgeEnds[0] = hold;
    m_ledgeEnds[1] = hold;
    // Both ends start as copies of the same hold and are probed half a unit in opposite directions
    // along the edge.
    m_ledgeEnds[0].Probe(-kLedgeEndOffset, &forward);
    m_ledgeEnds[1].Probe(kLedgeEndOffset, &forward);
    // End 2 lies to the player's left, so that facing the ledge faces it.
    Vec3 d = m_ledgeEnds[1].GetWorldPoint() - m_ledgeEnds[0].GetWorldPoint();
    // This is the heading FaceLedge would give for the same ends. With d along +X atan2 is 90
    // degrees and facing is (0, 0, -1), so swapping the ends turns it about.
    Vec3 facing {std::cos(std::atan2(d.x, d.z)), 0.0f, -std::sin(std::atan2(d.x, d.z))};
    if (Dot(facing, forward) < 0.0f) {
        SurfaceAttachment swap = m_ledgeEnds[0];
        m_ledgeEnds[0] = m_ledgeEnds[1];
        m_ledgeEnds[1] = swap;
    }
    m_ledgeCurrentEnd = 1;
    m_ledgeEndReached[0] = m_ledgeEndReached[1] = 0;
    return 1;
}

void Player::FaceLedge()
{
    Vec3 d = m_ledgeEnds[1].GetWorldPoint() - m_ledgeEnds[0].GetWorldPoint();
    // Ends less than 0.1 apart give no dependable direction, so the edge's own direction is used.
    if (d.LengthSquared() < 0.01f)
        d = m_ledgeEnds[0].GetEdgeDirection();
    // Turns the player square to the edge: d along +X gives 90 - 90 = 0 degrees, which faces -Z.
    SetRotationEuler(Vec3 {0.0f, std::atan2(d.x, d.z) - kPi * 0.5f, 0.0f});
    UpdateWorldTransformIfDirty();
}

void Player::UpdateLedgeView(float dt)
{
    ShapeStickInput(m_processedInput[0], m_processedInput[1]);
    const float horizontal = m_processedInput[0];
    const float vertical = m_processedInput[1];
    if (horizontal == 0.0f)
        m_viewYawOffset += -(dt * 5.0f * m_viewYawOffset);
    else
        m_viewYawOffset += (-m_viewYawOffset - horizontal * kLedgeViewRange) * dt * 5.0f;
    // A centred stick aims at 20, negated to -20 unless look is inverted. Full deflection gives
    // 100 or -60 before that sign.
    float target = vertical * kLedgeViewRange + kLedgePitchOffset;
    if (!m_settings.invertLook)
        target = -target;
    m_viewPitch += (target - m_viewPitch) * dt * 5.0f;
}

void Player::EnterClimb()
{
    SetBodySpheresActive(true);
    m_velocityRequest = Vec3 {0.0f, 0.0f, 0.0f};
    m_flightScratchVelocity = Vec3 {0.0f, 0.0f, 0.0f};
    m_climbPhaseHorizontal = m_climbPhaseVertical = 0.0f;
    m_climbStepMarks[0] = m_climbStepMarks[1] = 0.0f;
    SetCrouched(0);
    // The state is Climb already: whether it swam shows in the one it left.
    // Leaving the water restores walking gravity, which the wall does not
    // want, so it goes first.
    const ModeTableRow* left = modeState ? FindModeById(modeState->previousModeId) : nullptr;
    if (left && (left->flags & (kStateUnderwater | kStateOnWaterSurface)))
        LeaveWater();
    SetGravity(0.0f);
    // The feet sphere takes its alternate place for the climb; ExitClimb has to put it back.
    if (CollisionPrimitive* feet = collisionShapes ? collisionShapes->Get(m_bodySpheres[0].index) : nullptr)
        feet->m_part.position = m_bodySpheres[0].alternate;
    m_movementFlags &= ~kHeadUnderwater;
}

void Player::UpdateClimb(float dt)
{
    m_climbSoundTimer -= dt;
    if (m_climbSoundTimer < 0.0f)
        m_climbSoundTimer = 0.0f;
    // Control runs before the wall check, so a snap in CheckClimbWall comes after this update's
    // request has been made.
    UpdateClimbControl(dt);
    if (CheckClimbWall())
        return;
    // The wall is gone: push off along the view and up.
    Vec3 push {0.0f, 0.0f, -kPushOffSpeed};
    const Vec3 body = GetEulerAngles();
    // Only the level part of the push is used and the rise is fixed. With the body unturned and a
    // view pitch of 60 degrees, the 5 units a second ahead shrink to 2.5.
    push.RotateXYZ(Vec3 {m_viewPitch * kDegreesToRadians, body.y, body.z});
    Vec3 velocity = GetVelocity();
    velocity.x += push.x;
    velocity.z += push.z;
    velocity.y += kPushOffRise;
    SetVelocity(velocity);
    m_viewYawOffset = 0.0f;
    // Set before the jump begins, so that the wall just left can't be taken again at once.
    m_climbStartCooldown = kClimbCooldown;
    SetMode0(kJump);
}

void Player::EnterHangClimb()
{
    SetBodySpheresActive(true);
    m_velocityRequest = Vec3 {0.0f, 0.0f, 0.0f};
    m_flightScratchVelocity = Vec3 {0.0f, 0.0f, 0.0f};
    m_climbPhaseHorizontal = m_climbPhaseVertical = 0.0f;
    SetCrouched(0);
    // Reversed gravity presses the player against the ceiling instead of pulling down;
    // HangClimbExit restores it.
    SetGravity(-kWalkingGravity);
    m_targetEyeHeight = GetProperties().eyeHeight - 1.2f;
}

void Player::UpdateHangClimb(float dt)
{
    UpdateHangClimbMovement(dt);
    // Jump or use may just have switched to Fall. Going on could replace that with Idle when the
    // ceiling check fails.
    if (GetCurrentStateIdOrZero() != kHangClimb)
        return;
    if (!IsUnderCeiling()) {
        m_climbStartCooldown = kClimbCooldown;
        m_viewYawOffset = 0.0f;
        SetMode0(kIdle);
        return;
    }
    const Vec3 v = GetVelocity();
    if (std::fabs(v.x) > 0.1f || std::fabs(v.z) > 0.1f)
        UpdateHeadBob(dt);
}

void Player::UpdateLedgeHang(float dt)
{
    if (!MoveToLedgeHangPoint()) {
        SetMode0(kIdle);
        return;
    }
    FaceLedge();
    UpdateLedgeView(dt);
    // For the first quarter second the pad is ignored, so a button still held from before can't
    // end the hang at once. Position, facing and view are updated all the same.
    if (TimeInState() <= 0.25f)
        return;
    const uint32_t held = GetPadState(GetPadIndex()).held;
    Vec3 to;
    if (held & kPadBackBit) {
        // FaceLedge has just run and local -Z is ahead, so this puts the player 1.6 up and 1 unit
        // past the edge. The other branch moves 0.8 back, away from the wall. Back is tested first
        // and wins when both are held.
        LocalPointToWorld(0.0f, 1.6f, -1.0f, to);
        SetPosition(to);
        SetMode0(kIdle);
    } else if (held & kPadForwardBit) {
        LocalPointToWorld(0.0f, 0.0f, 0.8f, to);
        SetPosition(to);
        SetMode0(kIdle);
    } else if (held & (kPadLeftBit | kPadRightBit)) {
        m_shimmyDirection = (held & kPadLeftBit) ? 1 : 2;
        SetMode0(kLedgeShimmy);
    }
}

void Player::EnterLedgeShimmy()
{
    m_ledgeEndReached[0] = m_ledgeEndReached[1] = 0;
    // Direction 1 works with end 2 and direction 2 with end 1. The end code counts from 1, while
    // m_ledgeEnds counts from 0.
    if (m_shimmyDirection == 1)
        m_ledgeCurrentEnd = 2;
    else if (m_shimmyDirection == 2)
        m_ledgeCurrentEnd = 1;
    // The exit handlers of the ledge states bring back walking gravity, so it has to be turned off
    // again here.
    SetGravity(0.0f);
}

void Player::UpdateLedgeShimmy(float dt)
{
    if (!MoveToLedgeHangPoint()) {
        SetMode0(kIdle);
        return;
    }
    FaceLedge();
    const uint32_t held = GetPadState(GetPadIndex()).held;
    if (!(held & (kPadLeftBit | kPadRightBit)))
        m_shimmyDirection = 0;
    AdvanceLedgeShimmy();
    // The step is a distance for one update, which is why the limit is scaled by dt: at 60 updates
    // a second it is 6 / 60 = 0.1.
    if (m_shimmyDirection == 2)
        m_shimmyStep = ApproachSpeed(m_shimmyStep, kShimmyAcceleration, kShimmyLimit * dt, dt);
    else if (m_shimmyDirection == 1)
        m_shimmyStep = ApproachSpeed(m_shimmyStep, -kShimmyAcceleration, kShimmyLimit * dt, dt);
    else
        m_shimmyStep = DecayToZero(m_shimmyStep, 0.2f, dt);
    // With no direction held the step decays, and below 0.01 the shimmy settles back into hanging.
    if (std::fabs(m_shimmyStep) < 0.01f) {
        SetMode0(kLedgeHang);
        return;
    }
    const int32_t current = m_ledgeCurrentEnd == 2 ? 1 : 0;
    // A copy, because the probe may move the end to a place where the player can't hang; it is put
    // back in that case.
    const SurfaceAttachment kept = m_ledgeEnds[current];
    if (ProbeLedgeEdge(m_shimmyStep)) {
        if (MoveToLedgeHangPoint()) {
            m_ledgeEndReached[0] = m_ledgeEndReached[1] = 0;
        } else {
            m_ledgeEnds[current] = kept;
            // 3 minus the code swaps 1 and 2.
            m_ledgeCurrentEnd = 3 - m_ledgeCurrentEnd;
        }
        FaceLedge();
        UpdateLedgeView(dt);
        return;
    }
    // The edge ends here. If the other end was stopped too, with no successful move in between,
    // there is nowhere to go and the player hangs; otherwise the next update tries the other end
    // from rest.
    m_ledgeEndReached[current] = 1;
    if (m_ledgeEndReached[1 - current]) {
        SetMode0(kLedgeHang);
        return;
    }
    m_ledgeCurrentEnd = 3 - m_ledgeCurrentEnd;
    m_shimmyStep = 0.0f;
    FaceLedge();
    UpdateLedgeView(dt);
}

namespace PlayerStates {

void ClimbEnter(Actor* actor)
{
    P(actor).EnterClimb();
}

void ClimbUpdate(Actor* actor, float dt)
{
    P(actor).UpdateClimb(dt);
}

void ClimbExit(Actor* actor)
{
    P(actor).ExitClimb();
}

void HangClimbEnter(Actor* actor)
{
    P(actor).EnterHangClimb();
}

void HangClimbUpdate(Actor* actor, float dt)
{
    P(actor).UpdateHangClimb(dt);
}

void HangClimbExit(Actor* actor)
{
    Player& p = P(actor);
    p.SetGravity(Player::kWalkingGravity);
    // Only the target is reset; the eye height itself is not jumped back.
    p.m_targetEyeHeight = p.GetProperties().eyeHeight;
}

void LedgeHangEnter(Actor* actor)
{
    Player& p = P(actor);
    p.SetGravity(0.0f);
    // Entered by name with no ledge held: the ledge in front, if any.
    if (!(p.m_ledgeEnds[0].active && p.m_ledgeEnds[1].active))
        p.GrabLedge();
}

void LedgeHangUpdate(Actor* actor, float dt)
{
    P(actor).UpdateLedgeHang(dt);
}

void LedgeGravityExit(Actor* actor)
{
    P(actor).SetGravity(Player::kWalkingGravity);
}

void LedgeShimmyEnter(Actor* actor)
{
    P(actor).EnterLedgeShimmy();
}

void LedgeShimmyUpdate(Actor* actor, float dt)
{
    P(actor).UpdateLedgeShimmy(dt);
}

void LedgeShimmyExit(Actor* actor)
{
    Player& p = P(actor);
    // The next shimmy starts from rest with no end chosen. The ledge ends themselves are kept, so
    // LedgeHangEnter finds them active and doesn't search again.
    p.m_ledgeCurrentEnd = 0;
    p.m_shimmyDirection = 0;
    p.m_shimmyStep = 0.0f;
    p.SetGravity(Player::kWalkingGravity);
}

} // namespace PlayerStates
