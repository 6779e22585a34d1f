#pragma once
// The game's thinnest actor: the engine actor with the two changes every
// game actor takes. The game's factory makes it for the type key "Actor"
// and for keys that neither the game's nor the engine's table knows; the
// game actor base and the level actors without behaviours derive from it.
//
// It adds no member and no property of its own.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class GamePlainActor : public Actor {
public:
    // The `a_fl` bit of an actor that has once been hit: the game's update
    // filter updates such actors every frame, whatever their distance to
    // the camera. It is never cleared.
    static constexpr uint32_t kHitMark = 0x2;
    // The category bit of actors that leave the level when they die.
    static constexpr uint32_t kCategoryDestroyOnDeath = 0x08000000;

    static const ClassInfo s_classInfo;

    GamePlainActor();
    GamePlainActor(const char* name, const char* typeKey, const char* meshFile);
    ~GamePlainActor() override;

    const ClassInfo* GetClassInfo() const override;
    // Any hit sets the hit mark, before the engine decides whether the
    // damage counts (invulnerable, below MinDamage, healing, no health).
    void TakeDamage(const DamageInfo& damage, bool notify) override;
    // "Died", then, with the destroy-on-death category bit, the actor's own
    // Destroy in the same call.
    void OnDied() override;
    // The name the game's scripts and docs use for it.
    void OnKilled() { OnDied(); }
};

inline GamePlainActor* AsGamePlainActor(Actor* actor)
{
    return KindCast<GamePlainActor>(actor);
}
