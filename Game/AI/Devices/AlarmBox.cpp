/*
 * Passes the alert of one soldier on to the others near the box. The updates of "Idle" and
 * "Alerted" call UpdateScan, which rebuilds `watched` and `excited` at intervals; the other steps
 * work from that last result, so it can lag behind the world by about half a second. OnAlert leads
 * through SoundAlarm to "Alerted", where AlertedUpdate counts the calm time until StandDown leads
 * back to "Idle". Setup has to choose the region before a scan can use it; without one the radius
 * decides.
 */
#include "Game/AI/Devices/AlarmBox.h"

#include <cstddef>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/Events/Causes/GameCauseId.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Collision/ActorQueryResult.h"
#include "Shared/World/Simulation/Collision/CollisionPrimitive.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"

const ClassInfo AlarmBox::s_classInfo = {&DeviceAI::s_classInfo};

AlarmBox* AlarmBox::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define FIELD(member) int32_t(offsetof(AlarmBox, member))
const PropertyTableRow AlarmBox::s_properties[] = {
    {"AlarmTime", PropertyReader::kFloat, FIELD(alarmTime), nullptr},
    {"AlarmRadius", PropertyReader::kFloat, FIELD(alarmRadius), nullptr},
    {"UseRegion", PropertyReader::kBool, FIELD(useRegion), nullptr},
    {"AlertAIs", PropertyReader::kBool, FIELD(alertAIs), nullptr},
    {"StandDownAIs", PropertyReader::kBool, FIELD(standDownAIs), nullptr},
    {"AlertState", PropertyReader::kString, FIELD(alertState), nullptr},
    {"StandDownState", PropertyReader::kString, FIELD(standDownState), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

namespace {

AlarmBox* AsThis(Actor* actor)
{
    // The cast is unchecked: these rows are handed out by AlarmBox's own table, so the actor is an
    // AlarmBox.
    return static_cast<AlarmBox*>(actor);
}

void InactiveEnterRow(Actor* a) { AsThis(a)->InactiveEnter(); }
void InactiveUpdateRow(Actor* a, float dt) { AsThis(a)->InactiveUpdate(dt); }
void InactiveExitRow(Actor* a) { AsThis(a)->InactiveExit(); }
void IdleEnterRow(Actor* a) { AsThis(a)->IdleEnter(); }
void IdleUpdateRow(Actor* a, float dt) { AsThis(a)->IdleUpdate(dt); }
void IdleExitRow(Actor* a) { AsThis(a)->IdleExit(); }
void AlertedEnterRow(Actor* a) { AsThis(a)->AlertedEnter(); }
void AlertedUpdateRow(Actor* a, float dt) { AsThis(a)->AlertedUpdate(dt); }
void AlertedExitRow(Actor* a) { AsThis(a)->AlertedExit(); }

// "Idle" is listed again under the inherited id, while "Move" is reached through the chain to
// DeviceAI's table. The row with a null name ends the list.
const ModeTableRow kStates[] = {
    {AlarmBox::kInactive, "Inactive", InactiveEnterRow, InactiveUpdateRow, InactiveExitRow, 0, 0, nullptr},
    {DeviceAI::kIdle, "Idle", IdleEnterRow, IdleUpdateRow, IdleExitRow, 0, 0, nullptr},
    {AlarmBox::kAlerted, "Alerted", AlertedEnterRow, AlertedUpdateRow, AlertedExitRow, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain& AlarmChain()
{
    static const ModeTableChain chain = {kStates, DeviceAI::StateChain()};
    return chain;
}

// The first value of the actor's first collision shape; none without one.
bool FirstShapeSize(Actor* actor, float* size)
{
    if (!actor->collisionShapes)
        return false;
    CollisionPrimitive* shape = actor->collisionShapes->Get(0);
    if (!shape)
        return false;
    *size = shape->m_boundingRadius;
    return true;
}

} // namespace

AlarmBox::AlarmBox()
{
    LinkIntoList();
}

AlarmBox::AlarmBox(const char* name, const char* typeKey, const char* meshFile) : DeviceAI(name, typeKey, meshFile)
{
    LinkIntoList();
}

AlarmBox::~AlarmBox()
{
    // The list holds raw pointers, so a destroyed box left in it would be read by the next walk
    // from GetFirst.
    UnlinkFromChain(s_first, this, &AlarmBox::m_nextAlarmBox);
}

void AlarmBox::LinkIntoList()
{
    m_nextAlarmBox = s_first;
    s_first = this;
}

bool AlarmBox::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties))
        return true;
    return GameActor::ReadProperty(reader);
}

void AlarmBox::Setup()
{
    RegisterInLevel();
    if (!useRegion || !level)
        return;
    Actor* found[32];
    ActorQueryResult out(found, 32);
    level->CollectActorsInSphere(out, position, nullptr, this);
    Actor* smallest = nullptr;
    float smallestSize = 0.0f;
    for (size_t i = 0; i < out.Count(); ++i) {
        float size;
        if (!FirstShapeSize(found[i], &size))
            continue;
        // The smallest first shape wins: radii of 12, 4 and 9 choose the actor with 4. On a tie
        // the one found first stays.
        if (!smallest || size < smallestSize) {
            smallest = found[i];
            smallestSize = size;
        }
    }
    // With no candidate this sets null, and Scan then passes Watches no region, so the radius test
    // applies instead.
    region.Set(smallest);
}

void AlarmBox::TurnOn()
{
    DeviceAI::TurnOn();
    SetModeByName("Idle", false);
}

void AlarmBox::TurnOff()
{
    DeviceAI::TurnOff();
    SetModeByName("Inactive", false);
}

const ModeTableRow* AlarmBox::GetModeTable()
{
    return kStates;
}

const ModeTableChain* AlarmBox::GetModeTableChain()
{
    return &AlarmChain();
}

bool AlarmBox::Watches(HumanAI* soldier, Actor* watchRegion) const
{
    // These tests come before any distance, so a soldier that dies, flees or becomes busy drops
    // out at the next scan.
    if (!soldier->alive || soldier->level != level || soldier->GetKavanAIType() != GameActor::kHostile ||
        soldier->m_ignoreAlarmBox || soldier->BehaviourHasFlag(EnemyAI::kBehaviourBusy) ||
        soldier->m_behaviour.currentId == EnemyAI::kFlee)
        return false;
    if (watchRegion) {
        Vec3 top;
        soldier->GetTopCenter(top);
        return watchRegion->IsPointInsideDeep(top);
    }
    // Height is ignored and the limit itself is outside. With a radius of 10, offsets of 6 and 7
    // give 85 < 100 and are watched; 6 and 8 give 100 and are not.
    const float dx = soldier->position.x - position.x;
    const float dz = soldier->position.z - position.z;
    return dx * dx + dz * dz < alarmRadius * alarmRadius;
}

void AlarmBox::Scan()
{
    excited = 0;
    watched.clear();
    Actor* watchRegion = useRegion ? region.Get() : nullptr;
    for (EnemyAI* ai = EnemyAI::FindInLevel(level); ai; ai = ai->GetNext()) {
        HumanAI* soldier = AsHumanAI(ai);
        if (!soldier || !Watches(soldier, watchRegion))
            continue;
        watched.push_back(std::make_unique<ActorRef>(soldier));
        // Level 1, which SoundAlarm gives, does not count as excited. If it did, the alarm would
        // keep itself going through the soldiers it raised.
        if (soldier->GetAlertLevel() > 1)
            excited = 1;
    }
}

bool AlarmBox::IsWatching(Actor* soldier) const
{
    // A reference whose actor is gone yields null, so without the test on `soldier` a null
    // argument would match it.
    for (const std::unique_ptr<ActorRef>& ref : watched)
        if (soldier && ref->Get() == soldier)
            return true;
    return false;
}

void AlarmBox::UpdateScan(float dt)
{
    scanTimer += dt;
    if (scanTimer < kScanInterval)
        return;
    // The remainder is dropped: at 0.2 s a frame the scans come every 0.6 s.
    scanTimer = 0.0f;
    Scan();
}

void AlarmBox::IdleUpdate(float dt)
{
    UpdateScan(dt);
}

void AlarmBox::AlertedEnter()
{
    // `excited` is left alone here, since SoundAlarm may just have set it.
    calmTimer = 0.0f;
    scanTimer = 0.0f;
}

void AlarmBox::AlertedUpdate(float dt)
{
    UpdateScan(dt);
    // One excited soldier restarts the whole count: with an alarmTime of 10, a stir after 8 calm
    // seconds means another full 10.
    if (excited) {
        calmTimer = 0.0f;
        return;
    }
    calmTimer += dt;
    if (calmTimer >= alarmTime)
        StandDown();
}

void AlarmBox::OnAlert(EnemyAI* alerted)
{
    // An "Alerted" box ignores further alerts, so the alarm is not sounded twice before it stands
    // down.
    const char* state = GetModeName();
    if (!state || CompareNoCase(state, "Idle") != 0 || !IsWatching(alerted))
        return;
    SoundAlarm();
}

void AlarmBox::SoundAlarm()
{
    for (size_t i = 0; i < watched.size(); ++i) {
        // Scan stores nothing but HumanAI soldiers, which makes the downcast valid. The result is
        // null when the soldier has gone since that scan.
        auto* soldier = static_cast<HumanAI*>(watched[i]->Get());
        if (!soldier)
            continue;
        // Higher levels are kept. `excited` stays set until the next scan recomputes it, which
        // holds the calm count at zero meanwhile.
        if (soldier->GetAlertLevel() == 0) {
            soldier->SetAlertLevel(1);
            excited = 1;
        }
        // A soldier with a target keeps his present behaviour, as does everyone when no alert
        // state is given.
        if (!soldier->HasTarget() && !alertState.IsEmpty())
            soldier->ForceBehaviourByName(alertState.CStr());
    }
    SetModeByName("Alerted", false);
    FireCause(GameCauseId::AlarmboxChanged, this, nullptr);
}

void AlarmBox::StandDown()
{
    for (size_t i = 0; i < watched.size(); ++i) {
        auto* soldier = static_cast<HumanAI*>(watched[i]->Get());
        // A soldier with a target keeps his level and behaviour. Those no longer in the last scan
        // are not reached at all.
        if (!soldier || soldier->GetAlertLevel() <= 0 || soldier->HasTarget())
            continue;
        soldier->SetAlertLevel(0);
        if (!standDownState.IsEmpty())
            soldier->ForceBehaviourByName(standDownState.CStr());
    }
    SetModeByName("Idle", false);
    FireCause(GameCauseId::AlarmboxChanged, this, nullptr);
}
