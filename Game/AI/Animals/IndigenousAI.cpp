/*
 * Makes a land animal flee early and calm down late. Both set-up steps finish by choosing the
 * start behaviour again, and ReviewCombat then switches between Flee and Meander by comparing the
 * target's distance with m_fleeReplan.
 */
#include "Game/AI/Animals/IndigenousAI.h"

const ClassInfo IndigenousAI::s_classInfo = {&AnimalAI::s_classInfo};

IndigenousAI::IndigenousAI() : IndigenousAI("indigenous", "IndigenousAI", "") {}

IndigenousAI::IndigenousAI(const char* name, const char* typeKey, const char* meshFile)
    : AnimalAI(name, typeKey, meshFile)
{
    m_fleeReplan = kDefaultFleeRange;
}

IndigenousAI::~IndigenousAI() = default;

const ClassInfo* IndigenousAI::GetClassInfo() const
{
    return &s_classInfo;
}

void IndigenousAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    AnimalAI::SetVisualAndBounds(handle);
    ForceInitialBehaviour();
}

void IndigenousAI::Initialise()
{
    AnimalAI::Initialise();
    ForceInitialBehaviour();
}

void IndigenousAI::LookAroundBlocker()
{
    if (m_behaviour.currentId == kMeander) {
        PickMeanderPoint();
        return;
    }
    AnimalAI::LookAroundBlocker();
}

int32_t IndigenousAI::ReviewCombat()
{
    Actor* target = GetTarget();
    if (m_behaviour.currentId == kFlee) {
        // At the default range of 30 a flight starts nearer than 15 and ends beyond 30 on the
        // ground, or when the target is lost; the gap stops rapid switching.
        bool settle = !target;
        if (target) {
            const float dx = target->position.x - position.x;
            const float dz = target->position.z - position.z;
            settle = dx * dx + dz * dz > m_fleeReplan * m_fleeReplan;
        }
        if (settle) {
            // Home moves here first, so the meandering circles this spot instead of leading back
            // towards the danger.
            GetTopCenter(m_home);
            ForceBehaviour(kMeander);
        }
    }
    if (!InCombatBehaviour() && target && Distance(target) < m_fleeReplan * 0.5f) {
        ForceBehaviour(kFlee);
        return 1;
    }
    if (m_behaviour.currentId == kInvestigate && m_behaviour.time > 10.0f) {
        ForceBehaviour(kPatrol);
        SetAlertLevel(0);
    }
    return 1;
}
