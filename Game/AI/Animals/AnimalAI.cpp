// The animal base: its three states and two behaviours, the immovable
// body, the sideways push, Meander and Eat, the standoff, its own target
// choice, the running death and the stun with its saved body.
#include "Game/AI/Animals/AnimalAI.h"

#include <new>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/ActorGrid.h"

const ClassInfo AnimalAI::s_classInfo = {&EnemyAI::s_classInfo};

namespace {

// The cast is unchecked, so the functions below may only be used in tables of AnimalAI and classes
// derived from it.
AnimalAI* Animal(Actor* actor)
{
    return static_cast<AnimalAI*>(actor);
}

constexpr uint32_t kStunnedCategory = 0x8000;
constexpr uint32_t kStunnedCollides = 0x106;
// The damaged bit, as damage sets it.
constexpr uint32_t kStatusHurt = 0x2;
constexpr float kDefaultRadius = 0.6f;
constexpr float kDefaultSphere = 1.31f;
constexpr float kPushAlongNormal = 2.25f;
constexpr float kPushSideways = 0.25f;

void EnterEatRow(Actor* a)
{
    Animal(a)->EnterEatState();
}
void UpdateEatRow(Actor* a, float dt)
{
    Animal(a)->UpdateEatState(dt);
}
void ExitEatRow(Actor* a)
{
    Animal(a)->ExitEatState();
}
void EnterDeathRow(Actor* a)
{
    Animal(a)->EnterDeath();
}
void UpdateDeathRow(Actor* a, float dt)
{
    Animal(a)->UpdateDeath(dt);
}
void ExitDeathRow(Actor* a)
{
    Animal(a)->ExitDeath();
}
void EnterStunnedRow(Actor* a)
{
    Animal(a)->EnterStunned();
}
// A stunned animal is halted again on each update, and the time step plays no part.
void UpdateStunnedRow(Actor* a, float)
{
    Animal(a)->Halt();
}
void ExitStunnedRow(Actor* a)
{
    Animal(a)->ExitStunned();
}

// The kStateDead flag on the RunningDeath row is the one ChooseDeathState tests, so an animal
// already dying this way is not given a second death. The row with a null name ends the table.
const ModeTableRow kStates[] = {
    {AnimalAI::kEat, "Eat", EnterEatRow, UpdateEatRow, ExitEatRow, 100, 0, nullptr},
    {AnimalAI::kRunningDeath, "RunningDeath", EnterDeathRow, UpdateDeathRow, ExitDeathRow, 1100,
     EnemyAI::kStateDead, nullptr},
    {AnimalAI::kStunned, "Stunned", EnterStunnedRow, UpdateStunnedRow, ExitStunnedRow, 700, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void EnterMeanderBehaviour(GameActor* a)
{
    Animal(a)->EnterMeander();
}
void UpdateMeanderBehaviour(GameActor* a, float dt)
{
    Animal(a)->UpdateMeander(dt);
}
void ExitMeanderBehaviour(GameActor* a)
{
    Animal(a)->ExitMeander();
}
void EnterEatBehaviour(GameActor* a)
{
    Animal(a)->EnterEat();
}
void UpdateEatBehaviour(GameActor* a, float dt)
{
    Animal(a)->UpdateEat(dt);
}
void ExitEatBehaviour(GameActor* a)
{
    Animal(a)->ExitEat();
}

int32_t SelectTargetStep(GameActor* a)
{
    return Animal(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return Animal(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return Animal(a)->ReviewCombat();
}

// The steps run as a null-ended list. Route planning is there because meandering walks to a goal;
// the target steps follow in the order select, choose, review.
const ThinkStepFunction kMeanderSteps[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep,
                                           ReviewCombatStep, nullptr};
// Eating sets no move goal, so this list has no route planning, but the animal still looks for
// targets.
const ThinkStepFunction kEatSteps[] = {SelectTargetStep, ChooseTargetStep, ReviewCombatStep, nullptr};

const BehaviourRow kBehaviours[] = {
    {AnimalAI::kMeander, "Meander", EnterMeanderBehaviour, UpdateMeanderBehaviour, ExitMeanderBehaviour, 0, 0,
     kMeanderSteps},
    {AnimalAI::kEatBehaviour, "Eat", EnterEatBehaviour, UpdateEatBehaviour, ExitEatBehaviour, 0, 0, kEatSteps},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// An actor without a health record counts as having no health, so ChooseTarget drops it as a
// target just like a dead one.
bool HasHealth(Actor* actor)
{
    return actor && actor->health && actor->health->health > 0.0f;
}

} // namespace

AnimalAI::AnimalAI() : AnimalAI("animal", "AnimalAI", "") {}

AnimalAI::AnimalAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile)
{
    ResetEnemyState();
}

AnimalAI::~AnimalAI() = default;

const ClassInfo* AnimalAI::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* AnimalAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* AnimalAI::GetModeTableChain()
{
    // Built on the first call, so EnemyAI's chain is asked for only when needed and not during
    // static start-up. The animal's own table stands ahead of the inherited ones.
    static const ModeTableChain chain = {kStates, EnemyAI::GetModeTableChain()};
    return &chain;
}

int32_t AnimalAI::GetBehaviourCount()
{
    return kAnimalBehaviourCount;
}

const BehaviourRow* AnimalAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* AnimalAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, EnemyAI::GetBehaviourChain()};
    return &chain;
}

int32_t AnimalAI::GetLastStateId()
{
    return kAnimalLastStateId;
}

bool AnimalAI::HasImmovableBody() const
{
    // The mass must exceed the limit; an animal without a physics body counts as movable.
    return physics && physics->mass > kImmovableMass;
}

// ---- Life cycle ----

void AnimalAI::Initialise()
{
    // The base set-up comes first, so the values written below are the ones that last.
    EnemyAI::Initialise();
    m_canBeSwarmBored = 0;
    if (HasImmovableBody())
        m_cantBePushed = 1;
}

void AnimalAI::GiveDefaultShape()
{
    // Only an animal without any bounds: a record of no shapes (a radius
    // given without a sphere) is its data's choice.
    if (collisionShapes)
        return;
    SetBoundingRadius(kDefaultRadius, false);
    // The radius call may have left no shape list, and the sphere needs one.
    if (!collisionShapes)
        collisionShapes = new CollisionShapeList;
    if (!collisionShapes)
        return;
    collisionShapes->DeleteAll();
    // The centre is raised by the sphere's own radius, so the sphere spans heights 0 to 2.62 and
    // rests on the actor's origin.
    collisionShapes->AddSphereAt(kDefaultSphere, Vec3{0.0f, kDefaultSphere, 0.0f});
}

void AnimalAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    // Runs first, so bounds that arrive with the visual are already in place and the default shape
    // only fills a gap.
    EnemyAI::SetVisualAndBounds(handle);
    GiveDefaultShape();
}

void AnimalAI::ForceInitialBehaviour()
{
    // A named initial state wins if it can be forced. An empty or unknown name falls through to
    // Meander, and without that behaviour nothing is forced.
    if (!m_initialState.IsEmpty() && ForceBehaviourByName(m_initialState.CStr()))
        return;
    if (FindBehaviour(kMeander))
        ForceBehaviour(kMeander);
}

// ---- The frame ----

void AnimalAI::Update(float dt)
{
    // An immovable animal is never carried along by its body.
    if (IsOnGround() && HasImmovableBody())
        physics->velocity = Vec3{0.0f, 0.0f, 0.0f};
    // The velocity is cleared before the base update, which therefore starts from rest. Off the
    // ground it is left alone, so even an immovable animal can still fall.
    EnemyAI::Update(dt);
}

void AnimalAI::OnAnimationEnd()
{
    if (GetStateId() == kEat) {
        // Goes past EnemyAI's handler and applies the state's animation again, so eating can
        // outlast one run of the animation; UpdateEat decides when it stops.
        GameActor::OnAnimationEnd();
        ApplyModeAnimation();
        return;
    }
    EnemyAI::OnAnimationEnd();
}

int32_t AnimalAI::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    EnemyAI::OnCollision(other, contact, state);
    // The actor named in the contact takes precedence over the one passed in. This is null only
    // when there is no contact or neither names an actor, and the test below checks both before
    // using it.
    Actor* contactActor = contact ? (contact->m_other ? contact->m_other : other) : nullptr;
    if (other && contact && CanCollideWith(other) && !(contactActor->stateFlags & kStateRideable)) {
        Vec3 normal = contact->GetNormal();
        // Flattened, so the push stays horizontal and cannot lift the animal or press it down.
        normal.y = 0.0f;
        normal.Normalize();
        Vec3 side = WorldDirectionToLocalScaled(Vec3{1.0f, 0.0f, 0.0f});
        // Turns the sideways direction to the half facing away from the other actor, so the nudge
        // leads around it and not into it.
        if (Dot(side, position - contactActor->position) < 0.0f)
            side = side * -1.0f;
        // Added to the present velocity, so contacts add up. With a normal of (0, 0, 1) and a side
        // of (1, 0, 0) one contact adds (0.25, 0, 2.25).
        if (PhysicsBody* body = GetPhysicsBody())
            body->velocity += normal * kPushAlongNormal + side * kPushSideways;
    }
    // Set for any collision, including those that gave no push.
    if (state)
        state->keepGoing = 1;
    return 1;
}

int32_t AnimalAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    // Alert changes end here and are reported as handled, so EnemyAI's own handling of this
    // message does not run for animals.
    if (id == kMessageAlertChanged) {
        OnAlertMessage(sender);
        return kMessageHandled;
    }
    return EnemyAI::OnMessage(sender, id, data, argument);
}

int32_t AnimalAI::OnAlertMessage(Actor*)
{
    return 1;
}

void AnimalAI::TurnYawBy(float delta, float dt)
{
    // The yaw is frozen during a stun, whichever caller asks for the turn.
    if (GetStateId() == kStunned)
        return;
    EnemyAI::TurnYawBy(delta, dt);
}

void AnimalAI::ChooseDeathState()
{
    if (IsModeFlagSet(kStateDead))
        return;
    const int32_t state = GetStateId();
    // The running death needs both a running state and an animation for it; otherwise EnemyAI
    // chooses the death.
    if ((state == kRun || state == kAlertRun) && HasStateAnimation(kRunningDeath)) {
        RequestState(kRunningDeath);
        return;
    }
    EnemyAI::ChooseDeathState();
}

// ---- Meander ----

void AnimalAI::EnterMeander()
{
    // The first goal is home itself, so an animal coming from another behaviour walks back before
    // it roams.
    SetMoveGoal(m_home);
    ResetMeanderTimer();
}

void AnimalAI::UpdateMeander(float dt)
{
    m_meanderTime += dt;
    // The timer runs on while the animal walks or idles, so a new point may be picked before the
    // old one is reached. The alert level falls only at this moment, and only without a target.
    if (m_meanderTime > m_meanderDuration) {
        PickMeanderPoint();
        if (!HasTarget())
            SetAlertLevel(0);
    }
    const float dx = m_goalPoint.x - position.x;
    const float dz = m_goalPoint.z - position.z;
    // Distance is taken on the ground plane, and within 1 unit counts as arrived: offsets of 0.6
    // and 0.7 give 0.85, so the animal idles until the timer picks a new point.
    if (dx * dx + dz * dz > 1.0f) {
        SetWalkPace();
        MoveToMoveTarget(dt);
    } else {
        GoIdle();
    }
}

void AnimalAI::ExitMeander() {}

void AnimalAI::PickMeanderPoint()
{
    const float angle = RandomFloat(0.0f, kTwoPi);
    // (0, 0, 3) turned about the vertical axis.
    const Vec3 offset{Sin(angle) * kMeanderRadius, 0.0f, Cos(angle) * kMeanderRadius};
    // Measured from home and not from the present position, so repeated picks cannot make the
    // animal drift away. A quarter turn gives home plus (3, 0, 0).
    SetMoveGoal(m_home + offset);
    ResetMeanderTimer();
}

void AnimalAI::ResetMeanderTimer()
{
    m_meanderTime = 0.0f;
    m_meanderDuration = RandomFloat(10.0f, 20.0f);
}

// ---- Eat ----

void AnimalAI::EnterEat()
{
    DropTarget();
    m_eatTime = 0.0f;
    // Drawn once for the whole behaviour: with 5 seconds the animal eats for 5, idles for 5, and
    // so on.
    m_eatDuration = RandomFloat(3.0f, 7.0f);
    RequestState(kEat);
}

void AnimalAI::UpdateEat(float dt)
{
    m_eatTime += dt;
    if (m_eatTime <= m_eatDuration)
        return;
    // Any state other than kEat leads back to eating, not just idling.
    RequestState(GetStateId() == kEat ? int32_t(kIdle) : int32_t(kEat));
    m_eatTime = 0.0f;
}

void AnimalAI::ExitEat() {}

void AnimalAI::EnterEatState() {}
void AnimalAI::UpdateEatState(float) {}
void AnimalAI::ExitEatState() {}

// ---- The standoff ----

void AnimalAI::EnterInvestigate()
{
    if (Actor* target = GetTarget()) {
        Vec3 top;
        SetMoveGoal(target->GetTopCenter(top));
    }
    m_standoffPhase = kApproach;
}

void AnimalAI::UpdateInvestigate(float dt)
{
    Actor* target = GetTarget();
    if (!target) {
        // Left in the hold phase, so a target found later is judged by distance before the animal
        // moves.
        m_standoffPhase = kHold;
        GoIdle();
        return;
    }
    float d2;
    // For a game actor the distance is between the outer edges, both radii taken off; for other
    // targets it is between centres. Both ignore height.
    if (AsGameActor(target)) {
        d2 = DistanceSquaredXZMinusRadii(target);
    } else {
        const float dx = target->position.x - position.x;
        const float dz = target->position.z - position.z;
        d2 = dx * dx + dz * dz;
    }
    const float f = m_fleeReplan;
    Vec3 top;
    target->GetTopCenter(top);
    // Shared ending of the phases: stop, face the target and return to kHold.
    auto hold = [&]() {
        m_standoffPhase = kHold;
        TurnToward(top, dt);
        GoIdle();
    };
    switch (m_standoffPhase) {
    case kHold:
        // The thresholds differ by phase so the animal does not flicker between moves. With
        // m_fleeReplan at 10 it holds between 5 and 15, approaches until closer than 10, and backs
        // off until farther than 10. All comparisons use squares, so here 25, 225 and 100.
        if (d2 < (f / 2.0f) * (f / 2.0f)) {
            // Only the phase changes now; the movement starts with the next update.
            m_standoffPhase = kBackOff;
            return;
        }
        if (d2 > (f + 5.0f) * (f + 5.0f)) {
            m_standoffPhase = kApproach;
            return;
        }
        hold();
        return;
    case kApproach:
        if (d2 >= f * f) {
            SetMoveGoal(top);
            SetRunPace();
            MoveToMoveTarget(dt);
            return;
        }
        hold();
        return;
    case kBackOff:
        if (d2 <= f * f) {
            FleeStep();
            SetRunPace();
            MoveToMoveTarget(dt);
            return;
        }
        hold();
        return;
    default:
        hold();
        return;
    }
}

// ---- Target choice ----

int32_t AnimalAI::ChooseTarget()
{
    // Done before the early return below, so a dead target is let go even while the player is
    // being ignored.
    if (Actor* target = GetTarget(); target && !HasHealth(target))
        DropTarget();
    if (m_ignorePlayer || Player::s_aiCheat != 0)
        return 1;
    if (!m_targetCandidates.empty()) {
        Actor* chosen = nullptr;
        float nearest = 0.0f;
        for (TargetCandidate& candidate : m_targetCandidates) {
            Actor* actor = candidate.actor.Get();
            if (!actor || !candidate.visible)
                continue;
            const float d2 = (actor->position - position).LengthSquared();
            // The first visible candidate is always taken, so the starting value of nearest does
            // not matter. On equal distances the earlier one stays.
            if (!chosen || d2 < nearest) {
                chosen = actor;
                nearest = d2;
            }
        }
        if (chosen) {
            // Only the nearest candidate is held against the leash. If it is outside and region
            // targets apply, the current target is dropped as well.
            if (IsLeashed() && IsOutsideLeash(chosen) && m_regionTargets) {
                DropTarget();
            } else {
                SetTarget(chosen);
                m_targetVisible = 1;
                // Only ever raises the level, so a higher alert is kept.
                if (m_alertLevel < 3)
                    SetAlertLevel(3);
            }
            return 1;
        }
    }
    // Reached when no candidate is visible, so the current target is kept by range alone.
    if (Actor* target = GetTarget()) {
        // An alerted animal holds on twice as far: with a sight radius of 10, a target 15 away is
        // kept when alerted and dropped at level 0.
        const float r = m_alertLevel > 0 ? 2.0f * m_sightRadius : m_sightRadius;
        const float dx = target->position.x - position.x;
        const float dz = target->position.z - position.z;
        const bool inRange = dx * dx + dz * dz < r * r;
        m_targetVisible = inRange ? 1 : 0;
        if (!inRange)
            DropTarget();
    }
    return 1;
}

// ---- Stunned ----

void AnimalAI::EnterStunned()
{
    // An animal with no category is left as it is, with nothing saved or changed.
    if (category == 0)
        return;
    // Has to come before the assignments below, which overwrite the values ExitStunned gives back.
    SaveContactSetUp();
    category = kStunnedCategory;
    collideMask = kStunnedCollides;
    a_fl |= kStatusHurt;
    m_useGroundTracking = 1;
}

void AnimalAI::ExitStunned()
{
    // -1 means nothing is saved, so the present body settings are left alone.
    if (m_savedCategory != -1) {
        category = uint32_t(m_savedCategory);
        // The grid's copy learns a volume category given back in place.
        if (spatialHandle && level && level->actorGrid)
            level->actorGrid->Refresh(this, spatialHandle);
        collideMask = uint32_t(m_savedContactMasks);
        SetGravity(m_savedGravity);
        stateFlags |= kStateNoShadow;
        m_useGroundTracking = m_savedGroundTracking;
        // Marks the saved values as used, so a second exit cannot restore them over newer
        // settings.
        m_savedCategory = -1;
        m_savedContactMasks = -1;
        m_savedGravity = -1.0f;
        m_savedGroundTracking = 0;
    }
    // Outside the test above, so it also runs when there was nothing to restore.
    RemoveStuckMeshes(false);
}
