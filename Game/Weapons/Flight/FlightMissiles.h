#pragma once
// The pteranodon's missile launcher: one missile less, and a rocket leaves
// the "MissileGun" point along the player's facing, at the locked target
// when there is one.
class FlightLockOnDisplay;

namespace FlightMissiles {

constexpr const char* kRocketFile = "y:\\Data\\Actors\\Users\\Pell\\RocketPteranadon\\RocketPteranadon.atr";
constexpr unsigned kRocketCategory = 0x04000000u;

// Nothing without missiles or once the player has no health.
void Fire(FlightLockOnDisplay& weapons);

} // namespace FlightMissiles
