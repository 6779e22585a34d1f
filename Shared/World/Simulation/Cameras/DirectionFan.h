#pragma once
// A ring of probe points around one end of a line, perpendicular to it:
// the free-follow camera places it around itself, facing the point it
// looks at, and asks which points can see that point. Points may be pulled
// in where a sweep from the ring's centre meets the level.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Level;

class DirectionFan {
public:
    static constexpr int32_t kMaxPoints = 8;
    // The collision categories the probes test: world geometry and
    // rideable actors.
    static constexpr uint32_t kProbeMask = 258;
    static constexpr float kClipRadius = 0.05f;

    enum ProbeResult : int32_t { kAllOpen = 0, kSomeOpen = 1, kNoneOpen = 2 };

    void SetUp(Level* newLevel, float newRadius, int32_t newCount, bool newAligned, bool newClip);
    // The ring around `to`, perpendicular to the line from `from`; unless
    // aligned it is turned by half a step. A zero line leaves every point
    // at `to`.
    void Build(const Vec3& newFrom, const Vec3& newTo);
    // Each point at `to` plus its offset; with clip, a sweep from `to` that
    // hits stops the point at the hit.
    void Place();
    // The lines from `from` to the points: all open, none, or some (their
    // points averaged into `average`).
    int32_t Probe(Vec3* average);

    Vec3 from{0.0f, 0.0f, 0.0f};
    Vec3 to{0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    int32_t count = 0;
    int32_t aligned = 0;
    int32_t clip = 0;
    Level* level = nullptr;
    Vec3 offsets[kMaxPoints]{};
    Vec3 points[kMaxPoints]{};
};
