/*
 * Sets the death camera flag on the target if it is a player; other actors are untouched.
 */
#include "Game/Events/Kinds/Screen/SuppressDeathcamEvent.h"

#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/Actor.h"

void SuppressDeathcamEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (Player* player = KindCast<Player>(target))
        player->m_deathCameraSuppressed = 1;
}
