#pragma once
// The blob shadow: half-length and half-width at full size, the size factor
// at the end of the ray and the ray's length downwards.
#include "Engine/Core/Data/PropertyReader.h"

struct ShadowComponent {
    float a_shl = 0.0f;
    float a_shw = 0.0f;
    float a_shs = 0.0f;
    float a_shh = 0.0f;

    static const PropertyTableRow* Table();
    // The table, then a width of 0 or less becomes the length.
    bool Read(PropertyReader& reader);
    bool ShouldCreate() const { return a_shl != 0.0f; }
};
