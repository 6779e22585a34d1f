// The creature's two layers of state: 65 action states (what the body does,
// with its animation) and 13 behaviours (what it is trying to do, each with
// a ring of think steps). Every row calls one virtual operation of the
// actor, so a subclass changes a state by overriding the operation, never
// the tables. Also here: the end of an animation, Halt, and the behaviour
// handlers that the perception, combat and movement files do not own.
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// The cast is not checked at run time, so these tables may be given only to actors that are
// EnemyAIs.
EnemyAI* AI(Actor* actor)
{
    return static_cast<EnemyAI*>(actor);
}

// The three row handlers of a state kind.
#define STATE_HANDLERS(Kind)                                                   \
    void Enter##Kind##Row(Actor* a) { AI(a)->Enter##Kind(); }                  \
    void Update##Kind##Row(Actor* a, float dt) { AI(a)->Update##Kind(dt); }    \
    void Exit##Kind##Row(Actor* a) { AI(a)->Exit##Kind(); }

// Each line makes three functions: Idle gives EnterIdleRow, UpdateIdleRow and ExitIdleRow, and ROW
// builds the same names from its last argument. Several states can share one kind; a handler that
// must tell them apart asks GetStateId.
STATE_HANDLERS(Idle)
STATE_HANDLERS(AlertIdle)
STATE_HANDLERS(Move)
STATE_HANDLERS(Jump)
STATE_HANDLERS(Climb)
STATE_HANDLERS(HangClimb)
STATE_HANDLERS(Damaged)
STATE_HANDLERS(Death)
STATE_HANDLERS(AttackState)
STATE_HANDLERS(WaterIdle)
STATE_HANDLERS(Swim)
STATE_HANDLERS(GravityHeld)
STATE_HANDLERS(Fall)
STATE_HANDLERS(ImplodeDeath)
STATE_HANDLERS(Rotate)
STATE_HANDLERS(ClimbDeathStart)
STATE_HANDLERS(Taunt)
STATE_HANDLERS(Limbo)
STATE_HANDLERS(Knockback)
#undef STATE_HANDLERS

#define ROW(id, name, priority, flags, Kind) \
    {EnemyAI::id, name, Enter##Kind##Row, Update##Kind##Row, Exit##Kind##Row, priority, flags, nullptr}

// In the game's order; ids are not sorted. SwimDeath, DeadFallFaceUp and
// DeadFallFaceDown carry no dead bit.
const ModeTableRow kStates[] = {
    ROW(kIdle, "Idle", 100, 0x20000000, Idle),
    ROW(kAlertIdle, "AlertIdle", 100, 0x20000000, AlertIdle),
    ROW(kCrouchIdle, "CrouchIdle", 100, 0x20000000, Idle),
    ROW(kProneIdle, "ProneIdle", 100, 0x12000000, Idle),
    ROW(kSquatIdle, "SquatIdle", 100, 0x10000000, Idle),
    ROW(kRotateLeft, "RotateLeft", 200, 0x28000000, Rotate),
    ROW(kRotateRight, "RotateRight", 200, 0x28000000, Rotate),
    ROW(kAlertRotateLeft, "AlertRotateLeft", 200, 0x28000000, Rotate),
    ROW(kAlertRotateRight, "AlertRotateRight", 200, 0x28000000, Rotate),
    ROW(kStandingSleep, "StandingSleep", 100, 0x20000000, Idle),
    ROW(kWalk, "Walk", 100, 0x60000000, Move),
    ROW(kAlertWalk, "AlertWalk", 100, 0x60000000, Move),
    ROW(kRun, "Run", 100, 0x60000000, Move),
    ROW(kAlertRun, "AlertRun", 100, 0x60000000, Move),
    ROW(kCrouchWalk, "CrouchWalk", 100, 0x60000000, Move),
    ROW(kProneCrawl, "ProneCrawl", 100, 0x52000000, Move),
    ROW(kFireRun, "FireRun", 950, 0x60000000, Move),
    ROW(kFireStarter, "FireStarter", 950, 0x60000000, Move),
    ROW(kJump, "Jump", 700, 0x60000000, Jump),
    ROW(kClimb, "Climb", 700, 0x50800000, Climb),
    ROW(kClimbEnd, "ClimbEnd", 700, 0x50800000, Climb),
    ROW(kHangClimb, "HangClimb", 700, 0x60000000, HangClimb),
    ROW(kClimbDeathStart, "ClimbDeathStart", 1100, 0x20000000, ClimbDeathStart),
    ROW(kDamaged, "Damaged", 900, 0x20000000, Damaged),
    ROW(kDeath, "Death", 1100, 0x21000000, Death),
    ROW(kFireDeath, "FireDeath", 1100, 0x21000000, Death),
    ROW(kPoisonDamage, "PoisonDamage", 800, 0x20000000, Damaged),
    ROW(kPoisonDeath, "PoisonDeath", 1100, 0x21000000, Death),
    ROW(kExplosionDeath, "ExplosionDeath", 1200, 0x21000000, Death),
    ROW(kExploForeDeath, "ExploForeDeath", 1200, 0x21000000, Death),
    ROW(kExploBackDeath, "ExploBackDeath", 1200, 0x21000000, Death),
    ROW(kExplosionDamage, "ExplosionDamage", 1100, 0x20000000, Damaged),
    ROW(kExploForeDamage, "ExploForeDamage", 1100, 0x20000000, Damaged),
    ROW(kExploBackDamage, "ExploBackDamage", 1100, 0x20000000, Damaged),
    ROW(kWatersurfaceIdle, "WatersurfaceIdle", 100, 0x20000000, WaterIdle),
    ROW(kWatersurfaceSwim, "WatersurfaceSwim", 100, 0x60000000, Swim),
    ROW(kUnderwaterIdle, "UnderwaterIdle", 100, 0x20000000, WaterIdle),
    ROW(kUnderwaterSwim, "UnderwaterSwim", 100, 0x60000000, Swim),
    ROW(kSwimDeath, "SwimDeath", 1100, 0x20000000, Death),
    ROW(kAttack, "Attack", 500, 0x24000000, AttackState),
    ROW(kCrouchAttack, "CrouchAttack", 500, 0x24000000, AttackState),
    ROW(kProneAttack, "ProneAttack", 500, 0x16000000, AttackState),
    ROW(kSwimmingAttack, "SwimmingAttack", 500, 0x14000000, AttackState),
    ROW(kSecondAttack, "SecondAttack", 500, 0x24000000, AttackState),
    ROW(kThirdAttack, "ThirdAttack", 500, 0x24000000, AttackState),
    ROW(kFourthAttack, "FourthAttack", 500, 0x24000000, AttackState),
    ROW(kFifthAttack, "FifthAttack", 500, 0x24000000, AttackState),
    ROW(kGravityHeld, "GravityHeld", 800, 0x20000000, GravityHeld),
    ROW(kGravityFlinch, "GravityFlinch", 900, 0x20000000, GravityHeld),
    ROW(kFall, "Fall", 800, 0x20000000, Fall),
    ROW(kExaggeratedFall, "ExaggeratedFall", 800, 0x20000000, Fall),
    ROW(kFallDeath, "FallDeath", 1100, 0x11000000, Death),
    ROW(kImplodeDeath, "ImplodeDeath", 1100, 0x21000000, ImplodeDeath),
    ROW(kDeadFallFaceUp, "DeadFallFaceUp", 1100, 0x20000000, Death),
    ROW(kDeadFallFaceDown, "DeadFallFaceDown", 1100, 0x20000000, Fall),
    ROW(kTaunt, "Taunt", 200, 0x20000000, Taunt),
    ROW(kTalk, "Talk", 100, 0x20000000, Idle),
    ROW(kSpecial1, "Special1", 100, 0x20000000, Idle),
    ROW(kSpecial2, "Special2", 100, 0x20000000, Idle),
    ROW(kSpecial3, "Special3", 100, 0x20000000, Idle),
    ROW(kSpecial4, "Special4", 100, 0x20000000, Idle),
    ROW(kLimbo, "Limbo", 1900, 0x21000000, Limbo),
    ROW(kKnockback, "Knockback", 800, 0x20000000, Knockback),
    ROW(kKnockfore, "Knockfore", 800, 0x20000000, Knockback),
    ROW(kKnockhit, "Knockhit", 800, 0x20000000, Knockback),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW

// The chain starts with the same table that GetModeTable returns and has no further link, so the
// two ways to the states agree.
const ModeTableChain kStateChain = {kStates, nullptr};

// The behaviours' row handlers.
#define BEHAVIOUR_HANDLERS(Kind)                                                      \
    void Enter##Kind##Behaviour(GameActor* a) { AI(a)->Enter##Kind(); }               \
    void Update##Kind##Behaviour(GameActor* a, float dt) { AI(a)->Update##Kind(dt); } \
    void Exit##Kind##Behaviour(GameActor* a) { AI(a)->Exit##Kind(); }

// The Attack behaviour calls EnterAttack, while the attack states use the kind AttackState and
// call EnterAttackState. The two names keep the layers apart, as both handlers are members of one
// class.
BEHAVIOUR_HANDLERS(Patrol)
BEHAVIOUR_HANDLERS(Attack)
BEHAVIOUR_HANDLERS(Investigate)
BEHAVIOUR_HANDLERS(Flee)
BEHAVIOUR_HANDLERS(DoNothing)
BEHAVIOUR_HANDLERS(Wander)
BEHAVIOUR_HANDLERS(Retreat)
BEHAVIOUR_HANDLERS(Goto)
BEHAVIOUR_HANDLERS(Shoot)
BEHAVIOUR_HANDLERS(Sleep)
BEHAVIOUR_HANDLERS(Hunt)
BEHAVIOUR_HANDLERS(Pause)
BEHAVIOUR_HANDLERS(LookAt)
#undef BEHAVIOUR_HANDLERS

// The think steps.
int32_t SelectTargetStep(GameActor* a)
{
    // This step returns 0 while candidates still wait for their line of sight, and 1 when
    // ChooseTarget may read the finished list.
    return AI(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return AI(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return AI(a)->ReviewCombat();
}
int32_t PickRangeBandStep(GameActor* a)
{
    return AI(a)->PickRangeBand();
}
int32_t ChooseWeaponStep(GameActor* a)
{
    return AI(a)->ChooseWeaponForRange();
}
int32_t TryWeaponAttackStep(GameActor* a)
{
    return AI(a)->TryWeaponAttack();
}
int32_t FleeStepStep(GameActor* a)
{
    return AI(a)->FleeStep();
}

// The order matters: SelectTarget fills the candidates, ChooseTarget makes one of them the fight
// target, and ReviewCombat then enters or leaves combat by that target. The null ends the list.
const ThinkStepFunction kPlain[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep, ReviewCombatStep,
                                    nullptr};
// Visibility is tested after the choice, so it concerns the target just chosen, and before the
// weapon steps. ReviewCombat comes last, so a lost target ends the fight only after the attack
// step has run.
const ThinkStepFunction kAttackSteps[] = {GameActor::ThinkPlanRoute,
                                          SelectTargetStep,
                                          ChooseTargetStep,
                                          GameActor::ThinkCheckTargetVisible,
                                          ChooseWeaponStep,
                                          TryWeaponAttackStep,
                                          ReviewCombatStep,
                                          nullptr};
// The flee step comes ahead of the route planning, so a goal it changes is planned for in the same
// round.
const ThinkStepFunction kFleeSteps[] = {FleeStepStep,     GameActor::ThinkPlanRoute, SelectTargetStep,
                                        ChooseTargetStep, ReviewCombatStep,          nullptr};
// With no steps, DoNothing neither looks for targets nor reviews combat; only a call from
// elsewhere can end it.
const ThinkStepFunction kNone[] = {nullptr};
// Hunt has the steps of Attack, but picks a range band where Attack chooses and fires a weapon.
const ThinkStepFunction kHuntSteps[] = {GameActor::ThinkPlanRoute,
                                        SelectTargetStep,
                                        ChooseTargetStep,
                                        GameActor::ThinkCheckTargetVisible,
                                        PickRangeBandStep,
                                        ReviewCombatStep,
                                        nullptr};
// There is no route to plan, and without ReviewCombat the loss of the target does not send a
// paused creature back to patrol.
const ThinkStepFunction kPauseSteps[] = {SelectTargetStep,   ChooseTargetStep,    GameActor::ThinkCheckTargetVisible,
                                         ChooseWeaponStep,   TryWeaponAttackStep, nullptr};
// LookAt keeps its choice of target up to date but never acts on it: it has no weapon step and no
// combat review.
const ThinkStepFunction kLookAtSteps[] = {SelectTargetStep, ChooseTargetStep, nullptr};

// A behaviour's row is laid out like a state's, with the priority fixed at 0 and the think steps
// in the last place, which state rows leave null.
#define BEHAVIOUR(id, name, flags, Kind, steps) \
    {EnemyAI::id, name, Enter##Kind##Behaviour, Update##Kind##Behaviour, Exit##Kind##Behaviour, 0, flags, steps}

// The names matter as much as the ids, since behaviours are also forced by name, as UpdateGoto
// does on arrival. The row without a name ends the table.
const BehaviourRow kBehaviours[] = {
    BEHAVIOUR(kPatrol, "Patrol", 0, Patrol, kPlain),
    BEHAVIOUR(kAttackBehaviour, "Attack", 0x40000000, Attack, kAttackSteps),
    BEHAVIOUR(kInvestigate, "Investigate", 0, Investigate, kPlain),
    BEHAVIOUR(kFlee, "Flee", 0x20000000, Flee, kFleeSteps),
    BEHAVIOUR(kDoNothing, "DoNothing", 0x20000000, DoNothing, kNone),
    BEHAVIOUR(kWander, "Wander", 0, Wander, kPlain),
    BEHAVIOUR(kRetreat, "Retreat", 0x20000000, Retreat, kPlain),
    BEHAVIOUR(kGoto, "Goto", 0x20000000, Goto, kPlain),
    BEHAVIOUR(kShoot, "Shoot", 0x60000000, Shoot, kPlain),
    BEHAVIOUR(kSleep, "Sleep", 0, Sleep, kPlain),
    BEHAVIOUR(kHunt, "Hunt", 0x40000000, Hunt, kHuntSteps),
    BEHAVIOUR(kPause, "Pause", 0x40000000, Pause, kPauseSteps),
    BEHAVIOUR(kLookAt, "LookAt", 0x40000000, LookAt, kLookAtSteps),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef BEHAVIOUR

const BehaviourChain kBehaviourChain = {kBehaviours, nullptr};

// The body has come to rest: on the ground and barely moving.
bool IsSettled(EnemyAI* ai)
{
    // The limit is on the squared speed, so the body counts as still below a speed of 0.1.
    return ai->IsOnGround() && ai->GetVelocity().LengthSquared() < 0.01f;
}

} // namespace

const ModeTableRow* EnemyAI::GetModeTable()
{
    // One constant table serves every creature; what differs between them is kept in the actor,
    // not in the rows.
    return kStates;
}

const ModeTableChain* EnemyAI::GetModeTableChain()
{
    return &kStateChain;
}

const BehaviourRow* EnemyAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* EnemyAI::GetBehaviourChain()
{
    return &kBehaviourChain;
}

bool EnemyAI::InCombatBehaviour()
{
    // The answer comes from the flags of the running behaviour's row, so a new combat behaviour
    // needs only the flag for ReviewCombat and AlertToPoint to treat it as combat.
    return BehaviourHasFlag(kBehaviourCombat);
}

// ---- The end of an animation ----

void EnemyAI::OnAnimationEnd()
{
    GameActor::OnAnimationEnd();
    // The state is read after the base class has run, so a change made there is the one handled
    // below.
    const int32_t state = GetStateId();
    switch (state) {
    // Resting states play their animation again and stay as they are until something else changes
    // them.
    case kIdle:
    case kAlertIdle:
    case kCrouchIdle:
    case kProneIdle:
    case kSquatIdle:
    case kStandingSleep:
    case kWatersurfaceIdle:
    case kUnderwaterIdle:
        ApplyModeAnimation();
        return;
    // These states last for one animation and then fall back to Idle. Death states are not listed,
    // so a dead body is not stood up again here.
    case kJump:
    case kClimbEnd:
    case kDamaged:
    case kPoisonDamage:
    case kExplosionDamage:
    case kExploForeDamage:
    case kExploBackDamage:
    case kTaunt:
    case kTalk:
    case kKnockhit:
        SetMode0(kIdle);
        return;
    // Catching fire plays once and leads into the burning run, not back to Idle.
    case kFireStarter:
        SetMode0(kFireRun);
        return;
    case kGravityFlinch:
        // A flinch while held returns to being held, unless m_returnToGravityHeld was cleared in
        // the meantime.
        SetMode0(m_returnToGravityHeld ? kGravityHeld : kIdle);
        return;
    default:
        break;
    }
    // The test relies on the order of the ids: a state whose id falls between kAttack and
    // kSwimmingAttack is treated as an attack with a burst.
    if (state >= kAttack && state <= kSwimmingAttack) {
        // With a burst of 3, the animation plays again after shots 1 and 2 and the attack ends
        // after the third. An animation that fired nothing ends the attack at once.
        if (GetSelectedWeapon() && m_shotsFired > 0 && m_shotsFired < m_burstLength) {
            ApplyModeAnimation();
            return;
        }
        SetMode0(kIdle);
        GoIdle();
    }
}

void EnemyAI::Halt()
{
    // A body in the air keeps its velocity, so a creature that is hit or attacks in mid-fall is
    // not stopped there. In water it can be stopped without ground.
    if (!IsOnGround() && !IsInWater())
        return;
    BlendVelocityAlongAxis(Vec3{1.0f, 0.0f, 0.0f}, 0.3f, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 1.0f, 0.0f}, 0.3f, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 0.0f, -1.0f}, 0.3f, 0.0f);
}

// ---- Action-state handlers ----

void EnemyAI::EnterIdle() {}
// Crouching, prone and sleeping creatures share this handler, as do Talk and the Special states.
// Halting on each update takes away what speed is left from the state before.
void EnemyAI::UpdateIdle(float)
{
    Halt();
}
void EnemyAI::ExitIdle() {}

void EnemyAI::EnterAlertIdle() {}
void EnemyAI::UpdateAlertIdle(float)
{
    Halt();
}
void EnemyAI::ExitAlertIdle() {}

// The moving states add nothing themselves: the behaviours steer through MoveToMoveTarget, and a
// Halt here would work against them.
void EnemyAI::EnterMove() {}
void EnemyAI::UpdateMove(float) {}
void EnemyAI::ExitMove() {}

void EnemyAI::EnterJump()
{
    // The push is added to the present velocity, so a running jump keeps its sideways speed.
    // Without a physics body the state runs with no push.
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity.y += 7.0f;
}
void EnemyAI::UpdateJump(float) {}
void EnemyAI::ExitJump() {}

void EnemyAI::EnterDamaged() {}
// Poison and explosion damage come here too. The creature stands still while it is hurt, and
// OnAnimationEnd brings it back to Idle.
void EnemyAI::UpdateDamaged(float)
{
    Halt();
}
void EnemyAI::ExitDamaged() {}

void EnemyAI::EnterAttackState() {}
// All eight attack states hold the creature in place; its turning and firing are not done by this
// layer.
void EnemyAI::UpdateAttackState(float)
{
    Halt();
}
void EnemyAI::ExitAttackState() {}

void EnemyAI::EnterWaterIdle()
{
    // Both water kinds clear this on entry, so a mark left from an earlier swim cannot carry over
    // into the new one.
    m_leavingWater = 0;
}
void EnemyAI::UpdateWaterIdle(float)
{
    Halt();
}
void EnemyAI::ExitWaterIdle() {}

void EnemyAI::EnterSwim()
{
    m_leavingWater = 0;
}
void EnemyAI::UpdateSwim(float) {}
void EnemyAI::ExitSwim() {}

void EnemyAI::EnterGravityHeld()
{
    // Both settings outlast the state, so ExitGravityHeld must undo them; an override of one needs
    // to keep step with the other. GravityFlinch uses the same pair.
    SetGravity(0.0f);
    SetGroundMovement(0);
}
void EnemyAI::UpdateGravityHeld(float dt)
{
    // The same three calls as in Halt, but without its ground test, which a creature held in the
    // air would fail.
    BlendVelocityAlongAxis(Vec3{1.0f, 0.0f, 0.0f}, 0.3f, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 1.0f, 0.0f}, 0.3f, 0.0f);
    BlendVelocityAlongAxis(Vec3{0.0f, 0.0f, -1.0f}, 0.3f, 0.0f);
    Vec3& angles = GetEulerAngles();
    // The rate is a third of a full turn for each unit of dt, so a held creature spins round once
    // in 3. Wrapping keeps the angle from growing without end.
    angles.y = WrapAngle2Pi(angles.y + 2.0943952f * dt);
    // The angle was written through a reference, so the transform has to be marked by hand.
    MarkTransformDirty();
}
void EnemyAI::ExitGravityHeld()
{
    // Gravity goes back to 1, not to whatever it was before the hold. The x angle is levelled,
    // while the heading reached by the spin is kept.
    SetGravity(1.0f);
    SetGroundMovement(1);
    GetEulerAngles().x = 0.0f;
    MarkTransformDirty();
}

void EnemyAI::EnterFall() {}
void EnemyAI::ExitFall() {}

void EnemyAI::EnterRotate() {}
void EnemyAI::UpdateRotate(float)
{
    // A turn ends after 1.5 whether or not the creature has come to face its goal, so it cannot be
    // stuck turning.
    if (modeState && modeState->timeInMode > 1.5f)
        SetMode0(kIdle);
}
void EnemyAI::ExitRotate() {}

void EnemyAI::EnterClimbDeathStart() {}
void EnemyAI::UpdateClimbDeathStart(float)
{
    // The climber falls first and takes the lying state only when it has landed and come to rest.
    // The state test keeps a body that has already changed from being set again.
    if (IsSettled(this) && GetStateId() == kClimbDeathStart)
        SetMode0(kDeadFallFaceUp);
}
void EnemyAI::ExitClimbDeathStart() {}

void EnemyAI::EnterTaunt() {}
void EnemyAI::UpdateTaunt(float)
{
    Halt();
}
void EnemyAI::ExitTaunt()
{
    // Reset on every exit, so a taunt that was cut short leaves no old countdown behind.
    m_tauntCountdown = -1;
}

void EnemyAI::EnterKnockback() {}
// There is no Halt here, so the velocity of the blow carries the creature. Of the three knock
// states, OnAnimationEnd ends only Knockhit.
void EnemyAI::UpdateKnockback(float) {}
void EnemyAI::ExitKnockback() {}

// ---- Behaviour handlers ----

void EnemyAI::EnterPatrol()
{
    m_pathNodeReached = 0;
    // Patrol can be forced on a creature in any state, so a dead one must not be stood up, and a
    // taunt is left to finish.
    if (!IsDead() && GetStateId() != kTaunt)
        SetMode0(kIdle);
}

void EnemyAI::UpdatePatrol(float dt)
{
    // A path comes before the leash: a creature with a path follows it and is not sent home from
    // here.
    if (extras && extras->path) {
        StepAlongPath(dt);
        return;
    }
    // The slack of 3 keeps a creature that stands near its home from setting off again at every
    // small shift.
    if (IsLeashed() && DistanceToHome() > 3.0f) {
        SetMoveGoal(m_home);
        SetRunPace();
        MoveToMoveTarget(dt);
        return;
    }
    GoIdle();
}

void EnemyAI::ExitPatrol() {}

void EnemyAI::EnterAttack()
{
    // Both marks belong to a single fight, so a new one starts without the distance keeping of the
    // last.
    m_keepingDistance = 0;
    m_lostWhileKeeping = 0;
}

void EnemyAI::ExitAttack() {}

void EnemyAI::EnterInvestigate()
{
    SetMoveGoal(m_investigatePoint);
}

void EnemyAI::UpdateInvestigate(float dt)
{
    // Set again on each update because a noise or an alarm may move the point while the creature
    // is on its way.
    SetMoveGoal(m_investigatePoint);
    // Within 10 units, or stopped by the leash, the creature stands and faces the point. The
    // behaviour itself goes on until ReviewCombat finds its time past 20.
    if ((m_goalPoint - position).LengthSquared() < 100.0f || m_leashBlocked) {
        GoIdle();
        TurnToward(m_investigatePoint, dt);
        return;
    }
    // One faint noise, which gives level 1, is looked into at a walk; any other level makes the
    // creature run.
    if (m_alertLevel == 1)
        SetWalkPace();
    else
        SetRunPace();
    MoveToMoveTarget(dt);
}

void EnemyAI::ExitInvestigate() {}

void EnemyAI::EnterFlee() {}

void EnemyAI::UpdateFlee(float dt)
{
    const float dx = m_goalPoint.x - position.x;
    const float dz = m_goalPoint.z - position.z;
    // Height is left out, so a goal on a slope or ledge still counts as reached within 1 unit on
    // the ground plane.
    if (dx * dx + dz * dz > 1.0f) {
        SetRunPace();
        MoveToMoveTarget(dt);
    } else {
        GoIdle();
    }
}

void EnemyAI::ExitFlee() {}

void EnemyAI::EnterDoNothing() {}
void EnemyAI::UpdateDoNothing(float) {}
void EnemyAI::ExitDoNothing() {}

void EnemyAI::EnterWander() {}

void EnemyAI::UpdateWander(float dt)
{
    // A wander time of 0 or less sets no limit.
    if (m_wanderTime > 0.0f && m_behaviour.time > m_wanderTime) {
        ForceBehaviour(kPatrol);
        return;
    }
    NavData* graph = GetNavData();
    if (!graph)
        return;
    if (m_goalNavNode == -1 || !m_routeComplete)
        PickWanderNode();
    // No goal can be left after the pick when the graph has no nodes or when no try found a usable
    // one.
    if (m_goalNavNode == -1) {
        GoIdle();
        return;
    }
    NavNode* goal = graph->GetNode(m_goalNavNode);
    if (!goal) {
        GoIdle();
        return;
    }
    // Being on the goal node is not enough: the creature must also be within the node's tolerance,
    // compared squared to spare a root.
    if (m_navNode == m_goalNavNode && DistanceSquaredToNavNode(m_goalNavNode) < goal->tolerance * goal->tolerance) {
        if (m_wanderPause > 0.0f) {
            // A negative timer means that the pause has not begun, so the first update starts it
            // at 0. With a pause of 2 and a dt of 0.5, the creature idles through 0, 0.5, 1, 1.5
            // and 2, and picks a new node at 2.5.
            if (m_wanderPauseTimer < 0.0f)
                m_wanderPauseTimer = 0.0f;
            else
                m_wanderPauseTimer += dt;
            if (m_wanderPauseTimer <= m_wanderPause) {
                GoIdle();
                return;
            }
            PickWanderNode();
            // Back to the not-started mark, or the pause at the next node would begin with this
            // one's time already used up.
            m_wanderPauseTimer = -1.0f;
        } else {
            PickWanderNode();
        }
        // The pick may have changed the goal, so the node fetched above is out of date.
        goal = graph->GetNode(m_goalNavNode);
        if (!goal) {
            GoIdle();
            return;
        }
    }
    SetMoveGoal(goal->position);
    SetWalkPace();
    MoveToMoveTarget(dt);
}

void EnemyAI::ExitWander() {}

void EnemyAI::PickWanderNode()
{
    NavData* graph = GetNavData();
    const int32_t count = graph ? graph->GetNodeCount() : 0;
    // Without a node to pick there is no goal: the AI idles where it is.
    if (count <= 0) {
        m_goalNavNode = -1;
        return;
    }
    // The tries are bounded because a short leash may leave few nodes inside it, or none. When all
    // 20 fail, the old goal stays as it was.
    for (int32_t attempt = 0; attempt < 20; ++attempt) {
        NavNode* node = graph->GetNode(RandomInt(0, count - 1));
        if (!node || (IsLeashed() && IsOutsideLeash(node->position)))
            continue;
        SetMoveGoal(node->position);
        return;
    }
}

void EnemyAI::EnterRetreat()
{
    // Cleared on entry so that each retreat can report its own arrival.
    m_arrived = 0;
}

void EnemyAI::UpdateRetreat(float dt)
{
    Actor* marker = m_retreatMarker.Get();
    if (!marker)
        return;
    // The marker is an actor and may move, so its position is read on every update.
    SetMoveGoal(marker->position);
    const float dx = marker->position.x - position.x;
    const float dz = marker->position.z - position.z;
    if (Sqrt(dx * dx + dz * dz) > 0.2f) {
        SetRunPace();
        MoveToMoveTarget(dt);
        return;
    }
    // The arrival is reported once for each retreat; m_arrived is set before the cause fires, so
    // later updates at the marker stay quiet.
    if (!m_arrived) {
        m_arrivedMarker.Set(marker);
        m_arrived = 1;
        FireCause(GameCauseId::ArrivedAtObject, this, nullptr);
    }
    // None of the behaviours in the table above is called HoldPosition, so the name is looked up
    // first, and the creature simply idles where there is none.
    if (FindBehaviourByName("HoldPosition"))
        ForceBehaviourByName("HoldPosition");
    else
        GoIdle();
}

void EnemyAI::ExitRetreat() {}

void EnemyAI::EnterGoto()
{
    // An earlier trip's marks would make this one count as arrived at once. The goto also starts
    // out uninterruptible, so ReviewCombat leaves it alone until the flag is set.
    m_arrived = 0;
    m_gotoInterruptible = 0;
    m_gotoReached = 0;
}

void EnemyAI::UpdateGoto(float dt)
{
    Actor* object = m_gotoObject.Get();
    if (!object)
        return;
    // When the object is a player whom the creature already fights, the arrived behaviour is
    // forced without waiting to get there.
    if (m_fightTarget.Get() == object && (object->category & kCategoryPlayer))
        ForceBehaviourByName(m_gotoArrivedState.CStr());
    SetMoveGoal(object->position);
    // The route ends short of the object and the creature is within 5 of its last point: it waits
    // there facing the object. This is no arrival, so no cause fires.
    if (!m_routeComplete && IsOnLastRouteNode() && (m_moveTarget - position).LengthSquared() < 25.0f) {
        TurnToward(object->position, dt);
        GoIdle();
        return;
    }
    const float dx = m_goalPoint.x - position.x;
    const float dz = m_goalPoint.z - position.z;
    // Once m_gotoReached is set, drifting back out of the radius while turning does not start the
    // run again.
    if (Sqrt(dx * dx + dz * dz) > m_gotoArrivalRadius && !m_gotoReached) {
        SetRunPace();
        MoveToMoveTarget(dt);
        return;
    }
    m_gotoReached = 1;
    bool facing = true;
    if (m_faceMarkerOnArrival) {
        // The point 10 ahead of the move target along the object's facing
        // (its local -Z).
        const Vec3 ahead = m_moveTarget + object->GetBackDirection() * 10.0f;
        // TurnToward gives the angle still to go, so arrival waits until the creature faces within
        // a quarter turn of the marker's direction. Without m_faceMarkerOnArrival it does not
        // wait.
        facing = Fabs(TurnToward(ahead, dt)) <= kQuarterTurn;
    }
    if (facing && !m_arrived) {
        m_arrived = 1;
        m_arrivedMarker.Set(object);
        // The arrived behaviour is forced before the cause fires, so a behaviour set by something
        // that answers the cause is the one that remains.
        ForceBehaviourByName(m_gotoArrivedState.CStr());
        FireCause(GameCauseId::ArrivedAtObject, this, nullptr);
        // An answer to the cause may already have given a new object; the marks are then cleared
        // so that the next trip is not taken as finished.
        if (m_gotoObject.Get() != object) {
            m_arrived = 0;
            m_gotoReached = 0;
        }
    }
    GoIdle();
}

void EnemyAI::ExitGoto() {}

void EnemyAI::EnterShoot()
{
    m_shotsFired = 0;
    m_gotoInterruptible = 0;
    // Level 2 doubles the sight and hearing radii, but stays below the level 3 that sets off alarm
    // boxes.
    SetAlertLevel(2);
    m_weaponIndex = 1;
    if (EnemyWeapon* primary = GetPrimaryWeapon())
        primary->SetSecondary(false);
}

void EnemyAI::ExitShoot() {}

void EnemyAI::EnterSleep()
{
    // Sleep blinds the creature through CanSee and stops SelectTarget's gathering of AIs. CanHear
    // does not test it, so noises still reach a sleeper.
    m_asleep = 1;
}

void EnemyAI::UpdateSleep(float)
{
    // Asked for on every update and not just on entry, so the sleeping pose can return after
    // another state has interrupted it.
    RequestState(kStandingSleep);
}

void EnemyAI::ExitSleep()
{
    // Without this the creature would stay blind in whatever behaviour comes next.
    m_asleep = 0;
}

void EnemyAI::ExitHunt() {}

void EnemyAI::EnterPause() {}
void EnemyAI::ExitPause() {}

void EnemyAI::EnterLookAt() {}
// Nothing is done on update; the behaviour consists of its two think steps, which go on choosing a
// target.
void EnemyAI::UpdateLookAt(float) {}
void EnemyAI::ExitLookAt() {}
