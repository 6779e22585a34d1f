// The boss creature's frustration after failed attacks and its stuns at
// three health thresholds.
#include "Game/AI/Bosses/TRexAI.h"

#include "Game/AI/Bosses/StunThresholds.h"

#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/HealthInfo.h"

// Adds two reactions to the base enemy, frustration when attacks keep failing and a stun when
// health drops past a threshold. StartAttack notes the target's health, and OnAnimationEnd
// compares it when the attack animation is over, counting failures until the frustrated behaviour
// is forced. That behaviour requests the state of the same name, whose animation end leads back to
// attacking. Damage only raises a pending flag; Update requests the stunned state from it, and
// entering that state clears it.
const ClassInfo TRexAI::s_classInfo = {&EnemyAI::s_classInfo};

namespace {

// The cast is unchecked, so these rows may be run only for a TRexAI.
TRexAI* Boss(Actor* actor)
{
    return static_cast<TRexAI*>(actor);
}

void EnterFrustratedRow(Actor* a)
{
    Boss(a)->EnterFrustratedState();
}
void UpdateFrustratedRow(Actor* a, float dt)
{
    Boss(a)->UpdateFrustratedState(dt);
}
void ExitFrustratedRow(Actor* a)
{
    Boss(a)->ExitFrustratedState();
}
void EnterStunnedRow(Actor* a)
{
    Boss(a)->EnterStunnedState();
}
void UpdateStunnedRow(Actor* a, float dt)
{
    Boss(a)->UpdateStunnedState(dt);
}
void ExitStunnedRow(Actor* a)
{
    Boss(a)->ExitStunnedState();
}

const ModeTableRow kStates[] = {
    {TRexAI::kFrustratedState, "Frustrated", EnterFrustratedRow, UpdateFrustratedRow, ExitFrustratedRow, 700,
     EnemyAI::kStateClimbing, nullptr},
    {TRexAI::kStunnedState, "Stunned", EnterStunnedRow, UpdateStunnedRow, ExitStunnedRow, 700,
     EnemyAI::kStateClimbing, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

void EnterFrustratedBehaviourRow(GameActor* a)
{
    Boss(a)->EnterFrustratedBehaviour();
}
void UpdateFrustratedBehaviourRow(GameActor* a, float dt)
{
    Boss(a)->UpdateFrustratedBehaviour(dt);
}
void ExitFrustratedBehaviourRow(GameActor* a)
{
    Boss(a)->ExitFrustratedBehaviour();
}

// Only the null terminator, so the frustrated behaviour brings no think steps of its own.
const ThinkStepFunction kNoSteps[] = {nullptr};

const BehaviourRow kBehaviours[] = {
    {TRexAI::kFrustrated, "Frustrated", EnterFrustratedBehaviourRow, UpdateFrustratedBehaviourRow,
     ExitFrustratedBehaviourRow, 0, 0, kNoSteps},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// A missing actor or health component reads as 0, so callers need no null test.
float HealthOf(const Actor* actor)
{
    return actor && actor->health ? actor->health->health : 0.0f;
}

} // namespace

TRexAI::TRexAI() : TRexAI("trex", "TRexAI", "") {}

TRexAI::TRexAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile) {}

TRexAI::~TRexAI() = default;

const ClassInfo* TRexAI::GetClassInfo() const
{
    return &s_classInfo;
}

void TRexAI::Update(float dt)
{
    EnemyAI::Update(dt);
    if (deletePending)
        return;
    // Requested again every update until EnterStunnedState clears the flag, so a stun isn't lost
    // if the state can't be entered at once.
    if (m_stunPending)
        RequestState(kStunnedState);
}

void TRexAI::OnAnimationEnd()
{
    // Read before the base call, which may already switch to another state.
    const int32_t state = GetStateId();
    EnemyAI::OnAnimationEnd();
    // The range test relies on the attack state ids being consecutive.
    if (state >= kAttack && state <= kFifthAttack) {
        if (Actor* target = GetTarget()) {
            // An attack succeeded only if the target now has less health than at its start. From
            // 50, a drop to 43 clears the count, while 50 or more adds a failure, even if the
            // target was hurt and healed in between. Without a target the count stays as it is.
            if (HealthOf(target) < m_targetHealthAtAttack)
                m_failedAttacks = 0;
            else
                ++m_failedAttacks;
            if (m_failedAttacks >= kFailedAttacksToFrustration) {
                ForceBehaviour(kFrustrated);
                // Starting again from zero means a full new run of failures is needed for the next
                // outburst.
                m_failedAttacks = 0;
            }
        }
    } else if (state == kFrustratedState) {
        GameActor::OnAnimationEnd();
        ForceBehaviour(kAttackBehaviour);
        SetMode0(kAlertIdle);
    } else if (state == kStunnedState) {
        // Only the state changes after a stun; the behaviour that was running carries on.
        GameActor::OnAnimationEnd();
        SetMode0(kIdle);
    }
}

void TRexAI::Initialise()
{
    EnemyAI::Initialise();
    m_targetHealthAtAttack = 0.0f;
    m_failedAttacks = 0;
    m_stunPending = 0;
    m_stunnedAt75 = 0;
    m_stunnedAt50 = 0;
    m_stunnedAt25 = 0;
}

void TRexAI::TakeDamage(const DamageInfo& damage, bool notify)
{
    EnemyAI::TakeDamage(damage, notify);
    // Read after the base call so that this damage counts. One hit past several thresholds marks
    // them all but causes one stun, and without a health component nothing is marked.
    const float h = health ? health->health : 0.0f;
    const float m = health ? health->maxHealth : 0.0f;
    if (StunThresholds::Mark(h, m, m_stunnedAt75, m_stunnedAt50, m_stunnedAt25))
        m_stunPending = 1;
}

const ModeTableRow* TRexAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* TRexAI::GetModeTableChain()
{
    static const ModeTableChain chain = {kStates, EnemyAI::GetModeTableChain()};
    return &chain;
}

int32_t TRexAI::GetBehaviourCount()
{
    return kBossBehaviourCount;
}

const BehaviourRow* TRexAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* TRexAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, EnemyAI::GetBehaviourChain()};
    return &chain;
}

void TRexAI::StartAttack()
{
    EnemyAI::StartAttack();
    // The reference value for judging this attack in OnAnimationEnd. With no target it is 0, which
    // no health of zero or more can fall below, so the attack would count as failed.
    m_targetHealthAtAttack = HealthOf(GetTarget());
}

int32_t TRexAI::GetLastStateId()
{
    return kBossLastStateId;
}

void TRexAI::EnterFrustratedBehaviour()
{
    RequestState(kFrustratedState);
}

void TRexAI::UpdateFrustratedBehaviour(float)
{
    // A time limit for when the animation end doesn't come first; this way out leads to patrol,
    // not back to the attack.
    if (m_behaviour.time > kFrustrationTime)
        ForceBehaviour(kPatrol);
}

void TRexAI::ExitFrustratedBehaviour() {}

void TRexAI::EnterFrustratedState() {}

void TRexAI::UpdateFrustratedState(float) {}

void TRexAI::ExitFrustratedState() {}

void TRexAI::EnterStunnedState()
{
    m_stunPending = 0;
}

void TRexAI::UpdateStunnedState(float)
{
    // Repeated each update so that the boss stays in place for the whole stun.
    Halt();
}

void TRexAI::ExitStunnedState() {}
