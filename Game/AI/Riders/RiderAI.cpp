// The rider's pose states, each with the creature's idle handlers.
#include "Game/AI/Riders/RiderAI.h"

const ClassInfo RiderAI::s_classInfo = {&HumanAI::s_classInfo};

namespace {

// The idle handlers are reached through EnemyAI, so that is as far as the cast needs to go. It is
// unchecked, as only the rows of this file use it.
EnemyAI* Rider(Actor* actor)
{
    return static_cast<EnemyAI*>(actor);
}

void EnterPoseRow(Actor* a)
{
    Rider(a)->EnterIdle();
}
void UpdatePoseRow(Actor* a, float dt)
{
    Rider(a)->UpdateIdle(dt);
}
void ExitPoseRow(Actor* a)
{
    Rider(a)->ExitIdle();
}

// The poses differ only in id and name. They share the idle handlers, the priority of 200 and the
// low posture, so a change here alters them all.
#define POSE_ROW(id, name)                                                                                           \
    {RiderAI::id, name, EnterPoseRow, UpdatePoseRow, ExitPoseRow, RiderAI::kPosePriority, EnemyAI::kStateLowPosture, \
     nullptr}
const ModeTableRow kStates[] = {
    POSE_ROW(kRiderSetup, "RiderSetup"),
    POSE_ROW(kRiderIdle, "RiderIdle"),
    POSE_ROW(kRiderFlyUp, "RiderFlyUp"),
    POSE_ROW(kRiderFlyUpMed, "RiderFlyUpMed"),
    POSE_ROW(kRiderFlyUpFull, "RiderFlyUpFull"),
    POSE_ROW(kRiderFlyDown, "RiderFlyDown"),
    POSE_ROW(kRiderFlyDownMed, "RiderFlyDownMed"),
    POSE_ROW(kRiderFlyDownFull, "RiderFlyDownFull"),
    POSE_ROW(kRiderFlyLeft, "RiderFlyLeft"),
    POSE_ROW(kRiderFlyRight, "RiderFlyRight"),
    POSE_ROW(kRiderEdgeLeft, "RiderEdgeLeft"),
    POSE_ROW(kRiderEdgeRight, "RiderEdgeRight"),
    POSE_ROW(kRiderCollision, "RiderCollision"),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef POSE_ROW

// Holds only the end row; the behaviours come from the soldier's chain.
const BehaviourRow kBehaviours[] = {
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

} // namespace

RiderAI::RiderAI() : RiderAI("rider", "RiderAI", "") {}

RiderAI::RiderAI(const char* name, const char* typeKey, const char* meshFile) : HumanAI(name, typeKey, meshFile) {}

RiderAI::~RiderAI() = default;

const ClassInfo* RiderAI::GetClassInfo() const
{
    return &s_classInfo;
}

void RiderAI::OnAnimationEnd()
{
    HumanAI::OnAnimationEnd();
}

bool RiderAI::ReadProperty(PropertyReader& reader)
{
    // No keys of its own.
    return HumanAI::ReadProperty(reader);
}

const ModeTableRow* RiderAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* RiderAI::GetModeTableChain()
{
    // Links the pose table to the soldier's chain, so the inherited states stay reachable. It is
    // built on the first call and then shared by all riders.
    static const ModeTableChain chain = {kStates, HumanAI::GetModeTableChain()};
    return &chain;
}

const BehaviourRow* RiderAI::GetBehaviourTable()
{
    return kBehaviours;
}

const BehaviourChain* RiderAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kBehaviours, HumanAI::GetBehaviourChain()};
    return &chain;
}

// Must stay equal to the highest pose id, now 137. A pose added after kRiderCollision needs a new
// enumerator, a row in kStates and a higher constant.
int32_t RiderAI::GetLastStateId()
{
    return kRiderLastStateId;
}
