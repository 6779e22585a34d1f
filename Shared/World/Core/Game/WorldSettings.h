#pragma once
// A level's world settings (the record a Deity carries): gravity, the two
// surface factors, the level's flag words, names, ids and the performance
// file. A level without a Deity keeps flag word 1 and second word 0. The
// fog settings that belong to the record live with world simulation.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"

struct WorldSettings {
    Vec3 gravity{0.0f, -9.8f, 0.0f};  // "fGX", "fGY", "fGZ" (times 9.8)
    float surfaceFriction = 1.0f;     // "fWF"
    float surfaceElasticity = 1.0f;   // "fWE"
    // "iTyp": bit 0 input from the devices while on top; bit 1 a default
    // camera and listener, and no full-screen passes around the views.
    uint32_t flags = 0;
    uint32_t flags2 = 0;              // "iSt"
    String firstName;                 // "sNa1"
    String secondName;                // "sNa2"
    int32_t firstId = 0;              // "iId1"
    int32_t secondId = 0;             // "iId2"
    String performanceFile;           // "sPGF"
    float c_a = 0.0f;                 // "c_a"
    float c_b = 0.0f;                 // "c_b"
    int32_t words[2] = {-1, -1};

    // The keys above (gravity read in units of 9.8).
    static const PropertyTableRow* Table();
};
