// Actor health and damage with their causes, and taking by players.
#include "Shared/World/Core/Actor/Actor.h"

#include <new>
#include <type_traits>

#include "Shared/World/Core/Components/DamageInfo.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Events/Causes/CauseId.h"

// The record and its HitShieldCallback come together on first use, so the shield countdown has a
// caller. MakeHealthRecord alone registers no callback.
HealthInfo* Actor::GetHealthRecord()
{
    if (!health) {
        MakeHealthRecord(HealthInfo{});
        AddUpdateCallback(-10, &Actor::HitShieldCallback, 0);
    }
    return health;
}

// The record in the room is made over and left without a destructor call.
static_assert(std::is_trivially_destructible_v<HealthInfo>);

// Builds the copy in the actor's own healthRoom, so nothing is allocated and the result is not
// null. The argument must not be the actor's current record from outside the room, since that is
// freed before the copy is made.
HealthInfo* Actor::MakeHealthRecord(const HealthInfo& from)
{
    // Only ever one: a record given from outside is freed.
    if (health != reinterpret_cast<HealthInfo*>(healthRoom))
        WorldDelete(health);
    health = ::new (static_cast<void*>(healthRoom)) HealthInfo(from);
    return health;
}

float Actor::GetHealth() const
{
    return health ? health->health : 0.0f;
}

float Actor::GetMaxHealth() const
{
    return health ? health->maxHealth : 0.0f;
}

bool Actor::IsDead() const
{
    // An actor without a record counts as dead, in line with GetHealth giving 0 for it.
    return !health || health->health <= 0.0f;
}

float Actor::GetMinDamage() const
{
    return health ? health->minDamage : 0.0f;
}

float Actor::GetHitShieldTime() const
{
    return health ? health->hitShieldTime : 0.0f;
}

float Actor::GetHitShieldRemaining() const
{
    return health ? health->hitShieldRemaining : 0.0f;
}

void Actor::SetHitShieldRemaining(float seconds)
{
    if (HealthInfo* record = GetHealthRecord())
        record->hitShieldRemaining = seconds;
}

void Actor::SetHealth(float value, bool clamp, bool notify)
{
    HealthInfo* record = GetHealthRecord();
    if (!record)
        return;
    // Read before the write so that OnDied runs only on the crossing: 5 to 0 calls it, 0 to 0 does
    // not.
    bool wasDead = record->health <= 0.0f;
    // Written so that a NaN also becomes 0, because its comparison fails.
    record->health = value > 0.0f ? value : 0.0f;
    if (clamp && record->health > record->maxHealth)
        record->health = record->maxHealth;
    if (alive && notify && record->health <= 0.0f && !wasDead)
        OnDied();
}

void Actor::SetMaxHealth(float value)
{
    if (HealthInfo* record = GetHealthRecord())
        record->maxHealth = value;
}

void Actor::AddHealth(float amount, bool clamp, int32_t)
{
    // Unlike SetHealth this makes no record, so an actor without health gains none.
    if (!alive || !health || amount <= 0.0f)
        return;
    health->health += amount;
    if (clamp && health->health > health->maxHealth)
        health->health = health->maxHealth;
}

bool Actor::AcceptsDamageType(int32_t damageType) const
{
    if (!health)
        return false;
    // One bit for each damage type, with 0 accepting all: 5 accepts types 0 and 2. The range test
    // comes before the shift because shifting by 32 or more, or by a negative count, is undefined.
    uint32_t types = uint32_t(health->a_tdk);
    if (types == 0)
        return true;
    return damageType >= 0 && damageType < 32 && (types & (1u << damageType)) != 0;
}

void Actor::TakeDamage(const DamageInfo& damage, bool notify)
{
    if (!alive || !health)
        return;
    // A negative amount heals, and does so ahead of the invulnerability, type and shield tests.
    // Health 40 of 50 with an amount of -20 reaches 60 and is cut to 50.
    if (damage.amount < 0.0f) {
        float healed = health->health - damage.amount;
        health->health = healed < health->maxHealth ? healed : health->maxHealth;
        return;
    }
    // An amount below minDamage is dropped whole, not reduced; an equal one goes through.
    if ((stateFlags & kStateInvulnerable) || !AcceptsDamageType(damage.kind) || damage.amount < health->minDamage ||
        health->hitShieldRemaining != 0.0f)
        return;
    bool wasDead = health->health <= 0.0f;
    float left = health->health - damage.amount;
    health->health = left > 0.0f ? left : 0.0f;
    // Each accepted hit starts the shield again, and further hits are refused until
    // UpdateHitShield has brought it to exactly 0.
    health->hitShieldRemaining = health->hitShieldTime;
    // Without notify neither the cause nor OnDied follows, even when health has reached 0.
    if (!notify)
        return;
    FireCause(CauseId::Damaged, damage.source, nullptr);
    if (damage.source && alive)
        FireCause(CauseId::Damaged, damage.source, nullptr);
    // The record is read again because the causes fired above may have changed the health or the
    // record.
    if (health && health->health <= 0.0f && !wasDead)
        OnDied();
}

void Actor::UpdateHitShield(float dt)
{
    if (health && health->hitShieldRemaining > 0.0f) {
        health->hitShieldRemaining -= dt;
        // TakeDamage refuses hits while the rest is not equal to 0, and the countdown stops below
        // 0. Without this, 0.01 less a step of 0.016 would leave -0.006 and block hits from then
        // on.
        if (health->hitShieldRemaining < 0.0f)
            health->hitShieldRemaining = 0.0f;
    }
}

// ---- Taking ----

bool Actor::CanBeTakenBy(Actor* taker)
{
    return (category & kCategoryTakeable) && taker && (taker->category & kCategoryPlayer);
}

bool Actor::CanTake(Actor* item)
{
    return (category & kCategoryPlayer) && item && (item->category & kCategoryTakeable);
}

void Actor::Take(Actor* item)
{
    if (!item)
        return;
    // The item hears of it before the taker. CanTake and CanBeTakenBy are not asked here, so that
    // choice lies with the caller.
    item->OnTaken(this);
    OnTookActor(item);
}
