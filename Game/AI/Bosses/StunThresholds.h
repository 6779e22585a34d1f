#pragma once
// The bosses' stun marks: each of 75%, 50% and 25% of the maximum health is
// marked the first time the health falls below it.
#include <cstdint>

struct StunThresholds {
    // Marks every threshold the health is now below for the first time;
    // true when any was new.
    static bool Mark(float health, float maxHealth, int32_t& at75, int32_t& at50, int32_t& at25)
    {
        bool stun = false;
        const float limits[3] = {0.75f, 0.5f, 0.25f};
        int32_t* marks[3] = {&at75, &at50, &at25};
        for (int32_t i = 0; i < 3; ++i) {
            if (!*marks[i] && health < limits[i] * maxHealth) {
                *marks[i] = 1;
                stun = true;
            }
        }
        return stun;
    }
};
