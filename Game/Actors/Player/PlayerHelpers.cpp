// The player's dealings with the world around it: the ground probe of every
// frame, the collision handler, crouching, the water probes, the ledge
// helpers, the navigation scan, the hit directions of the HUD, and the small
// entry and update helpers of the idle and cinema states.
#include <cmath>
#include <cstring>

#include "Engine/Core/Managers/FullscreenEffect.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Actors/Player/RidingRaptorAI.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Devices/GuidedDeviceObject.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/GroundMovement.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionProbe.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/CollisionSphere.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kHalfPi = 1.57079633f;
// A contact normal this upright is a floor; this far down, a ceiling.
constexpr float kCeilingNormalY = -0.8f;
// Water edges the player may leap onto are steeper than this.
constexpr float kShoreNormalY = 0.9f;
constexpr float kCollisionBounce = 0.1f;
constexpr uint32_t kSurfaceClimbable = 0x1;
constexpr uint32_t kSurfaceHangClimbable = 0x4;
// The category of actors whose collisions the player passes over.
constexpr uint32_t kCategoryPassedOver = 0x400;
constexpr uint32_t kCategoryFlightActor = 0x200;
// Shimmy switch distances, squared.
constexpr float kShimmyFarSquared = 7.5625f;
// The two limits are 2.75 and 0.5 squared, so they compare directly with LengthSquared and no
// square root is taken.
constexpr float kShimmyNearSquared = 0.25f;

// Rounding can push the dot product of two unit vectors slightly past 1, and std::acos answers NaN
// there. Every comparison with NaN is false, so the angle tests that use this would silently take
// the wrong branch without the clamp.
float ClampedAcos(float cosine)
{
    return std::acos(cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine));
}

// A contact without a surface type counts as having no flags, so callers may test bits without a
// null check.
uint32_t SurfaceFlags(const ContactRecord& contact)
{
    return contact.m_surfaceType ? uint32_t(contact.m_surfaceType->GetValues().flags) : 0;
}

// The surface or the other actor is climbable.
bool IsClimbable(const ContactRecord& contact, Actor* other)
{
    // Either source is enough: bit 0x1 of the surface flags, or bit 0x1 of the touched actor's
    // a_fl. A null actor is allowed and leaves the decision to the surface.
    return (SurfaceFlags(contact) & kSurfaceClimbable) || (other && (other->a_fl & 0x1));
}

} // namespace

// The program-wide leap angle of the water's edge, radians.
float Player::s_leapAngle = 30.0f * Player::kDegreesToRadians;

// ---- The ground probe ----

void Player::ProbeGround(float dt)
{
    const int32_t state = GetCurrentStateIdOrZero();
    Vec3 velocity = GetVelocity();
    bool ground = false;
    // A shoved player who is still rising is not probed and so counts as airborne. Otherwise the
    // floor just below would be found at once and the shove would be treated as standing.
    if (!(state == kShoved && velocity.y > 0.0f) && level) {
        Vec3 start = position;
        Vec3 probe {0.0f, -kGroundProbeDepth, 0.0f};
        GuidedDeviceObject* device = AsGuidedDeviceObject(m_guidedDevice.Get());
        // While a guided device is steered, the probe starts at the device and reaches 3 down, so
        // the ground flags describe the device's ground and not that under the player's body.
        if (state == kUsingGuidedDevice && device) {
            start = device->position;
            probe = Vec3 {0.0f, -3.0f, 0.0f};
        }
        ContactRecord found;
        // A ray of zero radius goes first. Only when it misses is the same path swept with the
        // lowest sphere's radius plus a margin, which still finds the floor when the player's
        // centre hangs over an edge.
        bool hit = level->CastRay(&found, this, kGroundProbeMask, start, probe, 0.0f);
        if (!hit)
            hit = level->CastRay(
                &found, this, kGroundProbeMask, start, probe, m_bodySpheres[0].radius + kGroundProbeMargin);
        // A hit while climbing is not taken as ground. The stored contact is replaced only by
        // accepted ground, so after a miss it still holds the last floor, which the footstep and
        // landing sounds read.
        ground = hit && !IsModeFlagSet(kStateClimbing);
        if (ground)
            m_lastGroundContact = found;
    }
    if (!ground) {
        m_movementFlags &= ~(kOnGround | kWading);
        const bool rising = velocity.y > 0.0f;
        // Without ground, upward speed survives only in the states listed here. A runner coming
        // over the top of a ramp with a vertical speed of 1.5 gets 0, and so does not sail off the
        // crest.
        if (rising && state != kJump && state != kShoved && state != kRaptorRideJump && state != kLeapToShore
            && state != kUnderwaterIdle) {
            velocity.y = 0.0f;
            SetVelocity(velocity);
        }
        m_movementFlags &= ~kSteepSlope;
        SetGroundMovement(0);
        return;
    }
    // Touching ground ends a launch. While the flag is set, UpdateGroundMovement blends the
    // velocity by only 0.02 a frame, so it must not outlast the flight.
    m_movementFlags &= ~kLaunched;
    m_movementFlags |= kOnGround;
    // Ground movement stays off for a swimmer who is not wading, for both jumps and for climbing.
    // The wading flag read here is the one left by the previous probe, because the water depth is
    // measured only at the end of this function.
    const bool off = (IsInWater() && !(m_movementFlags & kWading)) || state == kJump
        || state == kRaptorRideJump || IsModeFlagSet(kStateClimbing);
    if (off) {
        SetGroundMovement(0);
        m_movementFlags &= ~kSteepSlope;
    } else if (state == kUsingTurret && !(m_movementFlags & kCrouched)) {
        SetGroundMovement(0);
    } else {
        SetGroundMovement(1);
        if (extras && extras->groundMovement) {
            extras->groundMovement->stepUp = 0.5f;
            extras->groundMovement->stepDown = 0.4f;
        }
    }
    // The normal is compared bit by bit with the last one judged. A spurious difference such as 0
    // against -0 costs only one more slope test, and the known flag keeps the first frame from
    // matching an unjudged normal.
    const Vec3 n = m_lastGroundContact.GetSurfaceNormal();
    // Standing ground keeps its normal: the slope test (a square root and
    // an arc cosine) is taken again only when a bit of it changes.
    if (!m_judgedGroundKnown || std::memcmp(&n, &m_judgedGroundNormal, sizeof n) != 0) {
        m_judgedGroundWalkable = IsWalkableSlope(n) ? 1 : 0;
        m_judgedGroundNormal = n;
        m_judgedGroundKnown = 1;
    }
    if (m_judgedGroundWalkable) {
        m_movementFlags &= ~kSteepSlope;
        m_timeOnSlope = 0.0f;
    } else {
        // Ground too steep to walk on is reported as not being ground: kOnGround is withdrawn
        // again, so CanJump refuses and the landing tests do not pass. The slide itself is done in
        // UpdateGroundMovement, from the flag, time and direction set here.
        m_movementFlags &= ~kOnGround;
        m_movementFlags |= kSteepSlope;
        SetGroundMovement(0);
        // A steep slope turns the player's state into a fall, except in states that manage their
        // own height or place, such as jumping, flying, climbing, swimming or steering a device,
        // and except for a dead player.
        const int32_t now = GetCurrentStateIdOrZero();
        if (now != kJump && now != kCheatFly && !IsModeFlagSet(kStateClimbing) && now != kLeapToShore
            && now != kWaterSurfaceIdle && now != kUnderwaterIdle && now != kUsingGuidedDevice && !IsDead())
            SetMode0(kFall);
        m_timeOnSlope += dt;
        // The answer is ignored on purpose of the contract: when no downhill can be found,
        // m_slopeDirection keeps its previous value.
        DownhillDirection(n, m_slopeDirection);
    }
    if (ProbeWaterDepth())
        m_movementFlags |= kWading;
    else
        m_movementFlags &= ~kWading;
    // The state now: a steep slope may have turned the run into a fall.
    if (GetCurrentStateIdOrZero() == kRun && velocity.y > 0.0f) {
        // A run has no upward speed of its own on the ground. Clearing what the slope added keeps
        // the player from lifting off at the next rise.
        velocity.y = 0.0f;
        SetVelocity(velocity);
    }
}

// The horizontal vector across the slope, crossed with the normal, gives the line of steepest
// descent. For the normal (0.6, 0.8, 0), across becomes (0, 0, 1), the cross product is (-0.8,
// 0.6, 0) or its opposite, and the sign test settles on (0.8, -0.6, 0). The output is written only
// on success.
bool Player::DownhillDirection(const Vec3& normal, Vec3& direction)
{
    // Ground without a horizontal part has no downhill: the direction stays.
    Vec3 across {-normal.z, 0.0f, normal.x};
    if (across.LengthSquared() == 0.0f || !across.TryNormalize())
        return false;
    Vec3 downhill;
    Cross(downhill, across, normal);
    if (!downhill.TryNormalize())
        return false;
    // The cross product may point uphill, depending on the order of its operands. Turning it round
    // whenever y is positive makes the result point down in either case.
    if (downhill.y > 0.0f)
        downhill *= -1.0f;
    direction = downhill;
    return true;
}

// The slope is the angle between the normal and straight up: a unit normal with y of 0.8 is about
// 36.9 degrees. The limit itself is already too steep, because the comparison is strict, and a
// normal of zero length is never walkable.
bool Player::IsWalkableSlope(const Vec3& normal) const
{
    Vec3 n = normal;
    if (!n.TryNormalize())
        return false;
    return ClampedAcos(n.y) * kRadiansToDegrees < kWalkableSlopeDegrees;
}

// ---- Collisions ----

int32_t Player::BodySphereOf(const ContactRecord& contact) const
{
    // The result is one more than the index into m_bodySpheres, with 0 for a primitive that is
    // none of the four. Spheres that could not be created have index -1 and are skipped.
    for (int32_t i = 0; i < 4; ++i)
        if (m_bodySpheres[i].index >= 0 && contact.m_ownPrimitive == m_bodySpheres[i].index)
            return i + 1;
    return 0;
}

// The sweep calls this for each contact; the answer is state->keepGoing. The order matters: flight
// is handled apart, then the base handler runs, then the replacement motion is set, and only then
// may a leap, a climb, a landing or a turret change the player's state.
int32_t Player::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    // With no sweep state from the caller, a local one takes the writes. The rest of the function
    // can then use the pointer without testing it.
    SweepState fresh;
    if (!state)
        state = &fresh;
    // Set before the early return, so even a contact the player passes over counts as a touch.
    m_touchedAnything = 1;
    if (!contact || (other && (other->category & kCategoryPassedOver)))
        return state->keepGoing;
    m_landed = 0;
    if (GetPlayerType() == kFlying) {
        // The normal and the direction of flight are stored before either flight handler is
        // called, as those take no arguments and can only find the contact through the player's
        // fields.
        m_flightCollisionNormal = contact->GetSurfaceNormal();
        m_flightCollisionVelocity = GetVelocity();
        m_flightCollisionVelocity.TryNormalize();
        if (other && (other->category & kCategoryFlightActor))
            OnFlightActorCollision();
        else
            OnFlightWorldCollision();
        // Set before the base handler runs, so that handler has the last word on whether the
        // flight sweep goes on.
        state->keepGoing = 1;
        GameActor::OnCollision(other, contact, state);
        return state->keepGoing;
    }
    GameActor::OnCollision(other, contact, state);
    // A contact made by some primitive other than the body spheres lets the sweep go on and
    // changes neither the motion nor the state.
    const int32_t sphere = BodySphereOf(*contact);
    if (sphere == 0) {
        state->keepGoing = 1;
        return state->keepGoing;
    }
    // The rest of the motion slides along the surface with a small bounce.
    Vec3 motion = contact->GetReflectedRemainingMotionCopy();
    AdjustNormalComponent(motion, contact->GetNormal(), kCollisionBounce);
    // Written before the branches below, so the early returns for a shore leap, a climb or a
    // turret also hand this motion back to the sweep.
    state->replacementMotion = motion;
    state->replacementSet = 1;
    const Vec3 normal = contact->GetNormal();
    const uint32_t surface = SurfaceFlags(*contact);
    // The leap is tried last in the condition because a successful try already changes the state.
    // A normal with y below 0.9 means a face tilted more than about 26 degrees from level;
    // climbable faces are left to the climb below.
    if (IsOnWaterSurface() && contact->m_surfaceType && !(surface & kSurfaceClimbable)
        && normal.y < kShoreNormalY && TryLeapToShore(contact)) {
        state->keepGoing = 1;
        return state->keepGoing;
    }
    if (IsClimbable(*contact, other)) {
        TryStartClimb(contact);
        return state->keepGoing;
    }
    CollisionPrimitive* primitive = contact->GetOwnPrimitive();
    // The primitive's offset is added to the player's position to give the height of the sphere's
    // centre. Only contacts under that centre can be a floor.
    const float centreHeight = position.y + (primitive ? primitive->m_part.position.y : 0.0f);
    const bool below = contact->GetPoint().y < centreHeight;
    if (sphere == 3) {
        // Only the third sphere starts a hang climb, and only on a surface with the flag 0x4 whose
        // normal points down within about 37 degrees, since the cosine limit is -0.8.
        if ((surface & kSurfaceHangClimbable) && normal.y <= kCeilingNormalY)
            SetMode0(kHangClimb);
    } else if (sphere == 1 && normal.y >= kFloorNormalY && below) {
        // The sweep's own direction tells a landing from a step.
        Vec3 lead = contact->m_motion;
        // A sweep within about 26 degrees of straight down is a landing; a flatter one is walking
        // onto the floor. A motion of zero length cannot be normalised and counts as walking.
        const bool fallingOnto = lead.TryNormalize() && lead.y < -0.9f;
        if (fallingOnto && !IsHeld()) {
            m_landed = 1;
            ApplyFallDamage(contact);
            Vec3 velocity = GetVelocity();
            velocity.y = 0.0f;
            SetVelocity(velocity);
            // Reaching the floor while climbing ends the climb, so a climber who comes down a wall
            // stands up at its foot.
            if (IsClimbing())
                SetMode0(kIdle);
        } else {
            m_landed = 1;
            // Among the floor contacts counted so far, the most upright is kept. After a normal
            // with y of 0.95, one of 0.99 replaces it, while a later 0.97 does not. The first
            // contact is taken whatever the old record holds.
            if (m_floorContacts == 0 || normal.y > m_lastGroundContact.GetNormal().y) {
                m_lastGroundContact = *contact;
                m_lastGroundAccepted = state->keepGoing;
                m_lastGroundVelocity = GetVelocity();
            }
            ++m_floorContacts;
        }
    } else if (sphere == 2) {
        if (IsClimbable(*contact, other)) {
            TryStartClimb(contact);
            return state->keepGoing;
        }
        // A turret that accepts the player stops the sweep. One that refuses is treated like any
        // other obstacle and the motion goes on.
        if (TouchTurret(other)) {
            state->keepGoing = 0;
            return state->keepGoing;
        }
    }
    state->keepGoing = 1;
    return state->keepGoing;
}

// Only the target eye height is set here; UpdateGroundMovement eases the real one towards it. The
// second and third spheres jump to their other place at once, so the caller must check the
// headroom before standing the player up.
void Player::SetCrouched(int32_t on)
{
    if (on) {
        m_movementFlags |= kCrouched;
        m_targetEyeHeight = m_properties.crouchEyeHeight;
    } else {
        m_movementFlags &= ~kCrouched;
        m_targetEyeHeight
            = (m_movementFlags & kRiding) ? m_properties.raptorEyeHeight : m_properties.eyeHeight;
        // Standing up settles a stand-up that OnCrouchReleased had to postpone for lack of
        // headroom.
        m_pendingStandUp = 0;
    }
    for (int i = 1; i <= 2; ++i) {
        if (CollisionPrimitive* sphere
            = collisionShapes ? collisionShapes->Get(m_bodySpheres[i].index) : nullptr)
            sphere->m_part.position = on ? m_bodySpheres[i].alternate : m_bodySpheres[i].standing;
    }
}

// ---- The body spheres ----

void Player::CreateBodySpheres()
{
    // A flying player gets no body spheres. SetBodySpheresActive makes the same test.
    if (GetPlayerType() == kFlying)
        return;
    SetBoundingRadius(0.5f, false);
    if (!collisionShapes)
        collisionShapes = new CollisionShapeList();
    if (!collisionShapes)
        return;
    for (BodySphere& body : m_bodySpheres) {
        CollisionSphere* sphere = collisionShapes->AddSphereAt(body.radius, body.standing);
        // A new sphere is taken to be the last in the list, so its index is the count less one. A
        // failure leaves -1, which BodySphereOf never matches.
        body.index = sphere ? collisionShapes->Count() - 1 : -1;
    }
    // The fourth sphere exists but takes no part in collisions. SetBodySpheresActive keeps it
    // switched off as well.
    if (CollisionPrimitive* head = collisionShapes->Get(m_bodySpheres[3].index)) {
        head->m_enabled = 0;
        head->m_solid = 0;
    }
    // Done once all the spheres are in the list, so the radius covers each of them.
    collisionShapes->RecomputeBoundingRadius();
    SetCollidable(true);
    for (int i = 0; i < 3; ++i) {
        if (CollisionPrimitive* sphere = collisionShapes->Get(m_bodySpheres[i].index)) {
            sphere->m_enabled = 1;
            sphere->m_solid = 1;
        }
    }
}

bool Player::HasHeadroom()
{
    // The second sphere's radius is swept 2 up from the player's position. Without a level nothing
    // can be in the way, and the answer is true.
    ContactRecord contact;
    return !(level
        && level->CastRay(&contact, this, 0x107, position, Vec3 {0.0f, 2.0f, 0.0f}, m_bodySpheres[1].radius));
}

// ---- Water ----

int32_t Player::TryLeaveWater()
{
    // The player leaves the water only with ground underfoot and no actor found 1 above its
    // position, the same lookup that finds the water in UpdateHeadUnderwater.
    if (!IsOnGround() || !level || level->FindActorAt(position + Vec3 {0.0f, 1.0f, 0.0f}))
        return 0;
    LeaveWater();
    SetMode0(kIdle);
    // Set by hand, because the player still stands in shallow water. The next ProbeGround measures
    // the depth and decides the flag anew.
    m_movementFlags |= kWading;
    return 1;
}

int32_t Player::UpdateHeadUnderwater()
{
    // The test point lies 0.15 above the camera, or above the eye height when there is no camera,
    // so the head counts as under water only once the surface is a little over the eyes.
    const Vec3 head = (m_camera ? m_camera->position : position + Vec3 {0.0f, m_eyeHeight, 0.0f})
        + Vec3 {0.0f, 0.15f, 0.0f};
    Actor* water = level ? level->FindActorAt(head) : nullptr;
    if (water) {
        // The flag remembers the last answer, so the cause fires only on the frame the head goes
        // under and the view is restored only on the frame it comes up.
        if (!(m_movementFlags & kHeadUnderwater))
            water->FireCause(kCauseGoesUnderwater, this, nullptr);
        m_movementFlags |= kHeadUnderwater;
        return 1;
    }
    if (m_movementFlags & kHeadUnderwater)
        ClearUnderwaterView();
    m_movementFlags &= ~kHeadUnderwater;
    return 0;
}

void Player::ClearUnderwaterView()
{
    const bool single = !IsMultiplayer();
    // The level's fog is shared by all the views, so only a game with one view puts the saved
    // range, density, colour and flags back.
    FogSettings* fog = single && level ? level->fog : nullptr;
    if (fog) {
        fog->SetTargetRange(m_savedFog.GetBegin(), m_savedFog.GetEnd());
        fog->SetTargetDensity(m_savedFog.GetDensity());
        fog->SetTargetColor(m_savedFog.GetPackedColor());
        fog->SetFlags(m_savedFog.GetFlags());
    }
    if (Actor* flash = m_screenFlash.Get())
        static_cast<ScreenFlash*>(flash)->StartFadeOut(0.0f);
    m_screenFlash.Clear();
    // Split-screen views take the warp by their own filter: switching the
    // shared effect off would take it from a player still under water.
    if (single)
        if (FullscreenEffect* warp = GetEffect(kWaterWarpSlot))
            warp->SetState(0);
}

int32_t Player::TryLeapToShore(ContactRecord* contact)
{
    if (!contact)
        return 0;
    Vec3 back;
    LocalToWorldDirectionUnscaled(back, Vec3 {0.0f, 0.0f, 1.0f});
    // Local +z is the player's back, so a wall faced squarely has a normal along it and an angle
    // of 0. With the initial leap angle of 30 degrees the normal may be up to 60 degrees off: at
    // 70 degrees only 20 remain and the leap is refused.
    const Vec3& n = contact->GetNormal();
    const float angle = ClampedAcos(Dot(back, n));
    if (kHalfPi - angle < s_leapAngle)
        return 0;
    // The leap runs against the normal, towards the shore, for the distance to the contact plus
    // 0.5. A contact 1.2 away gives a leap of 1.7.
    m_leapVector = n * -((contact->GetPoint() - position).Length() + 0.5f);
    LeaveWater();
    SetMode0(kLeapToShore);
    return 1;
}

float Player::MeasureGroundClearance(Actor* actor)
{
    if (!actor || !level)
        return 2.0f;
    // The clearance is measured from half the actor's vertical scale above its position, not from
    // its feet. With a scale of 2, a position at height 10 and a floor at 9.5, the answer is 11 -
    // 9.5 = 1.5. The value 2 also stands for no hit, no actor and no level.
    const Vec3 start = actor->position + Vec3 {0.0f, actor->scale.y * 0.5f, 0.0f};
    ContactRecord contact;
    if (level->CastRay(&contact, this, 0x2, start, Vec3 {0.0f, -2.0f, 0.0f}, 0.1f))
        return start.y - contact.GetPoint().y;
    return 2.0f;
}

bool Player::ProbeDown(float distance)
{
    ContactRecord contact;
    return level && level->CastRay(&contact, this, 0x2, position, Vec3 {0.0f, -distance, 0.0f}, 0.1f);
}

// Each axis closes 30 percent of the gap to its request in every call: from 0 towards 4 the speed
// goes to 1.2, then 2.04. A gap under 0.001 is closed whole, so the velocity settles exactly.
void Player::SteerSwimVelocity(float pitch, float yaw, float dt)
{
    struct Axis {
        Vec3 local;
        float request;
    };
    // The third axis points down, so a positive vertical request makes the swimmer sink. The
    // forward axis is local -z, as it is on foot.
    const Axis axes[3] = {{{0.0f, 0.0f, -1.0f}, m_velocityRequest.z},
        {{1.0f, 0.0f, 0.0f}, m_velocityRequest.x}, {{0.0f, -1.0f, 0.0f}, m_velocityRequest.y}};
    Vec3 velocity = GetVelocity();
    for (const Axis& axis : axes) {
        Vec3 a;
        LocalToWorldDirectionUnscaled(a, axis.local);
        const float current = Dot(a, velocity);
        const float difference = axis.request - current;
        velocity += a * (std::fabs(difference) < 0.001f ? difference : difference * 0.3f);
    }
    SetVelocity(velocity);
    m_viewPitch += (pitch - m_viewPitch) * dt * 5.0f;
    AddViewAngles(0.0f, yaw, 0.0f);
}

// ---- Ledges: without a held ledge they change nothing and answer 0 ----

bool Player::HoldsLedge() const
{
    return m_ledgeEnds[0].active && m_ledgeEnds[1].active;
}

int32_t Player::AdvanceLedgeShimmy()
{
    if (!HoldsLedge())
        return 0;
    const Vec3 first = m_ledgeEnds[0].GetWorldPoint();
    const Vec3 second = m_ledgeEnds[1].GetWorldPoint();
    const float endsApart = (first - second).LengthSquared();
    bool change;
    if (m_ledgeCurrentEnd == 1)
        change = m_shimmyDirection == 1 ? (first - position).LengthSquared() >= kShimmyFarSquared
                                        : endsApart <= kShimmyNearSquared;
    else
        change = m_shimmyDirection == 1 ? endsApart <= kShimmyNearSquared
                                        : (second - position).LengthSquared() >= kShimmyFarSquared;
    if (!change)
        return 0;
    m_ledgeCurrentEnd = m_ledgeCurrentEnd == 1 ? 2 : 1;
    return 1;
}

int32_t Player::GetLedgeHangPoint(Vec3& out)
{
    if (!HoldsLedge())
        return 0;
    // The body hangs from the midpoint of the two ends, moved 0.3 down and 2 back along the
    // player's own axes.
    const Vec3 middle = (m_ledgeEnds[0].GetWorldPoint() + m_ledgeEnds[1].GetWorldPoint()) * 0.5f;
    Vec3 offset;
    UpdateWorldTransformIfDirty();
    LocalToWorldDirection(offset, Vec3 {0.0f, -0.3f, 2.0f});
    out = middle + offset;
    return 1;
}

int32_t Player::MoveToLedgeHangPoint()
{
    Vec3 hang;
    if (!GetLedgeHangPoint(hang) || !level)
        return 0;
    const Vec3 start = position;
    CollisionProbe probe;
    // The probe gets the world's axes, so the local steps given to TryMoveLocal are plain world
    // offsets.
    probe.Init(level, m_bodySpheres[0].radius, 7, Vec3 {1.0f, 0.0f, 0.0f}, Vec3 {0.0f, 1.0f, 0.0f},
        Vec3 {0.0f, 0.0f, 1.0f});
    // Not stopped by its own body spheres (a player of a solid category).
    probe.m_ignore = this;
    // Three tries follow, each from a freshly set start: straight from the player, then from a
    // point 0.25 behind it, which frees a body pressed against the wall. The player is moved only
    // after a try succeeds.
    probe.m_position = start;
    Vec3 step = hang - start;
    if (probe.TryMoveLocal(step.x, step.y, step.z)) {
        SetPosition(hang);
        return 1;
    }
    Vec3 behind;
    LocalPointToWorld(0.0f, 0.0f, 0.25f, behind);
    probe.m_position = behind;
    step = hang - behind;
    if (probe.TryMoveLocal(step.x, step.y, step.z)) {
        SetPosition(hang);
        return 1;
    }
    probe.m_position = behind;
    // The last try makes the first try's step from the point behind, then heads for the hang
    // point. The player is placed where the probe ends up, which may fall short of that point.
    step = hang - start;
    if (probe.TryMoveLocal(step.x, step.y, step.z)) {
        probe.MoveToPoint(hang);
        SetPosition(probe.m_position);
        return 1;
    }
    return 0;
}

int32_t Player::ProbeLedgeEdge(float step)
{
    if (!HoldsLedge())
        return 0;
    // The current end is searched along the edge direction of the other one, so both attachments
    // stay on the same line of the ledge.
    SurfaceAttachment& current = m_ledgeEnds[m_ledgeCurrentEnd == 2 ? 1 : 0];
    const SurfaceAttachment& other = m_ledgeEnds[m_ledgeCurrentEnd == 2 ? 0 : 1];
    const Vec3 direction = other.GetNormalizedEdgeDirection();
    return current.Probe(step, &direction);
}

void Player::LocalPointToWorld(float x, float y, float z, Vec3& out)
{
    // The transform must be current before the point is converted, or a move or turn made earlier
    // in the frame would be missed.
    UpdateWorldTransformIfDirty();
    LocalToWorldPoint(out, Vec3 {x, y, z});
}

// ---- The navigation node: the game actor's tracking, and every 2 s a scan
// of 25 nodes a frame for the nearest within 5 in height ----

void Player::TrackNavNode()
{
    GameActor::UpdateNavNode();
}

void Player::SetScannedNavNode(int32_t node)
{
    // The previous node is replaced only on a real change. A scan that finds the same node again
    // would otherwise overwrite it with the current one.
    if (node != m_navNode)
        m_previousNavNode = m_navNode;
    SetCurrentNavNode(node);
}

void Player::UpdateNavNode()
{
    NavData* nav = GetNavData();
    m_navScanTime += g_game ? g_game->GetFrameTime() : 0.0f;
    // A cursor of -1 means no scan is running. Ordinary tracking then goes on until more than the
    // interval has passed; during a scan it pauses.
    if (m_navScanCursor == -1 && m_navScanTime <= kNavScanInterval) {
        TrackNavNode();
        return;
    }
    if (!nav)
        return;
    if (m_navScanCursor == -1) {
        m_navScanCursor = 0;
        m_navScanBest = -1;
        m_navScanBestDistance = -1.0f;
        m_navScanBestHeight = -1.0f;
    }
    const int32_t count = nav->GetNodeCount();
    // The cursor survives between calls, which spreads the work: with 60 nodes a scan takes three
    // calls, of 25, 25 and 10. Empty slots count towards the step too, so the cost of a call stays
    // bounded.
    for (int32_t examined = 0; examined < kNavScanStep && m_navScanCursor < count;
         ++examined, ++m_navScanCursor) {
        const NavNode* node = nav->GetNode(m_navScanCursor);
        if (!node)
            continue;
        const float height = std::fabs(node->position.y - position.y);
        if (height >= kNavScanHeight)
            continue;
        // Height only filters the candidates; the choice is by full distance, measured from where
        // the player stands in that call.
        const float distance = (node->position - position).LengthSquared();
        if (m_navScanBest < 0 || distance < m_navScanBestDistance) {
            m_navScanBest = m_navScanCursor;
            m_navScanBestDistance = distance;
            m_navScanBestHeight = height;
        }
    }
    if (m_navScanCursor >= count) {
        m_navScanCursor = -1;
        // When no node passed the height filter, the present node is kept.
        if (m_navScanBest >= 0)
            SetScannedNavNode(m_navScanBest);
    }
    // Reset by every scanning call, so the wait for the next scan counts from the end of this one.
    m_navScanTime = 0.0f;
}

// ---- Hit directions ----

uint32_t Player::HitIndicatorsFor(const Vec3& localPoint)
{
    Vec3 v {localPoint.x, 0.0f, localPoint.z};
    // A source at the player's own position comes from everywhere.
    if (v.LengthSquared() == 0.0f || !v.TryNormalize())
        return kHitAll;
    // Local -z is ahead and +x is right. A source at (3, 0, -4) becomes (0.6, 0, -0.8) and lights
    // the front right only. One within about 14.5 degrees of an axis lights the two indicators of
    // that side.
    if (v.x > 0.25f)
        return v.z < -0.25f ? kHitFrontRight : (v.z > 0.25f ? kHitBackRight : kHitFrontRight | kHitBackRight);
    if (v.x < -0.25f)
        return v.z < -0.25f ? kHitFrontLeft : (v.z > 0.25f ? kHitBackLeft : kHitFrontLeft | kHitBackLeft);
    return v.z < 0.0f ? kHitFrontLeft | kHitFrontRight : kHitBackLeft | kHitBackRight;
}

void Player::ShowDamageDirection(const DamageInfo& damage)
{
    if (!m_hud)
        return;
    // Damage without a source actor has no direction, so all four indicators light up.
    uint32_t lit = kHitAll;
    if (damage.source) {
        Vec3 local;
        WorldToLocalPoint(local, damage.source->position);
        lit = HitIndicatorsFor(local);
    }
    if (lit & kHitFrontLeft)
        m_hud->ShowHitFrontLeft(1);
    if (lit & kHitFrontRight)
        m_hud->ShowHitFrontRight(1);
    if (lit & kHitBackLeft)
        m_hud->ShowHitBackLeft(1);
    if (lit & kHitBackRight)
        m_hud->ShowHitBackRight(1);
}

// ---- State helpers ----

void Player::BeginIdle()
{
    SetGravity(kWalkingGravity);
    if (m_velocityRequest.x != 0.0f || m_velocityRequest.z != 0.0f)
        SetMode0(kRun);
    // Checked after the run, so riding wins over both: a mounted player ends in the raptor's idle
    // state even while the stick is pushed.
    if (m_movementFlags & kRiding) {
        SetMode0(kRaptorRideIdle);
        SetRaptorState(RidingRaptorAI::kIdleState);
    }
}

// Each call keeps 40 percent, so a kick of 1 becomes 0.4, 0.16 and 0.064 within three frames.
void Player::DecayViewKick()
{
    m_weaponOffset.x *= 0.4f;
    m_weaponOffset.y *= 0.4f;
    m_viewKick.y *= 0.4f;
    m_viewKick.z *= 0.4f;
    m_viewYawOffset *= 0.4f;
}

void Player::EnterCinemaPose()
{
    SetGravity(0.0f);
    SetVelocity(Vec3 {0.0f, 0.0f, 0.0f});
    // The weapon is lowered here and made ready again by UpdateCinemaPose; in a flight game both
    // leave it alone.
    if (!PlayerGame::FlightGame())
        if (Weapon* weapon = m_inventory.GetWeaponActor())
            weapon->SetReady(0);
}

void Player::UpdateCinemaPose()
{
    DecayViewKick();
    if (PlayerGame::CinemaRunning())
        return;
    if (PlayerGame::FlightGame()) {
        SetMode0(kPteranadonIdle);
        return;
    }
    // EnterCinemaPose turned gravity off, so it must come back before any of the walking states is
    // chosen.
    SetGravity(kWalkingGravity);
    if (m_inventory.m_guidedDeviceOut == 1) {
        SetMode0(IsMultiplayer() ? kMultiplayerHoldState : kIdleNoControl);
        return;
    }
    SetMode0(kIdle);
    if (Weapon* weapon = m_inventory.GetWeaponActor())
        weapon->SetReady(1);
}

// The state table calls plain functions with an Actor pointer. This one and the two below cast it
// without a check, so they may be set only for states of a Player.
void Player::JumpStateUpdate(Actor* actor, float dt)
{
    static_cast<Player*>(actor)->UpdateJump(dt);
}

void Player::PteranadonSetupEnter(Actor* actor)
{
    static_cast<Player*>(actor)->SetupPteranodonFlight();
}

void Player::PteranadonStateUpdate(Actor* actor, float dt)
{
    static_cast<Player*>(actor)->UpdateFlight(dt);
}

// ---- Turrets ----

TurretObject* Player::GetTurretInUse() const
{
    // The state is tested first because TouchTurret stores a turret even when the player does not
    // take it over; the reference alone does not prove that it is in use.
    return GetCurrentStateIdOrZero() == kUsingTurret ? KindCast<TurretObject>(m_turret.Get()) : nullptr;
}

bool Player::TouchTurret(Actor* other)
{
    TurretObject* turret = KindCast<TurretObject>(other);
    if (!turret)
        return false;
    m_turret.Set(turret);
    if (!turret->IsPlayerTurret() || GetCurrentStateIdOrZero() == kMultiplayerCelebrateState)
        return false;
    SetMode0(kUsingTurret);
    if (m_hud)
        m_hud->SetDisplayFlags(m_hud->GetDisplayFlags() & ~0x4u);
    return true;
}
