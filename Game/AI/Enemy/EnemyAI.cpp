// The creature's class: construction and the program-wide list, the start
// values, the 152 keys, initialisation, set-up and the model, the frame and
// the draw, and the engine operations that are small enough to stand here.
#include "Game/AI/Enemy/EnemyAI.h"

#include <cstddef>
#include <cstdio>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Enemy/AIPathController.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/GroundContact.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Paths/PathFollower.h"

const ClassInfo EnemyAI::s_classInfo = {&GameActor::s_classInfo};

// Head of a chain through m_nextEnemyAI, newest creature first.
EnemyAI* EnemyAI::s_first = nullptr;
uint64_t EnemyAI::s_lastStamp = 0;
// Goes up whenever a creature enters or leaves the chain.
uint32_t EnemyAI::s_listVersion = 0;
// The think slot the next creature will take; see the end of ResetEnemyState.
uint8_t EnemyAI::s_staggerCounter = 0;
uint8_t EnemyAI::s_closeHold = 0;

namespace {

// Pi / 180, the scale the DEGREES rows point to: 90 in the data stands for about 1.5708 in the
// member.
const float kDegrees = 0.017453292f;

// The contact recorder's masks: it keeps contacts with world geometry and
// rideable actors (0x106), never with players and AIs (0x28).
constexpr uint32_t kGroundInclude = 262;
constexpr uint32_t kGroundExclude = 40;

// Navigation link types an AI needs an ability for.
constexpr int32_t kLinkSwim = 5;
constexpr int32_t kLinkCrawl = 10;

// The cosine of 45 degrees, about 0.7071, worked out on the first call and kept. It serves as the
// least upward part of a contact normal that still counts as floor.
float FloorSlopeLimit()
{
    static const float limit = Cos(kPi * 0.25f);
    return limit;
}

} // namespace

// ---- The keys ----

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(EnemyAI, member))
// A row holds the member's byte offset, so the reader type named here must match the member's real
// type and width; the compiler does not check the pair.
#define ROW(key, type, member) {key, PropertyReader::type, FIELD(member), nullptr}
#define DEGREES(key, member) {key, PropertyReader::kFloat, FIELD(member), &kDegrees}
// Expands to eight rows for one bone control, joining the prefix to each key: "Head" gives
// "HeadPitchMax". The last row has no comma, so the place of use supplies it. The index must fit
// m_boneControls.
#define BONE_ROWS(name, i)                                                                                   \
    ROW(name "BoneIndex", kShort2, m_boneControls[i].bone),                                                  \
        ROW(name "PitchAxis", kByte, m_boneControls[i].pitchAxis),                                           \
        ROW(name "YawAxis", kByte, m_boneControls[i].yawAxis),                                               \
        DEGREES(name "PitchMax", m_boneControls[i].pitchMax), DEGREES(name "PitchMin", m_boneControls[i].pitchMin), \
        DEGREES(name "YawMax", m_boneControls[i].yawMax), DEGREES(name "YawMin", m_boneControls[i].yawMin),   \
        DEGREES(name "PitchCorr", m_boneControls[i].pitchCorrection)

namespace {

// 152 rows in the order the game reads them. "DefTransBlend" stands twice;
// the first row serves.
const PropertyTableRow kProperties[] = {
    ROW("IGNOREPLAYER", kBoolByte, m_ignorePlayer),
    ROW("CONEVISION", kBoolByte, m_coneVision),
    ROW("SIGHTRADIUS", kFloat, m_sightRadius),
    ROW("SOUNDRADIUS", kFloat, m_soundRadius),
    ROW("LEASHED", kBoolByte, m_leashed),
    ROW("LEASHRADIUS", kFloat, m_leashRadius),
    ROW("MovementSpeed", kFloat, m_moveSpeed),
    DEGREES("TurningSpeed", m_yawTurnRate),
    DEGREES("PitchSpeed", m_pitchTurnRate),
    ROW("SlowMovementSpeed", kFloat, m_slowMovementSpeed),
    ROW("AlwaysRun", kBoolByte, m_alwaysRun),
    ROW("AlwaysWalk", kBoolByte, m_alwaysWalk),
    ROW("SlowTurn", kBoolByte, m_slowTurn),
    ROW("AIAvoid", kBoolByte, m_avoidActors),
    DEGREES("SXZAngle", m_sightXZAngle),
    DEGREES("SYAngle", m_sightYAngle),
    ROW("CanSwim", kBoolByte, m_canSwim),
    ROW("FastSwimmingSpeed", kFloat, m_fastSwimmingSpeed),
    ROW("SlowSwimmingSpeed", kFloat, m_slowSwimmingSpeed),
    ROW("CanClimb", kBoolByte, m_canClimb),
    ROW("CanMonkeyClimb", kBoolByte, m_canMonkeyClimb),
    ROW("CanCrawl", kBoolByte, m_canCrawl),
    ROW("InitialState", kString, m_initialState),
    ROW("InitialMode", kString, m_initialMode),
    ROW("InitialAlert", kInt, m_initialAlert),
    ROW("ResetWhenDie", kBoolByte, m_resetWhenDie),
    ROW("RDelay", kFloat, m_respawnDelay),
    ROW("IgnAlBox", kBoolByte, m_ignoreAlarmBox),
    ROW("CantBePushed", kBoolByte, m_cantBePushed),
    ROW("CloseRangeChance", kShort2, m_closeRangeChance),
    ROW("MediumRangeChance", kShort2, m_mediumRangeChance),
    ROW("LongRangeChance", kShort2, m_longRangeChance),
    ROW("CloseRangeDist", kFloat, m_closeRangeDist),
    ROW("MediumRangeDist", kFloat, m_mediumRangeDist),
    ROW("LongRangeDist", kFloat, m_longRangeDist),
    ROW("CrouchAttackChance", kByte2, m_crouchAttackChance),
    ROW("ProneAttackChance", kByte2, m_proneAttackChance),
    ROW("LeashedToRegion", kBoolByte, m_leashedToRegion),
    ROW("RegionTargets", kBoolByte, m_regionTargets),
    ROW("ProvokeOnly", kBoolByte, m_provokeOnly),
    ROW("UseGroundTracking", kBoolByte, m_useGroundTracking),
    ROW("CanBeGravityHeld", kBoolByte, m_canBeGravityHeld),
    ROW("CanBeSwarmBored", kBoolByte, m_canBeSwarmBored),
    ROW("UseHeadTracking", kBoolByte, m_useHeadTracking),
    ROW("AttackResetTime", kFloat, m_attackResetTime),
    ROW("LostContactResetTime", kFloat, m_lostContactResetTime),
    ROW("DamageLogicChangeAmount", kFloat, m_damageLogicChangeAmount),
    ROW("FearfulThreshhold", kFloat, m_fearfulThreshold),
    ROW("CriticalThreshhold", kFloat, m_criticalThreshold),
    ROW("CritNoChange", kByte2, m_critNoChange),
    ROW("CritFlee", kByte2, m_critFlee),
    ROW("CritRetreat", kByte2, m_critRetreat),
    ROW("CritKamikaze", kByte2, m_critKamikaze),
    ROW("SGR", kInt, m_sgr),
    ROW("BreachRadius", kFloat, m_breachRadius),
    ROW("AttackOnBreach", kBoolByte, m_attackOnBreach),
    ROW("KeepADis", kBoolByte, m_keepAttackDistance),
    ROW("WTime", kFloat, m_wanderTime),
    ROW("WPTime", kFloat, m_wanderPause),
    ROW("DFTurrets", kBoolByte, m_duckFromTurrets),
    ROW("FleeR", kFloat, m_fleeReplan),
    BONE_ROWS("Head", 0),
    BONE_ROWS("Back", 1),
    ROW("WeaponName1", kString, m_weaponSlots[1].weaponName),
    ROW("WeaponName2", kString, m_weaponSlots[2].weaponName),
    ROW("WeaponName3", kString, m_weaponSlots[3].weaponName),
    ROW("WeaponName4", kString, m_weaponSlots[4].weaponName),
    ROW("WeaponName5", kString, m_weaponSlots[5].weaponName),
    ROW("UsePrimary1", kBoolByte, m_weaponSlots[1].usePrimary),
    ROW("UsePrimary2", kBoolByte, m_weaponSlots[2].usePrimary),
    ROW("UsePrimary3", kBoolByte, m_weaponSlots[3].usePrimary),
    ROW("UsePrimary4", kBoolByte, m_weaponSlots[4].usePrimary),
    ROW("UsePrimary5", kBoolByte, m_weaponSlots[5].usePrimary),
    ROW("WeaponPoint1", kString, m_weaponSlots[1].weaponPoint),
    ROW("WeaponPoint2", kString, m_weaponSlots[2].weaponPoint),
    ROW("WeaponPoint3", kString, m_weaponSlots[3].weaponPoint),
    ROW("WeaponPoint4", kString, m_weaponSlots[4].weaponPoint),
    ROW("WeaponPoint5", kString, m_weaponSlots[5].weaponPoint),
    ROW("WeaponRange1", kFloat, m_weaponSlots[1].range),
    ROW("WeaponRange2", kFloat, m_weaponSlots[2].range),
    ROW("WeaponRange3", kFloat, m_weaponSlots[3].range),
    ROW("WeaponRange4", kFloat, m_weaponSlots[4].range),
    ROW("WeaponRange5", kFloat, m_weaponSlots[5].range),
    ROW("UseTailTracking", kBoolByte, m_useTailTracking),
    ROW("ClimbEndHeight", kFloat, m_climbEndHeight),
    ROW("DefTransBlend", kFloat, m_defTransBlend),
    ROW("DefTransBlend", kFloat, m_defTransBlend),
    BONE_ROWS("Base", 2),
    BONE_ROWS("NearBase", 3),
    BONE_ROWS("NearTip", 4),
    BONE_ROWS("Tip", 5),
    ROW("OnlyPTarget", kBoolByte, m_onlyPlayerTarget),
    ROW("HasPTarget", kBoolByte, m_hasPlayerTarget),
    ROW("GibDeath", kBoolByte, m_gibDeath),
    ROW("GibPart", kString, m_gibPart),
    ROW("SpawnActor1", kString, m_spawnSlots[0].actorFile),
    ROW("SpawnActor2", kString, m_spawnSlots[1].actorFile),
    ROW("SpawnActor3", kString, m_spawnSlots[2].actorFile),
    ROW("SpawnActor4", kString, m_spawnSlots[3].actorFile),
    ROW("SpawnActor5", kString, m_spawnSlots[4].actorFile),
    ROW("SpawnActor1Velocity", kFloat, m_spawnSlots[0].throwSpeed),
    ROW("SpawnActor2Velocity", kFloat, m_spawnSlots[1].throwSpeed),
    ROW("SpawnActor3Velocity", kFloat, m_spawnSlots[2].throwSpeed),
    ROW("SpawnActor4Velocity", kFloat, m_spawnSlots[3].throwSpeed),
    ROW("SpawnActor5Velocity", kFloat, m_spawnSlots[4].throwSpeed),
    ROW("SpawnActor1Chance", kShort2, m_spawnSlots[0].chance),
    ROW("SpawnActor2Chance", kShort2, m_spawnSlots[1].chance),
    ROW("SpawnActor3Chance", kShort2, m_spawnSlots[2].chance),
    ROW("SpawnActor4Chance", kShort2, m_spawnSlots[3].chance),
    ROW("SpawnActor5Chance", kShort2, m_spawnSlots[4].chance),
    {nullptr, 0, 0, nullptr},
};

} // namespace

#undef BONE_ROWS
#undef DEGREES
#undef ROW
#undef FIELD
#pragma GCC diagnostic pop

const PropertyTableRow* EnemyAI::Table()
{
    return kProperties;
}

// Keys are tried in the order table, pain sounds, base class, so a key known here hides the same
// key in GameActor. The constructor has already put in the start values, and a key absent from the
// data leaves them standing.
bool EnemyAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<EnemyAI>()))
        return true;
    // A sound text that does not parse leaves the reference as it was.
    String text;
    SoundRef* sound = nullptr;
    if (reader.ReadKeyedString("LDSound", text))
        sound = &m_lightPainSound;
    else if (reader.ReadKeyedString("MDSound", text))
        sound = &m_mediumPainSound;
    else if (reader.ReadKeyedString("HDSound", text))
        sound = &m_heavyPainSound;
    // The key counts as handled even if its text does not parse, and so is not offered to the base
    // class.
    if (sound) {
        sound->Parse(text.CStr());
        return true;
    }
    return GameActor::ReadProperty(reader);
}

// ---- Construction and the list ----

EnemyAI::EnemyAI() : EnemyAI("", "", "") {}

// The start values are set here, before any key is read; calling ResetEnemyState later would wipe
// what the data gave.
EnemyAI::EnemyAI(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
    LinkIntoList();
    ResetEnemyState();
}

EnemyAI::~EnemyAI()
{
    // The references are let go before the storage that holds them, and the creature then leaves
    // the chain so that no walk from s_first can reach a destroyed object.
    for (TargetCandidate& candidate : m_targetCandidates)
        candidate.actor.Clear();
    m_targetCandidates.clear();
    UnlinkFromList(this);
}

const ClassInfo* EnemyAI::GetClassInfo() const
{
    return &s_classInfo;
}

void EnemyAI::LinkIntoList()
{
    m_nextEnemyAI = s_first;
    s_first = this;
    // Stamps are handed out in rising order from 1, so of two creatures the one with the higher
    // stamp was linked later.
    m_listStamp = ++s_lastStamp;
    ++s_listVersion;
}

void EnemyAI::UnlinkFromList(EnemyAI* ai)
{
    // The version moves only when the creature really was on the chain, so a repeated unlink
    // changes nothing.
    if (UnlinkFromChain(s_first, ai, &EnemyAI::m_nextEnemyAI))
        ++s_listVersion;
}

// A null level accepts any creature. The chain runs newest first, so the latest match is returned,
// or null when there is none.
EnemyAI* EnemyAI::FindInLevel(Level* level)
{
    for (EnemyAI* ai = s_first; ai; ai = ai->m_nextEnemyAI)
        if (!level || ai->level == level)
            return ai;
    return nullptr;
}

void EnemyAI::ResetEnemyState()
{
    GetPhysicsBody();
    GetFluidState();
    m_savedCategory = -1;
    m_savedContactMasks = -1;
    m_savedGravity = -1.0f;
    m_savedGroundTracking = 0;
    m_targetCandidates.clear();
    m_kamikaze = 0;
    // Minus one switches these two reset times off: UpdateTimers counts only while the time is
    // above zero.
    m_attackResetTime = -1.0f;
    m_lostContactResetTime = -1.0f;
    m_damageAccumulator = 0.0f;
    // A negative amount also stops the decay of the accumulator in Update.
    m_damageLogicChangeAmount = -1.0f;
    m_fearfulThreshold = 0.0f;
    m_criticalThreshold = 0.0f;
    m_criticalHandled = 0;
    m_critNoChange = 1;
    m_critFlee = 0;
    m_critRetreat = 0;
    m_critKamikaze = 0;
    m_attackOnBreach = 0;
    m_breachRadius = -1.0f;
    m_sgr = 0;
    m_running = 0;
    m_shootTarget.Clear();
    m_lookAtTarget.Clear();
    m_threateningTurret.Clear();
    m_attacker.Clear();
    m_gotoObject.Clear();
    m_leashRegion.Clear();
    m_retreatMarker.Clear();
    m_lightPainSound.Init();
    m_mediumPainSound.Init();
    m_heavyPainSound.Init();
    m_initialState = String();
    m_initialMode = String();
    m_gotoArrivedState = String();
    m_gibPart = String();
    m_initialAlert = 0;
    m_alertLevel = 0;
    m_previousAlertLevel = 0;
    m_rangeBand = kNoBand;
    m_stance = kNoStance;
    // Has no force yet, since m_moveStateOverrideOn is cleared below; SetMoveStateOverride sets
    // both together.
    m_moveStateOverride = 1;
    // Zero means no pending state; the path controller then falls back to SetWalkPace.
    m_pendingState = 0;
    m_attackerTime = 0.0f;
    m_fleeReplan = 20.0f;
    m_defTransBlend = kDefaultTransitionBlend;
    m_wanderTime = -1.0f;
    m_wanderPause = -1.0f;
    m_respawnDelay = -1.0f;
    // A random start keeps the tails of several creatures from swinging in step.
    m_tailPhase = RandomFloat(0.0f, 3.0f);
    m_climbEndHeight = 1.0f;
    m_specialAttackTimer = 0.0f;
    m_stuckCheckTimer = 0.0f;
    for (float& sample : m_stuckSamples)
        sample = 1.0f;
    m_fireDamage = 0.0f;
    m_attackCooldown = -1.0f;
    m_sightXZAngle = kHalfPi;
    m_sightYAngle = kPi * 0.25f;
    for (float& angle : m_backPosture)
        angle = 0.0f;
    m_shotsFired = 0;
    // Minus one means no hot point for the tail; Update looks one up from 0 upwards.
    m_tailTargetPoint = -1;
    m_painSoundCooldown = 0;
    m_selectPhase = 0;
    m_weaponIndex = 0;
    // Anything not above zero means that no taunt is being counted down.
    m_tauntCountdown = -1;
    m_stuckSampleIndex = 0;
    m_provokeOnly = 0;
    m_moveStateOverrideOn = 0;
    m_alwaysRun = 0;
    m_alwaysWalk = 0;
    m_slowTurn = 0;
    m_faceMarkerOnArrival = 0;
    m_gotoInterruptible = 0;
    // The radius is not set in this function and may come from the data later, so Initialise makes
    // the same test again.
    m_canHear = m_soundRadius > 0.0f ? 1 : 0;
    m_canSee = 1;
    m_invulnerable = 0;
    m_asleep = 0;
    m_resetWhenDie = 0;
    m_leashBlocked = 0;
    m_useHeadTracking = 0;
    m_useGroundTracking = 0;
    m_ignoreAlarmBox = 0;
    m_hasWeapons = 0;
    m_keepAttackDistance = 1;
    m_keepingDistance = 0;
    m_lostWhileKeeping = 0;
    m_specialAttack = 0;
    m_weaponDropped = 0;
    m_ducking = 0;
    m_duckFromTurrets = 0;
    m_turretThreat = 0;
    m_pathNodeReached = 0;
    m_returnToGravityHeld = 0;
    m_canBeGravityHeld = 1;
    m_canBeSwarmBored = 1;
    m_onlyPlayerTarget = 0;
    m_hasPlayerTarget = 0;
    m_gibDeath = 0;
    m_stuckCheckOn = 1;
    m_avoidActors = 1;
    m_blockedByWall = 0;
    m_blockedByActor = 0;
    m_cantBePushed = 0;
    // Weapon slots are used from 1 to 5, matching the keys WeaponName1 to WeaponName5. The spawn
    // slots, by contrast, start at 0.
    for (int32_t i = 1; i <= 5; ++i) {
        m_weaponSlots[i].present = 0;
        m_weaponSlots[i].weapon.Clear();
    }
    // Deals out the think slots in turn, so that the costly environment check is spread over
    // frames. If kThinkSlots were 4, creatures would take 0, 1, 2, 3 and the fifth would share
    // slot 0.
    m_thinkSlot = s_staggerCounter;
    s_staggerCounter = uint8_t((s_staggerCounter + 1) % kThinkSlots);
}

// ---- Life cycle ----

void EnemyAI::Initialise()
{
    GameActor::Initialise();
    stateFlags |= 0x10000;
    m_fightTarget.Clear();
    m_shootTarget.Clear();
    m_targetCandidates.clear();
    // The data has its say here: ResetEnemyState could only put in zero, as it runs before the
    // keys are read.
    m_alertLevel = m_initialAlert;
    m_previousAlertLevel = 0;
    m_weaponDropped = 0;
    m_canHear = m_soundRadius > 0.0f ? 1 : 0;
    // An empty name, or one SetModeByName0 refuses, ends in the idle mode, so a wrong text in the
    // data still leaves a usable state.
    if (m_initialMode.IsEmpty() || !SetModeByName0(m_initialMode.CStr()))
        SetMode0(kIdle);
    m_canSee = 1;
    // Taken again in SetVisualAndBounds, once the visual and bounds are there.
    GetTopCenter(m_home);
    m_underwater = 0;
    m_onWaterSurface = 0;
    m_burning = 0;
    m_asleep = 0;
    // Recording is turned on before the contact is looked up. With no extras or no contact, the
    // masks and the slope limit are simply not set.
    EnableContactRecording(true);
    if (GroundContact* ground = extras ? extras->groundContact : nullptr) {
        ground->SetMasks(kGroundInclude, kGroundExclude);
        ground->minNormalY = FloorSlopeLimit();
    }
    m_gotoArrivalRadius = 1.0f;
}

void EnemyAI::Setup()
{
    GameActor::Setup();
    // The move target starts at the creature's own top centre, so it has no far point to head for
    // before a goal is given.
    GetTopCenter(m_moveTarget);
    m_leashRegion.Clear();
    if (m_leashedToRegion && level) {
        // The query writes into this fixed array, so at most 32 actors are considered for the
        // leash region.
        Actor* found[32];
        ActorQueryResult result(found, 32);
        level->CollectActorsInSphere(result, position, nullptr, this);
        Actor* smallest = nullptr;
        for (size_t i = 0; i < result.Count(); ++i) {
            Actor* region = result[i];
            // An actor without collision shapes cannot serve as a region.
            if (!region->collisionShapes)
                continue;
            // The tightest region wins, and on a tie the one found first: radii of 40, 12 and 12
            // give the second. If none qualifies, the reference is set to null and the creature
            // has no region.
            if (!smallest || region->boundingRadius < smallest->boundingRadius)
                smallest = region;
        }
        m_leashRegion.Set(smallest);
    }
    SpawnWeapons();
}

void EnemyAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    GameActor::SetVisualAndBounds(handle);
    // The home point is taken afresh because the base call may have changed the bounds it is
    // measured from.
    GetTopCenter(m_home);
    // A missing or unknown initial state falls back to patrol, and a creature without a patrol
    // behaviour gets none forced on it.
    if (m_initialState.IsEmpty() || !ForceBehaviourByName(m_initialState.CStr())) {
        if (FindBehaviour(kPatrol))
            ForceBehaviour(kPatrol);
    }
    // The bone controls come after the base call, which sets the visual whose bones they turn.
    InstallHeadBoneControls();
    InstallTailBoneControls();
}

// ---- The frame ----

void EnemyAI::Update(float dt)
{
    // Cleared at the start of each frame, so that a set flag speaks of this frame's movement and
    // not of an earlier one.
    m_blockedByWall = 0;
    m_blockedByActor = 0;

    const int32_t state = GetStateId();
    GroundContact* ground = extras ? extras->groundContact : nullptr;
    if (extras && extras->groundMovement) {
        // Ground movement needs a live contact and a state that stands on the floor: a creature
        // held, climbing or knocked back is kept off it even while it touches something. A missing
        // contact counts as not grounded.
        const bool grounded = ground && ground->enabled && ground->hasContact && state != kGravityHeld &&
                              state != kClimb && state != kClimbEnd && state != kKnockback;
        SetGroundMovement(grounded ? 1 : 0);
    }
    UpdateOnGround();
    UpdateTimers(dt);
    if (m_damageLogicChangeAmount >= 0.0f) {
        // Gathered damage fades by 5 points a second and stops at zero: 12 points are gone after
        // 2.4 seconds without a new hit.
        m_damageAccumulator -= 5.0f * dt;
        if (m_damageAccumulator < 0.0f)
            m_damageAccumulator = 0.0f;
    }
    if (m_turretThreat)
        UpdateTurretThreat();
    if (m_burning && alive && !IsDead()) {
        // Scaled by the frame time, fire deals 10 points a second at any frame rate. At a step of
        // 0.05 that is 0.5 a frame.
        DamageInfo burn(10.0f * dt, kDamageFire);
        TakeDamage(burn, true);
    }
    if (m_useTailTracking) {
        m_tailPhase += 3.0f * dt;
        // The limit is 20 pi, ten whole turns, so taking it off leaves a sine of the phase where
        // it was. At 3 radians a second this happens about every 21 seconds.
        if (m_tailPhase > 62.831856f)
            m_tailPhase -= 62.831856f;
        if (m_tailTargetPoint >= 0) {
            Matrix target;
            GetHotPointMatrix(m_tailTargetPoint, target);
            // Row 3 of the matrix is the translation, here the hot point's place in the world.
            m_tailTargetPosition = Vec3{target.m[3][0], target.m[3][1], target.m[3][2]};
        }
    }
    // Counted in frames, not in seconds.
    if (m_painSoundCooldown > 0)
        --m_painSoundCooldown;
    if (m_useGroundTracking)
        UpdateGroundTracking();
    const uint32_t frame = g_game ? g_game->GetUpdateCounter() : 0;
    // Each creature checks its surroundings on one frame in kThinkSlots. The step passed on is
    // still that of a single frame. Without a game the counter reads 0, and only creatures in slot
    // 0 check.
    if (m_thinkSlot == frame % kThinkSlots)
        CheckEnvironment(dt);
    // The state is read again because the burn damage and the environment check above may have
    // changed it. A creature already in one of these falls needs no new fall check.
    const int32_t now = GetStateId();
    if (now != kFall && now != kExaggeratedFall && now != kDeadFallFaceDown)
        CheckFalling(dt);
    UpdateAttacker(dt);
    // The route is followed before the base update, so that this frame's movement can already use
    // the new target. A creature without navigation data skips both steps.
    if (GetNavData()) {
        UpdateNavNode();
        FollowRoute();
    }

    if (GetStateId() == kHangClimb) {
        // Collision is off for the base update alone while the creature hangs. The old value is
        // put back rather than true, so one that did not collide before stays that way.
        const bool collides = IsCollidable();
        SetCollidable(false);
        GameActor::Update(dt);
        SetCollidable(collides);
    } else {
        GameActor::Update(dt);
    }
    // The base update can mark the creature for deletion, and nothing below should then start a
    // new state on it.
    if (deletePending)
        return;

    Actor* target = m_fightTarget.Get();
    // A new number is drawn on every frame in which a dead player is still the target. A draw of 1
    // drops to 0 just below and taunts at once; a draw of 40 is replaced on the next frame, or
    // runs down over 39 more frames once the target is gone.
    if (target && (target->category & kCategoryPlayer) && target->IsDead() && HasStateAnimation(kTaunt))
        m_tauntCountdown = int8_t(RandomInt(1, 100));
    if (m_tauntCountdown > 0) {
        --m_tauntCountdown;
        if (m_tauntCountdown == 0)
            RequestState(kTaunt);
    }

    if (m_stuckCheckOn) {
        m_stuckCheckTimer += dt;
        // Runs the check about ten times a second. The timer goes back to zero and the excess is
        // lost: at a step of 0.04 the sums are 0.04, 0.08 and 0.12, so every third frame checks.
        if (m_stuckCheckTimer > 0.1f) {
            UpdateStuckCheck();
            m_stuckCheckTimer = 0.0f;
        }
    }
}

// The two reset timers count up only while their reset time is positive, which the start value of
// -1 is not. The cooldown counts down and may end a little below zero, so test it against zero
// with an inequality.
void EnemyAI::UpdateTimers(float dt)
{
    if (m_attackResetTime > 0.0f)
        m_attackResetTimer += dt;
    if (m_lostContactResetTime > 0.0f)
        m_lostContactTimer += dt;
    if (m_attackCooldown > 0.0f)
        m_attackCooldown -= dt;
}

void EnemyAI::Draw()
{
    GameActor::Draw();
    if (!m_hasWeapons)
        return;
    // Weapons kept as separate actors are moved to their owner after the base draw. Slots marked
    // usePrimary are passed over, and a slot whose weapon is gone yields null and is skipped.
    for (int32_t i = 1; i <= 5; ++i) {
        EnemyWeaponSlot& slot = m_weaponSlots[i];
        if (!slot.present || slot.usePrimary)
            continue;
        if (EnemyWeapon* weapon = AsEnemyWeapon(slot.weapon.Get()))
            weapon->FollowOwner();
    }
}

int32_t EnemyAI::GetStateId() const
{
    // Zero stands for no state, both before the first mode is set and when the mode has no table
    // row.
    return modeState && modeState->row ? modeState->modeId : 0;
}

bool EnemyAI::HasStateAnimation(int32_t stateId)
{
    return FindModeAnimation(stateId) != nullptr;
}

// ---- Engine operations ----

void EnemyAI::AddLocalMotion(const Vec3& displacement)
{
    // In a rotating state the displacement is dropped whole, so the creature is not carried off
    // its spot.
    if (IsRotatingState())
        return;
    GameActor::AddLocalMotion(displacement);
}

// Left empty on purpose of design: StepAlongPath moves the creature, and a second mover working by
// path time would pull against it.
void EnemyAI::UpdatePathFollowing(float) {}

void EnemyAI::FollowPath(Path* path)
{
    // The base path is set even when null, which clears it; no new follower is made in that case.
    SetPath(path);
    if (!path)
        return;
    // The allocation gives null on failure instead of throwing, hence the test of the stored
    // follower below. The extras hold the controller from here on.
    SetPathFollower(new (std::nothrow) AIPathController);
    if (extras && extras->pathFollower) {
        // SetPath must come first: it returns the controller to node 0, which would undo the
        // nearest node that Attach finds.
        extras->pathFollower->SetPath(path);
        extras->pathFollower->Attach(this);
    }
}

void EnemyAI::StepAlongPath(float dt)
{
    if (extras && extras->pathFollower)
        extras->pathFollower->Update(this, dt, nullptr);
}

// Swim and crawl links depend on the creature's abilities, every other type is open to it, and a
// null link is refused. The climbing abilities play no part here.
bool EnemyAI::CanUseNavLink(NavLink* link, int32_t)
{
    if (!link)
        return false;
    if (link->linkType == kLinkSwim)
        return m_canSwim != 0;
    if (link->linkType == kLinkCrawl)
        return m_canCrawl != 0;
    return true;
}

bool EnemyAI::OnTouched(Actor* other, ContactRecord* contact)
{
    // A sleeping creature wakes only for an actor in one of these two categories. The flag is
    // cleared after the patrol behaviour is forced, and the touch still goes on to the base class.
    if (m_asleep && other && (other->category & (kCategoryPlayer | kCategoryMoveRule))) {
        ForceBehaviour(kPatrol);
        m_asleep = 0;
    }
    return GameActor::OnTouched(other, contact);
}

void EnemyAI::OnHey(Actor*, Actor* other, const char*, float)
{
    // Only an actor whose type key is "AIMarker", in any letter case, is taken as a marker; the
    // text and the value are ignored.
    if (other && CompareNoCase(other->GetTypeKey(), "AIMarker") == 0)
        SetAIMarker(other);
}

int32_t EnemyAI::OnMessage(Actor* sender, int32_t id, void* data, int32_t argument)
{
    // The data pointer is cast without a check, so a sender of this message must pass a
    // NoiseRecord. A noise without data goes to the base class like any other message.
    if (id == kMessageNoise && data) {
        OnNoise(sender, *static_cast<const NoiseRecord*>(data));
        return kMessageHandled;
    }
    return GameActor::OnMessage(sender, id, data, argument);
}

bool EnemyAI::GetModeAnimation(int32_t fromMode, int32_t toMode, int32_t* blend, float* time, int32_t* finish,
                               int32_t* fourth)
{
    const bool found = GameActor::GetModeAnimation(fromMode, toMode, blend, time, finish, fourth);
    // Fills in a default blend when no transition was found and the base left no time of its own;
    // a time of 0.2 would stay. The result is still false, so a caller can tell the default from a
    // real entry. Both blend and time must point to storage.
    if (!found && *time <= 0.0f) {
        *blend = 1;
        *time = m_defTransBlend;
    }
    return found;
}

void EnemyAI::ApplyForce(int32_t mode, int32_t source, const Vec3& force)
{
    if (m_cantBePushed)
        return;
    GameActor::ApplyForce(mode, source, force);
}

char* EnemyAI::AppendDebugText(char* buffer, int32_t word)
{
    // The base text comes first, and this line is added at its end. A null buffer or an empty
    // behaviour name adds nothing.
    buffer = GameActor::AppendDebugText(buffer, word);
    const char* behaviour = GetCurrentBehaviourName();
    if (!buffer || !behaviour[0])
        return buffer;
    // The added line is cut to 127 characters. No buffer size is passed in, so the caller has to
    // leave room for that much more plus the terminator.
    char line[128];
    std::snprintf(line, sizeof(line), "S:%s  CN:%d  DN:%d\n", behaviour, int(m_navNode), int(m_goalNavNode));
    char* end = buffer;
    while (*end)
        ++end;
    for (const char* c = line; *c; ++c)
        *end++ = *c;
    *end = '\0';
    // Gives back the start of the text, not its end, so a further call has to search for the end
    // again.
    return buffer;
}

int32_t EnemyAI::GetBehaviourCount()
{
    return kBehaviourCount;
}

void EnemyAI::SetAIMarker(Actor* marker)
{
    // Retreat and goto markers are kept in references of their own; a marker of another type, or
    // an actor that is no AIMarker, is left to the base class.
    AIMarker* aiMarker = KindCast<AIMarker>(marker);
    if (aiMarker && aiMarker->markerType == AIMarker::kRetreat) {
        m_retreatMarker.Set(marker);
        // Without this, an arrival at an earlier marker would still count for the new one.
        m_arrived = 0;
        return;
    }
    if (aiMarker && aiMarker->markerType == AIMarker::kGoto) {
        m_gotoObject.Set(marker);
        m_arrived = 0;
        return;
    }
    GameActor::SetAIMarker(marker);
}

// ---- What scripts call ----

void EnemyAI::SetGotoTarget(Actor* actor)
{
    m_gotoObject.Set(actor);
    // A new target has not been reached yet, even if the last one was.
    m_arrived = 0;
}

void EnemyAI::SetGotoArrivedState(const char* name)
{
    // A null name is stored as an empty text, which clears the state.
    m_gotoArrivedState = String(name ? name : "");
}

void EnemyAI::SetPendingState(const char* name)
{
    if (!name)
        return;
    // Kept as an id for later use, such as by the path controller at nodes that name no mode. An
    // unknown name leaves the earlier choice in place.
    if (const ModeTableRow* row = FindMode(name))
        m_pendingState = row->id;
}

void EnemyAI::SetMoveStateOverride(int32_t id)
{
    // The flag gives the id its force; the id alone is ignored.
    m_moveStateOverrideOn = 1;
    m_moveStateOverride = id;
}

void EnemyAI::SetMoveStateOverrideByName(const char* name)
{
    // A null or unknown name changes nothing, so an override already in force goes on.
    if (const ModeTableRow* row = name ? FindMode(name) : nullptr)
        SetMoveStateOverride(row->id);
}

void EnemyAI::ExtraReaction() {}
