// How a creature notices the world and picks whom to fight: hearing with
// the "SoundGen" masking, sight (a sphere or the view cone), the alert
// level, noises offered to every AI of a level, the watched references,
// the target choice by AI type in two phases (gathering, then one line of
// sight a frame), and the step into and out of combat.
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Devices/AlarmBox.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Enemy/EnemyAINeighbours.h"
#include "Game/AI/Level/AITarget.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"

namespace {

// Whether an AI of the chooser's type may fight a candidate AI of the
// candidate's type. A type 6 chooser takes a type 5 AI only while that AI
// fights it (checked by the caller).
bool TypeQualifies(int32_t chooser, int32_t candidate)
{
    // The relation is not symmetric: type 5 takes type 1, but type 1 does not take type 5, which
    // only types 4 and 6 do. Types 2 and 6 are candidates for nobody.
    switch (chooser) {
    case 1:
        return candidate == 3 || candidate == 4;
    case 3:
        return candidate == 1 || candidate == 4;
    case 4:
        return candidate == 1 || candidate == 3 || candidate == 5;
    case 5:
        return candidate == 1 || candidate == 3 || candidate == 4;
    case 6:
        return candidate == 1 || candidate == 3 || candidate == 4 || candidate == 5;
    default:
        return false;
    }
}

// The AI types the chooser may fight, a bit each.
uint32_t TypesFor(int32_t chooser)
{
    uint32_t types = 0;
    // Types 1 to 5 cover every candidate that TypeQualifies accepts, so a new candidate type above
    // 5 needs a longer loop. Chooser 1 takes 3 and 4, which gives 8 + 16 = 0x18.
    for (int32_t type = 1; type <= 5; ++type)
        if (TypeQualifies(chooser, type))
            types |= uint32_t(1) << type;
    return types;
}

// The AI-target type a chooser takes; 0 none.
int32_t TargetTypeFor(int32_t chooser)
{
    return chooser == 1 ? 3 : chooser == 3 ? 1 : 0;
}

bool ChoosesPlayers(int32_t chooser)
{
    return chooser == 1 || chooser == 4 || chooser == 5 || chooser == 6;
}

// An actor without a health component counts as having none, so it can never become or stay a
// target.
bool HasHealth(const Actor* actor)
{
    return actor->health && actor->health->health > 0.0f;
}

bool AIsIgnoreEveryone()
{
    return Player::s_aiCheat != 0;
}

} // namespace

// ---- Hearing ----

bool EnemyAI::CanHear(const Vec3& point, int32_t loudness)
{
    // A loudness of exactly 10 is never heard, at any distance. This exit leaves m_heardLevel as
    // the last noise set it.
    if (!m_canHear || m_ignorePlayer || AIsIgnoreEveryone() || loudness == 10)
        return false;
    float masking = 0.0f;
    if (level) {
        for (Actor* generator = level->FindActorByName("SoundGen"); generator; generator = generator->nextSameName) {
            // 50 at most: a generator on the AI (d2 = 0) masks 50.
            const float d2 = (generator->position - position).LengthSquared();
            // This is 5000 / d2, capped at 50: a generator 20 away (d2 = 400) masks 12.5, and one
            // nearer than 10 masks the full 50. The masks of all generators add up.
            const float mask = d2 > 0.0f ? 100.0f / d2 * 50.0f : 50.0f;
            masking += mask < 50.0f ? mask : 50.0f;
        }
    }
    // Doubling the radius multiplies the loudness that arrives by four, before the masking is
    // taken off.
    const float r = m_alertLevel >= 1 ? 2.0f * m_soundRadius : m_soundRadius;
    const float d2 = (point - position).LengthSquared();
    const float l = float(loudness);
    // With loudness 100, radius 10 and no generators, a noise 10 away arrives as 100 - 3 = 97. A
    // noise at the AI's own position skips the masking. The cap below means that a loudness under
    // 30 is never heard and one under 100 never counts as loud.
    float heard = d2 > 0.0f ? l * r * r / d2 - (masking + 3.0f) : l;
    if (heard >= l)
        heard = l;
    if (heard < 30.0f) {
        m_heardLevel = 10.0f;
        return false;
    }
    // Only 10, 30 and 100 are ever stored here, which is why ReactToNoise can compare the floats
    // exactly.
    m_heardLevel = heard < 100.0f ? 30.0f : 100.0f;
    return true;
}

int32_t EnemyAI::OnNoise(Actor* source, const NoiseRecord& noise)
{
    if (CanHear(noise.point, noise.loudness)) {
        // Both points are stored before the reaction, so a change of alert level already finds the
        // place to investigate.
        m_heardPoint = noise.point;
        m_investigatePoint = noise.point;
        ReactToNoise(source, noise);
    }
    return 1;
}

void EnemyAI::ReactToNoise(Actor* source, const NoiseRecord&)
{
    if (source == this)
        return;
    // A loud noise gives level 3 at once. A faint one gives level 1, and a second faint one heard
    // at level 1 gives 3.
    if (m_heardLevel == 100.0f)
        SetAlertLevel(3);
    else if (m_heardLevel == 30.0f)
        SetAlertLevel(m_alertLevel == 1 ? 3 : 1);
}

void EnemyAI::BroadcastNoise(Level* level, float x, float y, float z, int32_t loudness, Actor* source)
{
    NoiseRecord noise;
    noise.loudness = loudness;
    noise.point = Vec3{x, y, z};
    for (EnemyAI* ai = FindInLevel(level); ai; ai = ai->m_nextEnemyAI) {
        // The list runs on past the level's own AIs, so each one's level is tested again.
        if (ai->level != level || !ai->alive)
            continue;
        ai->OnNoise(source, noise);
    }
}

void EnemyAI::BroadcastNoise(Actor* source, const Vec3& point, int32_t loudness)
{
    if (source && source->level)
        BroadcastNoise(source->level, point.x, point.y, point.z, loudness, source);
}

// ---- Sight ----

float EnemyAI::SightReach() const
{
    // SelectTarget gathers with this same reach. If CanSee ever looked farther than this, the
    // creatures beyond it would not be gathered at all.
    return m_alertLevel > 0 ? 2.0f * m_sightRadius : m_sightRadius;
}

bool EnemyAI::CanSee(Actor* actor)
{
    if (!actor || !m_canSee || m_asleep || m_ignorePlayer || AIsIgnoreEveryone())
        return false;
    const float r = SightReach();
    // The view cone takes the cone's whole angles; the keys hold half.
    if (m_coneVision)
        return IsInViewCone(actor, r, 2.0f * m_sightXZAngle, 2.0f * m_sightYAngle);
    // Distance alone decides here; walls are left to the line of sight in SelectTarget's second
    // phase.
    return (actor->position - position).LengthSquared() < r * r;
}

int32_t EnemyAI::CheckTargetVisible()
{
    Actor* target = m_fightTarget.Get();
    if (!target)
        return 1;
    // The base test works on m_target, which SelectTarget also lends to its candidates, so the
    // fight target is put back first. Without a fight target m_targetVisible keeps its old value.
    m_target.Set(target);
    return GameActor::CheckTargetVisible();
}

// ---- Alert ----

void EnemyAI::SetAlertLevel(int32_t alertLevel)
{
    // Both levels are stored before the cause and the message go out, so their receivers read the
    // new state. Setting the same level again still fires both and makes the previous level equal
    // to the current one.
    m_previousAlertLevel = m_alertLevel;
    m_alertLevel = alertLevel;
    FireCause(GameCauseId::AlertChange, this, nullptr);
    SendMessage(this, kMessageAlertChanged, nullptr, 0);
    if (alertLevel != 3 || GetKavanAIType() != 1 || m_ignoreAlarmBox || !level)
        return;
    for (AlarmBox* box = AlarmBox::GetFirst(); box; box = box->GetNext())
        if (box->level == level && box->alive)
            box->OnAlert(this);
}

void EnemyAI::AlertToPoint(Actor* actor)
{
    // Nothing to go and look at.
    if (!actor)
        return;
    SetAlertLevel(3);
    m_investigatePoint = actor->position;
    // A Goto or Shoot gives way only once m_gotoInterruptible is set, which entering either of
    // them clears; other busy behaviours and combat go on. The alert level and the point above
    // change in every case.
    const int32_t behaviour = m_behaviour.currentId;
    bool change;
    if (BehaviourHasFlag(kBehaviourBusy))
        change = (behaviour == kGoto || behaviour == kShoot) && m_gotoInterruptible;
    else
        change = !InCombatBehaviour();
    // An investigation already under way starts again: a new alarm gives it
    // its full time.
    if (change) {
        ForceBehaviour(kInvestigate);
        // ReviewCombat ends an investigation once this time passes 20.
        m_behaviour.time = 0.0f;
    }
}

void EnemyAI::AlertNearbyAllies()
{
    // Compared with a squared distance, so allies within 10 units are alerted. The walk does not
    // leave out this AI, which passes its own test at distance 0.
    static const float kReach = 100.0f;
    Actor* target = m_fightTarget.Get();
    // Without a target there is nothing to point the allies at.
    if (!target)
        return;
    for (EnemyAI* ai = FindInLevel(level); ai; ai = ai->m_nextEnemyAI) {
        if (ai->level != level || !ai->alive)
            continue;
        if ((ai->position - position).LengthSquared() <= kReach)
            ai->AlertToPoint(target);
    }
}

// ---- Watched references ----

int32_t EnemyAI::SetTarget(Actor* actor)
{
    // Only the reference is stored; the fight starts when ReviewCombat next finds a target outside
    // a combat behaviour.
    m_fightTarget.Set(actor);
    return 1;
}

void EnemyAI::SetShootTarget(Actor* actor)
{
    m_shootTarget.Set(actor);
}

void EnemyAI::SetLookAtTarget(Actor* actor)
{
    m_lookAtTarget.Set(actor);
}

void EnemyAI::SetAttacker(Actor* actor)
{
    m_attacker.Set(actor);
    // A new hit by the same attacker restarts its time as well.
    m_attackerTime = 0.0f;
}

void EnemyAI::UpdateAttacker(float dt)
{
    Actor* attacker = m_attacker.Get();
    if (!attacker) {
        m_attackerTime = 0.0f;
        return;
    }
    m_attackerTime += dt;
    // The clock keeps running while the attacker is also the fight target, so an old attacker is
    // forgotten on the first update after the two part.
    if (m_attackerTime > 10.0f && attacker != m_fightTarget.Get())
        m_attacker.Clear();
}

void EnemyAI::DropTarget()
{
    m_fightTarget.Clear();
}

// ---- Target choice ----

int32_t EnemyAI::SelectTarget()
{
    if (m_ignorePlayer || AIsIgnoreEveryone())
        return 1;
    // Phase 1 tests one candidate a call and returns 0 until the last is done. Three candidates
    // take four calls: the gathering and two tests return 0, the third test returns 1.
    if (m_selectPhase == 1 && !m_targetCandidates.empty()) {
        if (size_t(m_candidateIndex) < m_targetCandidates.size()) {
            TargetCandidate& candidate = m_targetCandidates[size_t(m_candidateIndex)];
            if (Actor* actor = candidate.actor.Get()) {
                // The base test writes its answer to m_targetVisible, which belongs to the fight
                // target, so the old value is saved and put back around it.
                const uint8_t saved = m_targetVisible;
                m_target.Set(actor);
                GameActor::CheckTargetVisible();
                candidate.visible = m_targetVisible;
                m_targetVisible = saved;
                // With m_hasPlayerTarget set, a player counts as visible even behind a wall.
                if ((actor->category & kCategoryPlayer) && m_hasPlayerTarget)
                    candidate.visible = 1;
            }
        }
        ++m_candidateIndex;
        if (size_t(m_candidateIndex) < m_targetCandidates.size())
            return 0;
        m_selectPhase = 0;
        return 1;
    }
    if (m_selectPhase != 0) {
        m_selectPhase = 0;
        return 1;
    }

    m_targetCandidates.clear();
    const int32_t chooser = GetKavanAIType();
    Actor* attacker = m_attacker.Get();
    auto add = [this](Actor* actor, uint8_t visible) {
        m_targetCandidates.emplace_back();
        m_targetCandidates.back().actor.Set(actor);
        m_targetCandidates.back().visible = visible;
    };
    // Under m_provokeOnly, only the last attacker can pass the tests below, whether it is an AI,
    // an AI target or a player.
    if (!m_onlyPlayerTarget) {
        auto consider = [&](EnemyAI* ai) {
            if (ai == this || ai->level != level || !ai->alive || !HasHealth(ai))
                return;
            const int32_t type = ai->GetKavanAIType();
            if (!TypeQualifies(chooser, type) || (chooser == 6 && type == 5 && ai->GetTarget() != this))
                return;
            if ((!m_provokeOnly || ai == attacker) && CanSee(ai))
                add(ai, 1);
        };
        const uint32_t types = TypesFor(chooser);
        // CanSee would refuse everyone for a blind or sleeping AI, so the gathering is spared.
        if (types && m_canSee && !m_asleep) {
            // Only those of the types within sight reach can pass; they
            // come in the list's order.
            static std::vector<EnemyAI*> near;
            // The static list is shared by all AIs and cleared by each Gather, so nothing called
            // from the loop below may start another choice of target.
            EnemyAINeighbours::Gather(level, position, SightReach(), types, near);
            for (EnemyAI* ai : near)
                consider(ai);
        }
        const int32_t targetType = TargetTypeFor(chooser);
        for (AITarget* target = targetType ? AITarget::GetFirst() : nullptr; target; target = target->GetNext()) {
            if (target->level != level || !target->alive || !HasHealth(target) ||
                target->GetKavanAIType() != targetType)
                continue;
            if ((!m_provokeOnly || target == attacker) && CanSee(target))
                add(target, 1);
        }
    }
    if (ChoosesPlayers(chooser)) {
        for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
            if (player->level != level || !player->alive || !HasHealth(player))
                continue;
            if (m_provokeOnly && player != attacker)
                continue;
            // An unseen player goes in with 0 and is raised to 1 in phase 1, where
            // m_hasPlayerTarget is tested again.
            if (CanSee(player))
                add(player, 1);
            else if (m_hasPlayerTarget)
                add(player, 0);
        }
    }
    // A type 6 chooser skips the lines of sight: its candidates keep the flags set at gathering,
    // and ChooseTarget can use them straight away.
    if (!m_targetCandidates.empty() && chooser != 6) {
        m_selectPhase = 1;
        m_candidateIndex = 0;
        return 0;
    }
    return 1;
}

int32_t EnemyAI::ChooseTarget()
{
    Actor* target = m_fightTarget.Get();
    // A dead target is dropped even while the AI ignores everyone, so this comes before that test.
    if (target && !HasHealth(target)) {
        m_fightTarget.Clear();
        target = nullptr;
    }
    if (m_ignorePlayer || AIsIgnoreEveryone())
        return 1;
    Actor* chosen = nullptr;
    float nearest = 9999999.0f;
    for (TargetCandidate& candidate : m_targetCandidates) {
        // A candidate that died since the gathering is no longer one.
        Actor* actor = candidate.actor.Get();
        if (!actor || !candidate.visible || !HasHealth(actor))
            continue;
        const float d2 = (actor->position - position).LengthSquared();
        // The strict comparison lets the earlier of two equally near candidates win, so the order
        // of gathering settles ties.
        if (d2 < nearest) {
            nearest = d2;
            chosen = actor;
        }
    }
    if (chosen) {
        // Only the nearest candidate is considered: if it lies outside the leash there is no
        // target, and the next nearest is not tried.
        if (IsLeashed() && m_regionTargets && IsOutsideLeash(chosen)) {
            m_fightTarget.Clear();
        } else {
            m_fightTarget.Set(chosen);
            m_targetVisible = 1;
            m_lostContactTimer = 0.0f;
            if (m_alertLevel < 3)
                SetAlertLevel(3);
        }
        return 1;
    }
    // With nobody to choose, the old target is held until the lost-contact time runs out. A
    // negative reset time, or taking cover, holds it for longer.
    if (target && CompareNoCase(GetCurrentBehaviourName(), "TakeCover") != 0 && m_lostContactResetTime >= 0.0f &&
        m_lostContactTimer > m_lostContactResetTime)
        DropTarget();
    return 1;
}

int32_t EnemyAI::ReviewCombat()
{
    const int32_t behaviour = m_behaviour.currentId;
    if (BehaviourHasFlag(kBehaviourBusy) && !((behaviour == kGoto || behaviour == kShoot) && m_gotoInterruptible))
        return 1;
    const bool inCombat = InCombatBehaviour();
    Actor* target = m_fightTarget.Get();
    if (inCombat && !target) {
        SetAlertLevel(0);
        ForceBehaviour(kPatrol);
        return 1;
    }
    if (!inCombat && target) {
        EngageTarget();
        return 1;
    }
    if (behaviour == kInvestigate && m_behaviour.time > 20.0f) {
        ForceBehaviour(kPatrol);
        SetAlertLevel(0);
        return 1;
    }
    // A creature in combat has a target by this point, so it is the target's place outside the
    // leash that ends the fight.
    if (IsLeashed() && inCombat && (!target || (m_regionTargets && IsOutsideLeash(target)))) {
        ForceBehaviour(kPatrol);
        SetAlertLevel(0);
    }
    return 1;
}

void EnemyAI::EngageTarget()
{
    // OnLostContact runs before the cause fires, so whatever answers TargetAcquired meets the
    // state it has left behind.
    OnLostContact();
    FireCause(GameCauseId::TargetAcquired, this, nullptr);
}
