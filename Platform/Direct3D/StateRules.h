#pragma once
// The state values a device accepts: those the renderer sets. Anything else
// is refused, so that no backend has to guess what an unused value means.
#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

bool AcceptedRenderState(D3DRENDERSTATETYPE state, DWORD value);
bool AcceptedStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
bool AcceptedSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
bool AcceptedPrimitive(D3DPRIMITIVETYPE type);
// Vertices a primitive count takes (0 for a refused type).
UINT PrimitiveVertices(D3DPRIMITIVETYPE type, UINT primitives);

// Texture stages a fixed-function pipeline blends.
constexpr DWORD kBlendStages = 4;

} // namespace Platform
