#pragma once
// What a particle draws in one render pass: a quad (transform and corners)
// chained under its texture slot, a mesh, or a sub-particle batch.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"

class Particle;

// Flag bits of ParticleRenderItem::m_flags above the blend mode (bits 0-2).
enum ParticleRenderItemFlag : uint8_t {
    kRenderItemBlendMask = 0x7,
    kRenderItemSubParticles = 0x8,
    kRenderItemMesh = 0x10,
};

struct ParticleRenderItem {
    int32_t Blend() const { return m_flags & kRenderItemBlendMask; }

    ParticleRenderItem* m_next = nullptr;
    Matrix m_transform {};
    // Red, green, blue, alpha bytes in memory order.
    uint32_t m_colour = 0;
    // Left-bottom, right-bottom, right-top, left-top in the quad's plane.
    float m_corners[4][2] = {};
    Particle* m_particle = nullptr;
    uint8_t m_flags = 0;
};
