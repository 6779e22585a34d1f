/*
 * Finds who threw a resting device, then kills around it in one of two ways. Initialise settles
 * owner and form, and the implode form gathers, kills and destroys itself within that call.
 * Otherwise Update waits for the fuse, starts the blast timer and runs Pull from it until the time
 * is used up. Both forms, and the think steps of Idle, go through Gather, which rebuilds the two
 * candidate lists and puts the visibility index back to 0, so a gathering replaces whatever the
 * earlier one left.
 */
#include "Game/Weapons/Devices/DarkMatterObject.h"

#include <cmath>

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/AI/Enemy/EnemyAI.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Devices/ThrowerRecord.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"

const ClassInfo DarkMatterObject::s_classInfo = {&DeviceAI::s_classInfo};

namespace {

// The cast is unchecked, so the steps below may be given only a DarkMatterObject; GetModeTable
// returns their table for this class.
DarkMatterObject* AsThis(Actor* actor)
{
    return static_cast<DarkMatterObject*>(actor);
}

bool GatherStep(Actor* a) { return AsThis(a)->GatherTargets() != 0; }
bool VisibleStep(Actor* a) { return AsThis(a)->CheckTargetVisible() != 0; }
bool DoneStep(Actor* a) { return AsThis(a)->ThinkDone() != 0; }

const ModeStepFunction kThink[] = {GatherStep, VisibleStep, DoneStep, nullptr};

const ModeTableRow kStates[] = {
    {DeviceAI::kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, kThink},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

const ModeTableChain& MatterChain()
{
    static const ModeTableChain chain = {kStates, DeviceAI::StateChain()};
    return chain;
}

bool IsLiving(Actor* actor)
{
    return actor->alive && !actor->deletePending;
}

} // namespace

DarkMatterObject::DarkMatterObject(const char* name, const char* typeKey, const char* meshFile)
    : DeviceAI(name, typeKey, meshFile)
{
}

DarkMatterObject::~DarkMatterObject() = default;

const ClassInfo* DarkMatterObject::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* DarkMatterObject::GetModeTable()
{
    return kStates;
}

const ModeTableChain* DarkMatterObject::GetModeTableChain()
{
    return &MatterChain();
}

bool DarkMatterObject::ReadProperty(PropertyReader& reader)
{
    if (reader.IsKey("DMExpName"))
        return reader.GetString(m_explodeName) != 0;
    if (reader.IsKey("DMImName"))
        return reader.GetString(m_implodeName) != 0;
    struct Key {
        const char* name;
        float DarkMatterObject::*field;
    };
    static const Key kFloats[] = {{"DMTmOut", &DarkMatterObject::m_fuse},
        {"DMExActRad", &DarkMatterObject::m_explodeOuter}, {"DMExDamRad", &DarkMatterObject::m_explodeInner},
        {"DMImActRad", &DarkMatterObject::m_implodeOuter}, {"DMImDamRad", &DarkMatterObject::m_implodeInner},
        {"DMImTm", &DarkMatterObject::m_implodeTime}, {"DMImpTimeOut", &DarkMatterObject::m_implodeTimeOut}};
    for (const Key& key : kFloats)
        if (reader.IsKey(key.name))
            return reader.GetFloat(&(this->*key.field)) != 0;
    // A key not matched above goes straight to GameActor's reader, not to DeviceAI's.
    return GameActor::ReadProperty(reader);
}

void DarkMatterObject::FindThrower()
{
    // Both are reset first, so a device that no living player of the level matches has no owner
    // and takes the explode form.
    m_implode = 0;
    m_ownerLink.Clear();
    Actor* thrower = ThrowerRecord(this);
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer()) {
        if (player->GetLevel() != level || !IsLiving(player) || ThrowerRecord(player) != thrower)
            continue;
        m_ownerLink.Set(player);
        // Without the cube's entry the explode form.
        const WeaponInventory& inventory = player->GetInventory();
        if (const WeaponEntry* entry = inventory.GetEntry(inventory.FindEntry(kWeaponDarkMatterCube, 0)))
            m_implode = entry->currentMode != 0 ? 1 : 0;
        return;
    }
}

void DarkMatterObject::Initialise()
{
    DeviceAI::Initialise();
    SetModeByName0("Idle");
    // Has to run before Implode, which needs the form to choose its radii and the owner to spare
    // and to name as the damage's source.
    FindThrower();
    m_candidates.clear();
    m_inner.clear();
    m_nextCandidate = 0;
    if (m_implode)
        Implode();
}

void DarkMatterObject::Gather(float outerSquared, float innerSquared)
{
    m_candidates.clear();
    m_inner.clear();
    m_nextCandidate = 0;
    Actor* owner = m_ownerLink.Get();
    // Compares squares to save the root, and strictly: with a radius of 10 the limit is 100, and
    // an actor at offset (6, 8, 0) stays out. The inner list is filled only from actors that
    // passed the outer test.
    auto consider = [&](Actor* actor) {
        const Vec3 d = actor->position - position;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (squared < outerSquared) {
            m_candidates.emplace_back(actor);
            if (squared < innerSquared)
                m_inner.emplace_back(actor);
        }
    };
    for (EnemyAI* enemy = EnemyAI::GetFirst(); enemy; enemy = enemy->GetNext())
        if (enemy->GetLevel() == level && IsLiving(enemy) && !(enemy->category & kCategoryUncatchable)
            && enemy != owner)
            consider(enemy);
    for (Player* player = Player::GetFirstPlayer(); player; player = player->GetNextPlayer())
        if (player->GetLevel() == level && KindCast<DMPlayer>(player) && IsLiving(player) && player != owner)
            consider(player);
}

int32_t DarkMatterObject::GatherTargets()
{
    const float outer = m_implode ? m_implodeOuter : m_explodeOuter;
    const float inner = m_implode ? m_implodeInner : m_explodeInner;
    Gather(outer * outer, inner * inner);
    return 1;
}

int32_t DarkMatterObject::CheckTargetVisible()
{
    auto finished = [this] { return m_inner.empty() || m_nextCandidate >= int32_t(m_candidates.size()); };
    if (finished())
        return 1;
    Actor* candidate = m_candidates[size_t(m_nextCandidate)].Get();
    SetTarget(candidate);
    GameActor::CheckTargetVisible();
    if (candidate && m_targetVisible) {
        ++m_nextCandidate;
    } else {
        // The index stays put, because the next candidate slides into the gap: with A, B, C and
        // index 1, dropping B leaves A, C and the next call tests C. The inner list must lose the
        // same actor, or the empty test in finished would go wrong.
        m_candidates.erase(m_candidates.begin() + m_nextCandidate);
        for (size_t i = 0; i < m_inner.size(); ++i)
            if (m_inner[i].Get() == candidate) {
                m_inner.erase(m_inner.begin() + int32_t(i));
                break;
            }
    }
    return finished() ? 1 : 0;
}

void DarkMatterObject::Implode()
{
    GatherTargets();
    Actor* owner = m_ownerLink.Get();
    for (const ActorRef& ref : m_candidates) {
        Actor* candidate = ref.Get();
        if (!candidate)
            continue;
        if (EnemyAI* enemy = KindCast<EnemyAI>(candidate)) {
            if (enemy->m_invulnerable)
                continue;
            enemy->SetImplodePoint(position);
            // An enemy with this animation is sent into its death state and takes no damage here;
            // the others fall through to the damage below.
            if (enemy->HasStateAnimation(EnemyAI::kImplodeDeath)) {
                enemy->SetMode0(EnemyAI::kImplodeDeath);
                continue;
            }
        } else if (DMPlayer* player = AsDMPlayer(candidate)) {
            // Its body falls in toward the device.
            player->SetImplode(position);
        }
        DamageInfo damage(candidate->GetMaxHealth(), 0);
        damage.source = owner;
        candidate->TakeDamage(damage, true);
    }
    const Vec3 zero {0.0f, 0.0f, 0.0f};
    for (const char* effect : {m_implodeName.CStr(), kImplodePost, kImplodePost2})
        SpawnEffect(effect, 3, false, false, false, false, zero, zero, -1, owner);
    Destroy();
}

// Two sine waves, with periods of 6 and about 14.4 seconds, are added and scaled by e, so the
// reach swells and shrinks. At e = 1 it is (0.866 + 0.423) * 15, about 19.3, a radius of about
// 4.4. At e = 5 it is about -3.5, which no squared distance is below, so nobody is caught.
float DarkMatterObject::PullReach(float e)
{
    return e * (std::sin(1.0471976f * e) + std::sin(0.43633232f * e)) * 15.0f;
}

void DarkMatterObject::Pull()
{
    const float reach = PullReach(kBlastSeconds - m_blastTimer);
    Gather(reach, reach);
    Actor* owner = m_ownerLink.Get();
    // The loop runs over a copy, so a change to m_candidates while damage is being dealt cannot
    // upset it.
    std::vector<ActorRef> caught = m_candidates;
    for (const ActorRef& ref : caught) {
        if (Actor* candidate = ref.Get()) {
            DamageInfo damage(candidate->GetHealth() + 5.0f, 0);
            damage.source = owner;
            candidate->TakeDamage(damage, true);
        }
    }
    if (level)
        level->RumbleNearActor(0.5f, 0.1f, reach, 0.5f, this);
}

void DarkMatterObject::Update(float dt)
{
    GameActor::Update(dt);
    if (!alive || deletePending)
        return;
    const float inState = modeState ? modeState->timeInMode : 0.0f;
    // With no mode state the time counts as 0; a fuse left at its default of 0 starts the blast at
    // the first update.
    if (!m_implode && inState >= m_fuse) {
        m_blastTimer = kBlastSeconds;
        m_fuse = kSpentFuse;
        const Vec3 zero {0.0f, 0.0f, 0.0f};
        for (const char* effect : {m_explodeName.CStr(), kExplodeEnergy})
            SpawnEffect(effect, 3, false, false, false, false, zero, zero, -1, m_ownerLink.Get());
    }
    if (m_blastTimer > 0.0f) {
        m_blastTimer -= dt;
        // The countdown starts at 0, so the blast's first frame pulls at once and sets it to 2;
        // the next frame makes it 1 and skips, the one after makes it 0 and pulls.
        if (--m_pullCountdown <= 0) {
            m_pullCountdown = kFramesPerPull;
            Pull();
        }
        if (m_blastTimer <= 0.0f)
            Destroy();
    }
}
