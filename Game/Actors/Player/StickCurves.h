#pragma once
// The response curves of the analogue sticks, used by the player's look and
// move code: a dead zone, and a shaping that slows small deflections.

// |v| up to 0.3 gives 0; above it the rest is stretched back to reach 1.0.
float ApplyStickDeadZone(float v);
// By the deflection r of (x, y): below 0.5 both times 0.25, below 0.9 both
// times 0.3, else each squared with its sign kept.
void ShapeStickInput(float& x, float& y);
