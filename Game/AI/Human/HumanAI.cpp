// The soldier's class: construction and its list, the keys, the action
// states and behaviours chained to the creature's, the life cycle, the
// idle, locomotion and turning choices, backpedal and strafe, the noise
// reaction, the collision switch and the animation ends of its own states.
#include "Game/AI/Human/HumanAI.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/ShadowComponent.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"

// Adds the soldier's layer on top of EnemyAI. Static tables tie property keys, action states and
// behaviours to small free functions, which cast the actor to HumanAI and call its members; the
// chain accessors put these tables in front of the creature's. Many overrides test a soldier's
// condition first, such as low health, `m_busy` or a special state, and hand on to EnemyAI when it
// does not apply. `m_busy` links several of them: it limits the behaviours that may start and
// turns movement into the surrender states. Cover and assault markers record their occupant, so
// code that drops a marker must give up the claim before it clears the reference.
const ClassInfo HumanAI::s_classInfo = {&EnemyAI::s_classInfo};

// Head of an intrusive list threaded through `m_nextHuman`. Constructors push to the front and the
// destructor unlinks, so every entry is a living soldier.
HumanAI* HumanAI::s_firstHuman = nullptr;

namespace {

// The cast is unchecked, so these handlers may only sit in tables that HumanAI and classes derived
// from it return.
HumanAI* Human(Actor* actor)
{
    return static_cast<HumanAI*>(actor);
}

// Navigation links a soldier walks plainly (doors, ladders' feet, crawls).
bool IsPlainStepLink(int32_t type)
{
    // A true answer makes ChaseMoveTarget walk straight on, before it considers climbing,
    // swimming, backpedalling or strafing.
    return type == 3 || type == 4 || type == 10;
}

const Vec3 kSideAxis{1.0f, 0.0f, 0.0f};
// Forward is negative Z in the actor's own space, which is why ChaseMoveTarget negates the local z
// when it works out the forward speed.
const Vec3 kForwardAxis{0.0f, 0.0f, -1.0f};

} // namespace

// ---- The keys ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(HumanAI, member))
// The row stores only a byte offset, with no member type, so the reader kind must match the
// member's real type and size.
#define ROW(key, type, member) {key, PropertyReader::type, FIELD(member), nullptr}

namespace {

// The row with the null key ends the table and has to stay last. Keys that a level leaves out keep
// the defaults from ResetHumanState.
const PropertyTableRow kHumanProperties[] = {
    ROW("CALLSOUT", kBoolByte, m_callsOut),
    ROW("FollowDist", kFloat, m_followDist),
    ROW("MinAssaultDist", kFloat, m_minAssaultDist),
    ROW("MaxAssaultDist", kFloat, m_maxAssaultDist),
    ROW("AssaultFront", kBoolByte, m_assaultFront),
    ROW("COVERRADIUS", kFloat, m_coverRadius),
    ROW("SwitchCollision", kBoolByte, m_switchCollision),
    ROW("HeadFlinchBone", kShort2, m_headFlinchBone),
    ROW("TorsoFlinchBone", kShort2, m_torsoFlinchBone),
    ROW("MinCoverShots", kByte, m_minCoverShots),
    ROW("MaxCoverShots", kByte, m_maxCoverShots),
    ROW("LogicAttackChance", kByte, m_logicAttackChance),
    ROW("LogicCoverChance", kByte, m_logicCoverChance),
    ROW("LogicInitialAttackChance", kByte, m_logicInitialAttackChance),
    ROW("LogicInitialCoverChance", kByte, m_logicInitialCoverChance),
    ROW("CritSurrender", kByte, m_critSurrender),
    ROW("CritCover", kByte, m_critCover),
    ROW("CritProne", kByte, m_critProne),
    ROW("EvadeAcquire", kByte, m_evadeAcquire),
    ROW("EvadeDamage", kByte, m_evadeDamage),
    ROW("EvadeAttack", kByte, m_evadeAttack),
    ROW("CHEvade", kBoolByte, m_chEvade),
    ROW("CREvade", kBoolByte, m_crEvade),
    ROW("BodyPartPrefix", kString, m_bodyPartPrefix),
    ROW("CanDismember", kBoolByte, m_canDismember),
    ROW("CanTeleport", kBoolByte, m_canTeleport),
    ROW("CUCCover", kBoolByte, m_cucCover),
    ROW("CUUCover", kBoolByte, m_cuuCover),
    ROW("CUOCover", kBoolByte, m_cuoCover),
    {nullptr, 0, 0, nullptr},
};

} // namespace

#undef ROW
#undef FIELD
#pragma GCC diagnostic pop

const PropertyTableRow* HumanAI::HumanTable()
{
    return kHumanProperties;
}

namespace {
// Gives TableIndexOf a type to work from; it passes on the table that is private to this source
// file.
struct HumanKeys {
    static const PropertyTableRow* Table() { return HumanAI::HumanTable(); }
};
} // namespace

bool HumanAI::ReadProperty(PropertyReader& reader)
{
    // The soldier's keys are tried first, so a key present in both tables is taken here and does
    // not reach EnemyAI.
    if (reader.ReadTableProperty(this, TableIndexOf<HumanKeys>()))
        return true;
    return EnemyAI::ReadProperty(reader);
}

// ---- The tables ----

namespace {

// Builds three plain functions per kind. The arguments are pasted in as text and use the generated
// parameters `a` and `dt`. An empty argument gives an empty body, but the enter function has no
// `(void)a` of its own, so a kind without enter work passes that instead.
#define STATE_HANDLERS(Kind, enter, update, exit)                  \
    void Enter##Kind##Row(Actor* a) { enter; }                     \
    void Update##Kind##Row(Actor* a, float dt) { (void)dt; update; } \
    void Exit##Kind##Row(Actor* a) { (void)a; exit; }

STATE_HANDLERS(CallOut, Human(a)->EnterCallOut(), (void)a, )
STATE_HANDLERS(Use, Human(a)->EnterUse(), (void)a, )
STATE_HANDLERS(CornerCover, Human(a)->EnterCornerCover(), Human(a)->UpdateCornerCover(dt), )
STATE_HANDLERS(Popout, Human(a)->EnterPopout(), Human(a)->UpdatePopout(dt), )
STATE_HANDLERS(CoverSquat, Human(a)->EnterCoverSquat(), Human(a)->UpdateCoverSquat(dt), )
STATE_HANDLERS(Evade, Human(a)->EnterEvade(), (void)a, )
STATE_HANDLERS(CrushedDeath, Human(a)->EnterCrushedDeath(), Human(a)->UpdateCrushedDeath(dt), )
STATE_HANDLERS(TeleportOut, (void)a, (void)a, Human(a)->ExitTeleportOut())
STATE_HANDLERS(Electrocution, (void)a, (void)a, )
STATE_HANDLERS(EnemyIdle, Human(a)->EnterIdle(), Human(a)->UpdateIdle(dt), Human(a)->ExitIdle())
STATE_HANDLERS(EnemyMove, Human(a)->EnterMove(), Human(a)->UpdateMove(dt), Human(a)->ExitMove())
STATE_HANDLERS(EnemyRotate, Human(a)->EnterRotate(), Human(a)->UpdateRotate(dt), Human(a)->ExitRotate())
STATE_HANDLERS(EnemyDeath, Human(a)->EnterDeath(), Human(a)->UpdateDeath(dt), Human(a)->ExitDeath())
#undef STATE_HANDLERS

#define ROW(id, name, priority, flags, Kind) \
    {HumanAI::id, name, Enter##Kind##Row, Update##Kind##Row, Exit##Kind##Row, priority, flags, nullptr}

// In the game's order; ids are not sorted.
const ModeTableRow kHumanStates[] = {
    // Rows of one kind share their handlers: the four Use states all enter through EnterUse, and
    // the squat popouts all run Popout. Such a handler must read the current state id to tell its
    // states apart. The row with the null name ends the table.
    ROW(kCallOut, "CallOut", 700, 0x20000000, CallOut),
    ROW(kUsePullDown1, "UsePullDown1", 700, 0x20000000, Use),
    ROW(kUsePullDown2, "UsePullDown2", 700, 0x20000000, Use),
    ROW(kUsePush1, "UsePush1", 700, 0x20000000, Use),
    ROW(kUsePush2, "UsePush2", 700, 0x20000000, Use),
    ROW(kCornerCover, "CornerCover", 100, 0x20000000, CornerCover),
    ROW(kPopoutLeft, "PopoutLeft", 100, 0x20000000, Popout),
    ROW(kPopoutRight, "PopoutRight", 100, 0x20000000, Popout),
    ROW(kCoverSquat, "CoverSquat", 100, 0x10000000, CoverSquat),
    ROW(kSquatPopoutLeft, "SquatPopoutLeft", 500, 0x10000000, Popout),
    ROW(kSquatReturnLeft, "SquatReturnLeft", 500, 0x10000000, Popout),
    ROW(kSquatPopoutRight, "SquatPopoutRight", 500, 0x10000000, Popout),
    ROW(kSquatReturnRight, "SquatReturnRight", 500, 0x10000000, Popout),
    ROW(kSquatPopup, "SquatPopup", 500, 0x10000000, Popout),
    ROW(kSquatPopupIdle, "SquatPopupIdle", 500, 0x10000000, Popout),
    ROW(kSquatPopupShoot, "SquatPopupShoot", 500, 0x10000000, Popout),
    ROW(kSquatPopLeftIdle, "SquatPopLeftIdle", 500, 0x10000000, Popout),
    ROW(kSquatPopLeftShoot, "SquatPopLeftShoot", 500, 0x10000000, Popout),
    ROW(kSquatPopRightIdle, "SquatPopRightIdle", 500, 0x10000000, Popout),
    ROW(kSquatPopRightShoot, "SquatPopRightShoot", 500, 0x10000000, Popout),
    ROW(kBackPedal, "BackPedal", 100, 0x60000000, EnemyMove),
    ROW(kStrafeLeft, "StrafeLeft", 100, 0x60000000, EnemyMove),
    ROW(kStrafeRight, "StrafeRight", 100, 0x60000000, EnemyMove),
    ROW(kSurrenderKneel, "SurrenderKneel", 100, 0x10000000, EnemyIdle),
    ROW(kSurrenderStand, "SurrenderStand", 100, 0x20000000, EnemyIdle),
    ROW(kSurrenderRun, "SurrenderRun", 100, 0x60000000, EnemyMove),
    ROW(kSurrenderRotate, "SurrenderRotate", 200, 0x28000000, EnemyRotate),
    ROW(kCower, "Cower", 300, 0x10000000, EnemyIdle),
    ROW(kMountedIdle, "MountedIdle", 100, 0x10000000, EnemyIdle),
    ROW(kRunningDeath, "RunningDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kProneDeath, "ProneDeath", 1100, 0x13000000, EnemyDeath),
    ROW(kCrouchDeath, "CrouchDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kSquatDeath, "SquatDeath", 1100, 0x11000000, EnemyDeath),
    ROW(kSurrenderStandDeath, "SurrenderStandDeath", 1100, 0x11000000, EnemyDeath),
    ROW(kSurrenderKneelDeath, "SurrenderKneelDeath", 1100, 0x11000000, EnemyDeath),
    ROW(kBackPedalDeath, "BackPedalDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kFallForwardDeath, "FallForwardDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kHeadShotDeath, "HeadShotDeath", 1200, 0x21000000, EnemyDeath),
    ROW(kLeftArmDeath, "LeftArmDeath", 1200, 0x21000000, EnemyDeath),
    ROW(kRightArmDeath, "RightArmDeath", 1200, 0x21000000, EnemyDeath),
    ROW(kLeftLegDeath, "LeftLegDeath", 1200, 0x21000000, EnemyDeath),
    ROW(kRightLegDeath, "RightLegDeath", 1200, 0x21000000, EnemyDeath),
    ROW(kEvadeHopLeft, "EvadeHopLeft", 700, 0x20000000, Evade),
    ROW(kEvadeHopRight, "EvadeHopRight", 700, 0x20000000, Evade),
    ROW(kEvadeDiveLeft, "EvadeDiveLeft", 700, 0x20000000, Evade),
    ROW(kEvadeDiveRight, "EvadeDiveRight", 700, 0x20000000, Evade),
    ROW(kEvadeProneLeft, "EvadeProneLeft", 700, 0x12000000, Evade),
    ROW(kEvadeProneRight, "EvadeProneRight", 700, 0x12000000, Evade),
    ROW(kInjuredStand, "InjuredStand", 100, 0x20000000, EnemyIdle),
    ROW(kInjuredWalk, "InjuredWalk", 100, 0x60000000, EnemyMove),
    ROW(kInjuredRun, "InjuredRun", 100, 0x60000000, EnemyMove),
    ROW(kInjuredRotate, "InjuredRotate", 200, 0x28000000, EnemyRotate),
    ROW(kCrushedDeath, "CrushedDeath", 700, 0x20000000, CrushedDeath),
    ROW(kSwarmBoreDeath, "SwarmBoreDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kSwarmBoreFinish, "SwarmBoreFinish", 1100, 0x21000000, EnemyDeath),
    ROW(kStealthDeath, "StealthDeath", 1100, 0x21000000, EnemyDeath),
    ROW(kTeleportOut, "TeleportOut", 700, 0x20000000, TeleportOut),
    ROW(kTeleportIn, "TeleportIn", 700, 0x20000000, EnemyIdle),
    ROW(kElectrocution, "Electrocution", 800, 0x20000000, Electrocution),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef ROW

// The same scheme for behaviours, except that all three functions void `a` themselves, so any of
// the three arguments may be left blank, as Follower does for enter and exit.
#define BEHAVIOUR_HANDLERS(Kind, enter, update, exit)                        \
    void Enter##Kind##Behaviour(GameActor* a) { (void)a; enter; }            \
    void Update##Kind##Behaviour(GameActor* a, float dt) { (void)dt; update; } \
    void Exit##Kind##Behaviour(GameActor* a) { (void)a; exit; }

BEHAVIOUR_HANDLERS(Attack, Human(a)->EnterAttack(), Human(a)->UpdateAttack(dt), Human(a)->ExitAttack())
BEHAVIOUR_HANDLERS(HoldPosition, Human(a)->EnterHoldPosition(), Human(a)->UpdateHoldPosition(dt),
                   Human(a)->ExitHoldPosition())
BEHAVIOUR_HANDLERS(Follower, , Human(a)->UpdateFollower(dt), )
BEHAVIOUR_HANDLERS(Cower, , Human(a)->UpdateCower(dt), )
BEHAVIOUR_HANDLERS(CowerFollower, Human(a)->EnterCowerFollower(), Human(a)->UpdateCowerFollower(dt), )
BEHAVIOUR_HANDLERS(Assault, , Human(a)->UpdateAssault(dt), )
BEHAVIOUR_HANDLERS(TakeCover, Human(a)->EnterTakeCover(), Human(a)->UpdateTakeCover(dt), Human(a)->ExitTakeCover())
BEHAVIOUR_HANDLERS(Surrender, Human(a)->EnterSurrender(), Human(a)->UpdateSurrender(dt), )
BEHAVIOUR_HANDLERS(Mounted, Human(a)->EnterMounted(), Human(a)->UpdateMounted(dt), Human(a)->ExitMounted())
BEHAVIOUR_HANDLERS(FollowUsingCover, Human(a)->EnterFollowUsingCover(), Human(a)->UpdateFollowUsingCover(dt),
                   Human(a)->ExitFollowUsingCover())
#undef BEHAVIOUR_HANDLERS

// The think steps (the creature's steps are reached through its virtuals).
int32_t SelectTargetStep(GameActor* a)
{
    // The step lists hold plain function pointers, so each member call needs a wrapper like this
    // one.
    return Human(a)->SelectTarget();
}
int32_t ChooseTargetStep(GameActor* a)
{
    return Human(a)->ChooseTarget();
}
int32_t ReviewCombatStep(GameActor* a)
{
    return Human(a)->ReviewCombat();
}
int32_t PickRangeBandStep(GameActor* a)
{
    return Human(a)->PickRangeBand();
}
int32_t ChooseWeaponStep(GameActor* a)
{
    return Human(a)->ChooseWeaponForRange();
}
int32_t TryWeaponAttackStep(GameActor* a)
{
    return Human(a)->TryWeaponAttack();
}
int32_t CoverSearchStep(GameActor* a)
{
    return Human(a)->CoverSearch();
}
int32_t ChooseStandMarkerStep(GameActor* a)
{
    return Human(a)->ChooseStandMarker();
}
int32_t ChooseAssaultMarkerStep(GameActor* a)
{
    return Human(a)->ChooseAssaultMarker();
}

// The order carries the data: a target is selected before its visibility is checked, the range
// band is picked before the weapon for it, and the attack comes after both. The null entry ends
// the list.
const ThinkStepFunction kAttackSteps[] = {GameActor::ThinkPlanRoute,
                                          SelectTargetStep,
                                          ChooseTargetStep,
                                          GameActor::ThinkCheckTargetVisible,
                                          PickRangeBandStep,
                                          ChooseWeaponStep,
                                          TryWeaponAttackStep,
                                          CoverSearchStep,
                                          ReviewCombatStep,
                                          nullptr};
// The attack steps without route planning, cover search or combat review, so a soldier holding
// position picks targets and fires without planning a way anywhere.
const ThinkStepFunction kHoldSteps[] = {SelectTargetStep,  ChooseTargetStep,    GameActor::ThinkCheckTargetVisible,
                                        PickRangeBandStep, ChooseWeaponStep,    TryWeaponAttackStep,
                                        nullptr};
// Follower, Cower and Surrender share this list. They keep track of targets but have no step that
// chooses a weapon or attacks.
const ThinkStepFunction kFollowSteps[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep, nullptr};
const ThinkStepFunction kCowerFollowerSteps[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep,
                                                 ChooseStandMarkerStep, nullptr};
const ThinkStepFunction kAssaultSteps[] = {GameActor::ThinkPlanRoute, SelectTargetStep, ChooseTargetStep,
                                           ChooseAssaultMarkerStep, nullptr};
// Unlike in the attack list, the cover search comes first, so a marker it finds is already set
// when the route is planned in the same pass.
const ThinkStepFunction kCoverSteps[] = {CoverSearchStep,
                                         GameActor::ThinkPlanRoute,
                                         SelectTargetStep,
                                         ChooseTargetStep,
                                         PickRangeBandStep,
                                         ChooseWeaponStep,
                                         GameActor::ThinkCheckTargetVisible,
                                         TryWeaponAttackStep,
                                         ReviewCombatStep,
                                         nullptr};
// For Mounted, whose whole work is done by its enter, update and exit handlers.
const ThinkStepFunction kNone[] = {nullptr};

#define BEHAVIOUR(id, name, flags, Kind, steps) \
    {id, name, Enter##Kind##Behaviour, Update##Kind##Behaviour, Exit##Kind##Behaviour, 0, flags, steps}

// The Attack row reuses EnemyAI's behaviour id with the soldier's own handlers and steps; the
// other rows use ids of HumanAI. The row with the null name must stay last.
const BehaviourRow kHumanBehaviours[] = {
    BEHAVIOUR(EnemyAI::kAttackBehaviour, "Attack", 0x40000000, Attack, kAttackSteps),
    BEHAVIOUR(HumanAI::kHoldPosition, "HoldPosition", 0x40000000, HoldPosition, kHoldSteps),
    BEHAVIOUR(HumanAI::kFollower, "Follower", 0x20000000, Follower, kFollowSteps),
    BEHAVIOUR(HumanAI::kCowerBehaviour, "Cower", 0x20000000, Cower, kFollowSteps),
    BEHAVIOUR(HumanAI::kCowerFollower, "CowerFollower", 0x20000000, CowerFollower, kCowerFollowerSteps),
    BEHAVIOUR(HumanAI::kAssault, "Assault", 0x40000000, Assault, kAssaultSteps),
    BEHAVIOUR(HumanAI::kTakeCover, "TakeCover", 0x40000000, TakeCover, kCoverSteps),
    BEHAVIOUR(HumanAI::kSurrender, "Surrender", 0x20000000, Surrender, kFollowSteps),
    BEHAVIOUR(HumanAI::kMounted, "Mounted", 0x20000000, Mounted, kNone),
    BEHAVIOUR(HumanAI::kFollowUsingCover, "FollowUsingCover", 0x40000000, FollowUsingCover, kCoverSteps),
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef BEHAVIOUR

} // namespace

const ModeTableRow* HumanAI::GetModeTable()
{
    return kHumanStates;
}

const ModeTableChain* HumanAI::GetModeTableChain()
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid. The qualified call reaches the creature's chain directly; an unqualified one would
    // dispatch back into this override.
    static const ModeTableChain chain = {kHumanStates, EnemyAI::GetModeTableChain()};
    return &chain;
}

int32_t HumanAI::GetBehaviourCount()
{
    return kHumanBehaviourCount;
}

const BehaviourRow* HumanAI::GetBehaviourTable()
{
    return kHumanBehaviours;
}

const BehaviourChain* HumanAI::GetBehaviourChain()
{
    static const BehaviourChain chain = {kHumanBehaviours, EnemyAI::GetBehaviourChain()};
    return &chain;
}

// ---- Construction and the list ----

HumanAI::HumanAI() : HumanAI("", "", "") {}

// The base is complete before the soldier joins the list. ResetEnemyState runs last, so where it
// sets a field that ResetHumanState also sets, its value stands.
HumanAI::HumanAI(const char* name, const char* typeKey, const char* meshFile) : EnemyAI(name, typeKey, meshFile)
{
    LinkHuman();
    ResetHumanState();
    ResetEnemyState();
}

HumanAI::~HumanAI()
{
    // Claims are given up while the references still point at the markers; once they are cleared,
    // the occupant could no longer be reached.
    ReleaseCoverMarker();
    // The assault marker can differ from the cover marker, because SetCoverMarker changes only the
    // latter, so it needs its own release. The occupant test keeps another soldier's claim intact.
    if (AIMarker* marker = AsAIMarker(m_assaultMarker.Get()))
        if (marker->GetOccupant() == this)
            marker->SetOccupant(nullptr);
    UnlinkHuman();
    m_followTarget.Clear();
    m_coverMarker.Clear();
    m_mount.Clear();
    m_standMarker.Clear();
    m_assaultMarker.Clear();
}

void HumanAI::LinkHuman()
{
    m_nextHuman = s_firstHuman;
    s_firstHuman = this;
}

void HumanAI::UnlinkHuman()
{
    UnlinkFromChain(s_firstHuman, this, &HumanAI::m_nextHuman);
}

// Gives the defaults that property reading may later overwrite. The effect slots are simply set to
// null, with nothing released, so this suits a newly constructed soldier.
void HumanAI::ResetHumanState()
{
    bodyPartMask = kAllLimbs;
    m_logicInitialAttackChance = 0;
    m_logicAttackChance = 1;
    m_logicInitialCoverChance = 0;
    m_logicCoverChance = 0;
    m_critSurrender = 0;
    m_critCover = 0;
    m_critProne = 0;
    for (Particle*& effect : m_effects)
        effect = nullptr;
    m_flinchRotation = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    // A counter at its full count together with an identity rotation is the resting state of the
    // flinch; SetVisualAndBounds puts back the same pair.
    m_flinchFrame = kFlinchFrames;
    // Here -1 stands for no bone. SetVisualAndBounds resets the flinch only for a torso bone index
    // of 0 or more.
    m_torsoFlinchBone = -1;
    m_headFlinchBone = -1;
    m_jawBone = -1;
    m_mountHotPoint = -1;
    m_ridingHotPoint = -1;
    m_minCoverShots = 1;
    m_maxCoverShots = 1;
    m_evadeAcquire = 0;
    m_evadeDamage = 0;
    m_evadeAttack = 0;
    m_chEvade = 0;
    m_crEvade = 0;
    m_canDismember = 1;
    m_canTeleport = 0;
    m_cucCover = 1;
    m_cuuCover = 1;
    m_cuoCover = 1;
    m_flinchScale = 1.0f;
    m_flinchSign = 1.0f;
}

AIMarker* HumanAI::GetCoverMarker() const
{
    return AsAIMarker(m_coverMarker.Get());
}

// ---- Life cycle ----

void HumanAI::Initialise()
{
    EnemyAI::Initialise();
    m_busy = 0;
}

void HumanAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    EnemyAI::SetVisualAndBounds(handle);
    // The full shadow size is taken once, while the stored length is still 0. ApplyCollisionSwitch
    // writes scaled sizes back into the shadow, so taking it again in a low posture would shrink
    // it each time: 2.0, then 1.0, then 0.5.
    if (extras && extras->shadow && m_shadowLength == 0.0f) {
        m_shadowLength = extras->shadow->a_shl;
        m_shadowWidth = extras->shadow->a_shw;
    }
    m_coverActive = 0;
    m_coverSearchState = kNotSearched;
    m_popoutPhase = kNoPopout;
    m_busy = 0;
    // Has to follow the capture above, since the shadow part of the switch does nothing while the
    // stored length is 0.
    ApplyCollisionSwitch();
    if (m_torsoFlinchBone >= 0) {
        m_flinchFrame = kFlinchFrames;
        m_flinchRotation = Quaternion{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

void HumanAI::Update(float dt)
{
    // Cleared ahead of the creature's update, so the damage per body part gathers over one update
    // at most and does not add up across frames.
    for (float& damage : m_partDamage)
        damage = 0.0f;
    EnemyAI::Update(dt);
}

// `m_busy` is cleared before the creature's respawn, so that any state or behaviour chosen in
// there does not fall under the surrender rules. GoIdle comes last because it reads health and
// posture, which the earlier steps may change.
void HumanAI::Respawn()
{
    m_busy = 0;
    EnemyAI::Respawn();
    m_standMarker.Clear();
    if (AIMarker* marker = AsAIMarker(m_assaultMarker.Get()))
        if (marker->GetOccupant() == this)
            marker->SetOccupant(nullptr);
    m_assaultMarker.Clear();
    m_coverWanted = 0;
    m_evadeWanted = 0;
    RestoreBodyParts();
    for (Particle*& effect : m_effects)
        effect = nullptr;
    GoIdle();
}

void HumanAI::DetachEffect(Particle* particle)
{
    // The scan does not stop at the first match, so a particle held in several slots leaves no
    // stale pointer behind. The creature then drops its own references.
    for (Particle*& effect : m_effects)
        if (effect == particle)
            effect = nullptr;
    EnemyAI::DetachEffect(particle);
}

int32_t HumanAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    if (id == kMessageAlertChanged) {
        // Calls out only on the step into alert level 3: a change from 1 to 3 does, a repeated 3
        // does not. Either way the message counts as handled and EnemyAI does not see it.
        if (m_callsOut && m_alertLevel == 3 && m_previousAlertLevel != 3)
            CallOutToOthers();
        return kMessageHandled;
    }
    return EnemyAI::OnMessage(sender, id, data, argument);
}

bool HumanAI::AllowsSound(int32_t soundGroup)
{
    // Only the voice group is silenced, and only once the head is gone; other sound groups still
    // play.
    return !(soundGroup == kVoiceSoundGroup && HasLostHead());
}

bool HumanAI::CanEnterBehaviour(int32_t id)
{
    // A running cinema overrides the limits below, so a scripted scene can put a soldier into any
    // behaviour.
    KavanGame* game = KavanGame::Get();
    if (game && game->cinemaRunning)
        return true;
    // A soldier who is busy or has dropped his weapon may only flee, go to a point or surrender.
    // This `m_busy` is separate from the behaviour flag `kBehaviourBusy` that ReactToNoise tests.
    if (m_busy || m_weaponDropped)
        return id == kFlee || id == kGoto || id == kSurrender;
    return true;
}

void HumanAI::SetAIMarker(Actor* marker)
{
    AIMarker* aiMarker = AsAIMarker(marker);
    // The type key is compared as well as the class, so a marker with another key goes to EnemyAI
    // whatever its `markerType` says.
    if (aiMarker && CompareNoCase(marker->GetTypeKey(), "AIMarker") == 0) {
        if (aiMarker->markerType == AIMarker::kStand) {
            m_standMarker.Set(marker);
            // Clearing the arrival mark makes the soldier travel to the new marker instead of
            // counting as already there.
            m_arrived = 0;
            return;
        }
        if (aiMarker->markerType == AIMarker::kAssaultType3) {
            SetAssaultMarker(marker);
            m_arrived = 0;
            return;
        }
    }
    EnemyAI::SetAIMarker(marker);
}

void HumanAI::SetCoverMarker(Actor* marker)
{
    AIMarker* next = AsAIMarker(marker);
    // Setting the same marker again, or null when none is held, changes nothing and leaves the
    // claim as it is.
    if (next == GetCoverMarker())
        return;
    // Must come before the new reference is stored, because the release works on whatever
    // `m_coverMarker` holds and then clears it.
    ReleaseCoverMarker();
    m_coverMarker.Set(next);
    if (next)
        next->SetOccupant(this);
}

void HumanAI::SetAssaultMarker(Actor* marker)
{
    AIMarker* next = AsAIMarker(marker);
    // The old assault marker is freed only if it really changes and this soldier still occupies
    // it.
    if (AIMarker* old = AsAIMarker(m_assaultMarker.Get()))
        if (old != next && old->GetOccupant() == this)
            old->SetOccupant(nullptr);
    m_assaultMarker.Set(next);
    // The assault marker also becomes the cover marker, and it is this call that claims it as
    // occupant. Passing null therefore clears both.
    SetCoverMarker(next);
}

void HumanAI::ReleaseCoverMarker()
{
    // Another soldier may have taken the marker since, so the occupant is reset only when it is
    // this one. The reference is dropped in either case.
    if (AIMarker* marker = GetCoverMarker())
        if (marker->GetOccupant() == this)
            marker->SetOccupant(nullptr);
    m_coverMarker.Clear();
}

void HumanAI::SetFollowTarget(Actor* target)
{
    m_followTarget.Set(target);
}

void HumanAI::SetWantsCover(uint8_t wants)
{
    m_coverWanted = wants;
}

// ---- Idle, locomotion and turning ----

void HumanAI::GoIdle()
{
    // Injured means strictly below a quarter of full health: with a maximum of 100, 24 is injured
    // and 25 is not. An injured soldier without the InjuredStand animation keeps his current
    // state, since EnemyAI's idle choice is not reached from this branch.
    const float health = GetHealth();
    if (health < GetMaxHealth() * 0.25f && !IsInWater() && !m_ducking) {
        if (HasStateAnimation(kInjuredStand))
            RequestState(kInjuredStand);
        return;
    }
    EnemyAI::GoIdle();
}

void HumanAI::StartLocomotion()
{
    // Posture outranks injury and surrender: a crawling or ducking soldier always gets the crawl,
    // without a check for its animation.
    if (m_crawling || m_ducking) {
        RequestState(kProneCrawl);
        return;
    }
    if (GetHealth() < GetMaxHealth() * 0.25f && !IsInWater()) {
        // Surrender beats injury, and injury beats the normal pace. Busy gives SurrenderRun even
        // at low health; otherwise `m_running` decides between InjuredRun and InjuredWalk.
        const int32_t state = m_busy ? kSurrenderRun : m_running ? kInjuredRun : kInjuredWalk;
        if (HasStateAnimation(state))
            RequestState(state);
        return;
    }
    if (m_busy) {
        if (HasStateAnimation(kSurrenderRun))
            RequestState(kSurrenderRun);
        return;
    }
    EnemyAI::StartLocomotion();
}

void HumanAI::SetWalkPace()
{
    // While busy, walk and run pace both lead to the one surrender run, so a change of pace cannot
    // bring the soldier back to normal movement.
    if (m_busy) {
        RequestState(kSurrenderRun);
        return;
    }
    EnemyAI::SetWalkPace();
}

void HumanAI::SetRunPace()
{
    if (m_busy) {
        RequestState(kSurrenderRun);
        return;
    }
    EnemyAI::SetRunPace();
}

void HumanAI::StartRotate(float angle)
{
    const bool injured = GetHealth() < GetMaxHealth() * 0.25f;
    // Here too surrender wins over injury. The angle goes only to the creature's version; the two
    // soldier states are requested without it.
    if (injured && !m_busy) {
        RequestState(kInjuredRotate);
        return;
    }
    if (m_busy) {
        RequestState(kSurrenderRotate);
        return;
    }
    EnemyAI::StartRotate(angle);
}

void HumanAI::CheckFalling(float dt)
{
    // The fall check is skipped altogether while mounted, so a seat above the ground cannot set
    // off a fall.
    if (GetStateId() == kMountedIdle)
        return;
    EnemyAI::CheckFalling(dt);
}

void HumanAI::AvoidToNavNode()
{
    // A fleeing soldier who can cower does that instead of stepping aside, and no avoid point is
    // set.
    if (m_behaviour.currentId == kFlee && HasStateAnimation(kCower)) {
        RequestState(kCower);
        return;
    }
    NavData* graph = GetNavData();
    // The condition is the whole `graph && m_navNode >= 0`. Without a graph or a current node, the
    // avoid point stays as it was.
    if (NavNode* node = graph && m_navNode >= 0 ? graph->GetNode(m_navNode) : nullptr)
        SetAvoidPoint(node->position);
}

// Moves toward the move target while facing the fight target. The special cases (teleport, plain
// links, climbing, swimming) come first and return; what is left compares the direction of travel
// with the direction to the enemy, to choose between walking ahead, backpedalling and strafing.
void HumanAI::ChaseMoveTarget(float dt)
{
    Actor* target = m_fightTarget.Get();
    if (!target) {
        MoveToMoveTarget(dt);
        return;
    }
    if (m_canTeleport && TryTeleport())
        return;
    if (m_currentRouteLink && IsPlainStepLink(m_currentRouteLink->linkType)) {
        MoveToMoveTarget(dt);
        return;
    }
    const int32_t state = GetStateId();
    if (state == kClimb || state == kClimbEnd) {
        ClimbTowardMoveTarget(dt);
        return;
    }
    if (state == kHangClimb) {
        HangClimbTowardMoveTarget(dt);
        return;
    }
    if (IsInWater() && m_canSwim) {
        SwimTowardMoveTarget(dt);
        return;
    }
    // Both directions are flattened to the ground plane, so a target higher or lower does not
    // distort the angle between them.
    Vec3 toTarget{target->position.x - position.x, 0.0f, target->position.z - position.z};
    Vec3 toMove{m_moveTarget.x - position.x, 0.0f, m_moveTarget.z - position.z};
    toTarget.TryNormalize();
    toMove.TryNormalize();
    const float dot = Dot(toTarget, toMove);
    // The dot product of the two unit vectors is the cosine of the angle between them. The limits
    // are 0.5 and about -0.707: up to 60 degrees off the target he walks normally, beyond 135
    // degrees he backpedals, and between the two he strafes. Moving at a right angle gives 0,
    // hence a strafe.
    static const float kNormal = Sin(kPi / 6.0f);
    static const float kBack = Sin(-kPi / 4.0f);
    if (dot >= kNormal) {
        MoveToMoveTarget(dt);
        return;
    }
    if (dot < kBack) {
        RequestState(kBackPedal);
    } else {
        Vec3 right;
        LocalToWorldDirection(right, Vec3{1.0f, 0.0f, 0.0f});
        // `right` is the actor's own +X turned into world space, so a negative dot means the way
        // leads to his left.
        RequestState(Dot(toMove, right) < 0.0f ? kStrafeLeft : kStrafeRight);
    }
    TurnTowardPoint(target->position, dt);
    // The state is read again because a request need not have taken effect. In any state but these
    // three, both speeds stay 0 and the blend below slows the soldier instead of sliding him in
    // the wrong pose.
    const int32_t now = GetStateId();
    float forward = 0.0f;
    float side = 0.0f;
    if (now == kBackPedal || now == kStrafeLeft || now == kStrafeRight) {
        Vec3 f;
        WorldToLocalDirection(f, toMove);
        // Splits the move speed over the actor's own axes. At speed 3, a direction of (-1, 0, 0)
        // in local space gives forward 0 and side -3, a pure move to the left.
        forward = -f.z * m_moveSpeed;
        side = f.x * m_moveSpeed;
    }
    BlendVelocityAlongAxis(kForwardAxis, 0.3f, forward);
    BlendVelocityAlongAxis(kSideAxis, 0.3f, side);
}

void HumanAI::ReactToNoise(Actor* source, const NoiseRecord&)
{
    // An actor of AI type 3 ignores noise from sources with category bit 0x8: neither its alert
    // level nor its behaviour changes.
    if (GetKavanAIType() == 3 && source && (source->category & 0x8))
        return;
    // Noise only lifts a soldier from alert level 0 to 1; a higher level is neither raised nor
    // lowered here.
    if (m_heardLevel >= 30.0f && m_alertLevel == 0)
        SetAlertLevel(1);
    const int32_t behaviour = m_behaviour.currentId;
    const bool busyRow = BehaviourHasFlag(kBehaviourBusy);
    // An ordinary behaviour gives way to Investigate unless it is a combat one. A row flagged busy
    // gives way only if it is Goto or Shoot and `m_gotoInterruptible` is set.
    if ((!busyRow && !InCombatBehaviour()) ||
        (busyRow && (behaviour == kGoto || behaviour == kShoot) && m_gotoInterruptible)) {
        ForceBehaviour(kInvestigate);
        m_behaviour.time = 0.0f;
    }
}

// ---- The collision switch ----

void HumanAI::OnModeChanged(const char* previousName)
{
    EnemyAI::OnModeChanged(previousName);
    // Runs after the creature's handling, so the shapes and shadow follow the posture flags of the
    // state now in force.
    ApplyCollisionSwitch();
}

void HumanAI::ApplyCollisionSwitch()
{
    if (!m_switchCollision)
        return;
    const bool low = IsModeFlagSet(kStateLowPosture);
    const bool standing = IsModeFlagSet(kStateUpright);
    // A state marked neither low nor upright leaves the shapes and shadow as the last marked state
    // set them.
    if (!low && !standing)
        return;
    // Shape 0 is for standing and shape 1 for low postures, and exactly one is enabled when both
    // exist. If a state carries both flags, low wins.
    if (collisionShapes) {
        if (CollisionPrimitive* part = collisionShapes->Get(0))
            part->m_enabled = low ? 0 : 1;
        if (CollisionPrimitive* part = collisionShapes->Get(1))
            part->m_enabled = low ? 1 : 0;
    }
    ShadowComponent* shadow = extras ? extras->shadow : nullptr;
    if (!shadow || m_shadowLength <= 0.0f)
        return;
    const int32_t state = GetStateId();
    // The shadow is switched back on here, except while held, climbing or in water, where the flag
    // is left alone.
    if (relations && state != kGravityHeld && state != kClimb && state != kClimbEnd && !IsInWater())
        stateFlags &= ~uint32_t(kStateNoShadow);
    // Scaled from the stored full size, not the current one, so repeated switches do not add up: a
    // length of 2.0 becomes 1.0 when low and 2.0 again when upright.
    const float factor = low ? 0.5f : 1.0f;
    shadow->a_shl = m_shadowLength * factor;
    shadow->a_shw = m_shadowWidth * factor;
}

// ---- Animation ends ----

void HumanAI::OnAnimationEnd()
{
    // Taken once at the start: the branches change the mode, and the later comparisons need the
    // state whose animation ended.
    const int32_t state = GetStateId();
    switch (state) {
    case kCallOut:
    case kUsePullDown1:
    case kUsePullDown2:
    case kUsePush1:
    case kUsePush2:
    case kTeleportIn:
    case kElectrocution:
        // Calls GameActor's handler directly, passing over EnemyAI's, and then leaves the one-shot
        // state for idle.
        GameActor::OnAnimationEnd();
        SetMode0(kIdle);
        return;
    case kSurrenderKneel:
    case kSurrenderStand:
    case kCower:
        GameActor::OnAnimationEnd();
        // These poses are held, so the animation is started again in the same state.
        ApplyModeAnimation();
        return;
    case kInjuredStand:
        GameActor::OnAnimationEnd();
        if (IsPoisoned())
            GoIdle();
        else
            ApplyModeAnimation();
        return;
    case kEvadeHopLeft:
    case kEvadeHopRight:
    case kEvadeDiveLeft:
    case kEvadeDiveRight:
    case kEvadeProneLeft:
    case kEvadeProneRight:
        SetMode0(kIdle);
        // GoIdle follows the plain idle mode so that a badly hurt soldier can change on to
        // InjuredStand after an evade.
        GoIdle();
        return;
    case kSwarmBoreDeath:
        SetMode0(kSwarmBoreFinish);
        return;
    case kTeleportOut:
        SetMode0(kTeleportIn);
        return;
    case kPopoutLeft:
    case kPopoutRight:
        // A corner popout ends twice in the same state. The first end fires and moves the phase to
        // returning; the second, finding that phase, goes back to CornerCover.
        if (m_popoutPhase == kPoppingOut) {
            StartAttack();
            m_popoutPhase = kReturning;
        } else {
            SetModeByName0("CornerCover");
        }
        return;
    case kSquatPopoutLeft:
    case kSquatPopLeftShoot:
    case kSquatPopoutRight:
    case kSquatPopRightShoot:
    case kSquatPopup:
    case kSquatPopupShoot: {
        // Counts every finished shot, the popout itself included. With `m_popoutShots` at 3,
        // SquatPopoutLeft ends at 1 and goes to SquatPopLeftShoot, which repeats at 2 and gives
        // way to SquatReturnLeft at 3. At 1, the soldier returns straight after the popout.
        ++m_shotsFiredInPopout;
        if (m_shotsFiredInPopout < m_popoutShots) {
            if (state == kSquatPopoutLeft)
                SetMode0(kSquatPopLeftShoot);
            else if (state == kSquatPopoutRight)
                SetMode0(kSquatPopRightShoot);
            else if (state == kSquatPopup)
                SetMode0(kSquatPopupShoot);
            else
                ApplyModeAnimation();
            return;
        }
        m_popoutPhase = kReturning;
        // Left and right have their own return animations, which lead on to CoverSquat when they
        // end. The popup has none and drops to CoverSquat at once.
        if (state == kSquatPopoutLeft || state == kSquatPopLeftShoot)
            SetMode0(kSquatReturnLeft);
        else if (state == kSquatPopoutRight || state == kSquatPopRightShoot)
            SetMode0(kSquatReturnRight);
        else
            SetMode0(kCoverSquat);
        return;
    }
    case kSquatReturnLeft:
    case kSquatReturnRight:
        SetModeByName0("CoverSquat");
        return;
    default:
        // States without a case above, such as the squat idles and most deaths, end as the
        // creature decides.
        EnemyAI::OnAnimationEnd();
        return;
    }
}
