// How a soldier fights: attack or cover, the cover search among the level's
// markers, TakeCover and FollowUsingCover with the squat and corner
// pop-outs, evades, call-outs, the critical reaction with its three soldier
// weights, and the squad behaviours (hold, follow, cower, assault,
// surrender, flee, mounted) and teleporting.
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Seconds of waiting before a pop-out. EnterCoverSquat and EnterCornerCover each roll a fresh
// value in this range, so soldiers in cover together do not rise in step.
constexpr float kCoverWaitMin = 0.25f;
constexpr float kCoverWaitMax = 3.0f;
constexpr float kEvadeAttackPeriod = 3.0f;
constexpr float kCallOutLoudness = 100.0f;
// Both times count from the start of the current behaviour, which leaves one second of fading
// before the soldier is gone.
constexpr float kFadeStart = 20.0f;
constexpr float kGoneAfter = 21.0f;

bool IsOption4On()
{
    return HumanAI::IsGoreOn();
}

float HorizontalDistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float TimeInState(Actor* actor)
{
    // Without a mode state the time reads 0, so a cover wait compares as not yet over and no
    // pop-out starts.
    return actor->modeState ? actor->modeState->timeInMode : 0.0f;
}

} // namespace

// ---- Rolls ----

bool HumanAI::RollInTen(int32_t n)
{
    // The range includes both ends, so n is the chance in tenths: 0 fails each time, 3 passes
    // three times in ten, 10 passes each time.
    return RandomInt(1, 10) <= n;
}

int32_t HumanAI::EvadeChanceOnEvent(int32_t level)
{
    static const int32_t kChances[4] = {0, 3, 6, 10};
    // A level outside 0 to 3 gives no chance instead of reading past the table. Level 2 gives 6, a
    // 60% roll in RollInTen.
    return level >= 0 && level <= 3 ? kChances[level] : 0;
}

int32_t HumanAI::EvadeChanceInAttack(int32_t level)
{
    static const int32_t kChances[4] = {0, 2, 4, 10};
    // Lower than the event chances at levels 1 and 2, since this roll comes round again every
    // kEvadeAttackPeriod seconds of an attack: level 2 gives 40% each time.
    return level >= 0 && level <= 3 ? kChances[level] : 0;
}

// ---- Attack or cover ----

void HumanAI::EngageTarget()
{
    m_attackCooldown = 2.0f;
    // This only records the wish. UpdateAttack acts on it later, once the soldier is attacking and
    // no early flinch is playing.
    if (m_evadeAcquire > 0 && RollInTen(EvadeChanceOnEvent(m_evadeAcquire)))
        m_evadeWanted = 1;
    AlertNearbyAllies();
    // Despite its name this is the first choice between attack and cover, made with the two
    // initial chances. It forces a behaviour, so the cause below fires with the new behaviour
    // already asked for.
    OnLostContact();
    FireCause(GameCauseId::TargetAcquired, this, nullptr);
}

namespace {

// The shared choice of the first contact and of each attack reset.
void ChooseAttackOrCover(HumanAI* human, int32_t attack, int32_t cover)
{
    // After the critical reaction there are no more rolls: a kamikaze is sent hunting again, and
    // the others keep the behaviour the reaction gave them.
    if (human->m_criticalHandled) {
        if (human->m_kamikaze)
            human->ForceBehaviour(EnemyAI::kHunt);
        return;
    }
    // Restart the period before choosing. With the timer still past its limit, UpdateTakeCover
    // would call for another choice on its next update.
    if (human->m_attackResetTime > 0.0f)
        human->m_attackResetTimer = 0.0f;
    // The two chances are weights, not percentages: attack 1 and cover 3 roll 1 to 4, and only a 1
    // attacks. A cover weight of 0 hunts without a roll, and the test of the sum keeps RandomInt
    // from getting an empty range.
    if (cover == 0 || attack + cover <= 0 || RandomInt(1, attack + cover) <= attack) {
        human->RepickRangeBand();
        human->ForceBehaviour(EnemyAI::kHunt);
        return;
    }
    human->ForceBehaviour(HumanAI::kTakeCover);
}

} // namespace

void HumanAI::OnLostContact()
{
    ChooseAttackOrCover(this, m_logicInitialAttackChance, m_logicInitialCoverChance);
}

void HumanAI::OnAttackReset()
{
    ChooseAttackOrCover(this, m_logicAttackChance, m_logicCoverChance);
}

void HumanAI::OnCritical()
{
    if (m_criticalHandled)
        return;
    // Set before anything is chosen, so the reaction happens once even when the weights add up to
    // nothing. From then on ChooseAttackOrCover stops rolling too.
    m_criticalHandled = 1;
    // The order matters: an index into this array is the case number in the switch below. A new
    // weight needs its case in the same place.
    const int32_t weights[7] = {m_critNoChange, m_critFlee,  m_critRetreat, m_critKamikaze,
                                m_critSurrender, m_critCover, m_critProne};
    int32_t total = 0;
    for (int32_t w : weights)
        total += w;
    if (total <= 0)
        return;
    // Weighted pick by running sum. With weights 2, 0, 0, 0, 1, 1, 0 the total is 4: a roll of 1
    // or 2 stops at index 0 (no change), 3 at index 4 (surrender) and 4 at index 5 (cover).
    // Entries of weight 0 are passed over.
    const int32_t r = RandomInt(1, total);
    int32_t sum = 0;
    int32_t chosen = 0;
    for (; chosen < 7; ++chosen) {
        sum += weights[chosen];
        if (weights[chosen] > 0 && sum >= r)
            break;
    }
    switch (chosen) {
    case 1:
        ForceBehaviour(kFlee);
        break;
    case 2:
        ForceBehaviour(kRetreat);
        break;
    case 3:
        m_kamikaze = 1;
        // A negative period turns the attack resets off, since the code that uses it asks for a
        // value above 0.
        m_attackResetTime = -1.0f;
        RepickRangeBand();
        ForceBehaviour(kHunt);
        break;
    case 4:
        ForceBehaviour(kSurrender);
        break;
    case 5:
        m_logicCoverChance = 1;
        m_logicAttackChance = 0;
        ForceBehaviour(kTakeCover);
        break;
    case 6:
        // No behaviour is forced here; the soldier goes on with what it was doing and only the
        // ducking flag changes.
        m_ducking = 1;
        break;
    default:
        break;
    }
}

void HumanAI::ExtraReaction()
{
    // A soldier already surrendering or fleeing has m_busy set and flees here whatever m_sgr says.
    // Marking the critical as handled in both branches keeps OnCritical from rolling another
    // reaction on top.
    if (m_busy || m_sgr == 1) {
        ForceBehaviour(kFlee);
        m_criticalHandled = 1;
        return;
    }
    if (m_sgr == 2) {
        m_kamikaze = 1;
        m_closeRangeDist = 5.0f;
        RepickRangeBand();
        ForceBehaviour(kHunt);
        m_criticalHandled = 1;
    }
}

int32_t HumanAI::ReviewCombat()
{
    const int32_t behaviour = m_behaviour.currentId;
    // A busy behaviour is left to finish. The exception is a goto or shoot order marked
    // interruptible, which goes through the review like any other.
    if (BehaviourHasFlag(kBehaviourBusy) && !((behaviour == kGoto || behaviour == kShoot) && m_gotoInterruptible))
        return 1;
    const bool inCombat = InCombatBehaviour();
    Actor* target = m_fightTarget.Get();
    if (inCombat) {
        if (!target) {
            SetAlertLevel(0);
            // With the target gone, a soldier that has someone to follow stays in its behaviour;
            // one without goes back to patrol.
            if (!m_followTarget.Get()) {
                ForceBehaviour(kPatrol);
                return 1;
            }
        } else if (m_coverWanted && m_coverSearchState == kCoverHeld) {
            ForceBehaviour(kTakeCover);
            m_coverWanted = 0;
        }
    }
    if (inCombat || !target) {
        // The behaviour is read afresh, because the branch above may have changed it. An
        // investigation is dropped after 20 s.
        const bool stale = m_behaviour.currentId == kInvestigate && m_behaviour.time > 20.0f;
        // A leashed fighter gives up when it has no target, or when m_regionTargets is set and the
        // target stands outside the leash.
        const bool leashed =
            IsLeashed() && InCombatBehaviour() && (!target || (m_regionTargets && IsOutsideLeash(target)));
        if (stale || leashed) {
            ForceBehaviour(kPatrol);
            SetAlertLevel(0);
        }
        return 1;
    }
    // Reached with a target but not yet in combat: this is the first contact. Surrendering and
    // fleeing soldiers are busy and do not engage.
    if (!m_busy)
        EngageTarget();
    return 1;
}

int32_t HumanAI::TryWeaponAttack()
{
    const int32_t behaviour = m_behaviour.currentId;
    // At rest in cover the ordinary attack is skipped, as the pop-outs carry their own shot count.
    // While still running to the marker the soldier may attack as usual.
    if (behaviour == kTakeCover && !IsMovingState())
        return 1;
    if (behaviour == kFollowUsingCover) {
        const int32_t state = GetStateId();
        // FollowUsingCover also has open moments beside the leader, so the alert and crouch idles
        // may attack there as well as the moving states.
        if (!IsMovingState() && state != kAlertIdle && state != kCrouchIdle)
            return 1;
    }
    return EnemyAI::TryWeaponAttack();
}

// ---- Attack and evades ----

void HumanAI::EnterAttack()
{
    // Each attack begins with a full period before its first evade roll.
    m_evadeTimer = 0.0f;
    EnemyAI::EnterAttack();
}

void HumanAI::UpdateAttack(float dt)
{
    if (m_evadeAttack > 0) {
        m_evadeTimer += dt;
        if (m_evadeTimer >= kEvadeAttackPeriod) {
            m_evadeTimer = 0.0f;
            if (RollInTen(EvadeChanceInAttack(m_evadeAttack)))
                m_evadeWanted = 1;
        }
    }
    // Frames 1 to 24 of a flinch hold the evade back. The wish stays set meanwhile, so it is tried
    // again on later updates, from frame 25 or once the flinch is over (49).
    if (m_evadeWanted && (m_flinchFrame <= 0 || m_flinchFrame > 24))
        TryEvade();
    EnemyAI::UpdateAttack(dt);
}

void HumanAI::TryEvade()
{
    const int32_t state = GetStateId();
    // No evade while climbing or swimming. Returning leaves m_evadeWanted set, so the evade is
    // only put off.
    if (state == kClimb || state == kClimbEnd || state == kHangClimb)
        return;
    if (IsInWater() && m_canSwim)
        return;
    int32_t evade = 0;
    if (IsProneState()) {
        if (!m_crEvade)
            return;
        evade = RandomInt(0, 1) ? kEvadeProneRight : kEvadeProneLeft;
    } else {
        const bool right = RandomInt(0, 1) != 0;
        // With both kinds allowed, hop and dive share the chance evenly. With hops alone, half the
        // tries end without an evade, and the next update of the attack tries again because the
        // wish is still set.
        if (m_chEvade && RandomInt(0, 1) == 1)
            evade = right ? kEvadeHopRight : kEvadeHopLeft;
        else if (m_crEvade)
            evade = right ? kEvadeDiveRight : kEvadeDiveLeft;
        else
            return;
    }
    RequestState(evade);
}

void HumanAI::EnterEvade()
{
    // Cleared on entering the evade, not when it is requested, so the wish lasts until an evade
    // really starts.
    m_evadeWanted = 0;
}

// ---- Call-outs ----

void HumanAI::CallOutToOthers()
{
    NoiseRecord noise;
    // One record on the stack serves all listeners, so its pointer is good only during the
    // OnMessage calls below.
    noise.loudness = int32_t(kCallOutLoudness);
    noise.point = position;
    for (EnemyAI* ai = FindInLevel(level); ai; ai = ai->GetNext()) {
        // The caller must not hear its own shout. The level is tested for each AI as well as at
        // the start of the walk.
        if (ai == this || ai->level != level || !ai->alive)
            continue;
        ai->OnMessage(this, kMessageNoise, &noise, 0);
    }
}

void HumanAI::EnterCallOut()
{
    CallOutToOthers();
}

void HumanAI::EnterUse() {}

// ---- Cover search ----

bool HumanAI::IsOnFollowSide(AIMarker* marker)
{
    Actor* follow = m_followTarget.Get();
    // Without anyone to follow there is no side to keep, so any marker passes. A follow target
    // that is not a game actor has no facing to test and fails instead.
    if (!follow)
        return true;
    GameActor* leader = AsGameActor(follow);
    if (!leader)
        return false;
    // MaxAssaultDist is measured from the leader, not from the soldier, so the squad stays around
    // him.
    if ((marker->position - follow->position).LengthSquared() > m_maxAssaultDist * m_maxAssaultDist)
        return false;
    const bool front = leader->IsPointAlongMarkerFacing(marker->position);
    // m_assaultFront picks the half: set, the marker must lie ahead of the leader; clear, it must
    // not.
    return m_assaultFront ? front : !front;
}

bool HumanAI::AllowsCoverKind(AIMarker* marker) const
{
    // The cover type is asked before the step-out direction, so an always-good marker obeys
    // m_cucCover even when its direction is 3, the one UpdateCoverSquat answers by popping
    // straight up.
    if (marker->coverType == AIMarker::kAlwaysGoodCover)
        return m_cucCover != 0;
    if (marker->stepOutDir == 3)
        return m_cuuCover != 0;
    return m_cuoCover != 0;
}

int32_t HumanAI::CoverSearch()
{
    // m_coverActive stands for being in a cover behaviour, m_coverWanted for hunting while hoping
    // to get back to one. Either keeps the search running.
    if (!m_coverActive && !m_coverWanted)
        return 1;
    Actor* target = m_fightTarget.Get();
    if (!target) {
        ReleaseCoverMarker();
        return 1;
    }
    if (m_coverSearchState == kCoverHeld) {
        AIMarker* held = GetCoverMarker();
        if (held) {
            // A held marker is kept while its cover is good or marginal and, for a follower, while
            // it lies on the right side of the leader. Keeping it avoids changing place at each
            // search.
            const int32_t status = held->CoverStatus(target);
            Actor* follow = m_followTarget.Get();
            bool keep = status == AIMarker::kGoodCover || status == AIMarker::kMarginalCover;
            if (keep && follow)
                keep = AsGameActor(follow) && IsOnFollowSide(held);
            if (keep)
                return 1;
        }
        ReleaseCoverMarker();
        // A passing value: the search goes on below in the same call and ends in kCoverHeld or
        // kNoCoverFound.
        m_coverSearchState = kCoverGivenUp;
    }
    const float radiusSquared = m_coverRadius * m_coverRadius;
    Actor* follow = m_followTarget.Get();
    AIMarker* best = nullptr;
    float bestDistance = 0.0f;
    // Newest first, as the list runs (the first met wins a tie), over the
    // array.
    const std::vector<AIMarker*>& markers = AIMarker::GetAll();
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        AIMarker* marker = *it;
        // The distance first: most markers of a level are out of reach.
        const float distance = (marker->position - position).LengthSquared();
        if (distance > radiusSquared || marker->markerType != AIMarker::kCover)
            continue;
        // No nearer than the best so far (the first met wins a tie).
        if (best && distance >= bestDistance)
            continue;
        if (marker->level != level || !marker->alive)
            continue;
        Actor* occupant = marker->GetOccupant();
        // A marker the soldier occupies itself stays a candidate; one taken by another does not.
        if (occupant && occupant != this)
            continue;
        if (IsLeashed() && IsOutsideLeash(marker->position))
            continue;
        if (follow) {
            if ((marker->position - follow->position).LengthSquared() > m_maxAssaultDist * m_maxAssaultDist)
                continue;
            if (AsGameActor(follow) && !IsOnFollowSide(marker))
                continue;
        }
        if (!AllowsCoverKind(marker))
            continue;
        // Marginal cover is accepted as a place to hide, though UpdateCoverSquat pops out only
        // while the cover is good.
        if (marker->CoverStatus(target) == AIMarker::kUnusableCover)
            continue;
        if (!best || distance < bestDistance) {
            best = marker;
            bestDistance = distance;
        }
    }
    if (best) {
        SetCoverMarker(best);
        m_coverSearchState = kCoverHeld;
    } else {
        // This state tells UpdateTakeCover to stop waiting for a marker and hunt instead.
        m_coverSearchState = kNoCoverFound;
    }
    return 1;
}

// ---- TakeCover and FollowUsingCover ----

void HumanAI::EnterTakeCover()
{
    // Lets CoverSearch run for as long as the behaviour lasts. After the exit only m_coverWanted
    // can keep it going.
    m_coverActive = 1;
}

void HumanAI::ExitTakeCover()
{
    m_coverActive = 0;
}

void HumanAI::EnterFollowUsingCover()
{
    m_coverActive = 1;
}

void HumanAI::ExitFollowUsingCover()
{
    m_coverActive = 0;
}

namespace {

// The steps TakeCover and FollowUsingCover share; false ends the update.
bool BreachOrPopout(HumanAI* human)
{
    // Only the breach is tested here; no pop-out is started. A target closer than the breach
    // radius, measured between the two outlines, turns the soldier to a close-range hunt with the
    // wish to return to cover. On false the behaviour has changed and the caller must stop at
    // once.
    Actor* target = human->GetTarget();
    if (human->m_attackOnBreach && target && AsGameActor(target) &&
        human->DistanceSquaredMinusRadii(target) < human->m_breachRadius * human->m_breachRadius) {
        human->m_coverWanted = 1;
        human->m_rangeBand = EnemyAI::kCloseBand;
        human->ForceBehaviour(EnemyAI::kHunt);
        return false;
    }
    return true;
}

} // namespace

void HumanAI::UpdateTakeCover(float dt)
{
    if (m_attackResetTime > 0.0f && m_attackResetTimer >= m_attackResetTime) {
        // The new choice may be to hunt, and the rest of this update would then steer for a
        // behaviour already left. If cover is chosen again, the update goes on.
        OnAttackReset();
        if (m_behaviour.currentId != kTakeCover)
            return;
    }
    if (!BreachOrPopout(this))
        return;
    const int32_t state = GetStateId();
    // A corner pop-out plays undisturbed; the placing below would pull the soldier back to the
    // cover point.
    if (state == kPopoutLeft || state == kPopoutRight)
        return;
    AIMarker* marker = GetCoverMarker();
    if (!marker) {
        // Give up only after a search that found nothing; before that, wait for one. The wish set
        // here keeps CoverSearch alive during the hunt, since leaving TakeCover clears
        // m_coverActive.
        if (m_coverSearchState == kNoCoverFound) {
            m_coverWanted = 1;
            RepickRangeBand();
            ForceBehaviour(kHunt);
        }
        return;
    }
    const Vec3 point = marker->GetCoverPoint(this);
    SetMoveGoal(point);
    Vec3 top;
    GetTopCenter(top);
    // Within 1.5 units the soldier stops running and slides, closing a tenth of the horizontal gap
    // per update: 1.0 becomes 0.9, then 0.81. The height is left alone.
    if ((point - top).LengthSquared() <= 1.5f * 1.5f) {
        Vec3 placed = position;
        placed.x += (point.x - top.x) * 0.1f;
        placed.z += (point.z - top.z) * 0.1f;
        SetPosition(placed);
        // Arriving on the run, it takes the squat at squat cover and the alert idle at other
        // kinds. A turning soldier is switched with SetMode0 instead of a request.
        if (IsMovingState())
            RequestState(marker->coverType != AIMarker::kSquatCover ? int32_t(kAlertIdle) : int32_t(kCoverSquat));
        else if (IsRotatingState())
            SetMode0(kCoverSquat);
        else
            RequestState(kCoverSquat);
        return;
    }
    ChooseStance();
    SetRunPace();
    ChaseMoveTarget(dt);
}

void HumanAI::UpdateFollowUsingCover(float dt)
{
    if (!BreachOrPopout(this))
        return;
    Actor* target = m_fightTarget.Get();
    if (!target) {
        // Without a target the old search result means nothing, so the next one starts fresh and a
        // squatting soldier gets up. There is no return: the follower goes on to keep up with its
        // leader.
        m_coverSearchState = kNotSearched;
        if (GetStateId() == kCoverSquat)
            GoIdle();
    }
    const int32_t state = GetStateId();
    if (state == kPopoutLeft || state == kPopoutRight)
        return;
    AIMarker* marker = GetCoverMarker();
    if (marker) {
        const Vec3 point = marker->GetCoverPoint(this);
        SetMoveGoal(point);
        Vec3 top;
        GetTopCenter(top);
        if ((point - top).LengthSquared() <= 1.5f * 1.5f) {
            // Unlike TakeCover, this closes the whole horizontal gap in one step.
            SetPosition(Vec3{position.x + point.x - top.x, position.y, position.z + point.z - top.z});
            if (IsMovingState())
                RequestState(marker->coverType != AIMarker::kSquatCover ? int32_t(kAlertIdle) : int32_t(kCoverSquat));
            else if (IsRotatingState())
                SetMode0(kCoverSquat);
            else
                RequestState(kCoverSquat);
            return;
        }
        ChooseStance();
        SetRunPace();
        ChaseMoveTarget(dt);
        return;
    }
    // The state says held but the weak reference reads null: the marker is gone. Wait for
    // CoverSearch, which notices this and searches again.
    if (m_coverSearchState == kCoverHeld)
        return;
    Actor* follow = m_followTarget.Get();
    if (!follow) {
        RepickRangeBand();
        ForceBehaviour(kHunt);
        return;
    }
    // Distance over the ground only, so a leader on a higher floor does not count as far away.
    if (HorizontalDistanceSquared(follow->position, position) > m_followDist * m_followDist) {
        RunToward(follow->position, dt);
        return;
    }
    Halt();
    TurnToward(target ? target->position : follow->position, dt);
}

// ---- The squat pop-out ----

void HumanAI::EnterCoverSquat()
{
    m_popoutPhase = kNoPopout;
    SelectWeapon(1);
    m_coverWait = RandomFloat(kCoverWaitMin, kCoverWaitMax);
}

void HumanAI::UpdateCoverSquat(float dt)
{
    Halt();
    Actor* target = m_fightTarget.Get();
    if (target)
        TurnTowardPoint(target->position, dt);
    AIMarker* marker = GetCoverMarker();
    // The marker may go while the soldier squats behind it; it then stays down.
    if (!marker || TimeInState(this) <= m_coverWait)
        return;
    if (marker->CoverStatus(target) != AIMarker::kGoodCover)
        return;
    // Set before the mode changes, so it already holds when the pop-out state is entered.
    m_popoutPhase = kPoppingOut;
    int32_t state;
    switch (marker->stepOutDir) {
    case 0:
        state = kSquatPopoutLeft;
        break;
    case 1:
        state = kSquatPopoutRight;
        break;
    case 2:
        // Cover open on both sides steps out by where the target stands: right for the marker's
        // negative side, otherwise left, also when there is no target.
        state = target && marker->IsOnNegativeSide(target->position) ? kSquatPopoutRight : kSquatPopoutLeft;
        break;
    default:
        state = kSquatPopup;
        break;
    }
    SetMode0(state);
}

void HumanAI::EnterPopout()
{
    const int32_t state = GetStateId();
    // Only the three ways out of a squat roll a shot count here; corner pop-outs leave the
    // counters as they are.
    if (state != kSquatPopoutLeft && state != kSquatPopoutRight && state != kSquatPopup)
        return;
    int32_t weaponShots = 1;
    if (EnemyWeapon* weapon = GetSelectedWeapon())
        weaponShots = RandomInt(weapon->GetKeys().minFires, weapon->GetKeys().maxFires);
    const int32_t ownShots = RandomInt(m_minCoverShots, m_maxCoverShots);
    // The larger roll wins. A weapon roll of 3 against an own roll of 1 gives 3 shots; without a
    // weapon its side counts as 1.
    m_popoutShots = int8_t(weaponShots > ownShots ? weaponShots : ownShots);
    m_shotsFiredInPopout = 0;
}

void HumanAI::UpdatePopout(float dt)
{
    // Every pop-out, at a corner or from a squat, shoots the first weapon
    // with its shot roll.
    SelectWeapon(1);
    if (EnemyWeapon* weapon = GetSelectedWeapon())
        weapon->SetSecondary(false);
    const int32_t state = GetStateId();
    // A corner pop-out is neither halted nor turned here; from a squat the soldier stands still
    // and keeps facing its target.
    if (state == kPopoutLeft || state == kPopoutRight)
        return;
    Halt();
    if (Actor* target = m_fightTarget.Get())
        TurnTowardPoint(target->position, dt);
}

// ---- Corner cover ----

void HumanAI::EnterCornerCover()
{
    m_popoutPhase = kNoPopout;
    m_coverWait = RandomFloat(kCoverWaitMin, kCoverWaitMax);
}

void HumanAI::UpdateCornerCover(float)
{
    Halt();
    if (TimeInState(this) <= m_coverWait)
        return;
    AIMarker* marker = GetCoverMarker();
    if (!marker)
        return;
    Vec3 top;
    GetTopCenter(top);
    // The soldier must be within one unit of the marker itself, not of its cover point, height
    // included, before it steps out.
    if ((marker->position - top).LengthSquared() > 1.0f)
        return;
    m_popoutPhase = kPoppingOut;
    // Corners know two ways out: direction 0 goes left and any other value goes right.
    SetMode0(marker->stepOutDir != 0 ? kPopoutRight : kPopoutLeft);
}

// ---- HoldPosition, Follower, Cower ----

void HumanAI::RunToward(const Vec3& point, float dt)
{
    // The goal comes first, because the movement step below heads for the goal that is set at that
    // moment.
    SetMoveGoal(point);
    SetRunPace();
    MoveToMoveTarget(dt);
}

void HumanAI::EnterHoldPosition()
{
    // While this is set, the close range band of an attack leaves the soldier where it stands.
    holdPosition = 1;
    ChooseStance();
    if (m_stance != kNoStance)
        RequestState(m_stance);
}

void HumanAI::UpdateHoldPosition(float dt)
{
    Actor* target = m_fightTarget.Get();
    if (target && m_targetVisible)
        TurnToward(target->position, dt);
}

void HumanAI::ExitHoldPosition()
{
    holdPosition = 0;
}

void HumanAI::UpdateFollower(float dt)
{
    Actor* follow = m_followTarget.Get();
    if (!follow) {
        GoIdle();
        return;
    }
    // Squares are compared to avoid a root: with FollowDist 6 the soldier runs once the squared
    // ground distance passes 36.
    if (HorizontalDistanceSquared(follow->position, position) > m_followDist * m_followDist) {
        RunToward(follow->position, dt);
        return;
    }
    Halt();
    TurnToward(follow->position, dt);
}

void HumanAI::UpdateCower(float dt)
{
    Actor* stand = m_standMarker.Get();
    // 0.25 is half a unit squared. Without a stand marker the soldier cowers where it is.
    if (stand && HorizontalDistanceSquared(stand->position, position) > 0.25f) {
        RunToward(stand->position, dt);
        return;
    }
    // The arrival is reported once. The marker is stored before the cause fires, so whatever
    // answers the cause can already read it.
    if (stand && !m_arrived) {
        m_arrived = 1;
        m_arrivedMarker.Set(stand);
        FireCause(GameCauseId::ArrivedAtObject, this, nullptr);
    }
    Halt();
    RequestState(kSquatIdle);
}

void HumanAI::EnterCowerFollower()
{
    // Replaces whatever FollowDist the data gave.
    m_followDist = 6.0f;
    m_followTarget.Clear();
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        // The first actor of the level with this category bit becomes the leader. If none has it
        // the target stays cleared, and UpdateFollower then idles.
        if (actor->level == level && (actor->category & 0x8)) {
            m_followTarget.Set(actor);
            break;
        }
    }
}

void HumanAI::UpdateCowerFollower(float dt)
{
    Actor* stand = m_standMarker.Get();
    Actor* follow = m_followTarget.Get();
    // Danger decides: with a target and a stand marker the soldier runs there and squats facing
    // its leader, otherwise it simply follows.
    if (stand && m_fightTarget.Get()) {
        if (HorizontalDistanceSquared(stand->position, position) > 0.25f) {
            RunToward(stand->position, dt);
            return;
        }
        Halt();
        RequestState(kSquatIdle);
        if (follow)
            TurnTowardPoint(follow->position, dt);
        return;
    }
    UpdateFollower(dt);
}

int32_t HumanAI::ChooseStandMarker()
{
    Actor* follow = m_followTarget.Get();
    AIMarker* best = nullptr;
    float bestDistance = 0.0f;
    if (follow) {
        for (AIMarker* marker = AIMarker::GetFirst(); marker; marker = marker->GetNext()) {
            if (marker->level != level || !marker->alive || marker->markerType != AIMarker::kStand)
                continue;
            // 400 is 20 units squared, measured from the leader; among the markers inside, the one
            // nearest to the soldier wins.
            if ((marker->position - follow->position).LengthSquared() >= 400.0f)
                continue;
            const float distance = (marker->position - position).LengthSquared();
            if (!best || distance < bestDistance) {
                best = marker;
                bestDistance = distance;
            }
        }
    }
    // With no leader or no fitting marker this stores null, which drops the old choice as well.
    m_standMarker.Set(best);
    m_gotoReached = 0;
    return 1;
}

// ---- Assault ----

void HumanAI::UpdateAssault(float dt)
{
    Actor* follow = m_followTarget.Get();
    if (!follow) {
        ForceBehaviour(kPatrol);
        return;
    }
    if (Actor* marker = m_assaultMarker.Get()) {
        if (HorizontalDistanceSquared(marker->position, position) > 0.25f) {
            RunToward(marker->position, dt);
            return;
        }
        Halt();
        RequestState(kCoverSquat);
        if (Actor* target = m_fightTarget.Get()) {
            TurnTowardPoint(target->position, dt);
        } else if (GameActor* leader = AsGameActor(follow)) {
            // With no target, the soldier at its marker looks the way the leader's front marker
            // faces.
            if (Actor* facing = leader->GetFrontMarker())
                TurnToYaw(facing->GetEulerAngles().y, dt);
        }
        return;
    }
    GameActor* leader = AsGameActor(follow);
    // For a game actor the gap runs between the two outlines, otherwise between the centres with
    // height included.
    const float distance = leader ? DistanceSquaredMinusRadii(follow)
                                  : (follow->position - position).LengthSquared();
    if (distance > m_followDist * m_followDist) {
        RunToward(follow->position, dt);
        return;
    }
    Halt();
    TurnToward(follow->position, dt);
}

int32_t HumanAI::ChooseAssaultMarker()
{
    const int32_t type = GetKavanAIType() == 3 ? AIMarker::kAssaultType3 : AIMarker::kAssault;
    Actor* follow = m_followTarget.Get();
    GameActor* leader = AsGameActor(follow);
    AIMarker* best = nullptr;
    float bestDistance = 0.0f;
    if (follow) {
        const float nearest = m_minAssaultDist * m_minAssaultDist;
        const float farthest = m_maxAssaultDist * m_maxAssaultDist;
        for (AIMarker* marker = AIMarker::GetFirst(); marker; marker = marker->GetNext()) {
            if (marker->level != level || !marker->alive || marker->markerType != type)
                continue;
            Actor* occupant = marker->GetOccupant();
            if (occupant && occupant != this)
                continue;
            // Both sides are true or false, so this keeps markers ahead of the leader when
            // m_assaultFront is set and the others when it is clear.
            if (leader && leader->IsPointAlongMarkerFacing(marker->position) != (m_assaultFront != 0))
                continue;
            const float fromLeader = (marker->position - follow->position).LengthSquared();
            // The markers must lie in a ring around the leader: distances of 3 and 10 accept
            // squared values from 9 to 100, both ends included.
            if (fromLeader < nearest || fromLeader > farthest)
                continue;
            const float distance = (marker->position - position).LengthSquared();
            if (!best || distance < bestDistance) {
                best = marker;
                bestDistance = distance;
            }
        }
    }
    SetAssaultMarker(best);
    return 1;
}

// ---- Surrender and flight ----

void HumanAI::EnterSurrender()
{
    // Set first, because ReviewCombat and ExtraReaction read it: a busy soldier does not engage
    // again.
    m_busy = 1;
    // With game option 4 off nobody surrenders on screen: the soldier takes damage equal to its
    // whole health instead. One already dead is not hit again.
    if (!IsOption4On() && !IsDead()) {
        DamageInfo death(GetHealth(), 0);
        TakeDamage(death, true);
    }
}

void HumanAI::EnterFlee()
{
    m_busy = 1;
    // Set before the base class starts the flight, so its movement already uses the surrender run.
    SetMoveStateOverride(kSurrenderRun);
    EnemyAI::EnterFlee();
    if (!IsOption4On() && !IsDead()) {
        DamageInfo death(GetHealth(), 0);
        TakeDamage(death, true);
    }
}

void HumanAI::UpdateSurrender(float dt)
{
    Actor* target = m_fightTarget.Get();
    const bool visible = target && m_targetVisible;
    // Three seconds standing with eyes on the target. After that it kneels while a visible target
    // is within 6 units (36 squared) and stands again when that ends.
    if (m_behaviour.time < 3.0f) {
        RequestState(kSurrenderStand);
        if (visible)
            TurnTowardPoint(target->position, dt);
    } else if (visible && DistanceSquaredMinusRadii(target) < 36.0f) {
        RequestState(kSurrenderKneel);
    } else {
        RequestState(kSurrenderStand);
    }
    FadeAndVanish(dt);
}

void HumanAI::UpdateFlee(float dt)
{
    // Run until within one unit of the goal over the ground, then stop and surrender standing.
    if (HorizontalDistanceSquared(m_goalPoint, position) > 1.0f) {
        SetRunPace();
        MoveToMoveTarget(dt);
    } else {
        Halt();
        RequestState(kSurrenderStand);
        if (Actor* target = m_fightTarget.Get())
            TurnTowardPoint(target->position, dt);
    }
    FadeAndVanish(dt);
}

void HumanAI::FadeAndVanish(float)
{
    // The factor applies per update, not per second: 60 updates leave about 5% of the alpha. In
    // water the fade is left out, but the end at 21 s still comes.
    if (m_behaviour.time > kFadeStart && !IsInWater() && !IsWading())
        SetAlphaAll(GetAlpha() * 0.95f);
    // Once gone (Limbo is a dead state) it is not declared dead again while
    // Limbo waits.
    if (m_behaviour.time > kGoneAfter && !IsDead() && !IsModeFlagSet(kStateDead))
        VanishNow();
}

void HumanAI::VanishNow()
{
    // A soldier killed by damage has had its death declared already; one that merely fades away
    // gets it here.
    if (!IsDead())
        OnDied();
    LeaveAllVolumes();
    // A soldier set to reset starts over through Respawn and must not reach Limbo below.
    if (m_resetWhenDie) {
        SaveContactSetUp();
        Respawn();
        return;
    }
    SetMode0(kLimbo);
}

// ---- Mounted ----

void HumanAI::SetRidingPoint(Actor* mount, int32_t mountHotPoint)
{
    m_mount.Set(mount);
    m_mountHotPoint = int16_t(mountHotPoint);
    ForceBehaviour(kMounted);
    // The rider's own point is looked up by name once and kept. With -1, UpdateRiderTransform puts
    // the soldier's origin straight on the mount's point.
    m_ridingHotPoint = GetType() ? int16_t(GetType()->FindHotPoint("RidingPoint")) : int16_t(-1);
}

void HumanAI::ClearRidingPoint()
{
    m_mount.Clear();
    // The mount is already cleared here, so UpdateRiderTransform stops moving the soldier from now
    // on.
    ForceBehaviour(kPatrol);
}

void HumanAI::EnterMounted()
{
    m_mounted = 1;
}

void HumanAI::UpdateMounted(float)
{
    RequestState(kMountedIdle);
}

void HumanAI::ExitMounted()
{
    m_mounted = 0;
}

void HumanAI::UpdateRiderTransform()
{
    Actor* mount = m_mount.Get();
    if (!mount || m_mountHotPoint < 0)
        return;
    Matrix at;
    mount->GetHotPointMatrix(m_mountHotPoint, at);
    if (m_ridingHotPoint >= 0) {
        // Back off by the rider's own riding point (a rigid offset: its
        // inverse is the transposed turn and the turned-back shift).
        Matrix own;
        GetHotPointMatrixLocal(m_ridingHotPoint, own);
        Matrix inverse;
        inverse.SetIdentity();
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                inverse.m[r][c] = own.m[c][r];
        for (int32_t c = 0; c < 3; ++c)
            inverse.m[3][c] = -(own.m[3][0] * own.m[c][0] + own.m[3][1] * own.m[c][1] + own.m[3][2] * own.m[c][2]);
        Matrix placed;
        // The inverse comes first, so the rider's own point lands on the mount's point. If that
        // point sits one unit above the rider's origin, the origin ends one unit below the mount's
        // point.
        MatrixMultiply(placed, inverse, at);
        at = placed;
    }
    at.PreScale(scale);
    Vec3 angles;
    at.ToEulerAngles(angles);
    SetRotationEuler(angles);
    SetPosition(Vec3{at.m[3][0], at.m[3][1], at.m[3][2]});
}

// ---- Teleport ----

bool HumanAI::TryTeleport()
{
    Actor* target = m_fightTarget.Get();
    GameActor* other = AsGameActor(target);
    // Targets within 8 units (64 squared, between outlines) are not worth a teleport.
    if (!other || DistanceSquaredMinusRadii(other) <= 64.0f)
        return false;
    const int32_t state = GetStateId();
    if (state == kTeleportOut || state == kTeleportIn)
        return false;
    NavData* graph = GetNavData();
    // Without navigation data, or a target on no node, there is nowhere to go.
    if (!graph || other->m_navNode < 0 || other->m_navNode == m_navNode)
        return false;
    NavNode* node = graph->GetNode(other->m_navNode);
    if (!node)
        return false;
    if (IsLeashed() && IsOutsideLeash(node->position))
        return false;
    // The offset fills a square around the node. Its corners lie at 0.67 times the root of 2,
    // about 0.95 of the tolerance, so the point stays inside the node's circle. A tolerance of 3
    // gives up to 2.01 each way.
    const float r = node->tolerance * 0.67f;
    m_teleportPoint.x = node->position.x + RandomFloat(-r, r);
    m_teleportPoint.z = node->position.z + RandomFloat(-r, r);
    // The ground offset is scaled with the actor and taken off, and half a unit is added so the
    // soldier arrives slightly above the floor.
    m_teleportPoint.y = node->position.y - groundOffset * scale.y + 0.5f;
    // The node is taken over now, though the soldier moves only in ExitTeleportOut, which reads
    // this number and m_teleportPoint. Both must stay untouched in between.
    m_navNode = other->m_navNode;
    RequestState(kTeleportOut);
    return true;
}

void HumanAI::ExitTeleportOut()
{
    // Move first: the yaw to the target below has to be measured from the new place.
    SetPosition(m_teleportPoint);
    SetCurrentNavNode(m_navNode);
    // The yaw to the target is relative, so the current yaw is added. The huge time step lets the
    // turn finish in this one call.
    if (Actor* target = m_fightTarget.Get())
        TurnToYaw(YawToActor(target) + GetEulerAngles().y, 1000.0f);
}
