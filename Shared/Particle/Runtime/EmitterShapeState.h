#pragma once
// Where an emitter's point walk stands: the lattice a shape computes at the
// emitter's first emission and the cursor each emission advances.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct EmitterShapeState {
    float m_cell = 0.0f;
    Vec3 m_step { 0.0f, 0.0f, 0.0f };
    Vec3 m_cursor { 0.0f, 0.0f, 0.0f };
    float m_angle = 0.0f;
    float m_radius = 0.0f;
    float m_height = 0.0f;
    int32_t m_index = 0;
    int32_t m_counts[3] = { 0, 0, 0 };
    int32_t m_counters[3] = { 0, 0, 0 };
    int32_t m_face = 0;
};
