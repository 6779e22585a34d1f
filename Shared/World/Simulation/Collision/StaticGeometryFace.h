#pragma once
// One one-sided triangle of a static geometry: its vertices (A, B, C) in
// the geometry's vertex array, its unit normal (B - A) x (C - A), and the
// flags word of the file.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct StaticGeometryFace {
    // Bits 0 to 15: the surface material, 1-based into the geometry's
    // surface type list, 0 for none.
    static constexpr uint32_t kMaterialMask = 0xFFFFu;
    // Edge i (vertex i to vertex (i + 1) mod 3) takes no part in sweeps.
    static constexpr uint32_t HiddenEdgeBit(int i) { return 0x40000000u >> i; }
    // Vertex i takes no part in sweeps.
    static constexpr uint32_t HiddenVertexBit(int i) { return 0x8000000u >> i; }

    const Vec3* vertices[3];
    Vec3 normal;
    uint32_t flags;

    const Vec3& A() const { return *vertices[0]; }
    const Vec3& B() const { return *vertices[1]; }
    const Vec3& C() const { return *vertices[2]; }
    uint32_t Material() const { return flags & kMaterialMask; }
};
