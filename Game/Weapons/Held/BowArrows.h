#pragma once
// What the three bows share about their arrows: the arrow shown on the
// model (a morph target per arrow type) and the arrow loosed from the
// muzzle, or from the owner's eye when a wall stands between the two.
#include <cstdint>

class Particle;
class Weapon;

namespace BowArrows {

// Arrow types, also the ammunition modes of the bows.
enum : int32_t { kBroadHead = 0, kExplosive = 1, kPoison = 2 };

// The bows' aim: shots named "Arrow", the aim correction unscaled (-1 for
// pitch and yaw), auto-aim on, the "Muzzle" hot point of the bow's type.
void SetUpAim(Weapon& bow);
// The arrow of the type shown (weight 1) and the others hidden; -1 hides all.
void ShowArrow(Weapon& bow, int32_t type);
// The effect spawned at the bow's muzzle with the owner as instigator;
// `eyeCheck`: from the owner's eye point when a ray from the eye to the
// muzzle is blocked. The shot goes to the auto-aim as "Arrow".
Particle* Loose(Weapon& bow, const char* effect, bool eyeCheck);

} // namespace BowArrows
