/*
 * Extends the engine actor's damage and death handling by one step each and leaves the rest to
 * Actor.
 */
#include "Game/Actors/Base/GamePlainActor.h"

const ClassInfo GamePlainActor::s_classInfo = {&Actor::s_classInfo};

GamePlainActor::GamePlainActor() = default;

GamePlainActor::GamePlainActor(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

GamePlainActor::~GamePlainActor() = default;

const ClassInfo* GamePlainActor::GetClassInfo() const
{
    return &s_classInfo;
}

void GamePlainActor::TakeDamage(const DamageInfo& damage, bool notify)
{
    a_fl |= kHitMark;
    Actor::TakeDamage(damage, notify);
}

void GamePlainActor::OnDied()
{
    Actor::OnDied();
    // Read after the base handler, so a category change made there still counts.
    if (category & kCategoryDestroyOnDeath)
        Destroy();
}
