// Placeholders until the game actor base, the turret and the screen sprites
// land in this branch.
#include "Game/Actors/Player/Player.h"

void Player::TrackNavNode() { }

void Player::SetScannedNavNode(int32_t) { }

void Player::TryFireTurret() { }

bool Player::TouchTurret(Actor*)
{
    return false;
}

void Player::CreateFlightHud() { }

void Player::SetReticlesVisible(bool) { }

void Player::UpdateFlightHud() { }
