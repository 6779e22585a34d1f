/*
 * Turns points, colours and texture coordinates into vertices in one preallocated area and hands
 * them to the device through DrawPrimitiveUP. World vertices fill the front of the area and screen
 * vertices the rest; each draw writes from the first slot again. SetMode, SetMatrices and
 * SetTexture prepare what later draws use. Textured rectangles in a run skip their state calls
 * while m_rectangleStatesSet holds, so a method that changes those states must clear it.
 */
#include "Engine/Win32DX8/Win32DX8_Draw.h"

#include <cstring>
#include <new>

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

namespace {

constexpr size_t kWorldHalfBytes = size_t(Win32DX8_Draw::kMaxVertices) * Win32DX8_Draw::kWorldVertexBytes;
constexpr size_t kAreaBytes =
    kWorldHalfBytes + size_t(Win32DX8_Draw::kMaxVertices) * Win32DX8_Draw::kScreenVertexBytes;
// The two regions together take exactly 2 MiB; a change of vertex size or kMaxVertices that alters
// the total stops the build here.
static_assert(kAreaBytes == 2097152);

void Put(uint8_t* at, const void* value, size_t bytes)
{
    std::memcpy(at, value, bytes);
}

} // namespace

// The area is zeroed at the start, so a field no draw has written yet reads 0. A failed allocation
// leaves null, which the drawing methods test for.
Win32DX8_Draw::Win32DX8_Draw(Win32DX8_Engine* engine)
    : m_engine(engine), m_vertexArea(new (std::nothrow) uint8_t[kAreaBytes]())
{
    m_world.SetIdentity();
}

Win32DX8_Draw::~Win32DX8_Draw()
{
    ReleaseDevice();
}

bool Win32DX8_Draw::RefreshDevice(IDirect3DDevice9* device)
{
    // A new or reset device does not have the states a run relies on.
    m_rectangleStatesSet = false;
    // Adding before releasing keeps the device alive when the same one is passed again.
    if (device)
        device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
    return true;
}

void Win32DX8_Draw::ReleaseDevice()
{
    if (m_device)
        m_device->Release();
    m_device = nullptr;
}

HRESULT Win32DX8_Draw::Check(HRESULT result, int line)
{
    // Most results are D3D_OK: no call for those.
    return result == D3D_OK ? result : CheckDXResult(result, "Win32DX8_Draw", line);
}

// Each field takes four bits and is on when its low two are both set: for field 1 the mask is
// 0x30, so 0x30 is on and 0x10 is off.
bool Win32DX8_Draw::IsOn(uint32_t mode, int32_t field)
{
    uint32_t both = 3u << (4 * field);
    return (mode & both) == both;
}

// Swaps red and blue into the order D3DCOLOR uses: 0x80FF4020 has red 0x20, green 0x40 and blue
// 0xFF, and becomes 0x802040FF.
uint32_t Win32DX8_Draw::ToArgb(uint32_t rgba)
{
    uint32_t red = rgba & 0xFF, green = (rgba >> 8) & 0xFF, blue = (rgba >> 16) & 0xFF, alpha = rgba >> 24;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

uint8_t* Win32DX8_Draw::WorldVertex(int32_t index)
{
    return m_vertexArea.get() + size_t(index) * kWorldVertexBytes;
}

// Indexes count from the start of the screen region and must stay below kMaxVertices; there is no
// check here.
uint8_t* Win32DX8_Draw::ScreenVertex(int32_t index)
{
    return m_vertexArea.get() + kWorldHalfBytes + size_t(index) * kScreenVertexBytes;
}

HRESULT Win32DX8_Draw::SetMatrices(const Matrix* world)
{
    if (world)
        m_world = *world;
    else
        m_world.SetIdentity();
    if (!m_device)
        return S_OK;
    D3DMATRIX m;
    std::memcpy(m.m, m_world.m, sizeof m.m);
    return Check(m_device->SetTransform(D3DTS_WORLD, &m), __LINE__);
}

HRESULT Win32DX8_Draw::SetMode(uint32_t mode)
{
    m_mode = mode;
    // The calls below change states that a rectangle run assumes, such as blending and the colour
    // operation.
    m_rectangleStatesSet = false;
    if (!m_device)
        return S_OK;
    IDirect3DDevice9* d = m_device;
    bool blended = IsOn(mode, kBlended);
    if (blended) {
        Check(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), __LINE__);
        Check(d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE), __LINE__);
        Check(d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), __LINE__);
        Check(d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), __LINE__);
        Check(d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), __LINE__);
        Check(d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), __LINE__);
    } else {
        Check(d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE), __LINE__);
        Check(d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), __LINE__);
    }
    Check(d->SetRenderState(D3DRS_ZENABLE, IsOn(mode, kDepthTest) ? D3DZB_TRUE : D3DZB_FALSE), __LINE__);
    // Blended primitives do not hide what is drawn behind them later.
    Check(d->SetRenderState(D3DRS_ZWRITEENABLE, blended ? FALSE : TRUE), __LINE__);
    Check(d->SetRenderState(D3DRS_FILLMODE, IsOn(mode, kSolid) ? D3DFILL_SOLID : D3DFILL_WIREFRAME), __LINE__);
    Check(d->SetTextureStageState(0, D3DTSS_COLOROP, IsOn(mode, kTextured) ? D3DTOP_MODULATE : D3DTOP_SELECTARG2),
          __LINE__);
    // Only this last result is returned; earlier failures are just reported by Check.
    return Check(d->SetRenderState(D3DRS_LIGHTING, IsOn(mode, kLit) ? TRUE : FALSE), __LINE__);
}

HRESULT Win32DX8_Draw::SetTexture(TextureImage* image)
{
    // Remembered so DrawRectangle can bind it again after drawing untextured.
    m_currentTexture = image;
    EngineVideoMemory* memory = m_engine ? m_engine->VideoMemory() : nullptr;
    if (image && memory) {
        memory->BindImage(image, 0);
        return S_OK;
    }
    if (memory) {
        memory->UnbindStage(0);
        return S_OK;
    }
    return m_device ? Check(m_device->SetTexture(0, nullptr), __LINE__) : S_OK;
}

// Draws list primitives in pieces that fit the area. fill(slot, source) writes one vertex of the
// area from element source of the caller's arrays. Pieces are cut at whole primitives, which suits
// lists but would break a strip.
template <typename Fill>
HRESULT Win32DX8_Draw::Draw(D3DPRIMITIVETYPE type, int32_t perPrimitive, int32_t count, bool world, Fill fill)
{
    if (!m_device || !m_vertexArea || count < 0)
        return S_OK;
    m_rectangleStatesSet = false;
    Check(m_device->SetFVF(world ? kWorldFormat : kScreenFormat), __LINE__);
    const int32_t chunk = kMaxVertices / perPrimitive * perPrimitive;
    // Leftover points are dropped: 8 triangle points become 6.
    const int32_t usable = count / perPrimitive * perPrimitive;
    if (usable == 0) // too few points still reach the device, as a call of no primitives
        return Check(m_device->DrawPrimitiveUP(type, 0, world ? WorldVertex(0) : ScreenVertex(0),
                                               world ? kWorldVertexBytes : kScreenVertexBytes),
                     __LINE__);
    HRESULT result = S_OK;
    // Each piece overwrites the last from slot 0, which works because DrawPrimitiveUP is done with
    // the memory when it returns. The result is that of the final piece.
    for (int32_t first = 0; first < usable; first += chunk) {
        int32_t n = usable - first < chunk ? usable - first : chunk;
        for (int32_t i = 0; i < n; ++i)
            fill(i, first + i);
        const uint8_t* vertices = world ? WorldVertex(0) : ScreenVertex(0);
        result = Check(m_device->DrawPrimitiveUP(type, UINT(n / perPrimitive), vertices,
                                                 world ? kWorldVertexBytes : kScreenVertexBytes),
                       __LINE__);
    }
    return result;
}

// World space needs bits 0 and 2 of the mode both set: mode 5 qualifies, while mode 3 draws on the
// screen with z ignored.
HRESULT Win32DX8_Draw::DrawLines(int32_t count, const Vec3* points, const uint32_t* colours)
{
    // World space when field 0 reads off.
    bool world = (m_mode & 5) == 5;
    return Draw(D3DPT_LINELIST, 2, count, world, [&](int32_t slot, int32_t source) {
        uint32_t colour = colours ? ToArgb(colours[source]) : 0xFFFFFFFFu;
        if (world) {
            uint8_t* v = WorldVertex(slot);
            Put(v, &points[source], 12);
            Put(v + 24, &colour, 4);
        } else {
            uint8_t* v = ScreenVertex(slot);
            const float position[4] = {points[source].x, points[source].y, 0.0f, 1.0f};
            Put(v, position, 16);
            Put(v + 16, &colour, 4);
        }
    });
}

namespace {

// The world vertex as the area holds it.
struct WorldVertexLayout {
    Vec3 position;
    Vec3 normal;
    uint32_t colour;
    float u, v;
};
// DrawTriangles lays this struct over the byte area, so its size must equal the vertex stride; the
// fields sit at offsets 0, 12, 24 and 28.
static_assert(sizeof(WorldVertexLayout) == Win32DX8_Draw::kWorldVertexBytes);

} // namespace

// Cuts pieces as Draw does but writes the vertices itself. Fewer than three points return without
// a device call, where Draw would send an empty one.
HRESULT Win32DX8_Draw::DrawTriangles(int32_t count, const Vec3* positions, const uint32_t* colours, const float* uvs,
                                     const Vec3* normals)
{
    if (!m_device || !m_vertexArea || count < 3)
        return S_OK;
    m_rectangleStatesSet = false;
    Check(m_device->SetFVF(kWorldFormat), __LINE__);
    constexpr int32_t kChunk = kMaxVertices / 3 * 3;
    const int32_t usable = count / 3 * 3;
    auto* area = reinterpret_cast<WorldVertexLayout*>(WorldVertex(0));
    HRESULT result = S_OK;
    for (int32_t first = 0; first < usable; first += kChunk) {
        int32_t n = usable - first < kChunk ? usable - first : kChunk;
        const Vec3* p = positions + first;
        const Vec3* nrm = normals ? normals + first : nullptr;
        const uint32_t* c = colours ? colours + first : nullptr;
        const float* t = uvs ? uvs + 2 * first : nullptr;
        if (c && t) {
            // The usual calls, with normals or without: one straight pass.
            auto* out = reinterpret_cast<uint8_t*>(area);
            for (int32_t i = 0; i < n; ++i, out += kWorldVertexBytes) {
                uint32_t argb = ToArgb(c[i]);
                std::memcpy(out, &p[i], 12);
                // Without normals, bytes 12 to 23 keep what the area already held.
                if (nrm)
                    std::memcpy(out + 12, &nrm[i], 12);
                std::memcpy(out + 24, &argb, 4);
                std::memcpy(out + 28, t + 2 * i, 8);
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                area[i].position = p[i];
                if (nrm)
                    area[i].normal = nrm[i];
                area[i].colour = c ? ToArgb(c[i]) : 0xFFFFFFFFu;
                if (t) {
                    area[i].u = t[2 * i];
                    area[i].v = t[2 * i + 1];
                }
            }
        }
        result = Check(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(n / 3), area, kWorldVertexBytes), __LINE__);
    }
    return result;
}

HRESULT Win32DX8_Draw::DrawQuad(const Matrix& world, const float corners[4][2], uint32_t colour,
                                const float uvs[4][2])
{
    SetMatrices(&world);
    if (!m_device || !m_vertexArea)
        return S_OK;
    m_rectangleStatesSet = false;
    Check(m_device->SetFVF(kWorldFormat), __LINE__);
    // Straight from the corners (a particle's quad): no arrays in between.
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t argb = ToArgb(colour);
    const float zero = 0.0f;
    uint8_t* out = WorldVertex(0);
    // Corners go round the edge, and triangles 0-1-2 and 0-2-3 share the diagonal from 0 to 2; z
    // is 0 in the quad's own space.
    for (int i = 0; i < 6; ++i, out += kWorldVertexBytes) {
        const int c = kOrder[i];
        std::memcpy(out, corners[c], 8);
        std::memcpy(out + 8, &zero, 4);
        std::memcpy(out + 24, &argb, 4);
        std::memcpy(out + 28, uvs[c], 8);
    }
    return Check(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, WorldVertex(0), kWorldVertexBytes), __LINE__);
}

HRESULT Win32DX8_Draw::DrawScreenTriangles(int32_t count, const Vec3* points, const uint32_t* colours,
                                           const float* uvs)
{
    if (!m_device || count < 3)
        return S_OK;
    m_rectangleStatesSet = false;
    // With culling off, points of either winding show.
    Check(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), __LINE__);
    HRESULT result = Draw(D3DPT_TRIANGLELIST, 3, count, false, [&](int32_t slot, int32_t source) {
        uint8_t* v = ScreenVertex(slot);
        const float position[4] = {points[source].x, points[source].y, 0.0f, 1.0f};
        Put(v, position, 16);
        uint32_t colour = colours ? ToArgb(colours[source]) : 0xFFFFFFFFu;
        Put(v + 16, &colour, 4);
        if (uvs)
            Put(v + 20, &uvs[2 * source], 8);
    });
    // Set to a fixed value, not to what was there before; the textured rectangles use the same
    // one.
    Check(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), __LINE__);
    return result;
}

// Until EndRectangleRun, the first textured rectangle sets the device states and later ones skip
// them, unless another draw or SetMode clears the flag. SetTexture does not clear it, so one run
// may use several textures. Code that changes these states directly on the device must stay
// outside a run.
void Win32DX8_Draw::BeginRectangleRun()
{
    m_rectangleRun = true;
    m_rectangleStatesSet = false;
}

void Win32DX8_Draw::EndRectangleRun()
{
    m_rectangleRun = false;
    m_rectangleStatesSet = false;
}

// The unnamed third parameter, the depth, is ignored: vertices are written with z 0.
void Win32DX8_Draw::DrawTexturedRectangle(float x, float y, float, float width, float height, float leftU, float topV,
                                          float rightU, float bottomV, uint32_t colour)
{
    if (!m_device || !m_vertexArea)
        return;
    IDirect3DDevice9* d = m_device;
    uint32_t argb = ToArgb(colour);
    // Strip order top left, bottom left, top right, bottom right runs counter-clockwise on the
    // screen, so D3DCULL_CW keeps it. A negative width or height alone would turn it round, and
    // the rectangle would be culled.
    const float corners[4][4] = {
        {x, y, leftU, topV}, {x, y + height, leftU, bottomV}, {x + width, y, rightU, topV},
        {x + width, y + height, rightU, bottomV}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = ScreenVertex(i);
        const float position[4] = {corners[i][0], corners[i][1], 0.0f, 1.0f};
        Put(v, position, 16);
        Put(v + 16, &argb, 4);
        Put(v + 20, &corners[i][2], 8);
    }
    if (!m_rectangleStatesSet) {
        // SELECTARG1 takes the colour from the texture alone. The alpha operation is not touched
        // here, so the effect of the vertex alpha follows what was last set on the stage.
        Check(d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1), __LINE__);
        Check(d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE), __LINE__);
        Check(d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE), __LINE__);
        Check(d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), __LINE__);
        Check(d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), __LINE__);
        Check(d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), __LINE__);
        Check(d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), __LINE__);
        Check(d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), __LINE__);
        Check(d->SetFVF(kScreenFormat), __LINE__);
        // Outside a run this stays false, so each rectangle sets the states anew.
        m_rectangleStatesSet = m_rectangleRun;
    }
    Check(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ScreenVertex(0), kScreenVertexBytes), __LINE__);
}

HRESULT Win32DX8_Draw::DrawRectangle(float x, float y, float, float width, float height, uint32_t topLeft,
                                     uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight)
{
    if (!m_device || !m_vertexArea)
        return S_OK;
    m_rectangleStatesSet = false;
    IDirect3DDevice9* d = m_device;
    Check(d->SetTexture(0, nullptr), __LINE__);
    const float corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
    const uint32_t colours[4] = {topLeft, topRight, bottomLeft, bottomRight};
    for (int i = 0; i < 4; ++i) {
        uint8_t* v = ScreenVertex(i);
        const float position[4] = {corners[i][0], corners[i][1], 0.0f, 1.0f};
        Put(v, position, 16);
        uint32_t argb = ToArgb(colours[i]);
        Put(v + 16, &argb, 4);
    }
    // The strip runs clockwise on the screen: like the screen triangles it is
    // drawn without culling, which then returns to clockwise.
    Check(d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), __LINE__);
    Check(d->SetFVF(kScreenFormat), __LINE__);
    HRESULT result =
        Check(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ScreenVertex(0), kScreenVertexBytes), __LINE__);
    Check(d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), __LINE__);
    // Puts back the texture unbound above, or leaves stage 0 empty when there is none.
    SetTexture(m_currentTexture);
    return result;
}
