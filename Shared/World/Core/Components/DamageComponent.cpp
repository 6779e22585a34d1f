/*
 * Heals or hurts an actor that touches or enters the owner, with amounts read as properties. A
 * caller asks Accepts first, since ApplyTouch and ApplyEnter test neither the cooldown nor the
 * category themselves. Both end in Apply, which restarts the cooldown that Accepts waits on.
 */
#include "Shared/World/Core/Components/DamageComponent.h"

#include <cstddef>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Components/DamageInfo.h"

namespace {

const PropertyTableRow kTable[] = {
    {"ad_ty", PropertyReader::kInt, offsetof(DamageComponent, ad_ty), nullptr},
    {"ad_dk", PropertyReader::kInt, offsetof(DamageComponent, ad_dk), nullptr},
    {"ad_td", PropertyReader::kFloat, offsetof(DamageComponent, ad_td), nullptr},
    {"ad_ed", PropertyReader::kFloat, offsetof(DamageComponent, ad_ed), nullptr},
    {"ad_ti", PropertyReader::kBool, offsetof(DamageComponent, ad_ti), nullptr},
    {"ad_rt", PropertyReader::kFloat, offsetof(DamageComponent, ad_rt), nullptr},
    {nullptr, 0, 0, nullptr},
};

} // namespace

const PropertyTableRow* DamageComponent::Table()
{
    return kTable;
}

bool DamageComponent::Accepts(const Actor* other) const
{
    return cooldown <= 0.0f && other && (other->GetCategory() & uint32_t(ad_ty)) != 0;
}

void DamageComponent::ApplyTouch(Actor* source, Actor* target, float dt)
{
    // With ad_ti set, ad_td is a rate: 10 over a frame of 0.05 gives 0.5.
    Apply(source, target, ad_ti ? ad_td * dt : ad_td);
}

void DamageComponent::ApplyEnter(Actor* source, Actor* target)
{
    Apply(source, target, ad_ed);
}

void DamageComponent::Apply(Actor* source, Actor* target, float amount)
{
    if (!target)
        return;
    // An amount of 0, or a positive one on an invulnerable target, does nothing and leaves the
    // cooldown unchanged.
    if (amount < 0.0f) {
        target->AddHealth(-amount, true, 0);
        cooldown = ad_rt;
    } else if (amount > 0.0f && !(target->stateFlags & Actor::kStateInvulnerable)) {
        DamageInfo damage(amount, ad_dk);
        damage.source = source;
        target->TakeDamage(damage, true);
        cooldown = ad_rt;
    }
}
