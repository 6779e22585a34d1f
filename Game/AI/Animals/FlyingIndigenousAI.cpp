// The bird: its two forms and the change between them, its four flight
// states, the flight area and its points, the flight model, the fading
// wander, the random pushes and the keys.
#include "Game/AI/Animals/FlyingIndigenousAI.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionBox.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo FlyingIndigenousAI::s_classInfo = {&IndigenousAI::s_classInfo};
FlyingIndigenousAI* FlyingIndigenousAI::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

// Byte offset of a member inside the bird. The offset carries no type, so the kind in each row has
// to match the member: a kFloat row on an int32_t member would fill it with float bits.
#define FIELD(member) int32_t(offsetof(FlyingIndigenousAI, member))
const PropertyTableRow kProperties[] = {
    {"AlternateType", PropertyReader::kString, FIELD(m_alternateType), nullptr},
    {"BirdForm", PropertyReader::kInt, FIELD(m_birdForm), nullptr},
    {"FlightSpeed", PropertyReader::kFloat, FIELD(m_flightSpeed), nullptr},
    {"FlyingHover", PropertyReader::kInt, FIELD(m_flyingHover), nullptr},
    {"FlyingPerturb", PropertyReader::kInt, FIELD(m_flyingPerturb), nullptr},
    {"FlapBehavior", PropertyReader::kInt, FIELD(m_flapBehavior), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

constexpr float kDegrees45 = 0.7853982f;
constexpr float kDegrees90 = 1.5707964f;
constexpr float kPerturbPitch = 1.0471976f;  // 60 degrees
constexpr float kWanderReach = 4.0f;
constexpr float kWanderFade = 10.0f;
constexpr float kWanderEnd = 12.0f;
constexpr uint32_t kVolumeCategory = 0x80;
constexpr uint32_t kTouchResponse = 0x4;

FlyingIndigenousAI* Bird(Actor* actor)
{
    return static_cast<FlyingIndigenousAI*>(actor);
}

void EnterFlapRow(Actor* a)
{
    Bird(a)->EnterFlap();
}
void UpdateFlapRow(Actor* a, float dt)
{
    Bird(a)->UpdateFlap(dt);
}
void ExitFlapRow(Actor* a)
{
    Bird(a)->ExitFlap();
}
void EnterGlideRow(Actor* a)
{
    Bird(a)->EnterGlide();
}
void UpdateGlideRow(Actor* a, float dt)
{
    Bird(a)->UpdateGlide(dt);
}
void ExitGlideRow(Actor* a)
{
    Bird(a)->ExitGlide();
}
void EnterTakeOffRow(Actor* a)
{
    Bird(a)->EnterTakeOff();
}
void UpdateTakeOffRow(Actor* a, float dt)
{
    Bird(a)->UpdateTakeOff(dt);
}
void ExitTakeOffRow(Actor* a)
{
    Bird(a)->ExitTakeOff();
}
void EnterHoverRow(Actor* a)
{
    Bird(a)->EnterHover();
}
void UpdateHoverRow(Actor* a, float dt)
{
    Bird(a)->UpdateHover(dt);
}
void ExitHoverRow(Actor* a)
{
    Bird(a)->ExitHover();
}

const ModeTableRow kStates[] = {
    {FlyingIndigenousAI::kFlap, "Flap", EnterFlapRow, UpdateFlapRow, ExitFlapRow, 100, EnemyAI::kStateMoving, nullptr},
    {FlyingIndigenousAI::kGlide, "Glide", EnterGlideRow, UpdateGlideRow, ExitGlideRow, 100, EnemyAI::kStateMoving,
     nullptr},
    {FlyingIndigenousAI::kTakeOff, "TakeOff", EnterTakeOffRow, UpdateTakeOffRow, ExitTakeOffRow, 100,
     EnemyAI::kStateMoving, nullptr},
    {FlyingIndigenousAI::kHover, "Hover", EnterHoverRow, UpdateHoverRow, ExitHoverRow, 100, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void EnterMeanderBehaviour(GameActor* a)
{
    Bird(a)->EnterMeander();
}
void UpdateMeanderBehaviour(GameActor* a, float dt)
{
    Bird(a)->UpdateMeander(dt);
}
void EnterFleeBehaviour(GameActor* a)
{
    Bird(a)->EnterFlee();
}
void UpdateFleeBehaviour(GameActor* a, float dt)
{
    Bird(a)->UpdateFlee(dt);
}

int32_t SelectTargetStep(GameActor* a)
{
    return Bird(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return Bird(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return Bird(a)->ReviewCombat();
}
int32_t PerturbStep(GameActor* a)
{
    return Bird(a)->Perturb();
}

const ThinkStepFunction kMeanderSteps[] = {SelectTargetStep, ChooseTargetStep, ReviewCombatStep, nullptr};
// Perturb is the one step of Flee. Target choice and ReviewCombat do not run from here, so losing
// the target does not end a flight.
const ThinkStepFunction kFleeSteps[] = {PerturbStep, nullptr};

const BehaviourRow kBehaviours[] = {
    {AnimalAI::kMeander, "Meander", EnterMeanderBehaviour, UpdateMeanderBehaviour, nullptr, 0, 0, kMeanderSteps},
    {EnemyAI::kFlee, "Flee", EnterFleeBehaviour, UpdateFleeBehaviour, nullptr, 0, 0, kFleeSteps},
    // Birds do not investigate.
    {EnemyAI::kInvestigate, "Investigate", nullptr, nullptr, nullptr, 0, BehaviourRow::kHidden, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// An actor without mode state counts as 0 seconds in, so the timed changes in Flap, Glide and
// Hover wait instead of reading a null pointer.
float TimeInState(Actor* actor)
{
    return actor->modeState ? actor->modeState->timeInMode : 0.0f;
}

} // namespace

const PropertyTableRow* FlyingIndigenousAI::Table()
{
    return kProperties;
}

FlyingIndigenousAI::FlyingIndigenousAI() : FlyingIndigenousAI("bird", "FlyingIndigenousAI", "") {}

FlyingIndigenousAI::FlyingIndigenousAI(const char* name, const char* typeKey, const char* meshFile)
    : IndigenousAI(name, typeKey, meshFile)
{
    m_nextFlyingIndigenous = s_first;
    s_first = this;
    m_flightArea.Clear();
    m_hasFlightPoint = 0;
    m_separation = Vec3{0.0f, 0.0f, 0.0f};
    m_perturbation = Vec3{0.0f, 0.0f, 0.0f};
    m_flapBehavior = 2;
    m_flapSwitchTime = RandomFloat(3.0f, 6.0f);
    m_alternateType = String("");
    behaviourFlags |= kTouchResponse;
}

FlyingIndigenousAI::~FlyingIndigenousAI()
{
    // Without this the list would keep a pointer to a destroyed bird, and the next Separate of
    // another bird would read it.
    UnlinkFromChain(s_first, this, &FlyingIndigenousAI::m_nextFlyingIndigenous);
}

const ClassInfo* FlyingIndigenousAI::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* FlyingIndigenousAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* FlyingIndigenousAI::GetModeTableChain()
{
    static const ModeTableChain chain = {kStates, IndigenousAI::GetModeTableChain()};
    return &chain;
}

const BehaviourRow* FlyingIndigenousAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* FlyingIndigenousAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, IndigenousAI::GetBehaviourChain()};
    return &chain;
}

int32_t FlyingIndigenousAI::GetLastStateId()
{
    return kBirdLastStateId;
}

bool FlyingIndigenousAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<FlyingIndigenousAI>()))
        return true;
    return IndigenousAI::ReadProperty(reader);
}

// ---- Life cycle ----

void FlyingIndigenousAI::Initialise()
{
    IndigenousAI::Initialise();
    m_stuckCheckOn = 0;
}

void FlyingIndigenousAI::Setup()
{
    // EnemyAI's version is called by name, so an override in a class between would be passed over.
    // The start behaviour is forced last and so replaces what the set-up left.
    EnemyAI::Setup();
    ForceInitialBehaviour();
}

void FlyingIndigenousAI::ForceInitialBehaviour()
{
    // A named start behaviour counts only if ForceBehaviourByName accepts it; otherwise the
    // default applies, Meander for the ground form and Flee for the flying one.
    if (!m_initialState.IsEmpty() && ForceBehaviourByName(m_initialState.CStr()))
        return;
    const int32_t start = IsGroundForm() ? int32_t(kMeander) : int32_t(kFlee);
    if (FindBehaviour(start))
        ForceBehaviour(start);
}

void FlyingIndigenousAI::Update(float dt)
{
    IndigenousAI::Update(dt);
    if (deletePending)
        return;
    // Holds a standing ground form still: velocity gathered from pushes is wiped at each update
    // while it is on the ground.
    if (IsGroundForm() && IsOnGround())
        if (PhysicsBody* body = GetPhysicsBody())
            body->velocity = Vec3{0.0f, 0.0f, 0.0f};
}

void FlyingIndigenousAI::OnAnimationEnd()
{
    // The end of the animation is what leads from TakeOff to Flap, since UpdateTakeOff does
    // nothing. The base does not get to handle this end.
    if (GetStateId() == kTakeOff) {
        SetModeByName0("Flap");
        return;
    }
    IndigenousAI::OnAnimationEnd();
}

int32_t FlyingIndigenousAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    // Only a sender in the volume category can become the flight area. The message goes on to the
    // base in either case.
    if (id == kMessageFlightArea && sender && (sender->category & kVolumeCategory))
        m_flightArea.Set(sender);
    return IndigenousAI::OnMessage(sender, id, data, argument);
}

void FlyingIndigenousAI::FollowRoute() {}

void FlyingIndigenousAI::CheckFalling(float) {}

void FlyingIndigenousAI::EnterDeath()
{
    IndigenousAI::EnterDeath();
    // The flight states set gravity to 0, so it has to come back here or a bird killed in the air
    // would hang there.
    SetGravity(1.0f);
}

// ---- The two forms ----

void FlyingIndigenousAI::Transform()
{
    // The flying form returns at once, so ReviewCombat can call this for either form.
    if (!IsGroundForm() || !level)
        return;
    Actor* spawned = level->SpawnActor(this, name.CStr(), m_alternateType.CStr(), position, nullptr);
    // Only a bird in its flying form can take over the flight; anything else
    // is taken back. A ground form would be alerted below and transform in
    // turn, without end when two forms name each other (or one itself).
    FlyingIndigenousAI* flying = AsFlyingIndigenousAI(spawned);
    if (!flying || flying->IsGroundForm()) {
        if (spawned)
            spawned->Destroy();
        LogPrintf("FlyingIndigenousAI: '%s' cannot spawn its flying form '%s'; it stays on the ground\n", name.CStr(),
                  m_alternateType.CStr());
        return;
    }
    // A fresh bird starts with its flight area cleared, and UpdateFlight does nothing without one,
    // so the area is handed over here.
    flying->m_flightArea.Set(m_flightArea.Get());
    if (EnemyAI* ai = AsEnemyAI(spawned)) {
        if (Actor* target = GetTarget())
            ai->SetTarget(target);
        ai->SetAlertLevel(m_alertLevel);
    }
    spawned->SetHealth(GetHealth(), false, false);
    if (GameActor* actor = AsGameActor(spawned)) {
        // The new bird takes the behaviour this one is in now. OnAlertMessage forces Flee before
        // it calls Transform, so there the flying form is put into Flee.
        actor->ForceBehaviour(m_behaviour.currentId);
        if (m_burning)
            actor->SetBurning(true);
    }
    spawned->FollowPath(extras ? extras->path : nullptr);
    // Last, because the steps above still read this bird's health, behaviour, fire and path.
    Destroy();
}

int32_t FlyingIndigenousAI::ReviewCombat()
{
    if (!InCombatBehaviour() && HasTarget()) {
        Transform();
        ForceBehaviour(kFlee);
    }
    return 1;
}

int32_t FlyingIndigenousAI::OnAlertMessage(Actor*)
{
    if (m_alertLevel != 0 && IsGroundForm()) {
        ForceBehaviour(kFlee);
        Transform();
    }
    return 1;
}

void FlyingIndigenousAI::EnterMeander()
{
    GoIdle();
}

void FlyingIndigenousAI::UpdateMeander(float) {}

// ---- Flight ----

void FlyingIndigenousAI::EnterFlee()
{
    EnterFlight();
}

void FlyingIndigenousAI::UpdateFlee(float dt)
{
    UpdateFlight(dt);
}

void FlyingIndigenousAI::EnterFlight()
{
    // Flee begins with TakeOff. The point picked next needs a flight area; if there is none yet,
    // UpdateFlight picks one once the area is set.
    RequestStateByName("TakeOff");
    PickFlightPoint();
}

void FlyingIndigenousAI::PickFlightPoint()
{
    // Only a flight area whose first collision shape is a box gives a point. Otherwise the goal
    // and m_hasFlightPoint keep their values.
    Actor* area = m_flightArea.Get();
    CollisionPrimitive* first = area && area->collisionShapes ? area->collisionShapes->Get(0) : nullptr;
    if (!first || first->m_part.type != CollisionPart::kBox)
        return;
    // Half of each half extent is used, which keeps points away from the faces: with h.x = 10 the
    // box is 20 wide and the offset runs from -5 to 5. The offset is not turned with the area.
    const Vec3 h = static_cast<CollisionBox*>(first)->m_halfExtents;
    const Vec3 point = area->position + Vec3{RandomFloat(-h.x / 2.0f, h.x / 2.0f), RandomFloat(-h.y / 2.0f, h.y / 2.0f),
                                             RandomFloat(-h.z / 2.0f, h.z / 2.0f)};
    SetMoveGoal(point);
    m_flightTime = 0.0f;
    m_hasFlightPoint = 1;
}

int32_t FlyingIndigenousAI::UpdateFlight(float dt)
{
    if (!m_flightArea.Get())
        return 0;
    if (!m_hasFlightPoint) {
        PickFlightPoint();
        m_flightPointInterval = RandomFloat(4.0f, 10.0f);
    }
    m_flightTime += dt;
    // A new point is due within 2 units of the old one or when its time is up; the limit of 4 to
    // 10 seconds frees a bird that cannot reach its point.
    if ((m_goalPoint - position).Length() < 2.0f || m_flightTime > m_flightPointInterval) {
        PickFlightPoint();
        m_flightPointInterval = RandomFloat(4.0f, 10.0f);
        if (m_flyingHover != 0)
            SetModeByName0("Hover");
    }
    // Hover is the one flight state without kStateMoving. Steering during it would set Flap or
    // Glide for m_flapBehavior 0 to 2 and cut the hover short.
    if (IsMovingState())
        MoveToMoveTarget(dt);
    return 1;
}

float FlyingIndigenousAI::FlightSpeedFor(float speed, float distanceSquared, float turn)
{
    float s = speed;
    // Sharp turns slow the bird, more so within 5 units (squared distance below 25). With speed 8
    // and a turn of 100 degrees the result is 2 at distance 3 and 6 at distance 10; a turn of 60
    // degrees at distance 3 gives 4.
    if (distanceSquared < 25.0f) {
        if (turn > kDegrees90)
            s *= 0.25f;
        else if (turn > kDegrees45)
            s *= 0.5f;
    } else if (turn > kDegrees45) {
        s *= 0.75f;
    }
    return s;
}

void FlyingIndigenousAI::MoveToMoveTarget(float dt)
{
    Vec3 v = m_moveTarget - position;
    const float d2 = v.LengthSquared();
    // v is not yet normalised, so 0.5 is a height in world units: a target higher than that makes
    // the bird flap, otherwise it glides. With 3 no case matches and the state is left to
    // UpdateFlap and UpdateGlide.
    switch (m_flapBehavior) {
    case 2:
        SetModeByName0(v.y > 0.5f ? "Flap" : "Glide");
        break;
    case 1:
        SetModeByName0("Flap");
        break;
    case 0:
        SetModeByName0("Glide");
        break;
    default:
        break;
    }
    v.Normalize();
    const float a = Fabs(TurnTowardPoint(m_moveTarget, dt));
    const float s = FlightSpeedFor(m_flightSpeed, d2, a);
    // Speed goes along -Z, sideways drift towards 0, and height follows the slope to the target.
    // For a target 3 up and 4 away on the level v.y is 0.6, so with s = 5 the climb aims at 3.
    BlendVelocityAlongAxis(Vec3{0.0f, 0.0f, -1.0f}, kFlightBlend, s);
    BlendVelocityAlongAxis(Vec3{1.0f, 0.0f, 0.0f}, kFlightBlend, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 1.0f, 0.0f}, kFlightBlend, v.y * s);
}

// ---- The flight states ----

void FlyingIndigenousAI::EnterFlap()
{
    SetGravity(0.0f);
}

void FlyingIndigenousAI::UpdateFlap(float)
{
    // Only m_flapBehavior 3 changes by time. UpdateGlide mirrors this and shares m_flapSwitchTime,
    // so the length drawn here is that of the coming glide.
    if (m_flapBehavior != 3 || TimeInState(this) <= m_flapSwitchTime)
        return;
    m_flapSwitchTime = RandomFloat(3.0f, 6.0f);
    SetMode0(kGlide);
}

void FlyingIndigenousAI::ExitFlap() {}

void FlyingIndigenousAI::EnterGlide()
{
    SetGravity(0.0f);
}

void FlyingIndigenousAI::UpdateGlide(float)
{
    if (m_flapBehavior != 3 || TimeInState(this) <= m_flapSwitchTime)
        return;
    m_flapSwitchTime = RandomFloat(3.0f, 6.0f);
    SetMode0(kFlap);
}

void FlyingIndigenousAI::ExitGlide() {}

void FlyingIndigenousAI::EnterTakeOff()
{
    SetGravity(0.0f);
}

void FlyingIndigenousAI::UpdateTakeOff(float) {}
void FlyingIndigenousAI::ExitTakeOff() {}

// Gravity is not touched here, so it stays as the state before left it: 0 after Flap, Glide or
// TakeOff.
void FlyingIndigenousAI::EnterHover() {}

void FlyingIndigenousAI::UpdateHover(float)
{
    BlendVelocityAlongAxis(Vec3{0.0f, 0.0f, -1.0f}, kFlightBlend, 0.0f);
    BlendVelocityAlongAxis(Vec3{1.0f, 0.0f, 0.0f}, kFlightBlend, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 1.0f, 0.0f}, kFlightBlend, 0.0f);
    const float t = TimeInState(this);
    // Hover lasts 2 seconds for m_flyingHover 1 and 5 for 2. Other values end it at the first
    // update.
    const bool done = m_flyingHover == 1 ? t > 2.0f : m_flyingHover == 2 ? t > 5.0f : true;
    if (done)
        SetModeByName0("Flap");
}

void FlyingIndigenousAI::ExitHover() {}

// ---- Wander: it flies off and fades away ----

void FlyingIndigenousAI::EnterWander()
{
    PickWanderNode();
}

void FlyingIndigenousAI::PickWanderNode()
{
    // Counted from the present position, not from home, so the bird can drift further away with
    // each pick.
    const Vec3 point = position + Vec3{RandomFloat(-kWanderReach, kWanderReach),
                                       RandomFloat(-kWanderReach, kWanderReach),
                                       RandomFloat(-kWanderReach, kWanderReach)};
    SetMoveGoal(point);
}

void FlyingIndigenousAI::UpdateWander(float dt)
{
    if ((m_goalPoint - position).Length() < 2.0f)
        PickWanderNode();
    if (IsMovingState())
        MoveToMoveTarget(dt);
    // The factor applies once per update: after 14 updates the alpha is down to about half (0.95
    // to the 14th is 0.49).
    if (m_behaviour.time > kWanderFade)
        SetAlphaAll(GetAlpha() * 0.95f);
    // The check for kLimbo keeps OnDied from running again in the updates after the change of
    // state.
    if (m_behaviour.time > kWanderEnd && GetStateId() != kLimbo) {
        OnDied();
        SetMode0(kLimbo);
    }
}

// ---- Pushes ----

int32_t FlyingIndigenousAI::Perturb()
{
    // Cleared first, so with pushes off the member reads as zero and not as the last push.
    m_perturbation = Vec3{0.0f, 0.0f, 0.0f};
    if (m_flyingPerturb == 0)
        return 1;
    const float m = m_flyingPerturb == 1 ? 0.25f : m_flyingPerturb == 2 ? 0.5f : m_flyingPerturb == 3 ? 1.0f : 0.0f;
    const float pitch = RandomFloat(-kPerturbPitch, kPerturbPitch);
    const float yaw = RandomFloat(0.0f, kTwoPi);
    // Turns the two angles into a vector of length m. With m = 0.5, pitch 30 degrees and yaw 0 it
    // is (0, -0.25, 0.433). The pitch limit of 60 degrees keeps a push from going straight up or
    // down.
    const float z = Cos(pitch) * m;
    m_perturbation = Vec3{Sin(yaw) * z, -Sin(pitch) * m, Cos(yaw) * z};
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity += m_perturbation;
    return 1;
}

int32_t FlyingIndigenousAI::Separate()
{
    m_separation = Vec3{0.0f, 0.0f, 0.0f};
    bool counted = false;
    for (FlyingIndigenousAI* fellow = s_first; fellow; fellow = fellow->m_nextFlyingIndigenous) {
        if (fellow == this || fellow->level != level || !fellow->alive)
            continue;
        const Vec3 away = position - fellow->position;
        const float d2 = away.LengthSquared();
        // Counts fellows from 0.01 to just under 1 unit away, both limits squared. Closer than
        // that the difference gives no useful direction to push in.
        if (d2 >= 1.0f || d2 < 0.0001f)
            continue;
        m_separation += away;
        counted = true;
    }
    if (!counted)
        return 1;
    // Normalising makes the push as strong for one close fellow as for several; only its direction
    // depends on them.
    m_separation.Normalize();
    m_separation = m_separation * kSeparationPush;
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity += m_separation;
    return 1;
}
