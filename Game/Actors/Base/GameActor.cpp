/*
 * Carries the state that game actors share and runs it each frame: behaviour and poison for the
 * living, then pace keeping, stuck meshes and chain fire, and the engine actor last. Damage passes
 * through TakeDamage, which can start poison and uses up the budget that keeps meshes stuck;
 * poison in turn deals its ticks through TakeDamage. Each actor is on one program-wide list from
 * construction to destruction. Arrays built from that list are cached against a version number, so
 * code that links, unlinks or retypes an actor must move the version on.
 */
#include "Game/Actors/Base/GameActor.h"
#include "Game/Actors/Base/GameActorList.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Game/Actors/Attached/StickyMesh.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Human/HumanAI.h"
#include "Game/AI/Level/AIMarker.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Game/Weapons/Enemy/EnemyAccessory.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"

const ClassInfo GameActor::s_classInfo = {&GamePlainActor::s_classInfo};

// Head of the linked list. Actors go in at the front, so a walk meets the youngest first.
GameActor* GameActor::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Rows hold byte offsets into the object, so each row's reader kind must match its member's type.
// The class is not of standard layout, hence the silenced warning.
#define FIELD(member) int32_t(offsetof(GameActor, member))
// No defaults: a key missing from the data leaves the start value.
const PropertyTableRow GameActor::s_properties[] = {
    {"KavanAIType", PropertyReader::kInt, FIELD(m_kavanAIType), nullptr},
    {"VisionEyeHeight", PropertyReader::kFloat, FIELD(m_visionEyeHeight), nullptr},
    {"ShallowWaterHeight", PropertyReader::kFloat, FIELD(m_shallowWaterHeight), nullptr},
    {"MPSOnOff", PropertyReader::kBoolByte, FIELD(m_mpsOnOff), nullptr},
    {"MPSFar", PropertyReader::kFloat, FIELD(m_mpsFar), nullptr},
    {"MPSMid", PropertyReader::kFloat, FIELD(m_mpsMid), nullptr},
    {"MPSNea", PropertyReader::kFloat, FIELD(m_mpsNea), nullptr},
    {"MPSSca", PropertyReader::kFloat, FIELD(m_mpsSca), nullptr},
    {"AimAtHeight", PropertyReader::kFloat, FIELD(m_aimAtHeight), nullptr},
    {"AIRadius", PropertyReader::kFloat, FIELD(m_aiRadius), nullptr},
    {"LTarg", PropertyReader::kInt, FIELD(m_lTarg), nullptr},
    {"AccessoryName1", PropertyReader::kString, FIELD(m_accessories[0].name), nullptr},
    {"AccessoryName2", PropertyReader::kString, FIELD(m_accessories[1].name), nullptr},
    {"AccessoryName3", PropertyReader::kString, FIELD(m_accessories[2].name), nullptr},
    {"AccessoryPoint1", PropertyReader::kString, FIELD(m_accessories[0].point), nullptr},
    {"AccessoryPoint2", PropertyReader::kString, FIELD(m_accessories[1].point), nullptr},
    {"AccessoryPoint3", PropertyReader::kString, FIELD(m_accessories[2].point), nullptr},
    {"PSMONOFF", PropertyReader::kBoolByte, FIELD(m_psmOnOff), nullptr},
    {"PSMPOS", PropertyReader::kFloat, FIELD(m_psmPos), nullptr},
    {"PSMACCEL", PropertyReader::kFloat, FIELD(m_psmAccel), nullptr},
    {"PSMDECEL", PropertyReader::kFloat, FIELD(m_psmDecel), nullptr},
    {"PointValue", PropertyReader::kFloat, FIELD(m_pointValue), nullptr},
    {"FDMult", PropertyReader::kFloat, FIELD(m_fdMult), nullptr},
    {"IgnoreNav", PropertyReader::kBoolByte, FIELD(m_ignoreNav), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD
#pragma GCC diagnostic pop

namespace {

constexpr const char* kChainFireSecond = "Y:\\Data\\Particle\\ovel\\Weapons\\Techweapon\\Chain_Fire_second.eff";
constexpr const char* kChainFireThird = "Y:\\Data\\Particle\\ovel\\Weapons\\Techweapon\\Chain_Fire_third.eff";
// The soldier's flinch states while poisoned.
constexpr int32_t kStatePoisonDamage = 27;
constexpr int32_t kStateInjuredStand = 114;

// The list's version: every link, unlink and change of an AI type moves it
// on, so that the AI type index below knows to rebuild.
uint32_t g_listVersion = 1;

// The game actors of each AI type in list order. Pace keeping asks for the
// leader of every actor every frame; a walk of the whole list each time
// would make a frame quadratic in the number of game actors.
struct AITypeIndex {
    // Starts below the list's first version, 1, so the first Find builds the index.
    uint32_t version = 0;
    std::vector<std::pair<int32_t, std::vector<GameActor*>>> buckets;

    // The pointer holds until the next rebuild. Null means the type has had no actor at any
    // rebuild; a type whose actors have gone gives an empty vector instead.
    const std::vector<GameActor*>* Find(int32_t aiType)
    {
        if (version != g_listVersion)
            Rebuild();
        for (auto& bucket : buckets)
            if (bucket.first == aiType)
                return &bucket.second;
        return nullptr;
    }

    void Rebuild()
    {
        // Buckets are emptied, not erased, which keeps their memory for the next rebuild.
        for (auto& bucket : buckets)
            bucket.second.clear();
        for (GameActor* actor = GameActor::GetFirst(); actor; actor = actor->GetNext()) {
            // Looked up afresh for each actor, because adding a bucket can move the others.
            std::vector<GameActor*>* list = nullptr;
            for (auto& bucket : buckets)
                if (bucket.first == actor->GetKavanAIType())
                    list = &bucket.second;
            if (!list)
                list = &buckets.emplace_back(actor->GetKavanAIType(), std::vector<GameActor*>()).second;
            list->push_back(actor);
        }
        version = g_listVersion;
    }
};

AITypeIndex& TypeIndex()
{
    // A local static is built at first use, whatever the order in which other globals are set up.
    static AITypeIndex index;
    return index;
}

// The list in order, rebuilt when the list changes.
struct ListArray {
    uint32_t version = 0;
    std::vector<GameActor*> actors;
};

ListArray& OrderedList()
{
    static ListArray list;
    return list;
}

// The game shell's answers that the base asks (none without the game).
bool IsOption4On()
{
    KavanGame* game = KavanGame::Get();
    return game && game->IsOption4On();
}

bool RulesAreMultiplayer()
{
    KavanGame* game = KavanGame::Get();
    return game && game->GetRules() && game->GetRules()->IsMultiplayer();
}

bool AliveWithHealth(const Actor* actor)
{
    return actor->alive && actor->health && actor->health->health > 0.0f;
}

} // namespace

// ---- Construction ----

GameActor::GameActor()
{
    LinkIntoList();
    ResetGameState();
}

GameActor::GameActor(const char* name, const char* typeKey, const char* meshFile)
    : GamePlainActor(name, typeKey, meshFile)
{
    LinkIntoList();
    ResetGameState();
}

GameActor::~GameActor()
{
    // Meshes still held are freed without pickups; those fall out earlier, in Destroy.
    for (size_t i = 0; i < m_stuckMeshes.Count(); ++i) {
        StickyMesh* mesh = m_stuckMeshes[i];
        mesh->Detach();
        mesh->Unlink();
        delete mesh;
    }
    m_stuckMeshes.Erase(0, m_stuckMeshes.Count());
    m_target.Clear();
    // Moves the list's version on, so the cached arrays are rebuilt without this actor before they
    // are next handed out.
    UnlinkFromList(this);
}

void GameActor::LinkIntoList()
{
    m_nextGameActor = s_first;
    s_first = this;
    ++g_listVersion;
}

// Serves construction and respawn alike. It leaves the list link, the AI type and the meshes
// already stuck as they are; the last line only reserves room for them.
void GameActor::ResetGameState()
{
    m_target.Clear();
    m_poisonDamageSinceFlinch = 0.0f;
    m_poisonTimeLeft = 0.0f;
    m_poisonStartDelay = 0.0f;
    m_paceStep = 0.0f;
    m_psmOnOff = 0;
    m_crawling = 0;
    m_behaviour = BehaviourState();
    m_goalPoint = Vec3{0.0f, 0.0f, 0.0f};
    m_moveTarget = Vec3{0.0f, 0.0f, 0.0f};
    m_currentRouteLink = nullptr;
    m_frontMarker.Clear();
    m_avoidTimer = 0.0f;
    m_aiRadius = 0.5f;
    m_shallowWaterHeight = 1.0f;
    m_fdMult = 1.0f;
    // The health the actor may lose before its stuck meshes are cleared. RegisterInLevel replaces
    // this first value with the current health.
    m_stuckMeshBudget = health ? health->maxHealth : 0.0f;
    m_pointValue = 0.0f;
    m_lTarg = 0;
    m_navNode = m_previousNavNode = m_goalNavNode = -1;
    for (int16_t& node : m_route)
        node = -1;
    m_plannedGoalNode = m_offsetNode = -1;
    for (AccessorySlot& slot : m_accessories) {
        slot.actor = nullptr;
        slot.attached = 0;
    }
    m_accessoriesPresent = 0;
    m_ignoreNav = 0;
    m_routeComplete = 0;
    m_onGround = 1;
    m_onWaterSurface = m_underwater = m_wading = 0;
    m_burning = 0;
    m_poisoned = 0;
    m_targetVisible = 0;
    m_followingRoute = 0;
    for (ActorRef& link : m_chainLinks)
        link.Clear();
    m_chainSource.Clear();
    m_chainValues[0] = m_chainValues[1] = 0.0f;
    // The mark for no chain armed. Update compares with it exactly, so a delay of 0 still counts
    // as armed.
    m_chainTimer = kNoChain;
    m_chainLevel = 0;
    m_chainActive = 0;
    m_stuckMeshes.Reserve(kMaxStuckMeshes);
}

const ClassInfo* GameActor::GetClassInfo() const
{
    return &s_classInfo;
}

bool GameActor::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, s_properties)) {
        // The table writes the member directly, past SetKavanAIType. Without this step the index
        // would keep the actor under its old type.
        if (reader.IsKey("KavanAIType"))
            ++g_listVersion;
        return true;
    }
    return GamePlainActor::ReadProperty(reader);
}

void GameActor::Setup()
{
    RegisterInLevel();
}

void GameActor::RegisterInLevel()
{
    // Set up once: a second call must not spawn the accessories again.
    const bool wasSetUp = (behaviourFlags & kBehaviourSetUp) != 0;
    GamePlainActor::Setup();
    if (wasSetUp)
        return;
    SpawnAccessories();
    m_stuckMeshBudget = health ? health->health : 0.0f;
}

void GameActor::Reset()
{
    Respawn();
}

void GameActor::Respawn()
{
    // The base goes first, since the reset below reads the health it leaves behind.
    GamePlainActor::Reset();
    ResetGameState();
}

// ---- The frame ----

void GameActor::Update(float dt)
{
    // Only these two need a living, enabled actor with a mode. The rest runs for a dead one too,
    // so its meshes keep following and an armed chain still fires.
    if (health && health->health > 0.0f && modeState && modeState->row && alive && on) {
        UpdateBehaviour(dt);
        UpdatePoison(dt);
    }
    if (m_avoidTimer > 0.0f)
        m_avoidTimer -= dt;
    UpdatePaceKeeping(dt);
    UpdateStuckMeshes(dt);
    if (m_chainTimer != kNoChain)
        UpdateChainFire(dt);
    GamePlainActor::Update(dt);
}

void GameActor::UpdateStuckMeshes(float dt)
{
    // A mesh's update may ask for every mesh to go (the mine's damage uses
    // up the budget, or kills a host that destroys itself): that waits
    // until the walk ends, and the meshes not reached are not updated.
    m_updatingStuckMeshes = 1;
    // The count is read anew each round, and a pending request ends the walk after the mesh that
    // caused it.
    for (size_t i = 0; i < m_stuckMeshes.Count() && !m_pendingStuckMeshRemoval; ++i)
        m_stuckMeshes[i]->Update(dt);
    m_updatingStuckMeshes = 0;
    // 2 asks for pickups, 1 for plain removal. The mark is cleared first, so it cannot be carried
    // out again next frame.
    if (uint8_t pending = m_pendingStuckMeshRemoval) {
        m_pendingStuckMeshRemoval = 0;
        CarryOutStuckMeshRemoval(pending == 2);
    }
    // Closes the gaps in place and keeps the order: if the first of three is too old, the others
    // move to 0 and 1, kept ends at 2 and one entry is erased.
    size_t kept = 0;
    for (size_t i = 0; i < m_stuckMeshes.Count(); ++i) {
        StickyMesh* mesh = m_stuckMeshes[i];
        if (mesh->m_age > kStuckMeshLifetime) {
            mesh->Detach();
            mesh->Unlink();
            delete mesh;
        } else {
            m_stuckMeshes[kept++] = mesh;
        }
    }
    m_stuckMeshes.Erase(kept, m_stuckMeshes.Count() - kept);
}

void GameActor::Draw()
{
    // MPSOnOff would draw with the alternate scale, which nothing sets: the
    // actor keeps its own.
    GamePlainActor::Draw();
    // The flag spares actors that never had accessories the walk. It stays set when one is
    // detached, so each slot is tested too.
    if (m_accessoriesPresent)
        for (AccessorySlot& slot : m_accessories)
            if (slot.attached && slot.actor)
                slot.actor->FollowOwner();
    for (size_t i = 0; i < m_stuckMeshes.Count(); ++i)
        m_stuckMeshes[i]->Draw();
}

void GameActor::Destroy()
{
    GamePlainActor::Destroy();
    // Reached from a mine's damage during the mesh walk, this only leaves a request for pickups.
    RemoveStuckMeshes(true);
}

// ---- Damage and poison ----

void GameActor::TakeDamage(const DamageInfo& damage, bool notify)
{
    // A copy, so the fire multiplier does not change the caller's damage.
    DamageInfo scaled = damage;
    // A poisoning hit on an actor already poisoned starts nothing new, though its damage still
    // counts below.
    if (health && health->health > 0.0f && scaled.kind == kPoisoningHit && !IsPoisoned()) {
        SetPoisoned(true);
        m_poisonStartDelay = kPoisonDelay;
    }
    if (scaled.kind == kFireDamage)
        scaled.amount *= m_fdMult;
    // The budget pays for health really lost, not for the amount asked: a hit of 50 that takes
    // health from 30 to 0 costs 30.
    const float before = health ? health->health : 0.0f;
    GamePlainActor::TakeDamage(scaled, notify);
    const float after = health ? health->health : 0.0f;
    m_stuckMeshBudget -= before - after;
    // Meshes cleared this way leave no pickups. The budget is not refilled here, so later hits
    // also clear what has stuck since.
    if (m_stuckMeshBudget <= 0.0f)
        RemoveStuckMeshes(false);
}

// Works with two clocks. The start delay runs first; when it ends, it adds the duration to the
// time left, and from that same frame on each step costs health until the time is used up.
void GameActor::UpdatePoison(float dt)
{
    if (!IsPoisoned() || !health || health->health <= 0.0f)
        return;
    if (m_poisonStartDelay > 0.0f) {
        m_poisonStartDelay -= dt;
        // At 0 too: a delay that ran out exactly would otherwise never start.
        if (m_poisonStartDelay <= 0.0f) {
            if (m_poisonTimeLeft < 0.0f) {
                m_poisonTimeLeft = kPoisonDuration;
                m_poisonDamageSinceFlinch = 0.0f;
            } else {
                m_poisonTimeLeft += kPoisonDuration;
            }
        }
    }
    if (m_poisonTimeLeft <= 0.0f)
        return;
    m_poisonTimeLeft -= dt;
    // Time is taken off before this test, so the step in which it runs out deals no damage and
    // goes on to the clean-up.
    if (m_poisonTimeLeft > 0.0f) {
        const float before = health->health;
        TakeDamage(DamageInfo(kPoisonPerSecond * dt, kPoisonTick), true);
        // The tick itself can kill, and a dead actor must not be put into a flinch state.
        if (IsDead())
            return;
        // Counts the health really lost, so damage that the base did not apply brings no flinch
        // nearer.
        m_poisonDamageSinceFlinch += before - health->health;
        if (m_poisonDamageSinceFlinch > kPoisonFlinch) {
            m_poisonDamageSinceFlinch = 0.0f;
            if (AsHumanAI(this)) {
                const int32_t state = IsOption4On() ? kStatePoisonDamage : kStateInjuredStand;
                // Without an animation for the state the actor keeps its mode; the counter has
                // started again from 0 either way.
                if (FindModeAnimation(state))
                    SetMode(state, true);
            }
        }
        return;
    }
    // Lowering the flag lets TakeDamage accept a new poisoning, and the clocks are zeroed so that
    // it starts from nothing.
    SetPoisoned(false);
    m_poisonTimeLeft = 0.0f;
    m_poisonStartDelay = 0.0f;
    m_poisonDamageSinceFlinch = 0.0f;
}

// ---- Pace keeping ----

void GameActor::UpdatePaceKeeping(float dt)
{
    // Only an actor on a path with pace keeping switched on is adjusted, and only while a living
    // leader is found.
    ActorPathFollower* follower = extras ? extras->pathFollower : nullptr;
    if (!follower || !m_psmOnOff)
        return;
    GameActor* leader = FindActorOfAIType(kPaceLeader);
    if (!leader)
        return;
    // The signed distance from the leader along its facing; sideways offset does not count.
    const float along = Dot(position - leader->position, leader->GetFacingDirection());
    const float error = m_psmPos - along;
    // A dead band of 1 unit on either side, so that small errors cause no constant correction.
    if (Fabs(error) <= 1.0f)
        return;
    const float rate = error < 0.0f ? m_psmAccel : m_psmDecel;
    // With a wanted place of 5 and the actor at 8, the error is -3; at a rate of 0.5 and dt of 0.1
    // the step is 0.15. At 2 the error is 3, the other rate applies and the step is negative.
    m_paceStep = -(dt * rate * error);
    // A step that would bring the path time to 0 or below is skipped whole, not shortened.
    if (follower->time + m_paceStep > 0.0f)
        follower->Step(m_paceStep);
}

// ---- Stuck meshes ----

StickyMesh* GameActor::GetStuckMesh(int32_t index) const
{
    return index >= 0 && size_t(index) < m_stuckMeshes.Count() ? m_stuckMeshes[size_t(index)] : nullptr;
}

bool GameActor::AddStuckMesh(StickyMesh* mesh)
{
    // On false the caller still owns the mesh.
    if (!mesh || m_stuckMeshes.Count() >= size_t(kMaxStuckMeshes))
        return false;
    m_stuckMeshes.PushBack(mesh);
    return true;
}

void GameActor::RemoveStuckMeshes(bool dropPickups)
{
    if (m_updatingStuckMeshes) {
        // The first request stands. A host that destroys itself while taking damage has asked for
        // pickups before the used-up budget asks for none.
        if (!m_pendingStuckMeshRemoval)
            m_pendingStuckMeshRemoval = dropPickups ? 2 : 1;
        return;
    }
    CarryOutStuckMeshRemoval(dropPickups);
}

void GameActor::CarryOutStuckMeshRemoval(bool dropPickups)
{
    // Taken out of the vector first: a pickup's spawn may call back here.
    PtrVector<StickyMesh> meshes;
    meshes.InsertRange(0, m_stuckMeshes.Count(), m_stuckMeshes.Begin());
    // With the list already empty, a nested call finds nothing and no mesh is deleted twice.
    m_stuckMeshes.Erase(0, m_stuckMeshes.Count());
    for (size_t i = 0; i < meshes.Count(); ++i) {
        StickyMesh* mesh = meshes[i];
        if (dropPickups)
            mesh->DropAsPickup();
        else
            mesh->Detach();
        mesh->Unlink();
        delete mesh;
    }
}

// ---- Accessories and markers ----

void GameActor::SpawnAccessories()
{
    // An accessory whose class carries accessories of its own is set up
    // inside this call: data that names such types in a ring would nest
    // for ever.
    static int32_t s_nesting = 0;
    // One line for each outermost accessory set-up that nests too deep.
    static bool s_reported = false;
    if (s_nesting == 0)
        s_reported = false;
    // Starts from empty slots; a slot stays empty when it has no name, there is no level, nesting
    // is too deep, or what was spawned is no EnemyAccessory.
    m_accessoriesPresent = 0;
    for (AccessorySlot& slot : m_accessories) {
        slot.actor = nullptr;
        slot.attached = 0;
        if (slot.name.IsEmpty() || !level)
            continue;
        if (s_nesting >= kMaxAccessoryNesting) {
            if (!s_reported)
                LogPrintf("GameActor '%s': accessory '%s' nested too deep, not spawned\n", GetName(), slot.name.CStr());
            s_reported = true;
            continue;
        }
        // The accessory is spawned on behalf of this actor's own owner, if it has one, not of this
        // actor.
        Actor* spawner = extras ? extras->owner : nullptr;
        // The count covers just the spawn, inside which the accessory sets up its own accessories.
        ++s_nesting;
        Actor* made = level->SpawnActor(spawner, "accessory", slot.name.CStr(), position, nullptr);
        --s_nesting;
        EnemyAccessory* accessory = KindCast<EnemyAccessory>(made);
        if (!accessory)
            continue;
        slot.actor = accessory;
        // Without a type the hot point is -1.
        const int32_t hotPoint = type ? type->FindHotPoint(slot.point.CStr()) : -1;
        accessory->AttachTo(this, hotPoint);
        slot.attached = 1;
        if (!alive)
            accessory->SetAlive(false);
        m_accessoriesPresent = 1;
    }
}

// Only forgets the accessory: it is not destroyed here, and Draw no longer moves it.
void GameActor::DetachAccessory(EnemyAccessory* accessory)
{
    for (AccessorySlot& slot : m_accessories) {
        if (slot.attached && slot.actor == accessory) {
            slot.actor = nullptr;
            slot.attached = 0;
            return;
        }
    }
}

float GameActor::GetAimAtHeight()
{
    return m_aimAtHeight;
}

// Anything but a facing marker is ignored, and the marker set before stays. Both the type key, in
// any letter case, and the class must fit.
void GameActor::SetAIMarker(Actor* marker)
{
    if (!marker || CompareNoCase(marker->GetTypeKey(), "AIMarker") != 0)
        return;
    AIMarker* aiMarker = KindCast<AIMarker>(marker);
    if (aiMarker && aiMarker->markerType == AIMarker::kFacing)
        SetFrontMarker(aiMarker);
}

void GameActor::SetFrontMarker(Actor* marker)
{
    m_frontMarker.Set(marker);
}

Actor* GameActor::GetFrontMarker()
{
    return m_frontMarker.Get();
}

// True when the point lies within 90 degrees of the marker's direction, seen from this actor.
// Height is dropped before normalizing so that slopes do not matter: for direction (0, 0, 1) and
// an offset of (3, 2, 4), the flat unit vector is (0.6, 0, 0.8) and the result 0.8 passes.
bool GameActor::IsPointAlongMarkerFacing(const Vec3& point)
{
    Actor* marker = GetFrontMarker();
    if (!marker)
        return false;
    Vec3 facing = marker->GetBackDirection();
    Vec3 toPoint = point - position;
    facing.y = 0.0f;
    toPoint.y = 0.0f;
    facing.Normalize();
    toPoint.Normalize();
    return Dot(facing, toPoint) >= 0.0f;
}

float GameActor::GetPointValue()
{
    return m_pointValue;
}

void GameActor::SetPointValue(float value)
{
    m_pointValue = value;
}

// ---- The state bytes ----

bool GameActor::IsOnGround()
{
    return m_onGround != 0;
}

void GameActor::SetBurning(bool burning)
{
    m_burning = burning ? 1 : 0;
}

bool GameActor::IsUnderwater()
{
    return m_underwater != 0;
}

bool GameActor::IsOnWaterSurface()
{
    return m_onWaterSurface != 0;
}

bool GameActor::IsInWater()
{
    return IsUnderwater() || IsOnWaterSurface();
}

bool GameActor::IsWading()
{
    return m_wading != 0;
}

bool GameActor::IsBurning()
{
    return m_burning != 0;
}

// Changes the flag alone. Raised without the delay that TakeDamage sets, it causes no damage while
// no poison time is left; lowered, it halts the clocks where they are.
void GameActor::SetPoisoned(bool poisoned)
{
    m_poisoned = poisoned ? 1 : 0;
}

bool GameActor::IsPoisoned()
{
    return m_poisoned != 0;
}

// ---- Chain fire ----

void GameActor::StartChainFire(Actor* source, float, float b, float c)
{
    // The unnamed value is not kept, and the last two are stored in reverse order.
    m_chainSource.Set(source);
    m_chainValues[0] = c;
    m_chainValues[1] = b;
    // While this is set, FindNearestTargets passes over the actor, so no other chain picks it.
    m_chainActive = 1;
}

void GameActor::StopChainFire()
{
    m_chainActive = 0;
    // Each link is cleared before the call goes on to the actor behind it, so actors linked in a
    // ring do not recurse for ever. The cast holds because SetChainLink accepts only game actors.
    for (ActorRef& link : m_chainLinks) {
        auto* reached = static_cast<GameActor*>(link.Get());
        link.Clear();
        if (reached)
            reached->StopChainFire();
    }
}

// Starts the timer that UpdateChainFire runs down. The level picks the effect there and is cut to
// a byte.
void GameActor::ArmChainFire(float delay, int32_t chainLevel, Actor* source)
{
    m_chainTimer = delay;
    m_chainLevel = uint8_t(chainLevel);
    m_chainSource.Set(source);
}

void GameActor::SetChainLink(int32_t index, GameActor* actor)
{
    if (index >= 0 && index < 2)
        m_chainLinks[index].Set(actor);
}

GameActor* GameActor::GetChainLink(int32_t index) const
{
    return index >= 0 && index < 2 ? static_cast<GameActor*>(m_chainLinks[index].Get()) : nullptr;
}

void GameActor::UpdateChainFire(float dt)
{
    // The step that uses up the delay still returns: with 0.05 left and a dt of 0.1 the effects
    // come in the next update.
    if (m_chainTimer > 0.0f) {
        m_chainTimer -= dt;
        return;
    }
    GameActor* found[3] = {nullptr, nullptr, nullptr};
    FindNearestTargets(kChainRange, this, &found[0], &found[1], &found[2]);
    // Levels 0 and 1 have an effect; from 2 on there is none, so the chain ends.
    const char* effect = m_chainLevel == 0 ? kChainFireSecond : m_chainLevel == 1 ? kChainFireThird : nullptr;
    for (GameActor* target : {found[2], found[0], found[1]}) {
        if (!target || !effect)
            continue;
        // Points from the target back to this actor, so the offset of -0.5 lies half a unit
        // towards the target. For a target 4 ahead on z, d is (0, 0, -1), the offset (0, 0, 0.5),
        // the pitch 0 and the yaw half a turn.
        Vec3 d = position - target->position;
        d.Normalize();
        const Vec3 angles{ATan2(d.y, Sqrt(d.x * d.x + d.z * d.z)), ATan2(d.x, d.z), 0.0f};
        SpawnEffect(effect, 1, false, false, true, false, d * -0.5f, angles, -1, m_chainSource.Get());
    }
    // Disarmed even when nothing was in range, so each arming fires once.
    m_chainTimer = kNoChain;
}

void GameActor::FindNearestTargets(float range, Actor* excluded, GameActor** first, GameActor** second,
                                   GameActor** third)
{
    // The three nearest so far, nearest first; an unfilled place comes back as null.
    GameActor* best[3] = {nullptr, nullptr, nullptr};
    float bestDistance[3] = {0.0f, 0.0f, 0.0f};
    auto consider = [&](GameActor* candidate) {
        // Passes over itself, the excluded actor, other levels, the dead and actors already in a
        // chain.
        if (!candidate || candidate == this || candidate == excluded || candidate->level != level ||
            !AliveWithHealth(candidate) || candidate->m_chainActive)
            return;
        const float distance = (candidate->position - position).Length();
        if (distance > range)
            return;
        for (int slot = 0; slot < 3; ++slot) {
            if (!best[slot] || distance < bestDistance[slot]) {
                // Shifts the farther ones back to make room: distances 5, 3, 4 give 5, then 3 5,
                // then 3 4 5. On a tie the earlier candidate keeps its place.
                for (int later = 2; later > slot; --later) {
                    best[later] = best[later - 1];
                    bestDistance[later] = bestDistance[later - 1];
                }
                best[slot] = candidate;
                bestDistance[slot] = distance;
                return;
            }
        }
    };
    // In multiplayer the targets are the players of this level, otherwise the actors of the
    // hostile type. That vector belongs to the shared index, so nothing in the loop may change the
    // list and ask for it again.
    if (RulesAreMultiplayer()) {
        for (DMPlayer* player = FindMPPlayerInLevel(level); player; player = FindNextMPPlayerInLevel(player, level))
            consider(player);
    } else if (const std::vector<GameActor*>* hostile = TypeIndex().Find(kHostile)) {
        for (GameActor* candidate : *hostile)
            consider(candidate);
    }
    *first = best[0];
    *second = best[1];
    *third = best[2];
}

// ---- The program-wide list ----

GameActor* GameActor::FindFirstInLevel(Level* inLevel)
{
    // Without a level, the first actor of the whole list is the answer.
    if (!inLevel)
        return s_first;
    for (GameActor* actor = s_first; actor; actor = actor->m_nextGameActor)
        if (actor->level == inLevel)
            return actor;
    return nullptr;
}

// Refills one shared vector in place. A caller that adds or removes actors while walking it still
// sees the old pointers, and a further call replaces the contents under it.
const std::vector<GameActor*>& GameActorsInListOrder()
{
    ListArray& list = OrderedList();
    if (list.version != g_listVersion) {
        list.actors.clear();
        for (GameActor* actor = GameActor::GetFirst(); actor; actor = actor->GetNext())
            list.actors.push_back(actor);
        list.version = g_listVersion;
    }
    return list.actors;
}

uint32_t GameActorListVersion()
{
    return g_listVersion;
}

const std::vector<GameActor*>* GameActorsOfAIType(int32_t aiType)
{
    const std::vector<GameActor*>* actors = TypeIndex().Find(aiType);
    // An emptied bucket is turned into null, so callers have one case to test.
    return actors && !actors->empty() ? actors : nullptr;
}

GameActor* GameActor::FindActorOfAIType(int32_t aiType)
{
    const std::vector<GameActor*>* candidates = TypeIndex().Find(aiType);
    if (!candidates)
        return nullptr;
    // The first match in list order wins, which is the one linked last. An actor without a level
    // accepts a match from any level.
    for (GameActor* actor : *candidates)
        if (actor != this && actor->alive && (!level || actor->level == level))
            return actor;
    return nullptr;
}

void GameActor::UnlinkFromList(GameActor* actor)
{
    // The version moves only if the actor was really on the list.
    if (UnlinkFromChain(s_first, actor, &GameActor::m_nextGameActor))
        ++g_listVersion;
}

void GameActor::SetKavanAIType(int32_t aiType)
{
    // Setting the same type again must not cost a rebuild of the caches.
    if (aiType != m_kavanAIType) {
        m_kavanAIType = aiType;
        ++g_listVersion;
    }
}
