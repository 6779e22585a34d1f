/*
 * Passes the event on to the target's DropWeapon when it is an EnemyAI.
 */
#include "Game/Events/Kinds/AI/EnemyAIDropWeaponEvent.h"

#include "Game/AI/Enemy/EnemyAI.h"

void EnemyAIDropWeaponEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (EnemyAI* ai = AsEnemyAI(target))
        ai->DropWeapon();
}
