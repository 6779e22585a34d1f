#pragma once
// The facing of a particle aligned along its flight (DIR) or fixed to its
// parent's at birth (PARENTSALIGN): rows side, up, forward, position.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

struct ParticleOrientation {
    ParticleOrientation() { m_matrix.SetIdentity(); }

    int32_t m_hasSample = 0;
    int32_t m_noDirectionYet = 1;
    Vec3 m_sampledPosition { 0.0f, 0.0f, 0.0f };
    Matrix m_matrix;
    Vec3 m_lastDirection { 0.0f, 0.0f, 0.0f };
};
