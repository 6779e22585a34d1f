// The player in water: the surface, diving, wading and the leap to shore.
// The operations the player core calls stand here; the swimming movement
// gives them their bodies and the swimming states their handlers.
#include "Game/Actors/Player/Player.h"

void Player::GoUnderwater() { }

void Player::LeaveWater() { }

int32_t Player::ProbeWaterDepth()
{
    return 0;
}

void Player::OnSwimForwardHeld(float, float) { }

void Player::OnEnterVolume(Actor* volume)
{
    GameActor::OnEnterVolume(volume);
}
