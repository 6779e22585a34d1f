#include "Game/Events/Kinds/AI/EnemyAIFireWeaponEvent.h"

#include "Game/AI/Enemy/EnemyAI.h"

void EnemyAIFireWeaponEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The hot point index comes from the base event's m_data, not from a key read here.
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->FireWeapon(int32_t(m_data.hotPointIndex));
}
