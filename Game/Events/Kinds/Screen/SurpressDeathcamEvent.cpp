/*
 * Marks a target player so that its death camera is suppressed; other kinds of actor are ignored.
 */
#include "Game/Events/Kinds/Screen/SurpressDeathcamEvent.h"

#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Actor/Actor.h"

void SurpressDeathcamEvent::Execute(Actor*, Actor*, Actor* target)
{
    if (Player* player = KindCast<Player>(target))
        player->m_deathCameraSuppressed = 1;
}
