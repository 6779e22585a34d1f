// How a creature fights once it has a target: the range band by weighted
// chance, the Hunt, Attack, Pause and Shoot behaviours, the attack
// movements with their hysteresis, the stance, the carried weapons (made at
// set-up, chosen by range, fired in bursts, dropped), the critical-health
// reactions, fleeing and ducking from turrets.
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Game/AI/Devices/TurretObject.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

namespace {

// Link types a fleeing AI may run along: plain and swimming.
constexpr int32_t kLinkPlain = 0;
constexpr int32_t kLinkSwim = 5;
// Upper bound on the links weighed in one flee decision; further neighbours are ignored.
constexpr int32_t kMaxFleeLinks = 12;

float HorizontalDistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// What the attack movements compare with their ranges: without the radii
// for a game actor, horizontal either way.
float AttackDistanceSquared(EnemyAI* ai, Actor* target)
{
    if (AsGameActor(target))
        return ai->DistanceSquaredXZMinusRadii(target);
    return HorizontalDistanceSquared(ai->position, target->position);
}

int32_t HotPointOf(Actor* actor, const String& name)
{
    // An actor without a type or an empty name gives -1, the same value the code uses for no hot
    // point.
    return actor->GetType() && !name.IsEmpty() ? actor->GetType()->FindHotPoint(name.CStr()) : -1;
}

} // namespace

// ---- Range bands ----

int32_t EnemyAI::WeightedRangeBand() const
{
    // Negative weights count 0; with nothing to weigh the close band serves
    // (none at all would leave Hunt idle for ever).
    const int32_t close = m_closeRangeChance > 0 ? m_closeRangeChance : 0;
    const int32_t medium = m_mediumRangeChance > 0 ? m_mediumRangeChance : 0;
    const int32_t far = m_longRangeChance > 0 ? m_longRangeChance : 0;
    const int32_t c0 = close;
    const int32_t c1 = c0 + medium;
    const int32_t c2 = c1 + far;
    if (c2 <= 0)
        return kCloseBand;
    // Chances of 50, 30 and 20 give bounds 50, 80 and 100: a roll of 0 to 49 is close, 50 to 79
    // medium and 80 to 99 long. The chances need not add up to 100.
    const int32_t r = RandomInt(0, c2 - 1);
    if (r < c0)
        return kCloseBand;
    if (r < c1)
        return kMediumBand;
    return kLongBand;
}

float EnemyAI::GetBandRange() const
{
    // Without a band the range is 0.
    switch (m_rangeBand) {
    case kCloseBand:
        return m_closeRangeDist;
    case kMediumBand:
        return m_mediumRangeDist;
    case kLongBand:
        return m_longRangeDist;
    default:
        return 0.0f;
    }
}

int32_t EnemyAI::PickRangeBand()
{
    // Fills in a missing band only, so it can run repeatedly without rerolling; RepickRangeBand
    // replaces the band even when one is set.
    if (m_rangeBand == kNoBand)
        m_rangeBand = WeightedRangeBand();
    return 1;
}

void EnemyAI::RepickRangeBand()
{
    // A kamikaze gets the close band whatever the chances say.
    m_rangeBand = m_kamikaze ? kCloseBand : WeightedRangeBand();
}

void EnemyAI::OnAttackReset()
{
    // Once the critical reaction has been handled, a reset must not pull a fleeing or retreating
    // creature back into the hunt.
    if (m_criticalHandled)
        return;
    if (m_attackResetTime > 0.0f)
        m_attackResetTimer = 0.0f;
    RepickRangeBand();
    ForceBehaviour(kHunt);
}

// Losing contact goes back to the hunt as an attack reset does (the
// soldier's two differ).
void EnemyAI::OnLostContact()
{
    // The qualified name calls this class's version even where a subclass has its own reset.
    EnemyAI::OnAttackReset();
}

// ---- Weapons ----

EnemyWeapon* EnemyAI::GetSlotWeapon(int32_t slot) const
{
    // Slots count from 1 to 5 and index the array directly, so 0 and anything outside that span
    // must be turned away first.
    if (slot < 1 || slot > 5 || !m_weaponSlots[slot].present)
        return nullptr;
    return AsEnemyWeapon(m_weaponSlots[slot].weapon.Get());
}

void EnemyAI::SelectWeapon(int32_t slot)
{
    if (slot < 1 || slot > 5)
        return;
    m_weaponIndex = uint8_t(slot);
    EnemyWeapon* primary = GetPrimaryWeapon();
    // A slot marked usePrimary is the primary weapon in its secondary mode, so choosing slot 1 has
    // to switch that mode off again.
    if (slot == 1) {
        if (primary)
            primary->SetSecondary(false);
    } else if (m_weaponSlots[slot].usePrimary) {
        if (primary)
            primary->SetSecondary(true);
    } else if (EnemyWeapon* own = GetSlotWeapon(slot)) {
        own->SetSecondary(false);
    }
}

void EnemyAI::SpawnWeapons()
{
    m_hasWeapons = 0;
    // All slots are emptied before any is filled, so a slot that gets no weapon below is not left
    // with an old entry.
    for (int32_t i = 1; i <= 5; ++i) {
        m_weaponSlots[i].present = 0;
        m_weaponSlots[i].weapon.Clear();
    }
    const int32_t holster = type ? type->FindHotPoint("HolsterPoint") : -1;
    for (int32_t i = 1; i <= 5; ++i) {
        EnemyWeaponSlot& slot = m_weaponSlots[i];
        Actor* made = nullptr;
        // Slot 1 is the primary itself and cannot borrow from itself.
        if (i == 1)
            slot.usePrimary = 0;
        if (slot.usePrimary) {
            // Works because slot 1 was filled earlier in this loop. If it has no weapon, this slot
            // is skipped below and stays empty.
            made = m_weaponSlots[1].weapon.Get();
        } else if (!slot.weaponName.IsEmpty() && level) {
            made = level->SpawnActor(this, i == 1 ? "PrimaryWeapon" : "Weapon", slot.weaponName.CStr(), position,
                                     nullptr);
            // The AI drives its weapons as EnemyWeapons; another class cannot
            // be held.
            if (made && !AsEnemyWeapon(made)) {
                LogPrintf("EnemyAI: '%s' is no EnemyWeapon; weapon slot %d of '%s' stays empty\n",
                          slot.weaponName.CStr(), int(i), GetName());
                made->Destroy();
                made = nullptr;
            }
        }
        EnemyWeapon* weapon = AsEnemyWeapon(made);
        if (!weapon)
            continue;
        slot.weapon.Set(weapon);
        slot.present = 1;
        // A weapon made for an owner that is not alive takes over that state.
        if (!alive)
            weapon->SetAlive(false);
        if (slot.usePrimary) {
            slot.attackStateId = kAttack;
        } else {
            // Slot 1 gets kAttack and slot 3 gets kAttack + 2, so the attack states of the slots
            // must have consecutive ids. A shared primary is not attached a second time.
            slot.attackStateId = kAttack - 1 + i;
            weapon->AttachTo(this, HotPointOf(this, slot.weaponPoint), holster);
        }
        m_hasWeapons = 1;
    }
    m_weaponIndex = 1;
    if (EnemyWeapon* primary = GetPrimaryWeapon())
        primary->SetSecondary(false);
}

void EnemyAI::DropWeapon()
{
    if (EnemyWeapon* primary = GetPrimaryWeapon()) {
        primary->Drop();
        // Set only when there was a primary to drop.
        m_weaponDropped = 1;
    }
}

void EnemyAI::RemoveWeapon(EnemyWeapon* weapon)
{
    for (int32_t i = 1; i <= 5; ++i) {
        EnemyWeaponSlot& slot = m_weaponSlots[i];
        // The slot is only forgotten; the weapon itself is not destroyed here.
        if (slot.present && slot.weapon.Get() == weapon) {
            slot.weapon.Clear();
            slot.present = 0;
            return;
        }
    }
}

int32_t EnemyAI::ChooseWeaponForRange()
{
    Actor* target = m_fightTarget.Get();
    // The weapon is not changed in the middle of an attack.
    if (!InCombatBehaviour() || !target || IsModeFlagSet(kStateAttacking))
        return 1;
    const float distance = Distance(target);
    int32_t best = 0;
    for (int32_t i = 1; i <= 5; ++i) {
        // Picks the shortest range that still reaches: with ranges 10, 30 and 60 and a target at
        // 20, the 30 slot wins. On a tie the lower slot stays, and if none reaches, the current
        // weapon is kept.
        if (!m_weaponSlots[i].present || m_weaponSlots[i].range < distance)
            continue;
        if (!best || m_weaponSlots[i].range < m_weaponSlots[best].range)
            best = i;
    }
    if (best)
        SelectWeapon(best);
    return 1;
}

int32_t EnemyAI::TryWeaponAttack()
{
    Actor* target = m_fightTarget.Get();
    // An attack needs a visible target and a chosen stance, because StartAttack may pick its state
    // from the stance.
    if (!InCombatBehaviour() || !target || !m_targetVisible || m_stance == kNoStance ||
        IsModeFlagSet(kStateAttacking))
        return 1;
    EnemyWeapon* weapon = GetSelectedWeapon();
    if (!weapon || m_attackCooldown > 0.0f)
        return 1;
    const float distance = AsGameActor(target) ? DistanceXZTo(target)
                                               : Sqrt(HorizontalDistanceSquared(position, target->position));
    if (distance > m_weaponSlots[m_weaponIndex].range || !weapon->IsIdle())
        return 1;
    // The creature must already face the target to within a quarter turn; this check does not turn
    // it.
    if (Fabs(WrapAnglePi(YawToActor(target))) > kQuarterTurn)
        return 1;
    // Each weapon attack counts its shots from zero. StartAttack leaves the count alone, so that
    // the Shoot behaviour can add up shots over several bursts against its limit.
    m_shotsFired = 0;
    StartAttack();
    return 1;
}

void EnemyAI::StartAttack()
{
    // The burst length is drawn anew for each attack from the weapon's own minimum and maximum.
    if (EnemyWeapon* weapon = GetSelectedWeapon())
        m_burstLength = int16_t(RandomInt(weapon->GetKeys().minFires, weapon->GetKeys().maxFires));
    // The first match wins: crawling, then water, then a slot with its own weapon, and only then
    // the stance. A creature in water therefore uses the swimming attack whatever its slot, and if
    // nothing matches no state is requested.
    int32_t state = 0;
    if (m_crawling)
        state = kProneAttack;
    else if (IsInWater())
        state = kSwimmingAttack;
    else if (m_weaponIndex >= 2 && m_weaponIndex <= 5 && !m_weaponSlots[m_weaponIndex].usePrimary)
        state = m_weaponSlots[m_weaponIndex].attackStateId;
    else if (m_stance == kStanding)
        state = kAttack;
    else if (m_stance == kCrouching)
        state = kCrouchAttack;
    else if (m_stance == kProne)
        state = kProneAttack;
    if (state)
        RequestState(state);
}

void EnemyAI::FireWeapon(int32_t shot)
{
    // The Shoot behaviour has its own target and passes -1 in place of the shot number.
    const bool shooting = m_behaviour.currentId == kShoot;
    Actor* aimed = shooting ? m_shootTarget.Get() : m_fightTarget.Get();
    if (!aimed)
        return;
    Vec3 point = aimed->position;
    if (GameActor* game = AsGameActor(aimed)) {
        game->GetTopCenter(point);
        point.y += game->GetAimAtHeight();
    }
    if (EnemyWeapon* weapon = GetSelectedWeapon())
        weapon->Fire(point, shooting ? -1 : shot);
    // UpdateShoot compares this count with its limit.
    ++m_shotsFired;
}

// ---- Stance ----

void EnemyAI::ChooseStance()
{
    // Ducking comes first and overrides a stance already held.
    if (m_ducking && m_canCrawl) {
        m_stance = kProne;
        return;
    }
    if (IsInWater()) {
        // At the surface the idle state is requested directly and m_stance is left as it was; only
        // under water is a stance set.
        if (IsUnderwater())
            m_stance = kUnderwaterStance;
        else
            RequestState(kWatersurfaceIdle);
        return;
    }
    // A stance once chosen is kept, so the attack movements can call this on every update without
    // rerolling it.
    if (m_stance != kNoStance)
        return;
    // Two separate rolls: with a crouch chance of 30 and a prone chance of 50, 30% crouch, half of
    // the other 70% (35%) lie prone and 35% stand.
    const int32_t r1 = RandomInt(1, 100);
    const int32_t r2 = RandomInt(1, 100);
    if (int8_t(m_crouchAttackChance) >= r1)
        m_stance = kCrouching;
    else if (int8_t(m_proneAttackChance) >= r2)
        m_stance = kProne;
    else
        m_stance = kStanding;
}

void EnemyAI::HoldStance()
{
    // The stance value doubles as the id of the state to request, so stance and state ids must
    // stay in step.
    if (m_stance != kNoStance)
        RequestState(m_stance);
}

// ---- Hunt, Attack, Pause, Shoot ----

void EnemyAI::EnterHunt()
{
    if (Actor* target = m_fightTarget.Get())
        SetMoveGoal(target->position);
}

void EnemyAI::UpdateHunt(float dt)
{
    Actor* target = m_fightTarget.Get();
    // Nothing moves until a band is set, since the distance at which the hunt ends depends on it.
    if (!target || m_rangeBand == kNoBand)
        return;
    // The route falls short of the goal and the creature is within 5 units of its move target (25
    // squared), so it pauses instead of pushing on.
    if (!m_routeComplete && IsOnLastRouteNode() && (m_moveTarget - position).LengthSquared() < 25.0f) {
        ChooseStance();
        ForceBehaviour(kPause);
        return;
    }
    if (m_leashBlocked && (m_moveTarget - position).LengthSquared() < 25.0f) {
        ForceBehaviour(kPause);
        return;
    }
    const float d2 = AsGameActor(target) ? DistanceSquaredMinusRadii(target) : DistanceSquared(target);
    // The hunt ends at 110% of the band's range: for a range of 20, at 22 units (484 squared). The
    // target must also be visible, as distance alone does not start the attack.
    const float reach = 1.1f * GetBandRange();
    if (d2 <= reach * reach && m_targetVisible) {
        ForceBehaviour(kAttackBehaviour);
        return;
    }
    // The goal is refreshed on each update because the target moves.
    SetMoveGoal(target->position);
    SetRunPace();
    ChaseMoveTarget(dt);
}

void EnemyAI::UpdateAttack(float dt)
{
    if (!m_fightTarget.Get())
        return;
    if (m_rangeBand == kNoBand)
        RepickRangeBand();
    if (m_stance == kNoStance)
        ChooseStance();
    // A reset time of zero or less turns the timed reset off; the kamikaze reaction relies on this
    // with -1.
    if (m_attackResetTime > 0.0f && m_attackResetTimer >= m_attackResetTime) {
        OnAttackReset();
        m_lostWhileKeeping = 0;
        m_specialAttack = 0;
    }
    // While the special attack runs it replaces the band movement, and the pause checks below are
    // skipped.
    if (m_specialAttack) {
        AttackSpecial(dt);
        return;
    }
    HumanAI* human = AsHumanAI(this);
    const bool holding = human && human->IsHoldingPosition();
    const bool near = (m_moveTarget - position).LengthSquared() < 25.0f;
    // A soldier holding its position does not pause at the end of a short route, but the leash
    // check below still applies to it.
    if (!holding && !m_routeComplete && IsOnLastRouteNode() && near) {
        ForceBehaviour(kPause);
        return;
    }
    if (m_leashBlocked && near) {
        ForceBehaviour(kPause);
        return;
    }
    switch (m_rangeBand) {
    case kCloseBand:
        AttackClose(dt);
        break;
    case kMediumBand:
        AttackMedium(dt);
        break;
    case kLongBand:
        AttackLong(dt);
        break;
    default:
        break;
    }
}

void EnemyAI::AttackClose(float dt)
{
    Actor* target = m_fightTarget.Get();
    if (!target)
        return;
    if (!m_targetVisible) {
        ForceBehaviour(kHunt);
        return;
    }
    SetMoveTarget(target->position);
    const float r2 = m_closeRangeDist * m_closeRangeDist;
    const float d2 = AttackDistanceSquared(this, target);
    auto chase = [&] {
        SetRunPace();
        ChaseMoveTarget(dt);
    };
    // ChooseStance must come before HoldStance, which requests the stance just chosen and does
    // nothing without one.
    auto hold = [&] {
        TurnToward(target->position, dt);
        ChooseStance();
        HoldStance();
    };
    // With a range of 10 the creature runs above 106 squared (about 10.3 units) and stands below
    // 100. In between it goes on with what it did last, so a target at the edge does not make it
    // flicker between the two.
    if (d2 > r2 + 6.0f) {
        chase();
        s_closeHold = 0;
    } else if (d2 < r2) {
        hold();
        s_closeHold = 1;
    } else if (s_closeHold) {
        hold();
    } else {
        chase();
    }
}

namespace {

// The medium and long attack movements: they measure with the medium range
// both; only the medium band starts the special attack when the target
// reappears after backing off.
void AttackAtDistance(EnemyAI* ai, float dt, bool special)
{
    Actor* target = ai->GetTarget();
    if (!target)
        return;
    // A target inside the breach radius ends the ranged fight: the band becomes close and the hunt
    // starts over with it.
    if (AsGameActor(target) && ai->m_attackOnBreach &&
        ai->DistanceSquaredMinusRadii(target) < ai->m_breachRadius * ai->m_breachRadius) {
        ai->m_rangeBand = EnemyAI::kCloseBand;
        ai->ForceBehaviour(EnemyAI::kHunt);
        return;
    }
    if (!ai->m_targetVisible) {
        // Remembers that sight was lost while backing off; once the target is visible again, the
        // medium band answers with the special attack.
        if (ai->m_keepingDistance)
            ai->m_lostWhileKeeping = 1;
        ai->SetMoveGoal(target->position);
        ai->SetRunPace();
        ai->MoveToMoveTarget(dt);
        return;
    }
    if (special && ai->m_lostWhileKeeping) {
        ai->m_specialAttack = 1;
        ai->m_specialAttackTimer = 0.0f;
        ai->AttackSpecial(dt);
        return;
    }
    ai->SetMoveGoal(target->position);
    const float m = ai->m_mediumRangeDist;
    // For a medium range of 20, b is 400 and c is 225: above 408 the creature runs in, below 392
    // it stands and fights, and below 225 (15 units) it backs off if it keeps its distance.
    // Between 392 and 408 it gets no new order, which prevents jitter at the edge.
    const float b = m * m;
    const float c = (0.75f * m) * (0.75f * m);
    const float d2 = AttackDistanceSquared(ai, target);
    if (d2 > b + 8.0f) {
        ai->SetRunPace();
        ai->ChaseMoveTarget(dt);
    }
    if (d2 < c && ai->m_keepAttackDistance) {
        // Replaces the goal set on the target above with a point to back off to.
        ai->SetMoveGoal(ai->ComputeFleePoint());
        const float dx = ai->m_goalPoint.x - ai->position.x;
        const float dz = ai->m_goalPoint.z - ai->position.z;
        // A flee point within about 1.4 units leaves nowhere worth running to, so the creature
        // stands and fights instead.
        if (dx * dx + dz * dz > 2.0f) {
            ai->SetRunPace();
            ai->ChaseMoveTarget(dt);
        } else {
            ai->TurnToward(target->position, dt);
            ai->ChooseStance();
            ai->HoldStance();
        }
        ai->m_keepingDistance = 1;
    } else if (d2 < b - 8.0f) {
        ai->TurnToward(target->position, dt);
        ai->ChooseStance();
        ai->HoldStance();
        ai->m_keepingDistance = 0;
    }
}

} // namespace

void EnemyAI::AttackMedium(float dt)
{
    AttackAtDistance(this, dt, true);
}

void EnemyAI::AttackLong(float dt)
{
    AttackAtDistance(this, dt, false);
}

void EnemyAI::AttackSpecial(float dt)
{
    Actor* target = m_fightTarget.Get();
    // The timer runs on even without a target; AttackAtDistance zeroes it when the special attack
    // starts.
    m_specialAttackTimer += dt;
    if (!target)
        return;
    if (AsGameActor(target) && m_attackOnBreach &&
        DistanceSquaredMinusRadii(target) < m_breachRadius * m_breachRadius) {
        m_rangeBand = kCloseBand;
        ForceBehaviour(kHunt);
        return;
    }
    // Losing sight again ends the special attack. All three flags are cleared together, or the
    // medium band would start it again at once when the target reappears.
    if (!m_targetVisible) {
        m_specialAttack = 0;
        m_lostWhileKeeping = 0;
        m_keepingDistance = 0;
        return;
    }
    SetMoveGoal(target->position);
    const float r = GetBandRange();
    const float d2 = AttackDistanceSquared(this, target);
    // A target beyond the band's range is chased and the special attack ends.
    if (d2 > r * r + 8.0f) {
        SetRunPace();
        ChaseMoveTarget(dt);
        m_specialAttack = 0;
        m_lostWhileKeeping = 0;
        m_keepingDistance = 0;
    } else if (d2 < (r * 0.5f) * (r * 0.5f) && m_specialAttackTimer > 3.0f) {
        m_specialAttack = 0;
        m_lostWhileKeeping = 0;
        m_keepingDistance = 0;
    }
    TurnToward(target->position, dt);
    ChooseStance();
    HoldStance();
}

void EnemyAI::UpdatePause(float dt)
{
    GoIdle();
    if (Actor* target = m_fightTarget.Get())
        TurnToward(target->position, dt);
    // After one second the behaviour that led to the pause resumes, so Hunt and Attack can share
    // this one.
    if (m_behaviour.time > 1.0f)
        ForceBehaviour(m_behaviour.previousId);
}

void EnemyAI::UpdateShoot(float dt)
{
    Actor* target = m_shootTarget.Get();
    // A limit of -1 means no limit; otherwise shooting stops once the count reaches it.
    if (!target || !target->alive || (m_shootLimit != -1 && m_shotsFired >= m_shootLimit))
        return;
    TurnToward(target->position, dt);
    // Standing makes StartAttack choose the plain attack, unless crawling, water or a slot with
    // its own weapon comes first.
    m_stance = kStanding;
    EnemyWeapon* weapon = GetSelectedWeapon();
    if (Fabs(WrapAnglePi(YawToActor(target))) <= kQuarterTurn && weapon && weapon->IsIdle())
        StartAttack();
}

// ---- Critical health ----

int32_t EnemyAI::CheckCritical()
{
    const float health = GetHealth();
    // Health exactly at the threshold already counts. The check can run repeatedly because
    // OnCritical acts only once.
    if (health <= m_criticalThreshold)
        OnCritical();
    return 1;
}

void EnemyAI::OnCritical()
{
    if (m_criticalHandled)
        return;
    // Set before the roll, so that drawing no change, or having no weights at all, also uses up
    // the one reaction.
    m_criticalHandled = 1;
    const int32_t n = m_critNoChange;
    const int32_t f = m_critFlee;
    const int32_t r = m_critRetreat;
    const int32_t k = m_critKamikaze;
    const int32_t total = n + f + r + k;
    if (total < 1)
        return;
    // Weights of 40, 30, 20 and 10 split a roll of 1 to 100 into no change up to 40, flee up to
    // 70, retreat up to 90 and kamikaze above that.
    const int32_t x = RandomInt(1, total);
    if (x <= n)
        return;
    if (x <= n + f) {
        ForceBehaviour(kFlee);
    } else if (x <= n + f + r) {
        ForceBehaviour(kRetreat);
    } else {
        // Must be set before RepickRangeBand, which reads it to force the close band. The negative
        // reset time stops UpdateAttack from breaking off the charge.
        m_kamikaze = 1;
        m_attackResetTime = -1.0f;
        RepickRangeBand();
        ForceBehaviour(kHunt);
    }
}

// ---- Fleeing ----

int32_t EnemyAI::FleeStep()
{
    // With nobody to flee from, the goal becomes the creature's own place.
    if (!m_fightTarget.Get()) {
        Vec3 here;
        GetTopCenter(here);
        SetMoveGoal(here);
        return 1;
    }
    // A new point is chosen only near the current goal, so the creature finishes one leg before
    // planning the next.
    if ((m_goalPoint - position).Length() <= m_fleeReplan)
        SetMoveGoal(ComputeFleePoint());
    return 1;
}

Vec3 EnemyAI::ComputeFleePoint()
{
    Vec3 top;
    GetTopCenter(top);
    Actor* target = m_fightTarget.Get();
    if (!target)
        return top;
    NavData* graph = GetNavData();
    NavNode* current = graph && m_navNode >= 0 ? graph->GetNode(m_navNode) : nullptr;
    if (!current) {
        // Without a node to run from: 5 units straight away from the target.
        Vec3 away = position - target->position;
        away.y = 0.0f;
        // Directly above or below the target there is no horizontal direction to use, so it backs
        // away from where it faces.
        if (!away.TryNormalize())
            away = GetFacingDirection() * -1.0f;
        return top + away * 5.0f;
    }
    // The current node is the score to beat: if no neighbour lies farther from the target, its
    // position is returned. The search looks one link ahead, and a longer flight comes from
    // repeated calls.
    Vec3 best = current->position;
    float bestToTarget = (current->position - target->position).LengthSquared();
    int32_t neighbours[2 * NavNode::kMaxConnections];
    int32_t links[2 * NavNode::kMaxConnections];
    int32_t count = graph->GetNeighbours(m_navNode, neighbours, links);
    if (count > kMaxFleeLinks)
        count = kMaxFleeLinks;
    for (int32_t i = 0; i < count; ++i) {
        NavNode* node = graph->GetNode(neighbours[i]);
        NavLink* link = graph->GetLink(links[i]);
        if (!node || !link || (link->linkType != kLinkPlain && link->linkType != kLinkSwim))
            continue;
        // A leashed creature does not flee to a node outside its leash.
        if (IsLeashed() && IsOutsideLeash(node->position))
            continue;
        const float toSelf = (node->position - position).LengthSquared();
        const float toTarget = (node->position - target->position).LengthSquared();
        // The node must be no farther from the creature than from the target, so that it does not
        // run past it. With the creature and its node at 0 and the target at 10, a node at -5
        // passes (25 against 225, beating 100), while one at 8 fails (64 against 4).
        if (toSelf <= toTarget && toTarget > bestToTarget) {
            best = node->position;
            bestToTarget = toTarget;
        }
    }
    return best;
}

// ---- Turrets ----

void EnemyAI::DuckFromTurret(Actor* turret)
{
    m_threateningTurret.Set(turret);
    m_turretThreat = 1;
    // ChooseStance reads this flag and goes prone if the creature can crawl; UpdateTurretThreat
    // clears it again.
    m_ducking = 1;
}

void EnemyAI::UpdateTurretThreat()
{
    TurretObject* turret = KindCast<TurretObject>(m_threateningTurret.Get());
    // A turret that no longer exists ends the threat just as one that aims elsewhere does, so the
    // creature does not go on ducking from nothing.
    if (!turret || !turret->AimedAt(this)) {
        m_turretThreat = 0;
        m_ducking = 0;
    }
}
