/*
 * Draws trails as strips of textured or plainly coloured quads. DrawList binds the texture that
 * the trail's cached slot names, then DrawItem sets culling, mode and blending, and turns
 * neighbouring edges into triangles collected in a Vertices buffer, which Flush submits at each
 * break in the strip and at the end. A textured trail needs its texture bound before DrawItem,
 * which doesn't choose one itself.
 */
#include "Shared/Particle/Render/PCSwooshRender.h"

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Swoosh/Swoosh.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshManager.h"
#include "Shared/Particle/Swoosh/SwooshRenderList.h"
#include "Shared/System/MaterialManager.h"

namespace {

constexpr const char* kFile = "PCSwooshRender";
constexpr uint32_t kTexturedBlended = 0x5333335;
constexpr uint32_t kColouredBlended = 0x5333535;
constexpr uint32_t kOpaque = 0x5335335;
// Seven quads of six vertices at most.
constexpr int32_t kMaxVertices = 6 * (SwooshRenderItem::kMaxEdges - 1);

// Edge colours are ARGB words; the drawing takes the bytes red, green, blue,
// alpha.
uint32_t ToRgba(uint32_t argb)
{
    // Swaps red and blue and keeps green and alpha in place: 0x80FF4020 becomes 0x802040FF.
    return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16) | (argb & 0xFF000000u);
}

struct Vertices {
    int32_t count = 0;
    Vec3 positions[kMaxVertices];
    uint32_t colours[kMaxVertices];
    float uvs[2 * kMaxVertices];

    // Doesn't test for room; the edge clamp in DrawItem keeps count within kMaxVertices.
    void Add(const Vec3& position, uint32_t colour, float u, float v)
    {
        positions[count] = position;
        colours[count] = ToRgba(colour);
        uvs[2 * count] = u;
        uvs[2 * count + 1] = v;
        ++count;
    }
    void Flush(Win32DX8_Draw* draw)
    {
        if (count > 0)
            draw->DrawTriangles(count, positions, colours, uvs, nullptr);
        count = 0;
    }
};

} // namespace

Win32DX8_Draw* PCSwooshRender::Drawing() const
{
    Win32DX8_Engine* engine = m_engine ? m_engine : Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr;
}

void PCSwooshRender::DrawList(const SwooshRenderList& list)
{
    MaterialManager* materials = MaterialManager::Get();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const SwooshRenderItem& item = list.Item(i);
        Swoosh* trail = item.trail;
        if (!trail)
            continue;
        const SwooshDefinition& d = *trail->m_definition;
        if (d.textureType == 0 || d.textureType == 1) {
            // -1 marks a slot not worked out yet; a first texture of 12 and frame 3 give slot 15,
            // which is kept until the cache is set back to -1.
            if (trail->m_cachedTexture == -1)
                trail->m_cachedTexture = d.firstTexture + trail->m_frame;
            // The cached slot is one of the loader's table; the table holds
            // the material manager's handle.
            ParticleLoader* loader = trail->m_manager ? trail->m_manager->m_loader : nullptr;
            const int32_t slot = trail->m_cachedTexture;
            if (materials && loader && slot >= 0 && size_t(slot) < loader->TextureCount())
                materials->SetMaterialParams(loader->GetTexture(size_t(slot)), 0, 0.0f, nullptr);
        }
        DrawItem(item);
    }
}

void PCSwooshRender::DrawItem(const SwooshRenderItem& item)
{
    Win32DX8_Draw* draw = Drawing();
    IDirect3DDevice9* device = draw ? draw->Device() : nullptr;
    if (!device || !item.trail)
        return;
    const SwooshDefinition& d = *item.trail->m_definition;
    CheckDXResult(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), kFile, __LINE__);
    if (d.textureType == 0 || d.textureType == 1)
        draw->SetMode(kTexturedBlended);
    else if (d.textureType == 2)
        draw->SetMode(kColouredBlended);
    draw->SetMatrices(nullptr);
    // Comes after SetMode, since other blend types keep whatever states that mode left.
    switch (d.textureBlendType) {
    case 0:
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, __LINE__);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), kFile, __LINE__);
        break;
    case 1:
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, __LINE__);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), kFile, __LINE__);
        break;
    case 2:
        // Only the alpha changes, to texture minus the second argument; the two blend factors
        // equal those of type 0.
        CheckDXResult(device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SUBTRACT), kFile, __LINE__);
        CheckDXResult(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), kFile, __LINE__);
        CheckDXResult(device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), kFile, __LINE__);
        break;
    default:
        break;
    }
    Vertices v;
    // The clamp bounds the vertices as well: 8 edges make 7 quads, or 42 vertices. With fewer than
    // two edges the loop adds nothing.
    const int32_t count = item.edgeCount < SwooshRenderItem::kMaxEdges ? item.edgeCount : SwooshRenderItem::kMaxEdges;
    for (int32_t i = 0; i + 1 < count; ++i) {
        const SwooshEdge& e = item.edges[i];
        const SwooshEdge& f = item.edges[i + 1];
        // A start mark on the later edge means no quad joins the two. With five edges and a mark
        // on index 2, the quads are 0-1, 2-3 and 3-4, sent in two draws.
        if (f.stripStart) {
            v.Flush(draw);
            continue;
        }
        // The two triangles share the diagonal from e's B to f's A and run the same way round.
        v.Add(e.positionA, e.colourA, e.uA, e.v);
        v.Add(e.positionB, e.colourB, e.uB, e.v);
        v.Add(f.positionA, f.colourA, f.uA, f.v);
        v.Add(e.positionB, e.colourB, e.uB, e.v);
        v.Add(f.positionB, f.colourB, f.uB, f.v);
        v.Add(f.positionA, f.colourA, f.uA, f.v);
    }
    // The last strip has no start mark after it, so it is sent here.
    v.Flush(draw);
    draw->SetMode(kOpaque);
    // The cull mode stays off: the next drawer sets its own.
}
