// The player on ledges and climbable walls and ceilings. The operations the
// player core calls stand here; the climbing movement gives them their
// bodies and the ledge and climbing states their handlers.
#include "Game/Actors/Player/Player.h"

int32_t Player::TryStartClimb(ContactRecord*)
{
    return 0;
}

int32_t Player::CheckClimbWall()
{
    return 0;
}

bool Player::IsUnderCeiling()
{
    return false;
}

void Player::ExitClimb() { }
