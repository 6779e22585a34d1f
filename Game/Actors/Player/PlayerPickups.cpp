// The pickups the player takes. The operations stand here; the pickup code
// gives them their full bodies.
#include "Game/Actors/Player/Player.h"

bool Player::CanTake(Actor* item)
{
    return GameActor::CanTake(item);
}

void Player::OnTookActor(Actor* item)
{
    GameActor::OnTookActor(item);
}
