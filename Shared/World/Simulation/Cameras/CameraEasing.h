#pragma once
// The small easing helpers of the camera code. Frame-rate independence:
// a fixed 1/60 s approach step is repeated dt / (1/60) times (truncated,
// at least once), in closed form for vectors.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

// One step of the camera code's approaches.
constexpr float kCameraStep = 0.016666668f;

// The number of 1/60 s steps in dt, truncated (0 for a short frame; the
// approaches raise it to 1).
int32_t CameraStepCount(float dt);

// y0 + (y1 - y0) / (x1 - x0) x (x - x0); x1 must differ from x0.
float LinearRemap(float x0, float y0, float x1, float y1, float x);
// From `from` to `to` as |t| / |d| runs from 0 to 1, fast at the start and
// slow at the end; d = 0 or |t| >= |d| gives `to`.
float CosineEaseSqrt(float from, float to, float t, float d);
// n steps (at least one) of c += (target - c) x rate into out, ending on
// the target once within 0.001 of it.
void ApproachFloat(float current, float target, float* out, float rate, int32_t n);
// n steps of p += (to - p) x rate in closed form; rate 0 gives from, rate 1
// gives to exactly.
void ApproachVector(Vec3* out, const Vec3& from, const Vec3& to, float rate, int32_t n);
// Each component times 1 / s, in place.
void DivideBy(Vec3& v, float s);
// The value clamped to [0, 1] into the member (<= 0 gives 0, >= 1 gives 1).
void SetClamped01(float& member, float value);
