#pragma once
// The ground-movement record of an actor's extras: how it steps up, down
// and along while moving on the ground.
#include <cstdint>

struct GroundMovement {
    int32_t mode = 0;
    float stepUp = 0.0f;
    float stepDown = 0.0f;
    float stepLength = 0.0f;          // 0 means 0.5 to the grounded move
    float maxSlope = 1.2217305f;      // 70 degrees
    float cosMaxSlope = 0.34202015f;  // its cosine
};
