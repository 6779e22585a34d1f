/*
 * Reads an actor filter from the block and later applies it to the owner's current target.
 */
#include "Game/Events/Causes/TargetAcquiredCause.h"

#include "Game/AI/Enemy/EnemyAI.h"

int TargetAcquiredCause::ReadProperty(PropertyReader& reader)
{
    if (m_filter.ReadProperty(reader, "Types"))
        return 1;
    return Cause::ReadProperty(reader);
}

bool TargetAcquiredCause::Test(Actor*, Actor* owner, const void*)
{
    EnemyAI* ai = AsEnemyAI(owner);
    Actor* target = ai ? ai->GetTarget() : nullptr;
    // A missing AI or target fails before the filter is asked.
    return target && m_filter.Holds(target);
}
