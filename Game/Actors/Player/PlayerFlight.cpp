// The player riding the pteranodon: the flight's set-up, the frame that
// steers the bird with the look stick inside the corridor of the nearest
// flight path, builds the dive bonus and turns the bird along its flight,
// the choice of the flight animation, the bank buttons, the two flight
// weapons, the crashes and the stall, the wind sounds, the contrails, the
// water wake and the rider.
#include <algorithm>
#include <cmath>

#include "App/Input/PadState.h"
#include "App/Sound/ActorSoundList.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/Actors/Player/FlightPath.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Game/Weapons/Flight/FlightGun.h"
#include "Game/Weapons/Flight/FlightLockOnDisplay.h"
#include "Game/Weapons/Flight/FlightMissiles.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Motion/SpeedRamps.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathList.h"
#include "Shared/World/Simulation/Paths/PathSpline.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"

namespace {

constexpr float kMinFrameTime = 0.00001f;
// Used in place of a frame time below kMinFrameTime, so a zero or negative step still moves the
// flight on by a hundredth.
constexpr float kShortFrameTime = 0.01f;
constexpr float kAirDrag = 0.95f;
// Wall distance used when no path is near: so far out that the wall code is neither close to a
// wall nor past one.
constexpr float kNoCorridor = 1e11f;
constexpr float kSearchBound = 1e7f;
constexpr float kTinyLength = 1e-6f;
constexpr float kSteerDeadZone = 0.001f;
constexpr float kWallNear = 10.0f;
constexpr float kAwayFromEdge = 0.2f;
constexpr float kLoopDamping = 0.85f;
constexpr float kSteepClimbOrDive = 0.95f;
constexpr float kLevelFrameLength = 0.2f;
constexpr float kSmallLateral = 0.526f;
constexpr float kStunBlinkRate = 8.0f;
constexpr uint32_t kJumpBit = 0x4;
constexpr int32_t kCockpitMode = 6;
constexpr int32_t kOrbitMode = 7;
constexpr int32_t kChaseMode = 8;
constexpr int32_t kFallDamage = 8;
constexpr float kHeadOnDamage = 200.0f;
constexpr float kStunned = 0.001f;
constexpr float kStallDistanceSquared = 0.005f;
constexpr float kStallTime = 0.5f;
constexpr float kStallExtra = 1000.0f;
constexpr float kWindRange = 50.0f;
constexpr uint32_t kWindMask = 262;
constexpr float kWindRayRadius = 0.1f;
constexpr float kWakeRange = 100.0f;
constexpr float kWakeHeight = 20.0f;
constexpr uint32_t kWaterSurface = 0x100;
constexpr uint32_t kLevelMask = 2;
constexpr int8_t kRightWindKey = 1;
constexpr int8_t kLeftWindKey = 2;
constexpr int8_t kSpeedWindKey = 3;
constexpr const char* kContrailEffect = "$\\Data\\Particle\\ovel\\weapons\\bird\\bird_contrail.parx";
constexpr const char* kWakeEffect = "$\\Data\\Particle\\ovel\\weapons\\bird\\bird_water_wake.par";
constexpr const char* kRiderInstance = "PteranadonRider";

Vec3 CrossOf(const Vec3& a, const Vec3& b)
{
    Vec3 out;
    Cross(out, a, b);
    return out;
}

// The rows of a flight orientation are the bird's axes: 0 is right, 1 is up and 2 is back. Flying
// ahead is therefore minus row 2.
Vec3 Row(const Matrix& m, int32_t row)
{
    return Vec3{m.m[row][0], m.m[row][1], m.m[row][2]};
}

void SetRow(Matrix& m, int32_t row, const Vec3& v)
{
    m.m[row][0] = v.x;
    m.m[row][1] = v.y;
    m.m[row][2] = v.z;
}

// The unit vector of v; v itself when it is shorter than 1e-6.
Vec3 UnitOrKeep(const Vec3& v, bool* normalised = nullptr)
{
    // The flag tells a caller whether it got a real direction or the short input back. The length
    // test also keeps the division away from zero.
    const float length = v.Length();
    if (normalised)
        *normalised = length >= kTinyLength;
    return length >= kTinyLength ? v * (1.0f / length) : v;
}

struct FlightAnimation {
    int32_t state;
    const char* rider;
};

// Pairs the bird's state with the pose of its rider. A state that is not listed gives a null name,
// which SetRiderAnimation ignores.
constexpr FlightAnimation kFlightAnimations[] = {
    {27, "RiderIdle"},
    {28, "RiderFlyUp"},
    {29, "RiderFlyUpMed"},
    {30, "RiderFlyUpFull"},
    {31, "RiderFlyDown"},
    {32, "RiderFlyDownMed"},
    {33, "RiderFlyDownFull"},
    {34, "RiderFlyLeft"},
    {35, "RiderFlyRight"},
};

// Flight damage carries the fall kind, which TakeDamage does not reduce to zero for an
// invulnerable player. Crashes and stalls therefore hurt such a player too.
void Hurt(Player& player, float amount)
{
    DamageInfo damage(amount, kFallDamage);
    player.TakeDamage(damage, true);
}

// One wall pair of the corridor, along the axis: the steering accelerates
// the speed while inside, near a wall a speed toward it is quartered and the
// velocity toward it cut by itself over the distance, at or past the wall
// halved and the velocity toward it removed. Closer than 1 the cut is at
// most the whole velocity toward the wall: more would throw the bird back
// off the wall, without bound as the distance shrinks.
struct Wall {
    // Signed distance from the middle of the corridor along the axis. The two walls stand at plus
    // and minus extent, so with an extent of 50 an offset of 45 is 5 from the upper wall.
    float offset;
    float extent;
    float steer;
    // A reference, so the vector it is built from must outlive the wall. The calls below use
    // fields of the flight state.
    const Vec3& axis;
};

// Changes the steering speed and the velocity in place, one axis at a time. Both walls are looked
// at in each call, so a bird past one wall can still steer back toward the other.
void ApplyWalls(const Wall& wall, float& speed, Vec3& velocity, float upAcceleration, float downAcceleration,
    float dt, bool dampUp, bool dampDown)
{
    // The upper (right) wall.
    if (wall.offset < wall.extent) {
        // Steering up to the dead zone adds nothing. On a damped side the push shrinks the speed
        // instead of adding to it, so 10 becomes 8.5.
        if (wall.steer > kSteerDeadZone) {
            if (dampUp)
                speed *= kLoopDamping;
            else
                speed += upAcceleration * wall.steer * dt;
        }
        const float distance = wall.extent - wall.offset;
        if (distance < kWallNear) {
            if (speed > 0.0f)
                speed *= 0.25f;
            const float toward = Dot(velocity, wall.axis);
            // With 20 toward the wall at a distance of 5, 20 / 5 = 4 is taken off and 16 stays. At
            // 0.5 the quotient would be 40, so the smaller value, 20, stops the approach exactly.
            if (toward > 0.0f)
                velocity -= wall.axis * std::min(toward, toward / std::max(distance, kTinyLength));
        }
    } else {
        // At or past the wall, steering toward it no longer accelerates, the speed that way is
        // halved on each call and the velocity loses its whole part toward the wall.
        if (speed > 0.0f)
            speed *= 0.5f;
        const float toward = Dot(velocity, wall.axis);
        if (toward > 0.0f)
            velocity -= wall.axis * toward;
    }
    // The lower (left) wall, the mirror image.
    if (wall.offset > -wall.extent) {
        // Steering and speeds are negative on this side, so the product lowers the speed, and the
        // limit below needs max where the upper wall needs min.
        if (wall.steer < -kSteerDeadZone) {
            if (dampDown)
                speed *= kLoopDamping;
            else
                speed += downAcceleration * wall.steer * dt;
        }
        const float distance = wall.offset + wall.extent;
        if (distance < kWallNear) {
            if (speed < 0.0f)
                speed *= 0.25f;
            const float toward = Dot(velocity, wall.axis);
            if (toward < 0.0f)
                velocity -= wall.axis * std::max(toward, toward / std::max(distance, kTinyLength));
        }
    } else {
        if (speed < 0.0f)
            speed *= 0.5f;
        const float toward = Dot(velocity, wall.axis);
        if (toward < 0.0f)
            velocity -= wall.axis * toward;
    }
}

} // namespace

// ---- Set-up ----

void Player::SetupPteranodonFlight()
{
    PlayerFlightState& f = m_flight;
    f.bankAngles = Vec3{0.0f, 0.0f, 0.0f};
    m_bankRequest = 0;
    // The display is made once and kept when the flight is set up again.
    if (!m_lockOnDisplay)
        m_lockOnDisplay = new FlightLockOnDisplay(this);
    m_gunTimer = m_missileTimer = 0.0f;
    m_flightCollisionNormal = m_flightCollisionVelocity = Vec3{0.0f, 0.0f, 0.0f};
    // Another saved value starts the chase view: with it no flight view
    // would ever be made and the jump would cycle nothing.
    HistoryFile* save = PlayerGame::FindHistory("SaveFile.hst");
    m_flightCameraMode = save ? PlayerGame::HistoryValue(save, 87) : kChaseMode;
    if (m_flightCameraMode < kCockpitMode || m_flightCameraMode > kChaseMode)
        m_flightCameraMode = kChaseMode;
    // The list is rebuilt from the level's paths. The pointers are borrowed and never deleted
    // here, so they are good only as long as those paths are.
    m_flightPaths.clear();
    if (level) {
        const PathList& paths = level->GetPaths();
        for (size_t i = 0; i < paths.Count(); ++i) {
            const auto* flight = dynamic_cast<const FlightPath*>(paths[i]);
            if (flight && flight->IsFlightPath())
                m_flightPaths.push_back(flight);
        }
    }
    // The flight works out the whole velocity itself, so gravity must not pull on the bird as
    // well.
    SetGravity(0.0f);
    m_flightSpeed = m_properties.ptFrsdstart;
    f.lateralSpeed = f.verticalSpeed = 0.0f;
    // The orientation has to be valid before the first frame, since UpdateFlight takes its
    // direction of travel from it.
    f.orientation.SetRotationXYZ(GetEulerAngles());
    f.orientationUp = Row(f.orientation, 1);
    f.moveBack = f.moveRight = f.moveUp = Vec3{0.0f, 0.0f, 0.0f};
    f.diveBonus = 0.0f;
    // A stun sets the body's elasticity to 0; this is the value that UpdateFlight puts back
    // afterwards.
    if (PhysicsBody* body = GetPhysicsBody())
        m_savedElasticity = body->elasticity;
    m_velocityRequest = Vec3{0.0f, 0.0f, 0.0f};
    f.velocity = f.lastVelocity = Vec3{0.0f, 0.0f, 0.0f};
    SetVelocity(f.velocity);
    SetVisible(true);
    m_stunTimer = 0.0f;
    // The angle is in degrees and is kept as a cosine so that it can be compared with a dot
    // product: 60 degrees is stored as 0.5.
    m_loopWaveCos = std::cos(m_properties.ptLpwav * kDegreesToRadians);
    m_stallPosition = position;
    SetMode0(kPteranadonIdle);
    SetRiderAnimation("RiderIdle");
}

// ---- The corridor ----

int32_t Player::FindFlightCorridor(const Vec3& point, int32_t* ptp180, int32_t* ptSpln)
{
    // Picks the path whose closest point is nearest. Without one the method returns 0 and leaves
    // the flight state and both outputs untouched, so the caller must supply its own values. Paths
    // at equal distance leave the first one chosen.
    const FlightPath* best = nullptr;
    float bestDistance = kSearchBound;
    float bestTime = 0.0f;
    Vec3 bestPoint{0.0f, 0.0f, 0.0f};
    for (const FlightPath* path : m_flightPaths) {
        Vec3 at;
        const float t = path->GetFlightSpline().FindClosestTime(point, -kSearchBound, kSearchBound, &at);
        // A time of -1 is taken as no closest point on this path, and the path is passed over.
        if (t == -1.0f)
            continue;
        const float distance = (at - point).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = path;
            bestTime = t;
            bestPoint = at;
        }
    }
    if (!best)
        return 0;
    PlayerFlightState& f = m_flight;
    const PathSpline& spline = best->GetFlightSpline();
    spline.GetCrossValues(bestTime, &f.crossValues[0], &f.crossValues[1]);
    // The cross values become the wall distances, so they have to be in world size: the path's own
    // scale is applied sideways and upward.
    f.crossValues[0] *= spline.instanceScale.x;
    f.crossValues[1] *= spline.instanceScale.y;
    f.corridorPoint = bestPoint;
    f.corridorDirection = spline.GetDirection(bestTime);
    // A level vector at right angles to the path: the direction (0, 0, -1) gives (1, 0, 0), and
    // the cross product below then gives (0, 1, 0) as up.
    Vec3 right{-f.corridorDirection.z, 0.0f, f.corridorDirection.x};
    right = UnitOrKeep(right);
    // Up is worked out before the right vector may be turned around, so it does not flip when the
    // bird flies against the path.
    f.corridorUp = UnitOrKeep(CrossOf(right, f.corridorDirection));
    const Vec3 offset = point - bestPoint;
    // Flying against the path, the walls are seen from the bird: its right
    // is the path's left.
    if (Dot(f.velocity, f.corridorDirection) < 0.0f)
        right = right * -1.0f;
    f.corridorRight = right;
    // The offset in corridor axes: x to the right, y up and z along the path. UpdateFlightPhysics
    // measures the walls with x and y.
    f.corridorOffset = Vec3{Dot(offset, right), Dot(offset, f.corridorUp), Dot(offset, f.corridorDirection)};
    *ptp180 = best->GetPtp180At(bestTime);
    *ptSpln = best->GetPtSplnAt(bestTime);
    return 1;
}

// Adds copies of the results for a caller that wants them. The last three pointers may be null,
// the first two may not. It refreshes the corridor in m_flight like the other version.
int32_t Player::FindFlightCorridor(const Vec3& point, int32_t* ptp180, int32_t* ptSpln, Vec3* offset,
                                   float* extents, Vec3* direction)
{
    if (!FindFlightCorridor(point, ptp180, ptSpln))
        return 0;
    const PlayerFlightState& f = m_flight;
    if (offset)
        *offset = f.corridorOffset;
    if (extents) {
        extents[0] = f.crossValues[0];
        extents[1] = f.crossValues[1];
    }
    if (direction)
        *direction = f.corridorDirection;
    return 1;
}

void Player::UpdateFlightInput(float)
{
    // The stick counts for more the faster the bird flies: at a speed of 60 it passes unchanged,
    // at 30 it is halved. UpdateFlight applies the drag before this, so the reduced speed is what
    // counts.
    const float s = m_flight.velocity.Length();
    const float vertical = (m_lookInput[kLookUp] - m_lookInput[kLookDown]) * s / 60.0f;
    float lateral = (m_lookInput[kLookRight] - m_lookInput[kLookLeft]) * s / 60.0f;
    // Small sideways input is halved and larger input squared with its sign kept: 0.4 gives 0.2,
    // -0.8 gives -0.64. The two curves nearly meet at the threshold, about 0.26 against 0.28.
    if (std::fabs(lateral) < kSmallLateral)
        lateral *= 0.5f;
    else
        lateral = lateral < 0.0f ? -lateral * lateral : lateral * lateral;
    m_processedInput[0] = lateral;
    m_processedInput[1] = vertical;
}

void Player::UpdateFlightPhysics(float dt, int32_t ptp180)
{
    PlayerFlightState& f = m_flight;
    const PlayerProperties& k = m_properties;
    // A bank in progress swaps in the edge accelerations for both axes.
    const bool edge = m_bankRequest != 0;
    const float vertical = edge ? k.ptFredvacc : k.ptFruacc;
    ApplyWalls(Wall{f.corridorOffset.y, f.crossValues[1], m_processedInput[1], f.corridorUp}, f.verticalSpeed,
        f.velocity, vertical, vertical, dt, false, false);
    // At a held edge, steering away from it is slow.
    float right = edge ? k.ptFredhacc : k.ptFrhacc;
    float left = right;
    // Side 0 is the left bank, so pushing right is cut to a fifth; side 1 does the same to the
    // left.
    if (edge && m_bankSide == 0)
        right *= kAwayFromEdge;
    if (edge && m_bankSide == 1)
        left *= kAwayFromEdge;
    // On a loop the bird heading into the side it steers toward is damped.
    const Vec3 heading = UnitOrKeep(f.velocity);
    // The heading is taken after the vertical walls have trimmed the velocity. With a stored
    // cosine of 0.5, a heading of 0.7 to the right on a loop damps steering right and leaves
    // steering left at full strength.
    const float side = Dot(heading, f.corridorRight);
    ApplyWalls(Wall{f.corridorOffset.x, f.crossValues[0], m_processedInput[0], f.corridorRight}, f.lateralSpeed,
        f.velocity, right, left, dt, ptp180 != 0 && side > m_loopWaveCos, ptp180 != 0 && -side > m_loopWaveCos);
}

// ---- The frame ----

void Player::UpdateFlight(float dt)
{
    if (dt < kMinFrameTime)
        dt = kShortFrameTime;
    PlayerFlightState& f = m_flight;
    const PlayerProperties& k = m_properties;
    // The frame starts from the velocity the actor really has, so whatever changed it since the
    // last frame is carried on.
    f.velocity = f.lastVelocity = GetVelocity();

    PhysicsBody* body = GetPhysicsBody();
    if (m_stunTimer > 0.0f) {
        // The timer runs down by 8 a second and its whole part sets the blink: 3.7 counts as 3,
        // odd and hidden, 2.7 as 2 and shown. A stun of 16 thus lasts two seconds.
        m_stunTimer -= kStunBlinkRate * dt;
        SetBodyHidden(int32_t(m_stunTimer) % 2 != 0);
        if (body)
            body->elasticity = 0.0f;
    } else {
        if (body)
            body->elasticity = m_savedElasticity;
        m_stunTimer = 0.0f;
        SetBodyHidden(false);
    }

    // Brings the axes back to unit length, because the row lengths go straight into the speed of
    // the move below.
    for (int32_t row = 0; row < 3; ++row)
        SetRow(f.orientation, row, UnitOrKeep(Row(f.orientation, row)));
    // The move is added on top of what the drag leaves, so the velocity builds up over frames: a
    // steady move of 2 levels off at 40, where 40 * 0.95 + 2 is 40 again. The factor is applied
    // per call, not per second.
    f.velocity *= kAirDrag;
    f.lateralSpeed *= k.ptFrhdmp;
    f.verticalSpeed *= k.ptFrvdmp;

    int32_t ptp180 = 0;
    int32_t ptSpln = 0;
    // With no path found the corridor fields would still hold the last path's values, and
    // UpdateFlightPhysics reads them, so all are filled in from the bird itself with walls out of
    // reach.
    if (!FindFlightCorridor(position, &ptp180, &ptSpln)) {
        f.corridorOffset = Vec3{0.0f, 0.0f, 0.0f};
        f.crossValues[0] = f.crossValues[1] = kNoCorridor;
        f.corridorDirection = Row(f.orientation, 2);
        f.corridorRight = UnitOrKeep(Vec3{-f.corridorDirection.z, 0.0f, f.corridorDirection.x});
        f.corridorUp = UnitOrKeep(CrossOf(f.corridorRight, f.corridorDirection));
    }
    UpdateFlightInput(dt);

    // The dive bonus: q is positive diving, negative climbing.
    bool moving = false;
    const Vec3 heading = UnitOrKeep(GetVelocity(), &moving);
    // Minus the heading's rise: 1 is straight down, -1 straight up, and a bird at rest counts as
    // level.
    const float q = moving ? -heading.y : 0.0f;
    const float q2 = q * q;
    // The goal grows with the square of the slope. With ptFrfgupamnt at 20, a climb of q = -0.5
    // heads for -(0.25 * 20) = -5. A bonus left from a dive is scaled first. Level flight changes
    // nothing.
    if (q < 0.0f) {
        if (f.diveBonus > 0.0f)
            f.diveBonus *= dt * k.ptFrfgupbln;
        f.diveBonus = ::MoveToward(f.diveBonus, -(q2 * k.ptFrfgupamnt), q2 * k.ptFrfgupspd, dt);
    } else if (q > 0.0f) {
        if (f.diveBonus < 0.0f)
            f.diveBonus *= dt * k.ptFrfgdnbln;
        f.diveBonus = ::MoveToward(f.diveBonus, q2 * k.ptFrfgdnamnt, q2 * k.ptFrfgdnspd, dt);
    }

    // However large the climb's loss is, the speed does not fall below ptFrsdmin.
    const float speed = std::max(m_flightSpeed + f.diveBonus, k.ptFrsdmin);
    Vec3 move = Row(f.orientation, 2) * -speed;
    // Where the path sets ptSpln, the bird is carried along the path's direction at its plain
    // flight speed. Steering, walls and the dive bonus play no part in the move.
    if (ptSpln)
        move = f.corridorDirection * m_flightSpeed;
    else
        UpdateFlightPhysics(dt, ptp180);

    // Row 2 points backward, so a positive product means the bird faces against the path. On a
    // ptp180 stretch that hurts it and ends the frame before a new velocity is set.
    if (ptp180 && Dot(Row(f.orientation, 2), f.corridorDirection) > 0.0f) {
        Hurt(*this, k.ptWodam);
        return;
    }
    // The steering speeds act along the bird's own right and up axes, after UpdateFlightPhysics
    // has limited them at the walls.
    if (!ptSpln)
        move += Row(f.orientation, 0) * f.lateralSpeed + Row(f.orientation, 1) * f.verticalSpeed;
    f.velocity += move;
    if (std::fabs(q) > kSteepClimbOrDive) {
        // Very steep flight has its level part stretched: a slope of 0.97 gives a factor of 1.02.
        // This works against the heading closing on the vertical, where no sideways axis can be
        // formed.
        const float spread = std::fabs(q) - kSteepClimbOrDive + 1.0f;
        f.velocity.x *= spread;
        f.velocity.z *= spread;
    }
    // A bank shows its own animation, which the choice by direction would replace.
    if (!m_bankRequest)
        ChooseFlightAnimation(f.lateralSpeed, f.verticalSpeed, speed, f.velocity);

    // The frame of the last move; a bird at rest keeps the last one, one
    // flying nearly straight up or down ends its frame here.
    bool flying = false;
    const Vec3 back = UnitOrKeep(f.velocity, &flying) * -1.0f;
    if (flying) {
        // The length is the level share of the heading. At (0, -0.99, 0.14) it is 0.14, too little
        // for a steady right vector. The return also skips the contrails, the timers and
        // SetVelocity.
        Vec3 right{back.z, 0.0f, -back.x};
        if (right.Length() < kLevelFrameLength)
            return;
        f.moveBack = back;
        f.moveRight = UnitOrKeep(right);
        f.moveUp = UnitOrKeep(CrossOf(back, f.moveRight));
    }

    if (!IsMultiplayer()) {
        // The flag lets one pair of contrails start per dive. They stop when the bonus turns
        // negative, so a bonus of exactly 0 leaves them as they are.
        if (f.diveBonus > 0.0f && !m_contrailsOn) {
            const int32_t tips[2] = {m_rightWingTip, m_leftWingTip};
            for (int32_t i = 0; i < 2; ++i)
                m_contrails[i].Set(SpawnEffect(kContrailEffect, 0, true, false, false, false,
                    Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}, tips[i], nullptr));
            m_contrailsOn = 1;
        } else if (f.diveBonus < 0.0f && m_contrailsOn) {
            StopContrails();
        }
    }

    // The bird is turned to face the way it flew, and the next frame moves along these axes. This
    // is how sideways speed becomes a turn.
    if (flying) {
        SetRow(f.orientation, 0, f.moveRight);
        SetRow(f.orientation, 1, f.moveUp);
        SetRow(f.orientation, 2, f.moveBack);
        f.orientationUp = f.moveUp;
    }
    Vec3 angles;
    f.orientation.ToEulerAngles(angles);
    m_gunTimer += dt;
    m_missileTimer += dt;
    SetVelocity(f.velocity);

    // Each press moves on one view, 6 to 7 to 8 and back to 6. Setup keeps the mode within these
    // three.
    if (GetPadState(m_padIndex).pressed & kJumpBit)
        m_flightCameraMode = m_flightCameraMode == kCockpitMode ? kOrbitMode
            : m_flightCameraMode == kOrbitMode                  ? kChaseMode
                                                                : kCockpitMode;
    SpawnWaterWake();
    // The body's roll is the chase view's bank.
    angles.z = f.flightRoll;
    // Pitch and yaw come from the orientation, while its roll has been replaced above.
    SetRotationEuler(angles);
}

void Player::ChooseFlightAnimation(float lateral, float, float, const Vec3& velocity)
{
    int32_t chosen = kPteranadonIdle;
    // The left and right poses are chosen only outside the chase view. The slope tests below run
    // afterwards and override them, so a bird both turning and diving shows the dive.
    if (m_flightCameraMode != kChaseMode) {
        if (lateral < -1.0f)
            chosen = kPteranadonFlyLeft;
        else if (lateral > 1.0f)
            chosen = kPteranadonFlyRight;
    }
    // The rise of the heading, made 0 when there is too little velocity for a direction. A value
    // of -0.5 gives the medium dive; exactly -0.75 is still medium because the tests are strict.
    const float d = UnitOrKeep(velocity).y * (velocity.Length() >= kTinyLength ? 1.0f : 0.0f);
    if (d < -0.75f)
        chosen = kPteranadonFlyDownFull;
    else if (d < -0.4f)
        chosen = kPteranadonFlyDownMed;
    else if (d < -0.2f)
        chosen = kPteranadonFlyDown;
    else if (d > 0.75f)
        chosen = kPteranadonFlyUpFull;
    else if (d > 0.4f)
        chosen = kPteranadonFlyUpMed;
    else if (d > 0.2f)
        chosen = kPteranadonFlyUp;
    // The mode is set only on a change, so a running animation is not started again on each frame.
    if (GetCurrentStateIdOrZero() != chosen)
        SetMode0(chosen);
    SetRiderAnimation(RiderAnimationFor(chosen));
}

const char* Player::RiderAnimationFor(int32_t state)
{
    for (const FlightAnimation& animation : kFlightAnimations)
        if (animation.state == state)
            return animation.rider;
    return nullptr;
}

// ---- Banks and weapons ----

void Player::OnBankLeftPressed(float, float)
{
    // A bank starts only from a state numbered from the flight idle up to the world collision, so
    // a player in a state outside that range cannot be pulled into one.
    const int32_t state = GetCurrentStateIdOrZero();
    if (state < kPteranadonIdle || state > kPteranadonWorldCollision)
        return;
    SetMode0(kPteranadonEdgeLeft);
    SetRiderAnimation("RiderEdgeLeft");
    // The request switches UpdateFlightPhysics to the edge accelerations and keeps UpdateFlight
    // from choosing another animation; the side tells which way is slowed.
    m_bankRequest = 1;
    m_bankSide = 0;
}

void Player::OnBankRightPressed(float, float)
{
    const int32_t state = GetCurrentStateIdOrZero();
    if (state < kPteranadonIdle || state > kPteranadonWorldCollision)
        return;
    SetMode0(kPteranadonEdgeRight);
    SetRiderAnimation("RiderEdgeRight");
    m_bankRequest = 1;
    m_bankSide = 1;
}

void Player::FireFlightGun()
{
    m_gunTimer = 0.0f;
    if (m_lockOnDisplay)
        FlightGun::Fire(*m_lockOnDisplay);
}

void Player::FireFlightMissile()
{
    // The count only picks the sound. Fire is called with an empty count too, as long as there is
    // a display.
    const bool none = !m_lockOnDisplay || m_lockOnDisplay->m_missileCount <= 0;
    PlaySound(m_sounds[none ? kFltNoMissileSnd : kFltMissileFireSnd], 0);
    m_missileTimer = 0.0f;
    if (m_lockOnDisplay)
        FlightMissiles::Fire(*m_lockOnDisplay);
}

// The four static functions have the plain Actor form of a state handler. The cast is unchecked,
// so they belong on a Player only.
void Player::FireGunEnter(Actor* actor)
{
    static_cast<Player*>(actor)->FireFlightGun();
}

void Player::FireMissileEnter(Actor* actor)
{
    static_cast<Player*>(actor)->FireFlightMissile();
}

void Player::WorldCollisionUpdate(Actor* actor, float)
{
    static_cast<Player*>(actor)->OnFlightWorldCollision();
}

void Player::ActorCollisionUpdate(Actor* actor, float)
{
    static_cast<Player*>(actor)->OnFlightActorCollision();
}

// ---- Crashes and the stall ----

void Player::OnFlightWorldCollision()
{
    m_flight.lateralSpeed = m_flight.verticalSpeed = m_flight.diveBonus = 0.0f;
    PlaySound(m_sounds[kFltHitWorldSnd], 0);
    // Tells a head-on hit from a graze: 0.6 costs the full 200, while 0.3 takes the lighter
    // branch. The stun does not shield against the head-on case.
    const float a = std::fabs(Dot(m_flightCollisionNormal, m_flightCollisionVelocity));
    if (a > 0.45f && a < 1.0f) {
        Hurt(*this, kHeadOnDamage);
    } else if (m_stunTimer <= kStunned) {
        // Grazing costs half of ptWodam and starts the stun. Until the timer has run down, further
        // grazes cost nothing, so scraping along a wall does not hurt on every frame.
        Hurt(*this, m_properties.ptWodam * 0.5f);
        m_stunTimer = m_properties.ptWostn;
    }
    // The damage above may have killed the player, and TakeDamage may have put it in its dead
    // state already. Going back to idle would undo that.
    if (!IsDead()) {
        SetMode0(kPteranadonIdle);
        SetRiderAnimation("RiderIdle");
    }
}

void Player::OnFlightActorCollision()
{
    m_flight.lateralSpeed = m_flight.verticalSpeed = m_flight.diveBonus = 0.0f;
    // As with a graze, contact during a stun costs nothing. The steering speeds are cleared by
    // each hit, stunned or not.
    if (m_stunTimer <= kStunned) {
        m_stunTimer = m_properties.ptAcstn;
        Hurt(*this, m_properties.ptAcdam * 0.5f);
    }
    if (!IsDead()) {
        SetMode0(kPteranadonIdle);
        SetRiderAnimation("RiderIdle");
    }
}

void Player::CheckFlightStall(float dt)
{
    if (IsDead())
        return;
    // The limit is squared, so it stands for about 0.07 of movement since the last call.
    if ((position - m_stallPosition).LengthSquared() < kStallDistanceSquared) {
        m_flightStallTimer += dt;
        // Once the bird has hardly moved for more than half a second, the damage exceeds its
        // health by 1000. The fall kind keeps invulnerability from cancelling it.
        if (m_flightStallTimer > kStallTime)
            Hurt(*this, GetHealth() + kStallExtra);
    } else {
        m_flightStallTimer = 0.0f;
    }
    // Stored on each call, so the test measures movement between calls and not drift from where
    // the stall began.
    m_stallPosition = position;
}

// ---- Sounds and effects ----

void Player::UpdateFlightWindSounds()
{
    if (!sounds)
        return;
    struct Side {
        int8_t key;
        int32_t flag;
        float sign;
    };
    for (const Side& side : {Side{kRightWindKey, 0, 1.0f}, Side{kLeftWindKey, 1, -1.0f}}) {
        // The sign turns one right vector into both sides. Before the first flying frame the
        // vector is zero, so no ray is cast and the side counts as open.
        const Vec3 along = m_flight.moveRight * (side.sign * kWindRange);
        ContactRecord hit;
        float distance = kWindRange;
        if (level && along.LengthSquared() > 0.0f
            && level->CastRay(&hit, this, kWindMask, position, along, kWindRayRadius))
            distance = hit.m_hit.t * kWindRange;
        if (distance < kWindRange) {
            // Louder the nearer the wall: a hit at 0.4 of the ray is 20 away and gives (50 - 20) *
            // 0.02 = 0.6.
            sounds->SetVolumeByKey(side.key, (kWindRange - distance) * 0.02f, 0, 0.0f);
            m_windFlags[side.flag] = 1;
        } else if (m_windFlags[side.flag]) {
            // The flag is cleared with the fade, so the drop to 0.01 is requested once when the
            // wall goes away and not on each frame.
            sounds->SetVolumeByKey(side.key, 0.01f, 0, 3.0f);
            m_windFlags[side.flag] = 0;
        }
    }
    // Silent up to a speed of 50, then rising evenly: 100 gives 0.5 and 150 or more gives 1.
    const float rush = std::clamp((GetVelocity().Length() - kWindRange) * 0.01f, 0.0f, 1.0f);
    sounds->SetVolumeByKey(kSpeedWindKey, rush, 0, 4.0f);
}

void Player::SpawnWaterWake()
{
    ContactRecord hit;
    if (!level || !level->CastRay(&hit, this, kLevelMask, position, Vec3{0.0f, -kWakeRange, 0.0f}, 0.0f))
        return;
    // A hit with no surface type counts as not being water. The ray is 100 long and the wake needs
    // the water within 20, so the hit must lie in its first fifth.
    const uint32_t surface = hit.m_surfaceType ? uint32_t(hit.m_surfaceType->GetValues().flags) : 0;
    if (!(surface & kWaterSurface) || hit.m_hit.t * kWakeRange > kWakeHeight)
        return;
    ParticleServices* particles = Particles();
    if (!particles)
        return;
    const Vec3 at = hit.GetPosition() + Vec3{0.0f, 1.0f, 0.0f};
    EffectSpawnRequest request;
    // The wake takes the bird's heading turned half around and no pitch or roll, so it stays level
    // on the water. Row 3 of the matrix holds the position, one unit above the surface.
    request.matrix.SetRotationXYZ(Vec3{0.0f, GetEulerAngles().y + kPi, 0.0f});
    request.matrix.m[3][0] = at.x;
    request.matrix.m[3][1] = at.y;
    request.matrix.m[3][2] = at.z;
    request.position = at;
    request.worldSpace = true;
    particles->SpawnEffect(level, kWakeEffect, request);
}

void Player::StopContrails()
{
    for (ParticleRef& contrail : m_contrails) {
        // An effect may have ended by itself, so the reference is tested before it is told to
        // finish. Calling this with no contrails on does no harm.
        if (Particle* particle = contrail.Get())
            particle->Finish();
        contrail.Clear();
    }
    m_contrailsOn = 0;
}

// The rider and the accessories are separate actors and have to be switched along with the bird,
// or they would stay in view through the stun's blinking.
void Player::SetBodyHidden(bool hidden)
{
    SetVisible(!hidden);
    if (Actor* rider = m_rider.Get())
        rider->SetVisible(!hidden);
    for (AccessorySlot& slot : m_accessories)
        if (slot.actor)
            slot.actor->SetVisible(!hidden);
}

// ---- The rider ----

void Player::SpawnPteranodonRider()
{
    // Without a rider name or a level there is no rider, and the cleared flag makes
    // SetRiderAnimation do nothing.
    if (m_properties.riderName.IsEmpty() || !level) {
        m_rider.Clear();
        m_riderPresent = 0;
        return;
    }
    Actor* rider = SpawnActorAtOffset(kRiderInstance, m_properties.riderName.CStr(), nullptr, nullptr);
    m_rider.Set(rider);
    // The seat is looked up on the bird's type; -1 stands for no point when the player has no
    // type.
    m_riderPoint = type ? type->FindHotPoint(m_properties.riderPoint.CStr()) : -1;
    m_riderPresent = rider ? 1 : 0;
    // The rider sits through its own riding behaviour, which idles it until
    // the flight sets its first pose; a rider that is no soldier is not seated.
    if (HumanAI* human = AsHumanAI(rider))
        human->SetRidingPoint(this, m_riderPoint);
    // Places the rider at once. Later, Player::Draw repeats this while the player type is flying.
    UpdateRiderTransform();
}

void Player::UpdateRiderTransform()
{
    if (HumanAI* rider = AsHumanAI(m_rider.Get()))
        rider->UpdateRiderTransform();
}

void Player::SetRiderAnimation(const char* name)
{
    // The null test matters because RiderAnimationFor returns null for a state that is not in its
    // table; the rider then keeps its pose.
    if (!m_riderPresent || !name)
        return;
    // Set without the priority check: the flight owns the rider's pose, and
    // the riding behaviour's own idle request (of a lower priority) never
    // takes it back.
    if (Actor* rider = m_rider.Get())
        rider->SetModeByName0(name);
}
