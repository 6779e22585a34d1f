// The swimming boss: its keys and states, swimming at and below the
// surface along its path, diving, surfacing and looking out, the turns
// with the path's bends, the attacks chosen by the nearest hot point, the
// head hit, the final stage, damage and death.
#include "Game/AI/Bosses/PlesiosaurAI.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Random.h"
#include "Shared/System/DebugLines.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"

const ClassInfo PlesiosaurAI::s_classInfo = {&GameActor::s_classInfo};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

#define FIELD(member) int32_t(offsetof(PlesiosaurAI, member))
const PropertyTableRow kProperties[] = {
    {"LastStage", PropertyReader::kInt, FIELD(m_lastStage), nullptr},
    {"ShowZones", PropertyReader::kInt, FIELD(m_showZones), nullptr},
    {"SUWD", PropertyReader::kFloat, FIELD(m_underDepth), nullptr},
    {"SUWDDS", PropertyReader::kFloat, FIELD(m_diveSpeed), nullptr},
    {"SUWMDT", PropertyReader::kFloat, FIELD(m_surfaceTime), nullptr},
    {"SUWC", PropertyReader::kFloat, FIELD(m_diveChance), nullptr},
    {"SAWMDT", PropertyReader::kFloat, FIELD(m_underwaterTime), nullptr},
    {"SAWC", PropertyReader::kFloat, FIELD(m_surfaceChance), nullptr},
    {"FIDMT", PropertyReader::kFloat, FIELD(m_lookDelay), nullptr},
    {"FIDC", PropertyReader::kFloat, FIELD(m_lookChance), nullptr},
    {"SAWSS", PropertyReader::kFloat, FIELD(m_riseSpeed), nullptr},
    {"AHRR", PropertyReader::kFloat, FIELD(m_headHitRadius), nullptr},
    {"AHRD", PropertyReader::kFloat, FIELD(m_headHitDamage), nullptr},
    {"FZR", PropertyReader::kFloat, FIELD(m_forwardZone), nullptr},
    {"LZR", PropertyReader::kFloat, FIELD(m_leftZone), nullptr},
    {"RZR", PropertyReader::kFloat, FIELD(m_rightZone), nullptr},
    {"SLZ", PropertyReader::kFloat, FIELD(m_sweepLeftZone), nullptr},
    {"SRZ", PropertyReader::kFloat, FIELD(m_sweepRightZone), nullptr},
    {"ESZR", PropertyReader::kFloat, FIELD(m_endZone), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace
#pragma GCC diagnostic pop

namespace {

constexpr float kTurnSlight = 0.06981317f;   // 4 degrees a second
constexpr float kTurnMedium = 0.34906587f;   // 20
constexpr float kTurnExtreme = 0.87266463f;  // 50
constexpr float kLookRewind = 0.75f;
constexpr float kHalfStep = 0.5f;
constexpr float kSinkSpeed = 0.3f;
constexpr uint32_t kAIFlag = 0x10000;
constexpr uint32_t kZoneColour = 0xFFFF4040u;
constexpr int32_t kZoneSegments = 12;
constexpr int32_t kHunted = 2;

// The order must match the radii and states arrays in ChooseAttack and the radii in DrawZones,
// which are paired with these names by index.
const char* const kAttackPoints[5] = {"ATTACK_FORWARD", "ATTACK_LEFT", "ATTACK_RIGHT", "ATTACK_SWEEP_LEFT",
                                      "ATTACK_SWEEP_RIGHT"};
// Paired by index with the states in ChooseEndAttack, so a reordering has to be made in both
// places.
const char* const kEndPoints[5] = {"ATTACK_ENDSEQ_CENTER", "ATTACK_ENDSEQ_LEFTCENTER", "ATTACK_ENDSEQ_LEFT",
                                   "ATTACK_ENDSEQ_RIGHTCENTER", "ATTACK_ENDSEQ_RIGHT"};

PlesiosaurAI* Boss(Actor* actor)
{
    return static_cast<PlesiosaurAI*>(actor);
}

void SwimModeRow(Actor* a, float dt)
{
    Boss(a)->UpdateSwimMode(dt);
}
void SwimAboveRow(Actor* a, float dt)
{
    Boss(a)->UpdateSwimAbove(dt);
}
void SwimUnderRow(Actor* a, float dt)
{
    Boss(a)->UpdateSwimUnder(dt);
}
void DiveRow(Actor* a, float dt)
{
    Boss(a)->UpdateDive(dt);
}
void AttackRow(Actor* a, float dt)
{
    Boss(a)->UpdateAttack(dt);
}
void LookRow(Actor* a, float dt)
{
    Boss(a)->UpdateLook(dt);
}
void EndStageRow(Actor* a, float dt)
{
    Boss(a)->UpdateEndStage(dt);
}
void EndAttackRow(Actor* a, float dt)
{
    Boss(a)->UpdateEndAttack(dt);
}
void HurtRow(Actor* a, float dt)
{
    Boss(a)->UpdateHurt(dt);
}
void DieRow(Actor* a, float dt)
{
    Boss(a)->UpdateDie(dt);
}

// These rows have no enter or exit handler, so whatever a state needs at its start is set by the
// code that enters it, such as m_diveTime before DiveSwim. Turns and the flinch run SwimModeRow,
// so the boss goes on swimming at its present level while they play. Two ids share the name
// "FastSwimAttack", so only the id tells them apart.
#define SWIM_ROW(id, name, update) {PlesiosaurAI::id, name, nullptr, update, nullptr, 100, 0, nullptr}
const ModeTableRow kStates[] = {
    SWIM_ROW(kFastSwimAttack, "FastSwimAttack", AttackRow),
    SWIM_ROW(kAttackLeft, "AttackLeft", AttackRow),
    SWIM_ROW(kAttackRight, "AttackRight", AttackRow),
    SWIM_ROW(kAttackSweepLeft, "AttackSweepLeft", AttackRow),
    SWIM_ROW(kAttackSweepRight, "AttackSweepRight", AttackRow),
    SWIM_ROW(kLookAboveWater, "LookAboveWater", LookRow),
    SWIM_ROW(kSwimAbove, "SwimAbove", SwimAboveRow),
    SWIM_ROW(kSwimUnder, "SwimUnder", SwimUnderRow),
    SWIM_ROW(kDiveSwim, "DiveSwim", DiveRow),
    SWIM_ROW(kFastSwimUnder, "FastSwimAttack", SwimUnderRow),
    SWIM_ROW(kSwimTurnLeftSlight, "SwimTurnLeftSlight", SwimModeRow),
    SWIM_ROW(kSwimTurnLeftMedium, "SwimTurnLeftMedium", SwimModeRow),
    SWIM_ROW(kSwimTurnLeftExtreme, "SwimTurnLeftExtreme", SwimModeRow),
    SWIM_ROW(kSwimTurnRightSlight, "SwimTurnRightSlight", SwimModeRow),
    SWIM_ROW(kSwimTurnRightMedium, "SwimTurnRightMedium", SwimModeRow),
    SWIM_ROW(kSwimTurnRightExtreme, "SwimTurnRightExtreme", SwimModeRow),
    SWIM_ROW(kFlinch, "Flinch", SwimModeRow),
    SWIM_ROW(kEndSeqBurstUp, "EndSeqBurstUp", EndStageRow),
    SWIM_ROW(kEndSeqIdle, "EndSeqIdle", EndStageRow),
    SWIM_ROW(kEndSeqAttackCenter, "EndSeqAttackCenter", EndAttackRow),
    SWIM_ROW(kEndSeqAttackCenterLeft, "EndSeqAttackCenterLeft", EndAttackRow),
    SWIM_ROW(kEndSeqAttackLeft, "EndSeqAttackLeft", EndAttackRow),
    SWIM_ROW(kEndSeqAttackCenterRight, "EndSeqAttackCenterRight", EndAttackRow),
    SWIM_ROW(kEndSeqAttackRight, "EndSeqAttackRight", EndAttackRow),
    SWIM_ROW(kEndSeqHurt, "EndSeqHurt", HurtRow),
    {PlesiosaurAI::kDie, "Die", nullptr, DieRow, nullptr, 1000, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
#undef SWIM_ROW

Vec3 UnitOrSame(const Vec3& v)
{
    // A vector of almost no length is returned unchanged, which avoids a division by zero.
    const float length = v.Length();
    return length > 1e-6f ? v * (1.0f / length) : v;
}

// The state of the strict nearest of five distances; 0 on a tie or when
// every one is out of its zone.
int32_t StrictNearest(const float distances[5], const int32_t states[5])
{
    // A distance wins only if it is smaller than the other four. With 3, 5 and three out of zone
    // the first wins; with 3, 3 and three out of zone nobody does, and five equal out-of-zone
    // values give 0 the same way.
    for (int32_t i = 0; i < 5; ++i) {
        bool nearest = true;
        for (int32_t j = 0; j < 5 && nearest; ++j)
            nearest = j == i || distances[i] < distances[j];
        if (nearest)
            return states[i];
    }
    return 0;
}

} // namespace

const PropertyTableRow* PlesiosaurAI::Table()
{
    return kProperties;
}

PlesiosaurAI::PlesiosaurAI() : PlesiosaurAI("plesiosaur", "PlesiosaurAI", "") {}

PlesiosaurAI::PlesiosaurAI(const char* name, const char* typeKey, const char* meshFile)
    : GameActor(name, typeKey, meshFile)
{
}

PlesiosaurAI::~PlesiosaurAI() = default;

const ClassInfo* PlesiosaurAI::GetClassInfo() const
{
    return &s_classInfo;
}

void PlesiosaurAI::Draw()
{
    if (m_showZones)
        DrawZones(nullptr);
    GameActor::Draw();
}

void PlesiosaurAI::DrawZones(Win32DX8_Draw* draw)
{
    const float radii[5] = {m_forwardZone, m_leftZone, m_rightZone, m_sweepLeftZone, m_sweepRightZone};
    DebugLines lines(draw);
    for (int32_t i = 0; i < 5; ++i)
        lines.DrawCircle(HotPointPosition(kAttackPoints[i]), radii[i], kZoneColour, kZoneSegments);
}

bool PlesiosaurAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<PlesiosaurAI>()))
        return true;
    return GameActor::ReadProperty(reader);
}

void PlesiosaurAI::Initialise()
{
    // Taken before the base set-up, because the last stage puts the boss back exactly where it was
    // placed and then takes it off its path.
    const Vec3 placed = position;
    GameActor::Initialise();
    if (m_lastStage) {
        SetPosition(placed);
        SetPathFollower(nullptr);
        SetPath(nullptr);
        RemoveSpinComponent();
        EnterState(kEndSeqBurstUp);
    } else {
        m_swimMode = kSwimAbove;
        EnterState(kSwimAbove);
    }
    // A zero offset starts the boss at the height of its path, which UpdateSwimAbove treats as the
    // surface; diving makes the offset's y negative.
    if (extras && extras->pathFollower)
        extras->pathFollower->offset = Vec3{0.0f, 0.0f, 0.0f};
    m_attackArmed = 0;
    m_player.Clear();
    m_pathPoint = Vec3{0.0f, 0.0f, 0.0f};
    m_lookTime = 0.0f;
    m_underTime = 0.0f;
    m_aboveTime = 0.0f;
}

void PlesiosaurAI::TakeDamage(const DamageInfo& damage, bool notify)
{
    // A dead boss ignores hits; otherwise each one would enter Die again and restart m_deathTime,
    // putting off its removal.
    if (!health || health->health <= 0.0f)
        return;
    // The state is read before the base call so that the reaction below is chosen by what the boss
    // was doing when it was hit. Hits during a flinch or the end-stage hurt are dropped entirely,
    // without damage.
    const int32_t state = modeState ? modeState->modeId : 0;
    if (state == kFlinch || state == kEndSeqHurt)
        return;
    GameActor::TakeDamage(damage, notify);
    if (!health || health->health <= 0.0f) {
        EnterState(kDie);
        m_deathTime = 0.0f;
    } else {
        // The range test relies on the end-stage ids lying together between kEndSeqBurstUp and
        // kEndSeqHurt; a new end-stage state must get an id inside it.
        EnterState(state >= kEndSeqBurstUp && state <= kEndSeqHurt ? kEndSeqHurt : kFlinch);
    }
}

const ModeTableRow* PlesiosaurAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* PlesiosaurAI::GetModeTableChain()
{
    // The null tail means this table stands alone, with no states of a base class behind it.
    static const ModeTableChain chain = {kStates, nullptr};
    return &chain;
}

void PlesiosaurAI::EnterState(int32_t id)
{
    // The end flag is cleared only when the state really changes, so an end left over from the
    // former animation does not count for the new state. ChooseTurn asks for the same state update
    // after update, and those calls must leave the flag alone.
    const int32_t before = modeState ? modeState->modeId : 0;
    SetMode0(id);
    if (modeState && modeState->modeId != before)
        animationEnded = 0;
}

ActorPathFollower* PlesiosaurAI::Follower()
{
    ActorPathFollower* follower = extras ? extras->pathFollower : nullptr;
    // The message is logged once per boss, although the updates call this again and again. Callers
    // get null and skip their path work.
    if (!follower && !m_missingPathLogged) {
        m_missingPathLogged = 1;
        LogPrintf("PlesiosaurAI: '%s' has no path to swim along; it stays where it is\n", name.CStr());
    }
    return follower;
}

Vec3 PlesiosaurAI::HotPointPosition(const char* pointName)
{
    Matrix hot;
    GetHotPointMatrix(type ? type->FindHotPoint(pointName) : -1, hot);
    // The fourth row of the matrix holds the translation, which is the point's position.
    return Vec3{hot.m[3][0], hot.m[3][1], hot.m[3][2]};
}

// ---- Swimming ----

void PlesiosaurAI::UpdateSwimMode(float dt)
{
    if (m_swimMode == kSwimUnder)
        UpdateSwimUnder(dt);
    else
        UpdateSwimAbove(dt);
}

void PlesiosaurAI::UpdateSwimAbove(float dt)
{
    // The mode is recorded before anything can return, because turns, flinches and attacks use
    // m_swimMode to decide where the swimming goes on.
    m_swimMode = kSwimAbove;
    ActorPathFollower* follower = Follower();
    if (!follower)
        return;
    // The old point has to be saved before the spline is evaluated again; ChooseTurn works from
    // the difference between the two.
    m_prevPathPoint = m_pathPoint;
    if (Path* path = follower->GetPath())
        path->GetSpline().Evaluate(follower->time, m_pathPoint);
    // While the boss is still below the path's height it only rises. Timers, turns and attacks
    // wait: from an offset of -6 at a rise speed of 2 that takes 3 seconds.
    if (follower->offset.y < 0.0f) {
        follower->offset.y += dt * m_riseSpeed;
        return;
    }
    m_lookTime += dt;
    // Once the delay has passed, the chance is rolled at every update and not once a second, so a
    // higher update rate makes the look come sooner on average.
    if (m_lookTime > m_lookDelay && RandomFloat(0.0f, 1.0f) < m_lookChance) {
        m_lookTime = 0.0f;
        EnterState(kLookAboveWater);
        return;
    }
    // m_underTime counts the time spent at the surface, and m_surfaceTime is the shortest stay
    // there before a dive may be rolled. UpdateSwimUnder does the reverse with m_aboveTime and
    // m_underwaterTime.
    m_underTime += dt;
    if (m_underTime > m_surfaceTime && RandomFloat(0.0f, 1.0f) < m_diveChance) {
        m_underTime = 0.0f;
        // UpdateDive measures its sinking delay from this zero, so it must be reset for each dive.
        m_diveTime = 0.0f;
        EnterState(kDiveSwim);
        return;
    }
    // The turn comes first and the attack last, so that a chosen attack replaces the turn state
    // set in the same update.
    ChooseTurn(dt);
    m_player.Set(FindPlayer());
    ChooseAttack();
}

void PlesiosaurAI::UpdateSwimUnder(float dt)
{
    m_swimMode = kSwimUnder;
    ActorPathFollower* follower = Follower();
    if (!follower)
        return;
    m_prevPathPoint = m_pathPoint;
    if (Path* path = follower->GetPath())
        path->GetSpline().Evaluate(follower->time, m_pathPoint);
    // Sinking to full depth comes before everything else, as rising does in UpdateSwimAbove; no
    // timer runs and no attack is chosen on the way down.
    if (follower->offset.y > -m_underDepth) {
        follower->offset.y -= dt * m_diveSpeed;
        return;
    }
    m_aboveTime += dt;
    if (m_aboveTime > m_underwaterTime && RandomFloat(0.0f, 1.0f) < m_surfaceChance) {
        m_aboveTime = 0.0f;
        EnterState(kSwimAbove);
        return;
    }
    ChooseTurn(dt);
    m_player.Set(FindPlayer());
    // Without an attack the boss gains half a step of extra path time, 0.01 for a dt of 0.02, on
    // top of the follower's own progress.
    if (!ChooseAttack())
        follower->time += kHalfStep * dt;
}

void PlesiosaurAI::UpdateDive(float dt)
{
    // Set already during the dive, so that a flinch that interrupts it carries on under water
    // instead of rising again.
    m_swimMode = kSwimUnder;
    ActorPathFollower* follower = Follower();
    if (!follower)
        return;
    // No return here: the update that ends the dive still does its share of sinking and slowing.
    if (AnimationDone())
        EnterState(kSwimUnder);
    m_diveTime += dt;
    if (m_diveTime > kDiveSinkDelay && follower->offset.y > -m_underDepth)
        follower->offset.y -= dt * m_diveSpeed;
    // Half a step is taken back from the path time, which holds the boss back along the path while
    // it dives.
    follower->time -= kHalfStep * dt;
}

void PlesiosaurAI::ChooseTurn(float dt)
{
    const Vec3 u0 = UnitOrSame(m_pathPoint);
    const Vec3 u1 = UnitOrSame(m_prevPathPoint);
    // The previous direction minus the present one, measured along the converted X axis: positive
    // picks the left turns, negative the right ones. Without a path to evaluate the two points
    // soon become equal, and plain swimming is chosen.
    const float s = Dot(u1 - u0, WorldDirectionToLocalScaled(Vec3{1.0f, 0.0f, 0.0f}));
    // The limits grow with dt, so they stand for turning rates and not for fixed amounts. At a dt
    // of 0.02 they are about 0.0014, 0.0070 and 0.0175: a value of 0.01 gives the medium left
    // turn, -0.03 the extreme right one.
    const float a = dt * kTurnSlight;
    const float b = dt * kTurnMedium;
    const float c = dt * kTurnExtreme;
    const float magnitude = Fabs(s);
    if (magnitude < a)
        EnterState(m_swimMode);
    else if (s > 0.0f)
        EnterState(magnitude < b ? kSwimTurnLeftSlight : magnitude < c ? kSwimTurnLeftMedium : kSwimTurnLeftExtreme);
    else
        EnterState(magnitude < b ? kSwimTurnRightSlight
                                 : magnitude < c ? kSwimTurnRightMedium : kSwimTurnRightExtreme);
}

// ---- The player and the attacks ----

Actor* PlesiosaurAI::FindPlayer()
{
    // The first match in the level's list is taken, not the nearest one.
    for (GameActor* actor = GameActor::FindFirstInLevel(level); actor; actor = actor->GetNext()) {
        if (actor != this && actor->level == level && actor->IsAlive() && !actor->IsDead() &&
            actor->GetKavanAIType() == kHunted)
            return actor;
    }
    return nullptr;
}

bool PlesiosaurAI::ChooseAttack()
{
    Actor* player = m_player.Get();
    if (!player)
        return false;
    const float radii[5] = {m_forwardZone, m_leftZone, m_rightZone, m_sweepLeftZone, m_sweepRightZone};
    const int32_t states[5] = {kFastSwimAttack, kAttackLeft, kAttackRight, kAttackSweepLeft, kAttackSweepRight};
    float distances[5];
    for (int32_t i = 0; i < 5; ++i) {
        const float d = (HotPointPosition(kAttackPoints[i]) - player->position).Length();
        // Points out of reach share one value, so they tie and cannot win. This works only while
        // kOutOfZone is larger than any zone radius.
        distances[i] = d < radii[i] ? d : kOutOfZone;
    }
    // Armed even when no attack follows, which does no harm, because the head is tested only in
    // the attack states.
    m_attackArmed = 1;
    const int32_t attack = StrictNearest(distances, states);
    if (!attack)
        return false;
    EnterState(attack);
    return true;
}

bool PlesiosaurAI::ChooseEndAttack()
{
    // The end stage does not run the swimming updates that refresh m_player, so the player is
    // looked up here.
    m_player.Set(FindPlayer());
    Actor* player = m_player.Get();
    if (!player)
        return false;
    const int32_t states[5] = {kEndSeqAttackCenter, kEndSeqAttackCenterLeft, kEndSeqAttackLeft,
                               kEndSeqAttackCenterRight, kEndSeqAttackRight};
    float distances[5];
    for (int32_t i = 0; i < 5; ++i) {
        const float d = (HotPointPosition(kEndPoints[i]) - player->position).Length();
        // Unlike the swimming attacks, all five end points share the single radius m_endZone.
        distances[i] = d < m_endZone ? d : kOutOfZone;
    }
    m_attackArmed = 1;
    const int32_t attack = StrictNearest(distances, states);
    if (!attack)
        return false;
    EnterState(attack);
    return true;
}

void PlesiosaurAI::HeadHitTest()
{
    Actor* player = m_player.Get();
    if (!m_attackArmed || !player)
        return;
    if ((HotPointPosition("HEAD") - player->position).Length() < m_headHitRadius) {
        player->TakeDamage(DamageInfo(m_headHitDamage, 0), true);
        // Disarmed after the first hit, so one attack hurts the player once, however long the head
        // stays within reach. The next choice of an attack arms it again.
        m_attackArmed = 0;
    }
}

void PlesiosaurAI::UpdateAttack(float)
{
    // The boss returns to the level it attacked from, since attacks leave m_swimMode alone. The
    // head is still tested in this last update.
    if (AnimationDone())
        EnterState(m_swimMode);
    HeadHitTest();
}

void PlesiosaurAI::UpdateLook(float dt)
{
    ActorPathFollower* follower = Follower();
    if (!follower)
        return;
    if (AnimationDone())
        EnterState(m_swimMode);
    // Three quarters of a step are taken back, 0.015 for a dt of 0.02, so the boss nearly holds
    // its place on the path if the follower advances by dt.
    follower->time -= kLookRewind * dt;
    // An attack can cut the look short. The player used is the one stored by the last swimming
    // update, as none is looked up here.
    ChooseAttack();
}

void PlesiosaurAI::UpdateReturnSlow(float dt)
{
    ActorPathFollower* follower = Follower();
    if (!follower)
        return;
    if (AnimationDone())
        EnterState(m_swimMode);
    follower->time -= kHalfStep * dt;
}

// ---- The final stage ----

void PlesiosaurAI::UpdateEndStage(float)
{
    if (AnimationDone())
        EnterState(kEndSeqIdle);
    // The burst out of the water cannot be cut short by an attack. The state is read after the
    // change above, so the update that ends the burst may already choose one.
    if (!modeState || modeState->modeId != kEndSeqBurstUp)
        ChooseEndAttack();
}

void PlesiosaurAI::UpdateEndAttack(float)
{
    if (AnimationDone())
        EnterState(kEndSeqIdle);
    HeadHitTest();
}

void PlesiosaurAI::UpdateHurt(float)
{
    // This is the way out of the hurt state, during which TakeDamage ignores further hits.
    if (AnimationDone())
        EnterState(kEndSeqIdle);
}

void PlesiosaurAI::UpdateDie(float dt)
{
    // Taken off the path and its spin first, so that neither goes on moving the body while it
    // dies.
    SetPathFollower(nullptr);
    SetPath(nullptr);
    RemoveSpinComponent();
    if (!AnimationDone())
        return;
    // The clock starts only once the death animation is over, so both delays below count from that
    // moment.
    m_deathTime += dt;
    if (m_deathTime > kSinkDelay) {
        // With collisions and gravity off, nothing stops the body and only the line below moves
        // it: 0.006 down for a dt of 0.02.
        collideMask = 0;
        SetGravity(0.0f);
        SetPosition(Vec3{position.x, position.y - kSinkSpeed * dt, position.z});
        stateFlags &= ~kAIFlag;
    }
    // The sinking shows only if kRemoveDelay is longer than kSinkDelay, as both are compared with
    // the same clock.
    if (m_deathTime > kRemoveDelay)
        Destroy();
}
