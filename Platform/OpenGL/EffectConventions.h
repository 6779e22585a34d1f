#pragma once
// Where effect programs meet the GL device: vertex inputs by D3D9 semantic
// (the fixed-function programs' locations, then the normals), and sampler
// registers s0-s3 on texture units 0-3.
#include "Platform/OpenGL/GlConventions.h"

namespace Platform {

constexpr unsigned kNormalLocation0 = kTexCoordLocation0 + unsigned(kTexCoordSets);
constexpr int kNormalSets = 4;
constexpr unsigned kEffectAttributeCount = kNormalLocation0 + unsigned(kNormalSets);
constexpr int kEffectSamplerUnits = 4;

} // namespace Platform
