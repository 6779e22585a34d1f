#pragma once
// An actor's health record; made from properties only when "Health" is not 0.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"

struct HealthInfo {
    float health = 0.0f;     // "Health"
    float maxHealth = 0.0f;  // "MaxHealth"
    float minDamage = 0.0f;  // "MinDamage"
    int32_t a_tdk = 0;       // "a_tdk"
    float hitShieldTime = 0.0f;  // "HsTime"
    float hitShieldRemaining = 0.0f;

    static const PropertyTableRow* Table();
    // All six words to zero, as a new record starts (nothing for null).
    static void Clear(HealthInfo* record);
    static void Clear(HealthInfo& record) { Clear(&record); }
    bool ShouldCreate() const { return health != 0.0f; }
};
