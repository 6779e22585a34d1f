#pragma once
// The pteranodon's twin guns: each shot leaves from the other gun point, as
// the overdrive effect while the overdrive lasts. The bullets' flight and
// damage are the effect's own.
class FlightLockOnDisplay;

namespace FlightGun {

constexpr const char* kEffect = "$\\Data\\Particle\\ovel\\weapons\\bird\\machine_gun2.eff";
constexpr const char* kOverdriveEffect = "$\\Data\\Particle\\ovel\\weapons\\bird\\machine_gun_overdrive.eff";

// Nothing once the player has no health.
void Fire(FlightLockOnDisplay& weapons);

} // namespace FlightGun
