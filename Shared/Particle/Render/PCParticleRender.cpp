/*
 * Draws particle quads and emitter squares through the engine's Win32DX8_Draw. DrawList walks a
 * list chain by chain, binds the texture the chain's first item calls for, then sends each item to
 * DrawQuad or, for emitters, to DrawSubParticles, which wraps the squares of one emitter in
 * BeginBatch and EndBatch. Both paths choose the draw mode first, then call SetBlendStates, then
 * submit through DrawCorners, and put culling, blending and the opaque mode back at the end.
 * Trails go to m_swooshes. Without a device no quad is drawn.
 */
#include "Shared/Particle/Render/PCParticleRender.h"

#include <cstring>
#include <typeinfo>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Runtime/Particle.h"
#include "Shared/Particle/Runtime/ParticleManager.h"
#include "Shared/Particle/Runtime/ParticleRenderItem.h"
#include "Shared/Particle/Runtime/ParticleRenderList.h"
#include "Shared/Particle/Runtime/SubParticleEmitter.h"
#include "Shared/System/MaterialManager.h"

namespace {

constexpr const char* kFile = "PCParticleRender";

enum Blend : int32_t { kNormal = 0, kAdd = 1, kSubtract = 2 };

// The module's lines for each state, single quad and batch.
struct Lines {
    int cull, blendOn, alphaOp, alphaArg1, alphaArg2;
    int normalSource, normalDest, addSource, addDest, subtractOp, subtractSource, subtractDest;
    int restoreCull, restoreBlend;
};
// Filled by position: a field added to or moved in Lines must change in both rows.
constexpr Lines kQuadLines{326, 327, 328, 329, 330, 336, 337, 342, 343, 349, 350, 351, 432, 433};
constexpr Lines kBatchLines{449, 450, 451, 452, 453, 462, 463, 468, 469, 475, 476, 477, 489, 490};
constexpr int kBatchColourOp = 454, kBatchColourArg1 = 455, kBatchColourArg2 = 456;

void SetTexture(int32_t handle)
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->SetMaterialParams(handle, 0, 0.0f, nullptr);
}

} // namespace

PCParticleRender::PCParticleRender(Win32DX8_Engine* engine) : m_engine(engine), m_swooshes(engine) {}

// Looked up on each call, never cached; null when there is no engine or its drawing is of another
// class, and callers then skip their work.
Win32DX8_Draw* PCParticleRender::Drawing() const
{
    Win32DX8_Engine* engine = m_engine ? m_engine : Win32DX8_Engine::Get();
    EngineDrawing* drawing = engine ? engine->Drawing() : nullptr;
    // Asked per quad: the exact class is told by its type alone.
    if (drawing && typeid(*drawing) == typeid(Win32DX8_Draw))
        return static_cast<Win32DX8_Draw*>(drawing);
    // Still accepts classes derived from Win32DX8_Draw, and turns a null drawing into null.
    return dynamic_cast<Win32DX8_Draw*>(drawing);
}

void PCParticleRender::DrawQuads(ParticleRenderList& list, int32_t)
{
    DrawList(list);
}

void PCParticleRender::DrawSwooshes(const SwooshRenderList& list)
{
    m_swooshes.DrawList(list);
}

void PCParticleRender::DrawList(const ParticleRenderList& list)
{
    if (list.ItemCount() == 0)
        return;
    for (size_t i = 0; i < list.ChainCount(); ++i) {
        // A chain's index doubles as its texture slot in the loader's table, and its first item
        // alone decides the texture, so a chain whose first item has no particle is passed over.
        ParticleRenderItem* first = list.GetChain(int32_t(i)).first;
        if (!first || !first->m_particle)
            continue;
        // The flag vouches for the unchecked cast below: it may be set only where m_particle is a
        // SubParticleEmitter.
        if (first->m_flags & kRenderItemSubParticles) {
            const ParticleDefinition* d = static_cast<SubParticleEmitter*>(first->m_particle)->SubDefinition();
            if (d)
                SetTexture(d->m_subParticleTexture);
        } else {
            ParticleManager* manager = first->m_particle->GetManager();
            ParticleLoader* loader = manager ? manager->m_loader : nullptr;
            if (loader && i < loader->TextureCount())
                SetTexture(loader->GetTexture(i));
        }
        for (ParticleRenderItem* item = first; item; item = item->m_next) {
            if (!item->m_particle)
                continue;
            if (item->m_flags & kRenderItemSubParticles)
                DrawSubParticles(*static_cast<SubParticleEmitter*>(item->m_particle));
            else
                DrawQuad(*item);
        }
    }
}

void PCParticleRender::DrawSubParticles(SubParticleEmitter& emitter)
{
    const ParticleDefinition* d = emitter.SubDefinition();
    if (!d)
        return;
    BeginBatch(d->m_blend, d->m_subParticleTexture);
    emitter.Render([&](const SubParticleEmitter::Square& s) {
        // Looked up per square, as each square carries its own frame.
        const FrameRect r = d->GetFrameRect(s.frame);
        DrawBatchQuadFramed(s.transform, s.colour, s.corners, r.uMin, r.vMin, r.uMax, r.vMax);
    });
    EndBatch();
}

// Call after SetMode: blend values without a case below rely on the states that mode leaves.
void PCParticleRender::SetBlendStates(IDirect3DDevice9* device, int32_t blend, bool batch)
{
    const Lines& l = batch ? kBatchLines : kQuadLines;
    CheckDXResult(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), kFile, l.cull);
    CheckDXResult(device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), kFile, l.blendOn);
    // Set on every call, because an earlier subtract quad may have replaced it.
    CheckDXResult(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), kFile, l.alphaOp);
    CheckDXResult(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), kFile, l.alphaArg1);
    CheckDXResult(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), kFile, l.alphaArg2);
    // A single quad leaves the colour stage to the draw mode; a batch sets it to texture times
    // vertex colour itself.
    if (batch) {
        CheckDXResult(device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE), kFile, kBatchColourOp);
        CheckDXResult(device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), kFile, kBatchColourArg1);
        CheckDXResult(device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), kFile, kBatchColourArg2);
    }
    switch (blend) {
    case kNormal:
        // Source weighted by its alpha, background by the rest: at alpha 0.25, 200 over 100 gives
        // 50 + 75 = 125.
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, l.normalSource);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), kFile, l.normalDest);
        break;
    case kAdd:
        // The background keeps its full weight, so this can only brighten: at alpha 0.25, 200 over
        // 100 gives 50 + 100 = 150.
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, l.addSource);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), kFile, l.addDest);
        break;
    case kSubtract:
        // Must follow the modulate set above. Alpha becomes texture minus vertex alpha, floored at
        // 0: 0.75 and 0.5 give 0.25. The colours still blend as in the normal case.
        CheckDXResult(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SUBTRACT), kFile, l.subtractOp);
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, l.subtractSource);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), kFile, l.subtractDest);
        break;
    default:
        // MULTIPLY and SATURATEX2 keep the draw layer's source alpha and
        // inverse source alpha.
        break;
    }
}

void PCParticleRender::DrawCorners(Win32DX8_Draw* draw, const Matrix& transform, uint32_t colour,
    const float corners[4][2], float uMin, float vMin, float uMax, float vMax)
{
    // Same order as the corners, from left-bottom round to left-top; v grows downward, so the
    // bottom corners take vMax.
    const float uv[4][2] = {{uMin, vMax}, {uMax, vMax}, {uMax, vMin}, {uMin, vMin}};
    draw->DrawQuad(transform, corners, colour, uv);
}

// Binds no texture itself, so the caller must have done that, as DrawList does for the chain.
void PCParticleRender::DrawQuad(const ParticleRenderItem& item)
{
    Win32DX8_Draw* draw = Drawing();
    IDirect3DDevice9* device = draw ? draw->Device() : nullptr;
    Particle* p = item.m_particle;
    if (!device || !p || !p->GetDefinition())
        return;
    const ParticleDefinition& d = *p->GetDefinition();
    const FrameRect r = d.GetFrameRect(p->GetTextureFrame());
    draw->SetMode(kQuadMode);
    SetBlendStates(device, d.m_blend, false);
    DrawCorners(draw, item.m_transform, item.m_colour, item.m_corners, r.uMin, r.vMin, r.uMax, r.vMax);
    CheckDXResult(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), kFile, kQuadLines.restoreCull);
    CheckDXResult(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), kFile, kQuadLines.restoreBlend);
    draw->SetMode(kOpaqueMode);
}

// Pair each call with EndBatch and submit the squares in between, since DrawBatchQuad sets no
// states of its own. Without a device all three do nothing, so the caller needs no check.
void PCParticleRender::BeginBatch(int32_t blend, int32_t texture)
{
    Win32DX8_Draw* draw = Drawing();
    IDirect3DDevice9* device = draw ? draw->Device() : nullptr;
    if (!device)
        return;
    draw->SetMode(kQuadMode);
    SetTexture(texture);
    SetBlendStates(device, blend, true);
}

void PCParticleRender::EndBatch()
{
    Win32DX8_Draw* draw = Drawing();
    IDirect3DDevice9* device = draw ? draw->Device() : nullptr;
    if (!device)
        return;
    draw->SetMode(kOpaqueMode);
    CheckDXResult(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), kFile, kBatchLines.restoreCull);
    CheckDXResult(device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), kFile, kBatchLines.restoreBlend);
}

void PCParticleRender::DrawBatchQuad(const Matrix& transform, const uint32_t& colour, const float corners[4][2])
{
    DrawBatchQuadFramed(transform, colour, corners, 0.0f, 0.0f, 1.0f, 1.0f);
}

void PCParticleRender::DrawBatchQuadFramed(const Matrix& transform, const uint32_t& colour,
    const float corners[4][2], float uMin, float vMin, float uMax, float vMax)
{
    if (Win32DX8_Draw* draw = Drawing(); draw && draw->Device())
        DrawCorners(draw, transform, colour, corners, uMin, vMin, uMax, vMax);
}
