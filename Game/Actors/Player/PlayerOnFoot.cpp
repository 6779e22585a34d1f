// The player on foot: standing, walking, jumping, falling, crouching and the
// fall damage. The operations the player core calls stand here; the on-foot
// movement gives them their bodies and the on-foot states their handlers.
#include "Game/Actors/Player/Player.h"

bool Player::CanJump()
{
    return false;
}

void Player::EnterJump() { }

void Player::UpdateJump(float) { }

void Player::OnJumpPressed(float, float) { }

void Player::OnCrouchPressed(float, float) { }

void Player::OnCrouchReleased(float) { }

void Player::ApplyFallDamage(ContactRecord*) { }
