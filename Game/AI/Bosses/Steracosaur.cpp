// The tower boss: its stun states and behaviours, the charge at the tower,
// the two head blows, backing off when stuck, its slow turn at a charge,
// the hunt for a close attack, and the stuns at three health thresholds.
#include "Game/AI/Bosses/Steracosaur.h"

#include <cstring>

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Bosses/StunThresholds.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Movement/SweepState.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

// Runs a boss on two layers, behaviours that decide what it is after and mode states that play its
// body's reactions. The think step SelectTarget records whether the player is inside the tower
// region, ReviewCombat turns that flag into the charge or back into patrol, and ChargeTower runs
// at the marker. A collision reported by a named head primitive ends the charge in a stun or
// throws the player. Animation ends then carry the body from falling down to getting up, backing
// up and idling. Damage only sets a pending flag, which Update turns into a state request. Setup
// must resolve the named references before the region test can succeed.
const ClassInfo Steracosaur::s_classInfo = {&EnemyAI::s_classInfo};

namespace {

constexpr uint32_t kWorldCategory = 0x2;
constexpr float kTiny = 1e-6f;
constexpr float kOffTowerPush = 6.0f;
constexpr float kOffTowerLift = 5.0f;
constexpr float kPlayerThrow = 17.0f;
constexpr float kPlayerLift = 12.0f;
constexpr float kStuckArrival = 5.0f;

// The cast is unchecked, so the rows below may be run only for a Steracosaur.
Steracosaur* Boss(Actor* actor)
{
    return static_cast<Steracosaur*>(actor);
}

void EnterStunFallDownRow(Actor* a)
{
    Boss(a)->EnterStunFallDown();
}
void UpdateStunFallDownRow(Actor* a, float dt)
{
    Boss(a)->UpdateStunFallDown(dt);
}
void ExitStunFallDownRow(Actor* a)
{
    Boss(a)->ExitStunFallDown();
}
void EnterStunGetUpRow(Actor* a)
{
    Boss(a)->EnterStunGetUp();
}
void UpdateStunGetUpRow(Actor* a, float dt)
{
    Boss(a)->UpdateStunGetUp(dt);
}
void ExitStunGetUpRow(Actor* a)
{
    Boss(a)->ExitStunGetUp();
}
void EnterBackUpRow(Actor* a)
{
    Boss(a)->EnterBackUp();
}
void UpdateBackUpRow(Actor* a, float dt)
{
    Boss(a)->UpdateBackUp(dt);
}
void ExitBackUpRow(Actor* a)
{
    Boss(a)->ExitBackUp();
}

const ModeTableRow kStates[] = {
    {Steracosaur::kStunFallDown, "StunFallDown", EnterStunFallDownRow, UpdateStunFallDownRow, ExitStunFallDownRow, 700,
     0, nullptr},
    {Steracosaur::kStunGetUp, "StunGetUp", EnterStunGetUpRow, UpdateStunGetUpRow, ExitStunGetUpRow, 700, 0, nullptr},
    {Steracosaur::kBackUp, "BackUp", EnterBackUpRow, UpdateBackUpRow, ExitBackUpRow, 700, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void EnterStunnedHitTowerRow(GameActor* a)
{
    Boss(a)->EnterStunnedHitTower();
}
void UpdateStunnedHitTowerRow(GameActor* a, float dt)
{
    Boss(a)->UpdateStunnedHitTower(dt);
}
void ExitStunnedHitTowerRow(GameActor* a)
{
    Boss(a)->ExitStunnedHitTower();
}
void EnterAttackTowerRow(GameActor* a)
{
    Boss(a)->EnterAttackTower();
}
void ChargeTowerRow(GameActor* a, float dt)
{
    Boss(a)->ChargeTower(dt);
}
void ExitAttackTowerRow(GameActor* a)
{
    Boss(a)->ExitAttackTower();
}

int32_t SelectTargetStep(GameActor* a)
{
    return Boss(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return Boss(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return Boss(a)->ReviewCombat();
}

// SelectTargetStep stands before ReviewCombatStep because the review reads the tower flag that the
// selection refreshes.
const ThinkStepFunction kAttackTowerSteps[] = {SelectTargetStep, ChooseTargetStep, ReviewCombatStep, nullptr};

const BehaviourRow kBehaviours[] = {
    {Steracosaur::kStunnedHitTower, "StunnedHitTower", EnterStunnedHitTowerRow, UpdateStunnedHitTowerRow,
     ExitStunnedHitTowerRow, 0, EnemyAI::kBehaviourBusy, nullptr},
    {Steracosaur::kAttackTower, Steracosaur::kAttackTowerName, EnterAttackTowerRow, ChargeTowerRow,
     ExitAttackTowerRow, 0, EnemyAI::kBehaviourCombat, kAttackTowerSteps},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// An actor without physics counts as standing still, so callers can add the result without a test.
Vec3 BodyVelocity(Actor* actor)
{
    return actor->physics ? actor->physics->velocity : Vec3{0.0f, 0.0f, 0.0f};
}

// The horizontal direction from one point to another, scaled; zero when
// they stand one above the other.
Vec3 HorizontalPush(const Vec3& from, const Vec3& to, float scale)
{
    // Height is dropped before measuring, so the push keeps its full strength on the ground plane
    // however high the target stands. From (0, 0, 0) to (3, 5, 4) with scale 6 the length is 5 and
    // the result (3.6, 0, 4.8).
    Vec3 d{to.x - from.x, 0.0f, to.z - from.z};
    const float length = d.Length();
    return length < kTiny ? Vec3{0.0f, 0.0f, 0.0f} : d * (scale / length);
}

} // namespace

Steracosaur::Steracosaur() : Steracosaur("steracosaur", "Steracosaur", "") {}

Steracosaur::Steracosaur(const char* name, const char* typeKey, const char* meshFile)
    : EnemyAI(name, typeKey, meshFile)
{
    m_playerInTowerRegion = 0;
    m_towerRegion.Clear();
    m_towerMarker.Clear();
    for (ActorRef& marker : m_stuckMarkers)
        marker.Clear();
}

Steracosaur::~Steracosaur() = default;

const ClassInfo* Steracosaur::GetClassInfo() const
{
    return &s_classInfo;
}

void Steracosaur::Update(float dt)
{
    EnemyAI::Update(dt);
    // The base update may have marked the actor for deletion, and then no new state may be
    // requested.
    if (deletePending)
        return;
    // The cooldowns may end a little below zero. The head blows test only for a value above zero,
    // so any other value means ready.
    if (m_playerHitCooldown > 0.0f)
        m_playerHitCooldown -= dt;
    if (m_worldHitCooldown > 0.0f)
        m_worldHitCooldown -= dt;
    // The flag stays set until EnterStunFallDown clears it, so the request is repeated every
    // update until the state is really entered.
    if (m_stunPending)
        RequestState(kStunFallDown);
}

void Steracosaur::OnAnimationEnd()
{
    // The three boss states end through GameActor's handler and pick their own successor,
    // bypassing EnemyAI's handler, which serves the other states.
    switch (GetStateId()) {
    case kStunFallDown:
        GameActor::OnAnimationEnd();
        SetMode0(kStunGetUp);
        return;
    case kStunGetUp:
        GameActor::OnAnimationEnd();
        SetMode0(kBackUp);
        // Forcing patrol here also ends the tower stun behaviour, normally before its time limit
        // has to.
        ForceBehaviour(kPatrol);
        return;
    case kBackUp:
        GameActor::OnAnimationEnd();
        SetMode0(kIdle);
        return;
    default:
        EnemyAI::OnAnimationEnd();
    }
}

int32_t Steracosaur::OnCollision(Actor* other, ContactRecord* contact, SweepState* state)
{
    EnemyAI::OnCollision(other, contact, state);
    // A collision may come without a contact record, and then no head part can be identified and
    // no blow follows.
    const CollisionPrimitive* own = contact ? contact->GetOwnPrimitive() : nullptr;
    if (own && other) {
        const char* part = own->m_part.name.CStr();
        // The primitive's name must match exactly, and the world blow also needs the other actor's
        // world category bit. Contacts of other body parts get only the base handling.
        if (std::strcmp(part, "HeadToWorld") == 0 && (other->category & kWorldCategory))
            HeadToWorld();
        else if (std::strcmp(part, "HeadToPlayer") == 0)
            if (Player* player = ToPlayer(other))
                HeadToPlayer(player);
    }
    if (state)
        state->keepGoing = 1;
    return 1;
}

void Steracosaur::HeadToWorld()
{
    // Contact can be reported again while the head still touches, so the cooldown limits the blow
    // to one per interval.
    if (m_worldHitCooldown > 0.0f)
        return;
    // The cooldown starts before the charge is checked, so a bump against the world outside a
    // charge also uses up the interval.
    m_worldHitCooldown = m_worldHitInterval;
    if (m_behaviour.currentId != kAttackTower || !m_playerInTowerRegion)
        return;
    // The stun comes before the player lookup, so the boss falls even when no player can be found
    // to push.
    ForceBehaviour(kStunnedHitTower);
    Player* player = FindArenaPlayer();
    if (!player)
        return;
    // Without a tower marker the push measures from the creature.
    Actor* marker = m_towerMarker.Get();
    const Vec3 from = marker ? marker->position : position;
    // The push adds 6 away from the marker, 5 upwards and the player's present velocity. With the
    // marker at (0, 0, 0) and a resting player at (0, 0, 2) it is (0, 5, 6). A player exactly
    // above the marker gets only the lift and the old velocity.
    const Vec3 push = HorizontalPush(from, player->position, kOffTowerPush) + Vec3{0.0f, kOffTowerLift, 0.0f} +
                      BodyVelocity(player);
    player->SetVelocity(push);
    player->Shove();
}

void Steracosaur::HeadToPlayer(Player* player)
{
    if (m_playerHitCooldown > 0.0f)
        return;
    m_playerHitCooldown = m_playerHitInterval;
    // Built like the tower push but measured from the boss itself, with 17 outwards and 12
    // upwards. It is computed before the body is written because it includes the body's old
    // velocity.
    const Vec3 throwVelocity =
        HorizontalPush(position, player->position, kPlayerThrow) + Vec3{0.0f, kPlayerLift, 0.0f} + BodyVelocity(player);
    // Only the throw needs a body; the shove, the damage and the boss's backing up happen without
    // one too.
    if (PhysicsBody* body = player->GetPhysicsBody())
        body->velocity = throwVelocity;
    player->Shove();
    player->TakeDamage(DamageInfo(kPlayerBlowDamage, kPlayerBlowDamageType), true);
    SetMode0(kBackUp);
}

void Steracosaur::Initialise()
{
    EnemyAI::Initialise();
    m_playerHitInterval = kHitInterval;
    m_worldHitInterval = kHitInterval;
    // A negative cooldown lets the first blow of each kind land at once.
    m_playerHitCooldown = -1.0f;
    m_worldHitCooldown = -1.0f;
    m_stunPending = 0;
    m_stunnedAt75 = 0;
    m_stunnedAt50 = 0;
    m_stunnedAt25 = 0;
}

void Steracosaur::Setup()
{
    EnemyAI::Setup();
    if (!level)
        return;
    // Each of these references may stay empty. Without the region the player never counts as on
    // the tower, without the marker the charge goes for the target, and with a stuck marker
    // missing AvoidToNavNode only backs up.
    m_towerRegion.Set(level->directory.FindByName(m_regionName));
    m_towerMarker.Set(level->directory.FindByName("TowerMarker"));
    const char* stuck[4] = {"StuckMarker1", "StuckMarker2", "StuckMarker3", "StuckMarker4"};
    for (int32_t i = 0; i < 4; ++i)
        m_stuckMarkers[i].Set(level->directory.FindByName(stuck[i]));
}

void Steracosaur::TakeDamage(const DamageInfo& damage, bool notify)
{
    EnemyAI::TakeDamage(damage, notify);
    // Health is read after the base call so that the damage just applied counts. A fall from 100
    // to 45 of 100 marks both the 75% and the 50% threshold but leaves a single pending stun.
    // Without a health component both values are 0, and 0 < 0 marks nothing.
    const float h = health ? health->health : 0.0f;
    const float m = health ? health->maxHealth : 0.0f;
    if (StunThresholds::Mark(h, m, m_stunnedAt75, m_stunnedAt50, m_stunnedAt25))
        m_stunPending = 1;
}

const ModeTableRow* Steracosaur::GetModeTable()
{
    return kStates;
}

const ModeTableChain* Steracosaur::GetModeTableChain()
{
    // Built on the first call and shared by all instances; the boss's own rows come ahead of the
    // base chain.
    static const ModeTableChain chain = {kStates, EnemyAI::GetModeTableChain()};
    return &chain;
}

int32_t Steracosaur::GetBehaviourCount()
{
    // This equals the highest behaviour id, kAttackTower (15), not the number of rows in this
    // file's table.
    return kBossBehaviourCount;
}

const BehaviourRow* Steracosaur::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* Steracosaur::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, EnemyAI::GetBehaviourChain()};
    return &chain;
}

void Steracosaur::TurnYawBy(float delta, float dt)
{
    const int32_t state = GetStateId();
    if (state == kStunFallDown || state == kStunGetUp)
        return;
    float rate = m_yawTurnRate;
    Actor* target = GetTarget();
    // Within 15 units of its target a moving boss turns at a tenth of its rate, 0.2 instead of 2,
    // so a target that steps aside is hard to follow. Only the local copy is scaled, leaving
    // m_yawTurnRate intact.
    if (IsMovingState() && target && DistanceTo(target) < kChargeTurnRange)
        rate *= 0.1f;
    TurnYawAtRate(delta, dt, rate);
}

void Steracosaur::AvoidToNavNode()
{
    RequestState(kBackUp);
    // All four markers must exist before one is drawn, so the random index can't pick an empty
    // one. The backing up has already been requested by then.
    for (const ActorRef& marker : m_stuckMarkers)
        if (!marker.Get())
            return;
    // Target, reached flag and arrival radius are set before the behaviour is forced, so the goto
    // starts with this trip's values and not those of an earlier one.
    SetGotoTarget(m_stuckMarkers[RandomInt(0, 3)].Get());
    m_gotoReached = 0;
    m_gotoArrivalRadius = kStuckArrival;
    ForceBehaviour(kGoto);
    SetGotoArrivedState("Patrol");
}

void Steracosaur::AttackClose(float)
{
    ForceBehaviour(kHunt);
}

void Steracosaur::UpdateHunt(float dt)
{
    EnemyAI::UpdateHunt(dt);
    SetRunPace();
    ChaseMoveTarget(dt);
    // A reset time of zero or less turns the attack reset off.
    if (m_attackResetTime > 0.0f && m_attackResetTimer >= m_attackResetTime)
        OnAttackReset();
    Actor* target = GetTarget();
    // Losing sight of the target ends the hunt, and the walk pace must come last to undo the run
    // pace set above.
    if (target && !CanSee(target)) {
        ForceBehaviour(kInvestigate);
        SetWalkPace();
    }
}

Player* Steracosaur::FindArenaPlayer() const
{
    // The count is checked first so that camera 0 is asked for only when there is one.
    if (!level || level->GetCameraCount() == 0)
        return nullptr;
    PlayerViewCamera* view = AsPlayerViewCamera(level->GetCamera(0));
    return view ? view->GetPlayer() : nullptr;
}

int32_t Steracosaur::SelectTarget()
{
    const int32_t answer = EnemyAI::SelectTarget();
    Actor* region = m_towerRegion.Get();
    Player* player = FindArenaPlayer();
    // Recomputed on every call, so a missing region or player clears the flag instead of leaving
    // an old value that would keep the charge going.
    m_playerInTowerRegion = region && player && region->IsPointInsideDeep(player->position) ? 1 : 0;
    return answer;
}

int32_t Steracosaur::ChooseTarget()
{
    return EnemyAI::ChooseTarget();
}

int32_t Steracosaur::ReviewCombat()
{
    // Without this early return a player still inside the region would restart the charge in the
    // middle of the stun.
    if (m_behaviour.currentId == kStunnedHitTower)
        return 1;
    if (m_playerInTowerRegion) {
        // Forced only on a change, so a charge already under way isn't started anew at each
        // review.
        if (m_behaviour.currentId != kAttackTower)
            ForceBehaviour(kAttackTower);
        return 1;
    }
    // The player has left the tower, so the charge is dropped before the base review judges the
    // situation.
    if (m_behaviour.currentId == kAttackTower)
        ForceBehaviour(kPatrol);
    EnemyAI::ReviewCombat();
    return 1;
}

int32_t Steracosaur::GetLastStateId()
{
    return kBossLastStateId;
}

void Steracosaur::EnterStunnedHitTower()
{
    RequestState(kStunFallDown);
}

void Steracosaur::UpdateStunnedHitTower(float)
{
    // An upper limit of 8 seconds; the end of the get-up animation usually forces patrol sooner.
    if (m_behaviour.time > kStunnedTime)
        ForceBehaviour(kPatrol);
}

void Steracosaur::ExitStunnedHitTower() {}

void Steracosaur::EnterStunFallDown()
{
    // Cleared on any entry, so a fall caused by the tower also uses up a threshold stun that was
    // still waiting.
    m_stunPending = 0;
}

void Steracosaur::UpdateStunFallDown(float)
{
    // Repeated each update so that movement can't resume while the boss is falling.
    Halt();
}

void Steracosaur::ExitStunFallDown() {}
void Steracosaur::EnterStunGetUp() {}
void Steracosaur::UpdateStunGetUp(float) {}
void Steracosaur::ExitStunGetUp() {}
void Steracosaur::EnterBackUp() {}
void Steracosaur::UpdateBackUp(float) {}
void Steracosaur::ExitBackUp() {}
void Steracosaur::EnterAttackTower() {}

void Steracosaur::ChargeTower(float dt)
{
    // The marker is the goal even when the target is elsewhere; the target only stands in when
    // there is no marker.
    Actor* marker = m_towerMarker.Get();
    Actor* goal = marker ? marker : GetTarget();
    if (!goal)
        return;
    SetMoveGoal(goal->position);
    SetRunPace();
    MoveToMoveTarget(dt);
}

void Steracosaur::ExitAttackTower() {}
