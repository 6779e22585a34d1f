#pragma once
// Hold time, inactive time, the actor timer and the numbered sub-timers.
// Hold time: 0 not held, negative held until released. Inactive time: 0
// none, -1 until told, positive seconds left.
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/PropertyReader.h"

struct ActorTimers {
    float holdTime = 0.0f;      // "Hold"
    float inactiveTime = 0.0f;  // "Hide"
    float timer = 0.0f;
    Vector<float> subTimers;

    static const PropertyTableRow* Table();
    bool ShouldCreate() const
    {
        return holdTime != 0.0f || inactiveTime != 0.0f || timer != 0.0f || !subTimers.IsEmpty();
    }
};
