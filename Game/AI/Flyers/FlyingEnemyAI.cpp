// The flyer: its keys and start values, the spline and free flight, the
// formation point and the ray probes round obstacles, the gun, and the
// wreck.
#include "Game/AI/Flyers/FlyingEnemyAI.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/SpinComponent.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

#define FIELD(member) int32_t(offsetof(FlyingEnemyAI, member))
// Each row ties a key to a member's byte offset, so the kind given must match the member's real
// type. The row with the null key ends the table and has to stay last.
const PropertyTableRow kProperties[] = {
    {"TARGERR", PropertyReader::kFloat, FIELD(m_targetError), nullptr},
    {"SHOOTFR", PropertyReader::kFloat, FIELD(m_shootChance), nullptr},
    {"TARGAN", PropertyReader::kInt, FIELD(m_targetAngle), nullptr},
    {"TAUPDT", PropertyReader::kFloat, FIELD(m_planTime), nullptr},
    {"EXSPD", PropertyReader::kFloat, FIELD(m_extraSpeed), nullptr},
    {"OFFX", PropertyReader::kFloat, FIELD(m_offsetX), nullptr},
    {"OFFY", PropertyReader::kFloat, FIELD(m_offsetY), nullptr},
    {"OFFZMin", PropertyReader::kFloat, FIELD(m_offsetZMin), nullptr},
    {"OFFZMax", PropertyReader::kFloat, FIELD(m_offsetZMax), nullptr},
    {"OFFUPT", PropertyReader::kFloat, FIELD(m_offsetInterval), nullptr},
    {"OPSD", PropertyReader::kInt, FIELD(m_ownSpeed), nullptr},
    {"VBSpd", PropertyReader::kFloat, FIELD(m_velocityBlend), nullptr},
    {"NLP", PropertyReader::kInt, FIELD(m_keepPath), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

// A turned probe reaches half as far again as the straight line: with the goal 10 units off, the
// detour's goal lies 15 units off.
constexpr float kProbeScale = 1.5f;
constexpr float kNoTurn = 0.01f;
constexpr float kTiny = 1e-6f;
constexpr uint32_t kRootCategory = 0x2;
constexpr uint32_t kTouchResponse = 0x4;
constexpr uint32_t kMovesByBody = 0x8;
constexpr uint32_t kVisible = 0x40;
constexpr int32_t kHunted = 2;
constexpr int32_t kHuntsHostiles = 3;

// The cast checks nothing, so the functions below may stand only in the mode table of a
// FlyingEnemyAI.
FlyingEnemyAI* Flyer(Actor* actor)
{
    return static_cast<FlyingEnemyAI*>(actor);
}

void UpdateFlightRow(Actor* a, float dt)
{
    Flyer(a)->UpdateFlight(dt);
}
void UpdateWreckRow(Actor* a, float dt)
{
    Flyer(a)->UpdateWreck(dt);
}
void DestroyRow(Actor* a, float)
{
    Flyer(a)->DestroyWreck();
}
void UpdateFreeFlightRow(Actor* a, float dt)
{
    Flyer(a)->UpdateFreeFlightState(dt);
}
void UpdateSplineFlightRow(Actor* a, float dt)
{
    Flyer(a)->UpdateSplineFlight(dt);
}

#define FLIGHT_ROW(id, name, update) {FlyingEnemyAI::id, name, nullptr, update, nullptr, 100, 0, nullptr}
// The climb, turn and collision states share one update, so changing between them does not change
// how the flyer moves. The row with the null name ends the table.
const ModeTableRow kStates[] = {
    FLIGHT_ROW(kFlyUp, "FlyUp", UpdateFlightRow),
    FLIGHT_ROW(kFlyUpMed, "FlyUpMed", UpdateFlightRow),
    FLIGHT_ROW(kFlyUpFull, "FlyUpFull", UpdateFlightRow),
    FLIGHT_ROW(kFlyDown, "FlyDown", UpdateFlightRow),
    FLIGHT_ROW(kFlyDownMed, "FlyDownMed", UpdateFlightRow),
    FLIGHT_ROW(kFlyDownFull, "FlyDownFull", UpdateFlightRow),
    FLIGHT_ROW(kFlyLeft, "FlyLeft", UpdateFlightRow),
    FLIGHT_ROW(kFlyRight, "FlyRight", UpdateFlightRow),
    FLIGHT_ROW(kCollision, "Collsion", UpdateFlightRow),
    FLIGHT_ROW(kDead, "Dead", UpdateWreckRow),
    FLIGHT_ROW(kDeadGib, "DeadGib", DestroyRow),
    FLIGHT_ROW(kFreeFlight, "FreeFlight", UpdateFreeFlightRow),
    FLIGHT_ROW(kSplineFlight, "SplineFlight", UpdateSplineFlightRow),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef FLIGHT_ROW

bool Lives(const Actor* actor)
{
    return actor->IsAlive() && !actor->IsDead();
}

// An actor without a body counts as standing still, which gives a zero velocity to match and no
// lead when aiming.
Vec3 BodyVelocity(Actor* actor)
{
    return actor->physics ? actor->physics->velocity : Vec3{0.0f, 0.0f, 0.0f};
}

// The probe angles after the straight line: pitch, then yaw, in radians.
struct ProbeTurn {
    float pitch;
    float yaw;
};
// Tried in this order and the first clear one wins, so the 45 degree turns come before the 70
// degree ones and the detour stays as small as it can.
const ProbeTurn kProbeTurns[] = {
    {0.7853982f, 0.0f},  {0.0f, 0.7853982f},  {0.0f, -0.7853982f}, {-0.7853982f, 0.0f},
    {1.2217305f, 0.0f},  {0.0f, 1.2217305f},  {0.0f, -1.2217305f}, {-1.2217305f, 0.0f},
};

} // namespace

const PropertyTableRow* FlyingEnemyAI::Table()
{
    return kProperties;
}

FlyingEnemyAI::FlyingEnemyAI() : FlyingEnemyAI("flyer", "FlyingEnemyAI", "") {}

FlyingEnemyAI::FlyingEnemyAI(const char* name, const char* typeKey, const char* meshFile)
    : EnemyAI(name, typeKey, meshFile)
{
    // Free flight is the start value; FollowPath clears it once a path follower exists.
    m_freeFlight = 1;
    m_useSecondGun = 0;
}

FlyingEnemyAI::~FlyingEnemyAI() = default;

// ---- Engine operations ----

void FlyingEnemyAI::Update(float dt)
{
    // -1 stands for "not saved yet", so the category and masks are copied once, before
    // Actor::Update can run anything that alters them.
    if (m_savedCategory == -1) {
        m_savedCategory = int32_t(category);
        m_savedContactMasks = int32_t(collideMask | touchMask);
    }
    Actor::Update(dt);
}

void FlyingEnemyAI::UpdatePathFollowing(float dt)
{
    // Names Actor's version outright, so any override in EnemyAI is passed over.
    Actor::UpdatePathFollowing(dt);
}

void FlyingEnemyAI::FollowPath(Path* path)
{
    Actor::FollowPath(path);
    // Read after the call, since the follower is what decides: without one the flyer has nothing
    // to carry it along a path and must steer itself.
    m_freeFlight = extras && extras->pathFollower ? 0 : 1;
}

int32_t FlyingEnemyAI::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    const int32_t answer = EnemyAI::OnCollision(other, contact, state);
    // Any contact ends the flyer, whatever it struck. The state is set after EnemyAI's handler, so
    // it replaces a state chosen there, and the handler's answer is still returned.
    SetMode0(kDeadGib);
    return answer;
}

bool FlyingEnemyAI::ReadProperty(PropertyReader& reader)
{
    // The flyer's own keys are tried first, so a key that EnemyAI also knows would go to the
    // flyer.
    if (reader.ReadTableProperty(this, TableIndexOf<FlyingEnemyAI>()))
        return true;
    return EnemyAI::ReadProperty(reader);
}

void FlyingEnemyAI::Initialise()
{
    Actor::Initialise();
    m_fall = Vec3{0.0f, 0.0f, 0.0f};
    m_deadTime = kWreckTime;
    EnableContactRecording(false);
    m_steerTime = 0.0f;
    // At zero, the first formation update with a positive dt draws an offset at once. Until then
    // both offsets are zero, so the first goal is the target's own position.
    m_offsetTime = 0.0f;
    m_flightTarget.Clear();
    m_desiredOffset = Vec3{0.0f, 0.0f, 0.0f};
    m_formationOffset = Vec3{0.0f, 0.0f, 0.0f};
    m_offsetBlend = 0.0f;
    behaviourFlags |= kTouchResponse;
}

void FlyingEnemyAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    EnemyAI::SetVisualAndBounds(handle);
    SetMode0(kFlyUp);
}

void FlyingEnemyAI::OnDied()
{
    // The path is taken from the follower before the follower is dropped. No state is set here:
    // UpdateFlight moves to kDead when it finds the health gone.
    if (extras && extras->pathFollower)
        extras->pathFollower->SetPath(nullptr);
    SetPathFollower(nullptr);
    if (extras && extras->angularSpin)
        extras->angularSpin->rollMode = 0;
}

const ModeTableRow* FlyingEnemyAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* FlyingEnemyAI::GetModeTableChain()
{
    // Static, so the returned pointer stays valid after the call.
    static const ModeTableChain chain = {kStates, nullptr};
    return &chain;
}

int32_t FlyingEnemyAI::ReviewCombat()
{
    return 1;
}

// ---- The states ----

int32_t FlyingEnemyAI::StateForClimb(float y)
{
    // The steepest limits are tested first, because -0.95 would also pass the -0.7 and -0.3 tests.
    // For a unit direction y is the sine of the climb, so the limits lie near 17, 44 and 67
    // degrees. Zero means nearly level, and the caller then keeps its present state.
    if (y < -0.92f)
        return kFlyDownFull;
    if (y < -0.7f)
        return kFlyDownMed;
    if (y < -0.3f)
        return kFlyDown;
    if (y > 0.92f)
        return kFlyUpFull;
    if (y > 0.7f)
        return kFlyUpMed;
    if (y > 0.3f)
        return kFlyUp;
    return 0;
}

// One step of flight in a fixed order: death, target, movement, climb state, gun. m_freeFlight,
// not the state, decides how the flyer moves, because the climb states set below replace
// kFreeFlight and kSplineFlight while the flag stays.
void FlyingEnemyAI::UpdateFlight(float dt)
{
    // A flyer without health data is treated as dead.
    if (!health || health->health <= 0.0f) {
        SetMode0(kDead);
        return;
    }
    // The search repeats on each update until something is in sight. An empty result clears the
    // attacker too, which keeps the two in step.
    if (!m_flightTarget.Get()) {
        Actor* found = FindFlightTarget();
        m_flightTarget.Set(found);
        SetAttacker(found);
    }
    ActorPathFollower* follower = extras ? extras->pathFollower : nullptr;
    if (m_freeFlight) {
        FreeFlightStep(dt);
        const Vec3 velocity = BodyVelocity(this);
        // At rest the old direction is kept, which also avoids dividing by zero.
        if (velocity.Length() > kTiny)
            m_flightDirection = velocity * (1.0f / velocity.Length());
    } else if (follower) {
        if (Path* path = follower->GetPath())
            m_flightDirection = path->GetSpline().GetDirection(follower->time);
        if (m_flightDirection.Length() > 0.01f) {
            const Vec3 ahead = position + m_flightDirection;
            TurnTowardPoint(ahead, dt);
            AimPitchAtPoint(ahead, dt, kHalfPi);
        }
        if (!m_keepPath) {
            // At the path's end the nearest target is taken at any distance, but the sight test
            // below must still pass before the flyer leaves its path.
            if (follower->targetReached == 1 && !m_flightTarget.Get()) {
                if (Actor* nearest = FindNearestFlightTarget()) {
                    m_flightTarget.Set(nearest);
                    SetAttacker(nearest);
                }
            }
            Actor* target = m_flightTarget.Get();
            if (target && (target->position - position).Length() < m_sightRadius) {
                SetMode0(kFreeFlight);
                return;
            }
        }
    }
    if (m_flightDirection.Length() > 0.001f) {
        if (const int32_t state = StateForClimb(m_flightDirection.y))
            SetMode0(state);
    }
    // The chance is per update, not per second: 0.02 at 60 updates a second gives about 1.2 tries
    // a second, and FireGun may still refuse.
    const int32_t r = RandomInt(0, 32768);
    if (float(r) / 32767.0f < m_shootChance)
        FireGun();
}

void FlyingEnemyAI::UpdateWreck(float dt)
{
    // At 60 updates a second the factor is 0.125, so the body's own speed fades within a few
    // updates and motionRequest carries the wreck.
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity = body->velocity * (7.5f * dt);
    motionRequest = motionRequest + (m_flightDirection - m_fall);
    // Raised after use, so the first wreck step goes straight on along the last flight direction
    // and later ones drop ever faster: m_fall.y gains 0.6 each second.
    m_fall.y += 0.6f * dt;
    Vec3 angles;
    GetRotationEuler(angles);
    angles.z += 6.0f * dt;
    SetRotationEuler(angles);
    m_deadTime -= dt;
    if (m_deadTime < 0.0f)
        SetMode0(kDeadGib);
}

void FlyingEnemyAI::DestroyWreck()
{
    Destroy();
}

// Hands movement from the path to the physics body, whose velocity Steer sets. The target is
// cleared so that UpdateFlight searches afresh in the same call. This repeats on each update while
// kFreeFlight remains the state.
void FlyingEnemyAI::UpdateFreeFlightState(float dt)
{
    SetPath(nullptr);
    SetPathFollower(nullptr);
    RemoveSpinComponent();
    m_freeFlight = 1;
    m_flightTarget.Clear();
    stateFlags |= kMovesByBody;
    UpdateFlight(dt);
}

void FlyingEnemyAI::UpdateSplineFlight(float dt)
{
    m_freeFlight = 0;
    UpdateFlight(dt);
}

// ---- Targets ----

Actor* FlyingEnemyAI::FindFlightTarget()
{
    // A flyer of type 3 looks for hostiles; the others look for type 2.
    const int32_t wanted = GetKavanAIType() == kHuntsHostiles ? GameActor::kHostile : kHunted;
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        if (actor == this || actor->level != level || !Lives(actor) || actor->GetKavanAIType() != wanted)
            continue;
        // The first match in the level's list is taken, which need not be the nearest.
        if ((actor->position - position).Length() < m_sightRadius)
            return actor;
    }
    return nullptr;
}

Actor* FlyingEnemyAI::FindNearestFlightTarget()
{
    Actor* nearest = nullptr;
    float best = 0.0f;
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        if (actor == this || actor->level != level || !Lives(actor) || actor->GetKavanAIType() != kHunted)
            continue;
        const float distance = (actor->position - position).Length();
        // The first candidate is taken whatever its distance, so best needs no large start value.
        // On a tie the earlier actor stays.
        if (!nearest || distance < best) {
            nearest = actor;
            best = distance;
        }
    }
    return nearest;
}

// ---- Free flight ----

float FlyingEnemyAI::PushedOut(float component)
{
    // Keeps the formation point from closing in on the target along an axis. The sign is kept, and
    // an exact zero passes through unchanged.
    if (component > 0.0f && component < kMinOffset)
        return kMinOffset;
    if (component < 0.0f && component > -kMinOffset)
        return -kMinOffset;
    return component;
}

void FlyingEnemyAI::UpdateFormationOffset(float dt)
{
    m_offsetTime -= dt;
    if (m_offsetTime >= 0.0f)
        return;
    m_offsetTime = m_offsetInterval;
    const float r1 = float(RandomInt(0, 32768)) / 32768.0f;
    const float r2 = float(RandomInt(0, 32768)) / 32768.0f;
    const float r3 = float(RandomInt(0, 32768)) / 32768.0f;
    // Sideways and upward offsets spread evenly about zero: an m_offsetX of 10 gives -5 to 5
    // before the push outwards. The third runs from the minimum to the maximum.
    m_desiredOffset = Vec3{PushedOut((r1 - 0.5f) * m_offsetX), PushedOut((r2 - 0.5f) * m_offsetY),
                           PushedOut(m_offsetZMin + r3 * (m_offsetZMax - m_offsetZMin))};
    // Restarts the easing in FreeFlightStep, so the flyer glides to the new offset instead of
    // jumping.
    m_offsetBlend = 0.0f;
}

// Alternates between two phases. With no plan it sets a goal beside the target and probes the way;
// with a plan it steers along the stored direction until the time runs out, and the next update
// plans again. The goal is a fixed world point and does not follow the target in between.
void FlyingEnemyAI::FreeFlightStep(float dt)
{
    if (m_ignorePlayer || Player::s_aiCheat != 0 || (m_provokeOnly == 1 && !GetAttacker()))
        return;
    Actor* target = m_flightTarget.Get();
    if (m_steering == 1) {
        // A plan that cannot go on ends the step: the offset waits too.
        if (!target || m_goal.Length() < 0.001f) {
            m_steering = 0;
            return;
        }
        UpdateFormationOffset(dt);
        float speed = m_ownSpeed == 1 ? BodyVelocity(target).Length() : m_moveSpeed;
        m_steerTime -= dt;
        // An expired plan still steers once more below, so there is no update without control
        // between two plans.
        if (m_steerTime < 0.0f) {
            // While the flyer has not passed the goal along the target's -z axis, distance changes
            // its speed: at 10 units it gains 0.9 of m_extraSpeed, at 2 units half, at 1 nothing,
            // and nearer than that it loses speed.
            m_steering = 0;
        } else if (Dot(position - m_goal, target->WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f})) <= 0.0f) {
            const float distance = (target->position - position).Length();
            if (distance >= kTiny)
                speed = (1.0f - 1.0f / distance) * m_extraSpeed + speed;
        }
        Steer(m_steerDirection, dt, speed);
    } else if (target) {
        const Vec3 right = target->WorldDirectionToLocalScaled(Vec3{1.0f, 0.0f, 0.0f});
        const Vec3 up = target->WorldDirectionToLocalScaled(Vec3{0.0f, 1.0f, 0.0f});
        const Vec3 back = target->WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f});
        m_goal = target->position + right * m_formationOffset.x + up * m_formationOffset.y +
                 back * m_formationOffset.z;
        const int32_t probe = ProbeGoal();
        // No plan is made here, so the flyer halts and probes again on the next update.
        if (probe == kProbeBlocked) {
            if (PhysicsBody* body = GetPhysicsBody())
                body->velocity = Vec3{0.0f, 0.0f, 0.0f};
        } else {
            m_steering = 1;
            m_steerTime = probe == kProbeTurned ? kTurnedPlanTime : m_planTime;
            // Taken after ProbeGoal, which may have moved m_goal to a detour.
            m_steerDirection = m_goal - position;
        }
    } else if (PhysicsBody* body = GetPhysicsBody()) {
        body->velocity = Vec3{0.0f, 0.0f, 0.0f};
    }
    // The blend takes about 0.8 seconds to reach a quarter turn. Each update closes the share w of
    // the gap that is left, and w nears 1 at the end, so the offset has all but arrived when the
    // easing stops.
    m_offsetBlend += 2.0f * dt;
    if (m_offsetBlend < kHalfPi) {
        const float w = Sin(m_offsetBlend);
        m_formationOffset = m_formationOffset + (m_desiredOffset - m_formationOffset) * w;
    }
}

// Turns about the world's x axis first, then its y axis, and keeps the length. For example (0, 0,
// -1) with a pitch of 45 degrees becomes about (0, 0.71, -0.71).
Vec3 FlyingEnemyAI::Turned(const Vec3& v, float pitch, float yaw)
{
    Vec3 out = v;
    if (pitch > kNoTurn || pitch < -kNoTurn) {
        const float c = Cos(pitch);
        const float s = Sin(pitch);
        out = Vec3{out.x, out.y * c - out.z * s, out.y * s + out.z * c};
    }
    if (yaw > kNoTurn || yaw < -kNoTurn) {
        const float c = Cos(yaw);
        const float s = Sin(yaw);
        out = Vec3{out.x * c + out.z * s, out.y, -out.x * s + out.z * c};
    }
    return out;
}

int32_t FlyingEnemyAI::ProbeGoal()
{
    if (!level)
        return kProbeBlocked;
    Actor* target = m_flightTarget.Get();
    const Vec3 toGoal = m_goal - position;
    ContactRecord hit;
    // Striking the target itself counts as a clear way. The turned rays below are stricter and
    // must strike nothing.
    if (!level->CastRay(&hit, target, kRootCategory, position, toGoal, 0.0f) || hit.m_other == target)
        return kProbeClear;
    for (const ProbeTurn& turn : kProbeTurns) {
        const Vec3 probe = Turned(toGoal, turn.pitch, turn.yaw) * kProbeScale;
        ContactRecord turned;
        if (!level->CastRay(&turned, target, kRootCategory, position, probe, 0.0f)) {
            // Moves the goal as well as answering, so the caller steers for the detour.
            m_goal = position + probe;
            return kProbeTurned;
        }
    }
    return kProbeBlocked;
}

void FlyingEnemyAI::Steer(const Vec3& direction, float dt, float speed)
{
    const float length = direction.Length();
    const Vec3 unit = length < kTiny ? Vec3{0.0f, 0.0f, 0.0f} : direction * (1.0f / length);
    PhysicsBody* body = GetPhysicsBody();
    if (!body)
        return;
    const Vec3 v = body->velocity;
    // Closes the share dt * m_velocityBlend of the gap to the wanted velocity: a blend of 3 at 60
    // updates a second closes 5 percent per step. A direction of almost no length wants zero
    // velocity, so it brakes.
    body->velocity = v + (unit * speed - v) * (dt * m_velocityBlend);
    // Without a real direction or speed the heading is left alone, since there is no point ahead
    // to face.
    if (length >= kTiny && body->velocity.Length() > 0.01f) {
        const Vec3 ahead = position + direction;
        TurnTowardPoint(ahead, dt);
        AimPitchAtPoint(ahead, dt, kHalfPi);
    }
}

// ---- The gun ----

void FlyingEnemyAI::FireGun()
{
    Actor* target = m_flightTarget.Get();
    // This try only looks for a target; a shot has to wait for a later one.
    if (!target) {
        m_flightTarget.Set(FindFlightTarget());
        return;
    }
    if (!(stateFlags & kVisible) || !health || health->health <= 0.0f)
        return;
    Vec3 muzzle;
    const int32_t fire = type ? type->FindHotPoint("fire") : -1;
    if (fire >= 0) {
        const int32_t second = type->FindHotPoint("fire2");
        // The guns take turns when the type has both points; without "fire2" the first serves each
        // time. The switch comes before the range and angle tests, so a refused shot also changes
        // guns.
        const int32_t point = m_useSecondGun && second >= 0 ? second : fire;
        m_useSecondGun = m_useSecondGun ? 0 : 1;
        Matrix hot;
        GetHotPointMatrix(point, hot);
        muzzle = Vec3{hot.m[3][0], hot.m[3][1], hot.m[3][2]};
    } else {
        muzzle = position + WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f}) * kMuzzleReach;
    }
    if ((target->position - position).Length() > m_sightRadius)
        return;
    // Aims where the target will be after kLeadTime if it keeps its velocity.
    Vec3 aim = target->position + BodyVelocity(target) * kLeadTime;
    const Vec3 toAim = aim - position;
    const float reach = toAim.Length();
    if (reach < kTiny)
        return;
    const Vec3 u = toAim * (1.0f / reach);
    const Vec3 forward = WorldDirectionToLocalScaled(Vec3{0.0f, 0.0f, -1.0f});
    const float along = Dot(u, forward);
    // Compares cosines, so a smaller value means a wider angle: with m_targetAngle at 60, along
    // must be at least 0.5. The test against zero limits the cone to 90 degrees off the nose,
    // however large the setting.
    if (along < 0.0f || along < Cos(float(m_targetAngle) * 0.017453292f))
        return;
    // The error is added after the cone test, so it spreads the shots without causing a refusal.
    aim.x += RandomFloat(-m_targetError, m_targetError);
    aim.y += RandomFloat(-m_targetError, m_targetError);
    aim.z += RandomFloat(-m_targetError, m_targetError);
    // Turned so that the effect's front (its -z, as every actor's) faces
    // the aim point: its +z runs from the aim back to the muzzle.
    const Vec3 shot = muzzle - aim;
    if (shot.Length() < kTiny)
        return;
    // With the aim point straight along -z from the muzzle, shot points along +z and the yaw is
    // zero.
    const Vec3 angles{shot.Pitch(), ATan2(shot.x, shot.z), 0.0f};
    // The muzzle is passed relative to the flyer's position, not as a world point.
    SpawnEffect(kGunEffect, 0, false, false, true, false, muzzle - position, angles, -1, nullptr);
}
