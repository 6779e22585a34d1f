#pragma once
// The speed and value ramps the game's actors drive their motion with, each
// advanced by a frame time dt.

// Moves the speed v by the acceleration a toward the limit +-limit. A speed
// already past the limit in a's direction stays; reversing brakes 1.5 times
// as hard; with a = 0 a speed above the limit comes down to it while one
// below -limit stays.
float ApproachSpeed(float v, float a, float limit, float dt);
// v moved toward 0 by rate x dt, never past it.
float DecayToZero(float v, float rate, float dt);
// v moved toward target by rate x dt, never past it.
float MoveToward(float v, float target, float rate, float dt);
// value moved by k x (target - value) x dt, never past target; k = 1 sets it.
void BlendToward(float& value, float target, float k, float dt);
