#pragma once
// What the shader effects read of the scene's lighting for one draw: the
// ambient colour of the ambient volume and the lights the material manager
// selects for a geometry kind. The material manager answers it.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class EffectLighting {
public:
    virtual ~EffectLighting() = default;
    // Red, green and blue of the scene's ambient colour.
    virtual void AmbientColour(float out[3]) = 0;
    // The four lights chosen for a drawn object (its world matrix and geometry
    // kind): world positions, the light manager's second block of four
    // vectors, and the colours (already scaled).
    virtual void SelectedLights(const Matrix& world, int32_t kind, Vec3 positions[4], float second[4][4],
                                float colours[4][4]) = 0;
};
