#pragma once
// What a render pass hands each filled draw-order list to: the particle
// renderer draws the list's quad chains (and the sub-particle batches
// through SubParticleEmitter::Render), and, once a frame in the first pass,
// the trails' segments.
#include <cstdint>

class ParticleRenderList;
class SwooshRenderList;

class ParticleRenderer {
public:
    virtual ~ParticleRenderer() = default;
    virtual void DrawQuads(ParticleRenderList& list, int32_t drawOrder) = 0;
    virtual void DrawSwooshes(const SwooshRenderList&) {}
};
