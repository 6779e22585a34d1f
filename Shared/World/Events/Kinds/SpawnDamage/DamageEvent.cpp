/*
 * Deals damage either to one chosen actor or through the level to many, as the who setting
 * decides. Execute and ExecuteAtPoint follow the same path: find the level and the source, settle
 * the direct cases through DamageDirectly, then pass the rest to the level, with or without a
 * radius. The struck actor comes from the level's current contact, so the contact cases work only
 * while there is one.
 */
#include "Shared/World/Events/Kinds/SpawnDamage/DamageEvent.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"

namespace {

#define FIELD(member) int32_t(offsetof(DamageEvent::Data, member))
const PropertyTableRow kTable[] = {
    {"Damage", PropertyReader::kFloat, FIELD(damage), nullptr},
    {"Types", PropertyReader::kInt, FIELD(categories), nullptr},
    {"Radius", PropertyReader::kFloat, FIELD(radius), nullptr},
    {"EdgeDamage", PropertyReader::kFloat, FIELD(edgeDamage), nullptr},
    {"Who", PropertyReader::kInt, FIELD(who), nullptr},
    {"Kind", PropertyReader::kInt, FIELD(kind), nullptr},
    {"HPN", PropertyReader::kString, FIELD(hotPoint), nullptr},
    {nullptr, 0, 0, nullptr},
};
#undef FIELD

} // namespace

int DamageEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(&m_kind, kTable))
        return 1;
    return Event::ReadProperty(reader);
}

void DamageEvent::DamageDirectly(Actor* victim, Actor* source, Particle* particle,
                                 ContactRecord* contact) const
{
    // The null test matters to callers: a particle without an owner passes a null source as its
    // own victim.
    if (!victim || (victim->stateFlags & Actor::kStateInvulnerable))
        return;
    DamageInfo info;
    info.Set(m_kind.damage, m_kind.kind, source, particle);
    info.unused = contact;
    victim->TakeDamage(info, true);
}

void DamageEvent::Execute(Actor*, Actor* self, Actor* target)
{
    Actor* source = self;
    // The level is taken from self, so without self nothing happens, even when the target alone is
    // to be damaged.
    Level* level = source ? source->GetLevel() : nullptr;
    if (!level)
        return;
    const Data& k = m_kind;
    const int32_t who = k.who;
    if (who == 6) {
        DamageDirectly(source, source, nullptr, nullptr);
        return;
    }
    if (who == 7) {
        DamageDirectly(target, source, nullptr, nullptr);
        return;
    }
    Actor* excluded = nullptr;
    // 3 damages the struck actor and stops. 4 and 5 go on to the wider damage with that actor
    // excluded, so that it is not hurt twice.
    if (who >= 3 && who <= 5) {
        ContactRecord* contact = level->GetCurrentContact();
        if (!contact || !contact->m_other)
            return;
        DamageDirectly(contact->m_other, source, nullptr, contact);
        if (who == 3)
            return;
        excluded = contact->m_other;
    }
    // 0 gives others without the source, 1 the source without others; 2, 4 and 5 give both.
    const bool others = who != 1;
    const bool itself = who != 0;
    // Without a positive radius the damage is not limited by distance, and the edge damage and hot
    // point are unused.
    if (k.radius <= 0.0f) {
        level->DamageAll(source, k.damage, uint32_t(k.categories), others, itself, k.kind, excluded);
        return;
    }
    int32_t hotPoint = -1;
    if (!k.hotPoint.IsEmpty() && target && target->GetType())
        hotPoint = target->GetType()->FindHotPoint(k.hotPoint.CStr());
    // An empty or unknown name, or a target without a type, falls back to the hot point index of
    // the event's common data.
    if (hotPoint < 0)
        hotPoint = m_data.hotPointIndex;
    level->ApplyRadiusDamage(source, k.radius, k.damage, k.edgeDamage, uint32_t(k.categories), others, itself,
                             hotPoint, k.kind, excluded);
}

void DamageEvent::ExecuteAtPoint(Particle* context)
{
    ParticleServices* particles = Particles();
    Level* level = particles && context ? particles->GetLevel(context) : nullptr;
    if (!level)
        return;
    Actor* owner = particles->GetOwner(context);
    // The damage is credited to the topmost parent of the particle's owner; it stays null when
    // there is no owner.
    Actor* source = owner ? owner->GetRootParent() : nullptr;
    const Data& k = m_kind;
    const int32_t who = k.who;
    if (who == 6) {
        DamageDirectly(source, source, nullptr, nullptr);
        return;
    }
    Actor* excluded = nullptr;
    // A particle has no target, so 7 means the struck actor here, damaged without the particle or
    // contact in the info.
    if ((who >= 3 && who <= 5) || who == 7) {
        ContactRecord* contact = level->GetCurrentContact();
        if (!contact || !contact->m_other)
            return;
        if (who == 7)
            DamageDirectly(contact->m_other, source, nullptr, nullptr);
        else
            DamageDirectly(contact->m_other, source, context, contact);
        if (who == 3 || who == 7)
            return;
        excluded = contact->m_other;
    }
    // The radius call below takes no flags for others and itself, so sparing the source has to be
    // done through the exclusion.
    if (who == 0 && !excluded)
        excluded = source;
    if (k.radius > 0.0f) {
        level->ApplyRadiusDamageFromParticle(context, k.radius, k.damage, k.edgeDamage, uint32_t(k.categories),
                                             k.kind, excluded);
        return;
    }
    level->DamageAll(source, k.damage, uint32_t(k.categories), who != 1, who != 0, k.kind, excluded);
}
