#pragma once
// How an actor floats and enters fluids; made from properties only when it
// differs from its defaults.
#include "Engine/Core/Data/PropertyReader.h"

struct FluidState {
    float volume = 0.0f;          // "DragE"
    float entryFactor = 1.0f;     // "a_fenm"
    float bounceFactor = 1.0f;    // "FlExF"
    float maxSurfaceSpeed = 0.0f; // "a_fexs"
    float immersion = 0.0f;       // computed
    float density = 0.0f;         // "Density"

    static const PropertyTableRow* Table();
    // The table, then "a_fenm" 0 and "FlExF" 0 become 1.
    bool Read(PropertyReader& reader);
    bool IsDefault() const;
};
