/*
 * Makes animals that share a herd name answer a threat together. Damage from outside the herd
 * enters at TakeDamage, which walks the program-wide chain and calls Engage on the living members
 * of the level; with group attack on, Engage goes through SetAttacker, which records the common
 * enemy and asks for the CallOut state, whose entry sends a noise message to the rest of the herd.
 * ReviewCombat reads the result: m_engaged and m_groupTarget feed CountEngaged, and that count
 * against m_minNumbers decides whether an animal hunts or keeps away.
 */
#include "Game/AI/Animals/GroupAnimalAI.h"

#include <cstddef>
#include <cstring>

#include "Engine/Core/Containers/UnlinkFromChain.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Data/PropertyTableIndex.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Enemy/EnemyWeapon.h"
#include "Shared/World/Core/Components/DamageInfo.h"

const ClassInfo GroupAnimalAI::s_classInfo = {&AnimalAI::s_classInfo};
GroupAnimalAI* GroupAnimalAI::s_first = nullptr;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
namespace {

const PropertyTableRow kProperties[] = {
    {"GAGroupName", PropertyReader::kString, int32_t(offsetof(GroupAnimalAI, m_groupName)), nullptr},
    {"GAMinNumbers", PropertyReader::kInt, int32_t(offsetof(GroupAnimalAI, m_minNumbers)), nullptr},
    {"GAGroupAttack", PropertyReader::kInt, int32_t(offsetof(GroupAnimalAI, m_groupAttack)), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace
#pragma GCC diagnostic pop

namespace {

GroupAnimalAI* Member(Actor* actor)
{
    return static_cast<GroupAnimalAI*>(actor);
}

void EnterCallOutRow(Actor* a)
{
    Member(a)->EnterCallOut();
}
void UpdateCallOutRow(Actor* a, float dt)
{
    Member(a)->UpdateCallOut(dt);
}
void ExitCallOutRow(Actor* a)
{
    Member(a)->ExitCallOut();
}

const ModeTableRow kStates[] = {
    {GroupAnimalAI::kCallOut, "CallOut", EnterCallOutRow, UpdateCallOutRow, ExitCallOutRow, 700,
     EnemyAI::kStateUpright, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

// Who is behind a damage: a weapon's owner, or the one who fired what
// delivered it.
Actor* ResolveAttacker(GroupAnimalAI* self, const DamageInfo& damage)
{
    Actor* source = damage.source;
    if (source) {
        // A weapon answers with its owner as it is; a null owner makes TakeDamage stop, since
        // there is then nobody to blame.
        if (Weapon* weapon = AsWeapon(source))
            return weapon->GetOwner();
        if (EnemyWeapon* weapon = AsEnemyWeapon(source)) {
            Actor* owner = weapon->GetOwner();
            // The hurt animal's own enemy weapon resolves to null, so it cannot turn the herd
            // against itself.
            return owner != self ? owner : nullptr;
        }
    }
    return EnemyAI::ParticleAttacker(damage);
}

} // namespace

const PropertyTableRow* GroupAnimalAI::Table()
{
    return kProperties;
}

GroupAnimalAI::GroupAnimalAI() : GroupAnimalAI("grazer", "GroupAnimalAI", "") {}

GroupAnimalAI::GroupAnimalAI(const char* name, const char* typeKey, const char* meshFile)
    : AnimalAI(name, typeKey, meshFile)
{
    // The link to the old head has to be stored before the head is replaced, or the rest of the
    // chain is lost.
    m_nextGroupAnimal = s_first;
    s_first = this;
    m_fleeReplan = kDefaultFleeRange;
    m_groupAttack = 1;
}

GroupAnimalAI::~GroupAnimalAI()
{
    // The herd walks follow raw pointers, so an instance must leave the chain before its memory
    // goes.
    UnlinkFromChain(s_first, this, &GroupAnimalAI::m_nextGroupAnimal);
}

const ClassInfo* GroupAnimalAI::GetClassInfo() const
{
    return &s_classInfo;
}

const ModeTableRow* GroupAnimalAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* GroupAnimalAI::GetModeTableChain()
{
    static const ModeTableChain chain = {kStates, AnimalAI::GetModeTableChain()};
    return &chain;
}

int32_t GroupAnimalAI::GetLastStateId()
{
    return kGroupLastStateId;
}

bool GroupAnimalAI::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, TableIndexOf<GroupAnimalAI>()))
        return true;
    return AnimalAI::ReadProperty(reader);
}

void GroupAnimalAI::SetVisualAndBounds(AsyncResourceHandle* handle)
{
    AnimalAI::SetVisualAndBounds(handle);
    ForceInitialBehaviour();
}

void GroupAnimalAI::OnAnimationEnd()
{
    // The end of a call goes straight to GameActor's handler and then to Idle, skipping AnimalAI's
    // handler, which deals with the other states.
    if (GetStateId() == kCallOut) {
        GameActor::OnAnimationEnd();
        SetModeByName0("Idle");
        return;
    }
    AnimalAI::OnAnimationEnd();
}

bool GroupAnimalAI::SameHerd(const GroupAnimalAI* other) const
{
    return other && std::strcmp(m_groupName.CStr(), other->m_groupName.CStr()) == 0;
}

int32_t GroupAnimalAI::CountEngaged() const
{
    // The animal counts itself if it is alive and engaged. Enemies are compared as pointers, so
    // when this animal has none, engaged members without an enemy are the ones counted.
    Actor* enemy = m_groupTarget.Get();
    int32_t count = 0;
    for (GroupAnimalAI* member = s_first; member; member = member->m_nextGroupAnimal) {
        if (member->level != level || !member->alive || !SameHerd(member))
            continue;
        if (member->m_engaged && member->m_groupTarget.Get() == enemy)
            ++count;
    }
    return count;
}

// ---- The herd's enemy ----

int32_t GroupAnimalAI::SetTarget(Actor* actor)
{
    AnimalAI::SetTarget(actor);
    // Without group attack any target engages the animal at once and the answer is 0. With it,
    // only the herd's enemy does, or a minimum of 1 or less; for another target m_engaged keeps
    // its former value.
    if (!m_groupAttack) {
        m_engaged = 1;
        return 0;
    }
    if (actor == m_groupTarget.Get() || m_minNumbers <= 1)
        m_engaged = 1;
    return 1;
}

void GroupAnimalAI::SetAttacker(Actor* actor)
{
    AnimalAI::SetAttacker(actor);
    // The enemy is stored before the call is requested, so a member that goes through
    // JoinGroupCall copies the new enemy from this caller and not the former one.
    m_groupTarget.Set(actor);
    m_engaged = 1;
    RequestStateByName("CallOut");
}

void GroupAnimalAI::Engage(Actor* enemy)
{
    m_engaged = 1;
    if (m_groupAttack)
        SetAttacker(enemy);
}

void GroupAnimalAI::JoinGroupCall(Actor* caller)
{
    ReactToNoise(caller, NoiseRecord{});
    // Joining takes over the caller's enemy, even a null one, but does not set m_engaged.
    if (GroupAnimalAI* other = AsGroupAnimalAI(caller); other && SameHerd(other))
        m_groupTarget.Set(other->m_groupTarget.Get());
}

void GroupAnimalAI::TakeDamage(const DamageInfo& damage, bool notify)
{
    AnimalAI::TakeDamage(damage, notify);
    // The base call may have marked this animal for deletion, so that is tested before the herd is
    // roused.
    if (deletePending || damage.source == this)
        return;
    Actor* attacker = ResolveAttacker(this, damage);
    if (!attacker)
        return;
    if (GroupAnimalAI* fellow = AsGroupAnimalAI(attacker); fellow && SameHerd(fellow))
        return;
    // The herd's enemy is what dealt the damage, not who is behind it.
    m_groupTarget.Set(damage.source);
    Actor* enemy = m_groupTarget.Get();
    // The walk includes the hurt animal itself, unless the damage killed it. Members with group
    // attack off become engaged but do not take over the enemy.
    for (GroupAnimalAI* member = s_first; member; member = member->m_nextGroupAnimal) {
        if (member->level != level || !member->alive || !SameHerd(member))
            continue;
        member->Engage(enemy);
    }
}

// ---- The call ----

void GroupAnimalAI::EnterCallOut()
{
    // The record lives in this call's stack frame, so a receiver may use the pointer only while
    // the message is being handled.
    NoiseRecord noise;
    noise.loudness = kCallLoudness;
    noise.point = position;
    for (GroupAnimalAI* member = s_first; member; member = member->m_nextGroupAnimal) {
        if (member == this || member->level != level || !member->alive || !SameHerd(member))
            continue;
        SendMessage(member, kMessageNoise, &noise, 0);
    }
}

void GroupAnimalAI::UpdateCallOut(float)
{
    Halt();
}

void GroupAnimalAI::ExitCallOut() {}

// ---- The review ----

int32_t GroupAnimalAI::ReviewCombat()
{
    Actor* target = GetTarget();
    if (m_behaviour.currentId == kFlee) {
        // Only the ground distance counts, compared squared to save a root. With a range of 20 the
        // limit is 400: offsets 12 and 17 give 433 and the animal settles, 12 and 15 give 369 and
        // it flees on.
        bool settle = !target;
        if (target) {
            const float dx = target->position.x - position.x;
            const float dz = target->position.z - position.z;
            settle = dx * dx + dz * dz > m_fleeReplan * m_fleeReplan;
        }
        if (settle) {
            GetTopCenter(m_home);
            ForceBehaviour(kMeander);
            return 1;
        }
    }
    const bool inCombat = InCombatBehaviour();
    if (inCombat && !target) {
        SetAlertLevel(0);
        ForceInitialBehaviour();
        return 1;
    }
    if (!inCombat && target) {
        // With a minimum of 3 and two engaged, the hunt waits and the animal flees only if the
        // target is nearer than half the range. Between half and full range nothing is forced,
        // which keeps it from flipping between fleeing and settling.
        if (m_engaged && CountEngaged() >= m_minNumbers) {
            ForceBehaviour(kHunt);
            return 1;
        }
        if (Distance(target) < m_fleeReplan * 0.5f) {
            ForceBehaviour(kFlee);
            return 1;
        }
    }
    if (m_behaviour.currentId == kInvestigate && m_behaviour.time > 10.0f) {
        ForceBehaviour(kPatrol);
        SetAlertLevel(0);
    }
    return 1;
}
