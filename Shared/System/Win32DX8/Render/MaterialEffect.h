#pragma once
// One shader effect as the material manager's flush draws through it:
// Effect_DX9 answers it.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"

class MaterialEffect {
public:
    virtual ~MaterialEffect() = default;
    virtual void SetMatrices(const Matrix& viewProjection, const Matrix& view) = 0;
    virtual void SetVertexDeclarationIndex(int32_t index) = 0;
    // The pass count (0 draws nothing).
    virtual int32_t Begin(int32_t kind, const Matrix& world, const float uvBlock[4], const Matrix* normal,
                          float alpha) = 0;
    virtual void ApplyPass(int32_t pass) = 0;
    virtual void End() = 0;
};
