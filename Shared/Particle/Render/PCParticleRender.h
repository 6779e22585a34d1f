#pragma once
// The particle renderer of the Direct3D 9 device: each draw-order list's
// chains in texture-slot order, one binding a chain, every quad as two
// textured, coloured triangles under its blend mode's states (restored after
// it), and the batched squares of the sub-particle emitters. Trails are
// drawn by its swoosh renderer. Keeps no state of its own.
#include <cstdint>

#include "Shared/Particle/Render/PCSwooshRender.h"
#include "Shared/Particle/Runtime/ParticleRenderer.h"

class IDirect3DDevice9;
class Matrix;
class SubParticleEmitter;
class Win32DX8_Draw;
class Win32DX8_Engine;
struct ParticleRenderItem;

class PCParticleRender : public ParticleRenderer {
public:
    // The draw layer's modes: textured and blended, and the opaque mode the
    // layer is left in.
    static constexpr uint32_t kQuadMode = 0x5333335;
    static constexpr uint32_t kOpaqueMode = 0x5335335;

    // Draws through that engine's drawing (null: the running engine's).
    explicit PCParticleRender(Win32DX8_Engine* engine = nullptr);

    void DrawQuads(ParticleRenderList& list, int32_t drawOrder) override;
    void DrawSwooshes(const SwooshRenderList& list) override;

    void DrawList(const ParticleRenderList& list);
    void DrawQuad(const ParticleRenderItem& item);
    // The states of a sub-particle batch of that blend mode and texture
    // handle; EndBatch restores them.
    void BeginBatch(int32_t blend, int32_t texture);
    void EndBatch();
    // Corners left-bottom, right-bottom, right-top, left-top, with the
    // whole texture or the frame rectangle.
    void DrawBatchQuad(const Matrix& transform, const uint32_t& colour, const float corners[4][2]);
    void DrawBatchQuadFramed(const Matrix& transform, const uint32_t& colour, const float corners[4][2],
        float uMin, float vMin, float uMax, float vMax);

private:
    Win32DX8_Draw* Drawing() const;
    void DrawSubParticles(SubParticleEmitter& emitter);
    void SetBlendStates(IDirect3DDevice9* device, int32_t blend, bool batch);
    void DrawCorners(Win32DX8_Draw* draw, const Matrix& transform, uint32_t colour, const float corners[4][2],
        float uMin, float vMin, float uMax, float vMax);

    Win32DX8_Engine* m_engine;
    PCSwooshRender m_swooshes;
};
