/*
 * Runs a shy fish that meanders, flees while it has a target and pushes itself away from fellows
 * that come too close. The two behaviour rows name the think steps: SelectTarget and ChooseTarget
 * come before ReviewCombat, which switches behaviour by whether there is a target, and Separate
 * comes last. All fish share one linked list, kept by the constructor and destructor and walked by
 * Separate.
 */
#include "Game/AI/Animals/AquaticIndigenousAI.h"

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo AquaticIndigenousAI::s_classInfo = {&AquaticAI::s_classInfo};
AquaticIndigenousAI* AquaticIndigenousAI::s_first = nullptr;

namespace {

AquaticIndigenousAI* Fish(GameActor* actor)
{
    return static_cast<AquaticIndigenousAI*>(actor);
}

void EnterMeanderBehaviour(GameActor* a)
{
    Fish(a)->EnterMeander();
}
void UpdateMeanderBehaviour(GameActor* a, float dt)
{
    Fish(a)->UpdateMeander(dt);
}
void UpdateFleeBehaviour(GameActor* a, float dt)
{
    Fish(a)->UpdateFlee(dt);
}

int32_t FleeStepStep(GameActor* a)
{
    return Fish(a)->FleeStep();
}
int32_t SelectTargetStep(GameActor* a)
{
    return Fish(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return Fish(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return Fish(a)->ReviewCombat();
}
int32_t SeparateStep(GameActor* a)
{
    return Fish(a)->Separate();
}

const ThinkStepFunction kMeanderSteps[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep,
                                           ReviewCombatStep, SeparateStep, nullptr};
const ThinkStepFunction kFleeSteps[] = {FleeStepStep,     GameActor::ThinkPlanRoute, SelectTargetStep,
                                        ChooseTargetStep, ReviewCombatStep,          SeparateStep,
                                        nullptr};

// The Flee row replaces the creature's, which carries the busy mark that
// keeps the creature's review away.
const BehaviourRow kBehaviours[] = {
    {AnimalAI::kMeander, "Meander", EnterMeanderBehaviour, UpdateMeanderBehaviour, nullptr, 0, 0, kMeanderSteps},
    {EnemyAI::kFlee, "Flee", nullptr, UpdateFleeBehaviour, nullptr, 0, 0, kFleeSteps},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

AquaticIndigenousAI::AquaticIndigenousAI() : AquaticIndigenousAI("shyfish", "AquaticIndigenousAI", "") {}

AquaticIndigenousAI::AquaticIndigenousAI(const char* name, const char* typeKey, const char* meshFile)
    : AquaticAI(name, typeKey, meshFile)
{
    m_nextAquaticIndigenous = s_first;
    s_first = this;
}

AquaticIndigenousAI::~AquaticIndigenousAI()
{
    // Takes the fish out of the shared list; otherwise Separate would follow a pointer to a
    // destroyed one.
    UnlinkFromChain(s_first, this, &AquaticIndigenousAI::m_nextAquaticIndigenous);
}

const ClassInfo* AquaticIndigenousAI::GetClassInfo() const
{
    return &s_classInfo;
}

void AquaticIndigenousAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    AquaticAI::SetVisualAndBounds(handle);
    ForceInitialBehaviour();
}

void AquaticIndigenousAI::Initialise()
{
    AquaticAI::Initialise();
    ForceInitialBehaviour();
}

const BehaviourRow* AquaticIndigenousAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* AquaticIndigenousAI::GetBehaviourChain()
{
    // Built once, at the first call, and shared by all fish, so nothing in it may depend on one
    // instance.
    static const BehaviourChain chain = {kBehaviours, AquaticAI::GetBehaviourChain()};
    return &chain;
}

int32_t AquaticIndigenousAI::ReviewCombat()
{
    // The threat is gone: home moves to where the flight ended, so the fish meanders there and
    // does not swim back.
    if (m_behaviour.currentId == kFlee && !HasTarget()) {
        GetTopCenter(m_home);
        ForceBehaviour(kMeander);
    }
    if (!InCombatBehaviour() && HasTarget()) {
        ForceBehaviour(kFlee);
        return 1;
    }
    // An investigation given up calms the fish; it is looked at before the
    // return to Meander, which would otherwise end every investigation at
    // 10 s and leave the fish alert.
    if (m_behaviour.currentId == kInvestigate && m_behaviour.time > 10.0f) {
        ForceBehaviour(kPatrol);
        SetAlertLevel(0);
    }
    // Outside combat a behaviour other than Meander is given up after 10 seconds, a start
    // behaviour from the data included.
    if (!InCombatBehaviour() && m_behaviour.time > 10.0f && m_behaviour.currentId != kMeander)
        ForceBehaviour(kMeander);
    return 1;
}

int32_t AquaticIndigenousAI::Separate()
{
    m_separation = Vec3{0.0f, 0.0f, 0.0f};
    bool counted = false;
    for (AquaticIndigenousAI* fellow = s_first; fellow; fellow = fellow->m_nextAquaticIndigenous) {
        // The list spans all levels and holds the dead too, so both are filtered out here.
        if (fellow == this || fellow->level != level || !fellow->alive)
            continue;
        const Vec3 away = position - fellow->position;
        if (away.LengthSquared() >= 1.0f)
            continue;
        m_separation += away;
        counted = true;
    }
    if (!counted)
        return 1;
    m_separation.Normalize();
    // The sum is brought to a fixed length: one fellow at 0.5 or three crowding in from the same
    // side give the same push of 0.25, and only the direction depends on them. It adds to the
    // velocity at each think.
    m_separation = m_separation * kSeparationPush;
    if (PhysicsBody* body = GetPhysicsBody())
        body->velocity += m_separation;
    return 1;
}
