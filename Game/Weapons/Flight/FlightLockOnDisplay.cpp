#include "Game/Weapons/Flight/FlightLockOnDisplay.h"

FlightLockOnDisplay::FlightLockOnDisplay(Player* player)
    : m_player(player)
{
}

FlightLockOnDisplay::~FlightLockOnDisplay() = default;

void FlightLockOnDisplay::Update(float) { }
