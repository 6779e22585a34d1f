#pragma once
// The table behind the per-bone overrides that the game's actors put on
// their skeletons (head and tail tracking, turrets, flinches, jaws). A
// mesh's bone override carries one 32-bit user value, too small for an
// address, so an actor takes a value here and its callbacks find it again
// through the value.
//
// Entries are weak: once the actor is gone its value finds nothing, and a
// callback that finds nothing answers the bone's animated matrix. A slot
// freed so is used again with a new serial, so an old value never finds the
// next actor.
#include <cstdint>

#include "Shared/World/Anim/BoneHook.h"

class Actor;

class BoneHooks {
public:
    // A new value for the actor (0 for null; never 0 for an actor). An
    // actor keeps the value it was given; asking again gives another one.
    static int32_t Register(Actor* actor);
    // The actor of a value; null for 0, a stale value or one never given.
    static Actor* Find(int32_t value);
    // The callback put on the bone of the actor's mesh with the value,
    // enabled; false when the actor has no visual (the mesh then ignores a
    // bone outside its skeleton).
    static bool Install(Actor* actor, int32_t bone, BoneHookCallback callback, int32_t value);
    // Entries whose actor still lives.
    static int32_t GetLiveCount();
};
