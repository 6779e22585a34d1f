// The player riding the pteranodon. The operations the player core calls
// stand here; the flight model gives them their bodies.
#include "Game/Actors/Player/Player.h"

void Player::OnBankLeftPressed(float, float) { }

void Player::OnBankRightPressed(float, float) { }

void Player::CheckFlightStall(float) { }

void Player::UpdateFlightWindSounds() { }

void Player::OnFlightWorldCollision() { }

void Player::OnFlightActorCollision() { }

void Player::SetupPteranodonFlight() { }

void Player::UpdateFlight(float) { }
