#pragma once
// The record handed to an actor's damage operation: how much (negative
// heals), of which kind (a bit index of the actor's accepted kinds), from
// whom, and an extra reference some callers give.
#include <cstdint>

class Actor;

struct DamageInfo {
    float amount = 0.0f;
    int32_t kind = 0;
    Actor* source = nullptr;
    void* extra = nullptr;
    void* unused = nullptr;  // always null

    DamageInfo() = default;
    DamageInfo(float damageAmount, int32_t damageKind) : amount(damageAmount), kind(damageKind) {}

    // Every field zero (also the shared static records).
    void Clear();
    void Set(float damageAmount, int32_t damageKind, Actor* damageSource, void* extraReference);
};
