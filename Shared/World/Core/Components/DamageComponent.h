#pragma once
// Contact damage dealt to actors that touch or enter this one.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"

class Actor;

struct DamageComponent {
    int32_t ad_ty = 0;    // categories damaged
    int32_t ad_dk = 0;    // damage kind
    float ad_td = 0.0f;   // touch damage
    float ad_ed = 0.0f;   // enter damage
    int32_t ad_ti = 0;    // touch damage is per second
    float ad_rt = 0.0f;   // re-trigger time
    float cooldown = 0.0f;

    static const PropertyTableRow* Table();
    bool ShouldCreate() const { return ad_ty != 0; }

    // Ready (cooled down) and the other's category is one it damages.
    bool Accepts(const Actor* other) const;
    // Touch damage (per second when ad_ti is set) or enter damage: a
    // negative amount heals, a positive one hurts unless the target is
    // invulnerable; either restarts the cool-down.
    void ApplyTouch(Actor* source, Actor* target, float dt);
    void ApplyEnter(Actor* source, Actor* target);

private:
    void Apply(Actor* source, Actor* target, float amount);
};
