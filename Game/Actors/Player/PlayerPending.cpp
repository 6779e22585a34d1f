// Placeholders until the turret and the screen sprites land in this branch.
#include "Game/Actors/Player/Player.h"

void Player::TryFireTurret() { }

void Player::CreateFlightHud() { }

void Player::SetReticlesVisible(bool) { }

void Player::UpdateFlightHud() { }
