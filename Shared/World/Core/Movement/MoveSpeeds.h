#pragma once
// The ground-movement settings read from properties ("smType" and the
// speeds); Initialise turns them into a ground-movement record.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"

struct MoveSpeeds {
    int32_t smType = 0;
    float fSpeed = 0.0f;
    float bSpeed = 0.0f;
    float lSpeed = 0.0f;
    float vSpeed = 0.0f;
    float pSpeed = 0.0f;  // radians per second once read
    float tSpeed = 0.0f;
    float rSpeed = 0.0f;
    float smStep = 0.0f;
    float smWall = 0.0f;
    float smFall = 0.0f;
    float smJH = 0.0f;
    float smJD = 0.0f;

    static const PropertyTableRow* Table();
    bool IsAllZero() const;
    // Not all zero, and either the category has bit 0x20 or the record is
    // not just {smType 1}.
    bool ShouldCreate(uint32_t category) const;
};
