// The GL device on an EGL surfaceless context, probed pixel by pixel against
// Direct3D 9's formulas (within 1), and its conventions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ProbeDevice.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/FixedFunctionKey.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/Golden.h"
#include "tools/DdsWriter.h"

namespace {

// A vertex already in screen pixels: 16 + 4 + 8 = 28 bytes, in the order kScreenFvf announces. It
// skips the transforms, so the tests can aim at exact pixels.
struct ScreenVertex {
    // Quad passes rhw as 1, so nothing is divided by perspective, and z is the depth value itself.
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// A vertex that goes through world, view and projection: 12 + 4 + 8 = 24 bytes, matching
// kWorldFvf. With identity matrices its coordinates are clip space. It serves the tests of
// viewport, depth range and culling, which pretransformed vertices would bypass.
struct WorldVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// Must be changed together with ScreenVertex; Quad sets it before each draw, which also replaces
// the format or declaration a test had chosen.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Must be changed together with WorldVertex. Tests set it again after a call to Quad, which leaves
// kScreenFvf behind.
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Opens a fresh device for each test, so states a test leaves behind do not reach the next one.
// The helpers cover the usual round: a texture, the stage states, a rectangle, a pixel read back.
class GlProbe : public ::testing::Test {
protected:
    // The headless platform comes before the device. If opening fails, gtest skips the test body
    // but still runs TearDown, with m_device null.
    void SetUp() override
    {
        Platform::UseHeadless();
        std::string error;
        m_device = OpenProbeDevice(&error);
        ASSERT_NE(m_device, nullptr) << error;
    }
    void TearDown() override { CloseProbeDevice(m_device); }

    // texels holds the rows from the top, w * h values of 32 bits, so format has to be one with
    // four bytes per texel. There is a single level in the managed pool, and the caller releases
    // the texture.
    IDirect3DTexture9* MakeTexture(UINT w, UINT h, std::vector<uint32_t> texels, D3DFORMAT format = D3DFMT_A8R8G8B8)
    {
        IDirect3DTexture9* t = nullptr;
        m_device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t, nullptr);
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        // Row by row, because the locked pitch is in bytes and need not equal w * 4.
        for (UINT y = 0; y < h; ++y)
            std::copy(texels.begin() + long(y * w), texels.begin() + long((y + 1) * w),
                      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * UINT(locked.Pitch)));
        t->UnlockRect(0);
        return t;
    }
    // A screen rectangle in pixels with one colour and texture corners.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1, float z = 0.0f)
    {
        // Corners in strip order: top left, top right, bottom left, bottom right. Direct3D 9 puts
        // pixel centres on whole coordinates, so a quad from 0 to 64 covers pixels 0 to 63 and
        // pixel 0 samples exactly u0.
        ScreenVertex q[4] = {{x0, y0, z, 1, colour, u0, v0},
                             {x1, y0, z, 1, colour, u1, v0},
                             {x0, y1, z, 1, colour, u0, v1},
                             {x1, y1, z, 1, colour, u1, v1}};
        m_device->SetFVF(kScreenFvf);
        // A failed draw is reported here but returns from this helper alone; the test goes on to
        // its pixel checks.
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex)), D3D_OK);
    }
    // A null target means the back buffer, whose width is taken as 64, so a test that resets the
    // device to another width must index the pixels itself. An empty readback yields 0xDEADBEEF,
    // which the comparisons then report.
    uint32_t Pixel(int x, int y, Platform::MemorySurface* target = nullptr)
    {
        std::vector<uint32_t> pixels = m_device->ReadTarget(target);
        UINT w = target ? target->Width() : 64;
        return pixels.empty() ? 0xDEADBEEF : pixels[size_t(y) * w + size_t(x)];
    }
    // Sets a stage's operations and their two arguments in one go. Other states of the stage, such
    // as TEXCOORDINDEX, stay as they were, and so do the other stages: a test that used stage 1
    // must disable it before it relies on stage 0 alone.
    void Stage(DWORD stage, DWORD colourOp, DWORD c1, DWORD c2, DWORD alphaOp, DWORD a1, DWORD a2)
    {
        m_device->SetTextureStageState(stage, D3DTSS_COLOROP, colourOp);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG1, c1);
        m_device->SetTextureStageState(stage, D3DTSS_COLORARG2, c2);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, a1);
        m_device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, a2);
    }

    Platform::GlDevice* m_device = nullptr;
};

// shift is 24 for alpha, 16 for red, 8 for green and 0 for blue.
int ChannelOf(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

::testing::AssertionResult NearColour(uint32_t got, uint32_t want)
{
    // Compares alpha as well as colour, a difference of 1 passing on each. Callers that do not
    // predict the alpha mask it out of the value they pass.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(ChannelOf(got, s) - ChannelOf(want, s)) > 1)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    return ::testing::AssertionSuccess();
}

// D3D9's operations on one channel in 0..255.
int Op(DWORD op, int a, int b, int currentAlpha)
{
    // Works on 0..1, as the formulas are written, and rounds once at the end. Modulating 128 by
    // 192 gives 128 * 192 / 255 = 96.4, so 96.
    double x = a / 255.0, y = b / 255.0, ca = currentAlpha / 255.0;
    // The last branch serves D3DTOP_BLENDCURRENTALPHA and any operation not named above it, so a
    // new operation needs its own line. MODULATE2X is capped at 1: two full channels would
    // otherwise come to 510.
    double r = op == D3DTOP_SELECTARG1   ? x
               : op == D3DTOP_SELECTARG2 ? y
               : op == D3DTOP_MODULATE   ? x * y
               : op == D3DTOP_MODULATE2X ? std::min(2 * x * y, 1.0)
                                         : x * ca + y * (1 - ca);
    return int(std::lround(r * 255));
}

// Predicts a whole stage result from its two arguments. The blend weight is the alpha of current
// in all channels. With alphaToo false the alpha operation counts as disabled, so alpha is passed
// on from current and alphaOp is not read.
uint32_t Combine(DWORD op, uint32_t a, uint32_t b, uint32_t current, bool alphaToo, DWORD alphaOp = 0)
{
    int ca = ChannelOf(current, 24);
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8)
        out |= uint32_t(Op(op, ChannelOf(a, s), ChannelOf(b, s), ca)) << s;
    int alpha = alphaToo ? Op(alphaOp, ChannelOf(a, 24), ChannelOf(b, 24), ca) : ca;
    return out | (uint32_t(alpha) << 24);
}

// Draws with five operations on three argument pairs and compares each result with Combine, the
// same formulas worked out on the CPU.
TEST_F(GlProbe, EveryOperationAndArgumentFollowsTheFormulas)
{
    // The three colours differ from each other in all four channels, so a stage that reads the
    // wrong argument gives a visibly wrong value.
    const uint32_t texel = 0x80406080u, diffuse = 0xC0FF8020u, factor = 0x40103050u;
    IDirect3DTexture9* t = MakeTexture(1, 1, {texel});
    // Bound on both stages, as the texture argument of stage 1 reads stage 1's own texture.
    m_device->SetTexture(0, t);
    m_device->SetTexture(1, t);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
    // What an argument reads in stage 1. Anything but texture, diffuse and factor falls to
    // current, which here is the diffuse colour that stage 0 passes on.
    auto value = [&](DWORD arg, uint32_t current) {
        return arg == D3DTA_TEXTURE ? texel : arg == D3DTA_DIFFUSE ? diffuse : arg == D3DTA_TFACTOR ? factor : current;
    };
    const DWORD ops[] = {D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_MODULATE, D3DTOP_MODULATE2X,
                         D3DTOP_BLENDCURRENTALPHA};
    const DWORD args[][2] = {{D3DTA_TEXTURE, D3DTA_DIFFUSE}, {D3DTA_TFACTOR, D3DTA_CURRENT},
                             {D3DTA_DIFFUSE, D3DTA_TFACTOR}};
    int checked = 0;
    for (DWORD op : ops) {
        for (const auto& arg : args) {
            // Stage 0 passes the diffuse colour on; stage 1 does the work,
            // its alpha with the same operation.
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
            Stage(1, op, arg[0], arg[1], op, arg[0], arg[1]);
            Quad(0, 0, 64, 64, diffuse);
            // For MODULATE of texture and diffuse: red 64 * 255 / 255 = 64, green 96 * 128 / 255 =
            // 48, blue 128 * 32 / 255 = 16 and alpha 128 * 192 / 255 = 96, so 0x60403010.
            uint32_t want = Combine(op, value(arg[0], diffuse), value(arg[1], diffuse), diffuse, true, op);
            EXPECT_TRUE(NearColour(Pixel(32, 32), want)) << "operation " << op << " arguments " << arg[0] << ", " << arg[1];
            ++checked;
        }
    }
    // Five operations by three pairs; a shortened table would show up here instead of passing
    // quietly.
    EXPECT_EQ(checked, 15);
    // A disabled alpha operation beside a live colour one: alpha is current
    // (the diffuse alpha on stage 0).
    Stage(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    // Now stage 0 does the work and stage 1 ends the chain. The colour is modulated as before, but
    // alpha stays the diffuse 0xC0 instead of the 0x60 a modulated alpha would give.
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Quad(0, 0, 64, 64, diffuse);
    EXPECT_TRUE(NearColour(Pixel(1, 1), Combine(D3DTOP_MODULATE, texel, diffuse, diffuse, false)));
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    t->Release();
}

// First puts two alphas either side of the reference, then runs four pairs of blend factors
// against the blend equation computed here.
TEST_F(GlProbe, AlphaTestAndBlendPresets)
{
    // Colour and alpha both come straight from the vertex, so the fragment's alpha is the number
    // written in the Quad call.
    Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Reference 64, greater: alpha 64 is dropped, 65 drawn.
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAREF, 64);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // The halves differ by one step of alpha, 0x40 against 0x41. That tells GREATER from
    // GREATEREQUAL and would show a reference that is off by one.
    Quad(0, 0, 32, 64, 0x40FFFFFFu);
    Quad(32, 0, 64, 64, 0x41FFFFFFu);
    EXPECT_EQ(Pixel(10, 10), 0xFF000000u);
    // Compared exactly, alpha included: with blending off the source's 0x41 is written to the
    // target as it is.
    EXPECT_EQ(Pixel(40, 10), 0x41FFFFFFu);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);

    const uint32_t dest = 0xFF804020u, src = 0x80C0A060u;
    struct Preset {
        // Source and destination factor of one pair, handed to D3DRS_SRCBLEND and D3DRS_DESTBLEND
        // unchanged.
        DWORD source, destination;
    } presets[] = {{D3DBLEND_ONE, D3DBLEND_ONE},
                   {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                   {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
                   {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const Preset& p : presets) {
        // Blending reads the target, so each pair must start from dest and not from the previous
        // result.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, dest, 1.0f, 0);
        m_device->SetRenderState(D3DRS_SRCBLEND, p.source);
        m_device->SetRenderState(D3DRS_DESTBLEND, p.destination);
        Quad(0, 0, 64, 64, src);
        uint32_t want = 0;
        // Colour channels only; the comparison below masks alpha out.
        for (int s = 0; s < 24; s += 8) {
            double sc = ChannelOf(src, s) / 255.0, dc = ChannelOf(dest, s) / 255.0, sa = ChannelOf(src, 24) / 255.0;
            // The final branch stands for INVSRCALPHA, the one factor of the table that is not
            // named.
            auto factor = [&](DWORD f) {
                return f == D3DBLEND_ONE ? 1.0 : f == D3DBLEND_ZERO ? 0.0 : f == D3DBLEND_DESTCOLOR ? dc
                       : f == D3DBLEND_SRCCOLOR ? sc : f == D3DBLEND_SRCALPHA ? sa : 1 - sa;
            };
            // The sum saturates at 1. For ONE, ONE red is 192 + 128 = 320, capped to 255. For
            // SRCALPHA, INVSRCALPHA it is 192 * 0.502 + 128 * 0.498 = 160.
            double r = std::min(sc * factor(p.source) + dc * factor(p.destination), 1.0);
            want |= uint32_t(std::lround(r * 255)) << s;
        }
        EXPECT_TRUE(NearColour(Pixel(5, 5) & 0xFFFFFFu, want)) << "blend " << p.source << ", " << p.destination;
    }
}

// Indexed drawing from managed buffers through a mesh declaration: the base
// vertex moves the indices, and a buffer written again is drawn anew.
TEST_F(GlProbe, IndexedDrawsFromBuffersFollowTheirWrites)
{
    // Fields at offsets 0, 12, 24 and 28, which the element list below repeats by hand; the two
    // have to change together. The stride is 36.
    struct MeshVertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR colour;
        float u, v;
    };
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Lengths are in bytes: eight vertices of 36 here, and six indices of two bytes each for the
    // index buffer.
    ASSERT_EQ(m_device->CreateVertexBuffer(8 * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices,
                                           nullptr),
              D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    // Four junk vertices, then the quad over the left half in green.
    auto fill = [&](D3DCOLOR colour) {
        // Locks the whole buffer and writes all eight vertices again. The second call is the point
        // of the test, as it changes a buffer that has already been drawn from.
        void* data = nullptr;
        ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
        auto* v = static_cast<MeshVertex*>(data);
        // The junk vertices coincide at a point outside the view. A draw that ignored the base
        // vertex would use these four and leave the target black.
        for (int i = 0; i < 4; ++i)
            v[i] = MeshVertex{5, 5, 5, 0, 0, 1, 0xFFFF00FFu, 0, 0};
        // x runs from -1 to 0 and y over the full height, so pixel column 10 lies inside the quad
        // and column 50 outside.
        v[4] = MeshVertex{-1, 1, 0.5f, 0, 0, 1, colour, 0, 0};
        v[5] = MeshVertex{0, 1, 0.5f, 0, 0, 1, colour, 0, 0};
        v[6] = MeshVertex{-1, -1, 0.5f, 0, 0, 1, colour, 0, 0};
        v[7] = MeshVertex{0, -1, 0.5f, 0, 0, 1, colour, 0, 0};
        vertices->Unlock();
    };
    fill(0xFF00FF00u);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Two triangles sharing the edge 1-2. With base vertex 4 they become 4-5-6 and 6-5-7, the real
    // quad.
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof quad);
    indices->Unlock();
    Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, vertices, 0, sizeof(MeshVertex));
    m_device->SetIndices(indices);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Base vertex 4, lowest index 0, four vertices, first index 0, two triangles. The lowest index
    // is counted before the base is added.
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(10, 30), 0xFF00FF00u);
    EXPECT_EQ(Pixel(50, 30), 0xFF000000u);
    // No clear in between: if the device kept drawing an older copy of the buffer, the pixel would
    // stay green.
    fill(0xFF0000FFu);
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(Pixel(10, 30), 0xFF0000FFu) << "the buffer's new contents";
    // Unbinds both buffers before they are released. SetFVF takes the declaration's place on the
    // device in the same way.
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    m_device->SetFVF(kScreenFvf);
    declaration->Release();
    vertices->Release();
    indices->Release();
}

// A reset waits for the default-pool resources to go; managed ones survive
// it and draw as before.
TEST_F(GlProbe, ManagedTexturesSurviveAReset)
{
    // A single texel, so the expected colour does not depend on coordinates or filtering.
    IDirect3DTexture9* managed = MakeTexture(1, 1, {0xFF3060C0u});
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    m_device->SetTexture(0, managed);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Draws with the texture once before the reset, so that it has been in use on the device by
    // the time the reset comes.
    Quad(0, 0, 64, 64, 0xFFFFFFFFu);
    m_device->EndScene();
    // Keeps the device's own parameters and changes the width alone. The new width shows in the
    // size of the readback below.
    D3DPRESENT_PARAMETERS p = m_device->Parameters();
    p.BackBufferWidth = 32;
    EXPECT_EQ(m_device->Reset(&p), D3DERR_INVALIDCALL) << "the render target is alive";
    // The first Reset is refused while this default-pool texture exists. After its release the
    // same call with the same parameters must succeed.
    target->Release();
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);
    // A reset puts the states back to Direct3D's defaults, where lighting and culling are on, so
    // states, texture and stage 0 are all set anew and the scene is begun again.
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetTexture(0, managed);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    m_device->BeginScene();
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    Quad(0, 0, 32, 64, 0xFFFFFFFFu);
    std::vector<uint32_t> pixels = m_device->ReadBackBuffer();
    // Has to hold before the indexing below. It also proves the new size: 32 wide, 64 high.
    ASSERT_EQ(pixels.size(), size_t(32 * 64));
    // Row 10 at a width of 32, so element 330. Pixel is not used because it counts 64 to a row.
    EXPECT_EQ(pixels[size_t(10) * 32 + 10], 0xFF3060C0u);
    m_device->SetTexture(0, nullptr);
    managed->Release();
}

// Textures uploaded for several stages in one draw stay on their own units.
TEST_F(GlProbe, EachStageSamplesItsOwnTexture)
{
    // One solid colour per stage, so a single pixel tells which texture reached stage 0.
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000u});
    IDirect3DTexture9* green = MakeTexture(1, 1, {0xFF00FF00u});
    m_device->SetTexture(0, red);
    m_device->SetTexture(1, green);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Stage 1 has green bound but passes current on, so the result must be stage 0's red. Green
    // would mean that binding or uploading the second texture had displaced the first.
    Stage(1, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT);
    Quad(0, 0, 64, 64, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(8, 8), 0xFFFF0000u);
    // Ends the chain at stage 0 again before the textures go.
    Stage(1, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    red->Release();
    green->Release();
}

// An X8R8G8B8 target reads alpha as 1 (destination-alpha blending keeps the
// source whole); a stage without a texture reads opaque white.
TEST_F(GlProbe, TargetsWithoutAlphaAndStagesWithoutTextures)
{
    // Covers three cases: destination alpha on a target without an alpha channel, drawing into a
    // 16-bit target, and a texture argument with nothing bound.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    // GetSurfaceLevel and GetRenderTarget both hand out a reference, so level and back are
    // released at the end like the texture.
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    target->GetSurfaceLevel(0, &level);
    m_device->GetRenderTarget(0, &back);
    m_device->SetRenderTarget(0, level);
    // Clears with alpha 0 on purpose. The target has no alpha to keep it in, so blending must
    // still see 1.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
    Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The result is source * destination alpha + 0. With alpha read as 1 the source colour arrives
    // whole; with the cleared 0 it would be black.
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    Quad(0, 0, 16, 16, 0x80C08040u);
    // The source alpha 0x80 is not to be found in the target either: it reads back as 0xFF.
    EXPECT_EQ(Pixel(8, 8, static_cast<Platform::MemorySurface*>(level)), 0xFFC08040u);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // The 16-bit targets of 16-bit display modes draw too.
    IDirect3DTexture9* sixteen = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &sixteen,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9* sixteenLevel = nullptr;
    // Another reference of its own, released below once the back buffer is the target again.
    sixteen->GetSurfaceLevel(0, &sixteenLevel);
    m_device->SetRenderTarget(0, sixteenLevel);
    Quad(0, 0, 16, 16, 0xFFFF0000u);
    // Full red survives five bits exactly: 255 is stored as 31, which expands to 255 again, so no
    // tolerance is needed.
    EXPECT_EQ(Pixel(8, 8, static_cast<Platform::MemorySurface*>(sixteenLevel)), 0xFFFF0000u);
    m_device->SetRenderTarget(0, back);
    sixteenLevel->Release();
    sixteen->Release();
    // Texture colour, no texture bound: white, modulated by the diffuse.
    Stage(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Alpha selects the texture argument, so the expected alpha is the 1 of the missing texture
    // and not the diffuse 0x40.
    Quad(0, 0, 64, 64, 0x40336699u);
    EXPECT_EQ(Pixel(8, 8), 0xFF336699u);
    level->Release();
    target->Release();
    back->Release();
}

// Checks where texels fall relative to pixels, first with linear filtering at a texture edge, then
// with point sampling under three address modes.
TEST_F(GlProbe, AddressModesAndTheHalfPixel)
{
    // One black and one white texel, so an equal mix is 127.5 and a single texel is one of the
    // extremes.
    IDirect3DTexture9* t = MakeTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    m_device->SetTexture(0, t);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Two texels drawn 1:1 with linear filtering: pixel 0's centre is the
    // texture's left edge, half of each texel (wrapped): grey.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // Two pixels for u from 0 to 1. A half-pixel shift would place pixel 0 in the middle of the
    // black texel and read 0 instead of grey.
    Quad(0, 0, 2, 8, 0xFFFFFFFFu);
    EXPECT_TRUE(NearColour(Pixel(0, 4), 0xFF808080u));
    // Point sampling over u 0..4 on 8 pixels: wrap repeats, mirror turns,
    // clamp holds the last texel.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Point sampling over u 0..3 on 8 pixels: pixel 3 reads texel
    // coordinate 2.25, pixel 1 0.75.
    struct Mode {
        DWORD address;
        // The colour expected at pixel 3, the pixel that lies outside the texture's own 0..1
        // range.
        uint32_t at3;
    } modes[] = {{D3DTADDRESS_WRAP, 0xFF000000u}, {D3DTADDRESS_MIRROR, 0xFFFFFFFFu}, {D3DTADDRESS_CLAMP, 0xFFFFFFFFu}};
    // Pixel 3 has u = 3 * 3 / 8 = 1.125, texel 2 of a row of two. Wrap returns to texel 0, black;
    // mirror turns back to texel 1 and clamp holds texel 1, both white. Pixel 1 has u = 0.375,
    // still inside the texture, so it is black in all modes.
    for (const Mode& m : modes) {
        m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, m.address);
        Quad(0, 10, 8, 16, 0xFFFFFFFFu, 0, 0, 3, 1);
        EXPECT_EQ(Pixel(3, 12), m.at3) << "address " << m.address;
        EXPECT_EQ(Pixel(1, 12), 0xFF000000u) << "address " << m.address;
    }
    m_device->SetTexture(0, nullptr);
    t->Release();
}

// Sets an anisotropic minification filter beside point magnification and no mipmaps, and checks
// that neighbouring texels are still mixed.
TEST_F(GlProbe, AnisotropicMinificationFiltersLinearly)
{
    // Four texels over two pixels (minified): pixel 1's centre falls between
    // a white and a black texel, grey unless it is sampled as nearest.
    IDirect3DTexture9* t = MakeTexture(4, 1, {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu});
    m_device->SetTexture(0, t);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // The two filters differ, so the result also shows that the minification setting is the one
    // applied when texels are smaller than pixels.
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Quad(0, 0, 2, 8, 0xFFFFFFFFu);
    // Pixel 1 has u = 0.5, texel coordinate 2.0, the border between white texel 1 and black texel
    // 2. A nearest read gives 0x00 or 0xFF.
    const int grey = ChannelOf(Pixel(1, 4), 0);
    // A wide window round 0x80, because the exact weights of anisotropic filtering are left to the
    // implementation.
    EXPECT_TRUE(grey > 0x60 && grey < 0xA0) << std::hex << Pixel(1, 4);
    m_device->SetTexture(0, nullptr);
    t->Release();
}

// Four conventions in turn: a render target's orientation, the viewport's limits and depth range,
// the depth comparison, and culling by the winding on the screen. Each part puts back the states
// the next one relies on.
TEST_F(GlProbe, RenderTargetsDepthAndCullingKeepDirect3DsConventions)
{
    // Render to a texture: its top half red, drawn back onto the screen the
    // right way up.
    IDirect3DTexture9* target = nullptr;
    // Larger than the 64 x 64 back buffer, so a viewport left at the back buffer's size would show
    // in the far corner.
    ASSERT_EQ(m_device->CreateTexture(512, 512, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    IDirect3DSurface9* back = nullptr;
    m_device->GetRenderTarget(0, &back);
    ASSERT_EQ(m_device->SetRenderTarget(0, level), D3D_OK);
    IDirect3DSurface9* depth = nullptr;
    // The depth surface belongs to the smaller back buffer and Direct3D wants one at least as
    // large as the target, so it is taken off while the texture is drawn to. The reference
    // obtained here allows it to be put back.
    m_device->GetDepthStencilSurface(&depth);
    m_device->SetDepthStencilSurface(nullptr);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    // Left, top, right, bottom with y counted downwards: rows 0 to 255.
    D3DRECT top{0, 0, 512, 256};
    m_device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    // The 640 x 480 camera's viewport is refused: the world quad fills the
    // whole 512 x 512 target.
    D3DVIEWPORT9 camera{0, 0, 640, 480, 0.0f, 1.0f};
    // 640 exceeds the target's 512, so the call fails and the full-target viewport that came with
    // SetRenderTarget stays.
    EXPECT_EQ(m_device->SetViewport(&camera), D3DERR_INVALIDCALL);
    Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Clip-space y from -0.5 down to -1 is the lowest quarter, rows 384 to 511 of the target.
    WorldVertex band[4] = {{-1, -0.5f, 0.5f, 0xFF00FF00u, 0, 0},
                           {1, -0.5f, 0.5f, 0xFF00FF00u, 0, 0},
                           {-1, -1, 0.5f, 0xFF00FF00u, 0, 0},
                           {1, -1, 0.5f, 0xFF00FF00u, 0, 0}};
    m_device->SetFVF(kWorldFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, band, sizeof(WorldVertex));
    auto* rt = static_cast<Platform::MemorySurface*>(level);
    // The last pixel of the last row. It would miss the band if the viewport were smaller or the
    // target stored upside down.
    EXPECT_EQ(Pixel(511, 511, rt), 0xFF00FF00u) << "the bottom band reaches the target's corner";
    EXPECT_EQ(Pixel(0, 0, rt), 0xFFFF0000u);
    // The back buffer becomes the target before the texture is bound for reading, so the texture
    // is not sampled while it is drawn to.
    m_device->SetRenderTarget(0, back);
    m_device->SetDepthStencilSurface(depth);
    m_device->SetTexture(0, target);
    Stage(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Quad(0, 0, 64, 64, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(32, 4), 0xFFFF0000u) << "render-to-texture is not upside down";
    // Row 40 of 64 samples the target near row 320, between the red top half and the green band,
    // where the blue clear shows.
    EXPECT_EQ(Pixel(32, 40), 0xFF0000FFu);
    m_device->SetTexture(0, nullptr);

    // Depth at MinZ 0.01: a world quad at z 0 writes 0.01; a screen quad at
    // 0.009 passes LESS, one at 0.011 does not.
    Stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // Maps depth z to 0.01 + z * 0.99, so the world quad at z = 0 is stored as 0.01. The screen
    // quads bypass this range and bring their depths as they are.
    D3DVIEWPORT9 vp{0, 0, 64, 64, 0.01f, 1.0f};
    m_device->SetViewport(&vp);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    WorldVertex full[4] = {{-1, 1, 0, 0xFF202020u, 0, 0},
                           {1, 1, 0, 0xFF202020u, 0, 0},
                           {-1, -1, 0, 0xFF202020u, 0, 0},
                           {1, -1, 0, 0xFF202020u, 0, 0}};
    m_device->SetFVF(kWorldFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, full, sizeof(WorldVertex));
    // Each half tests one side of the stored 0.01. The left quad passes and writes 0.009; the
    // right one fails and leaves both colour and depth alone.
    Quad(0, 0, 32, 64, 0xFF00FF00u, 0, 0, 1, 1, 0.009f);
    Quad(32, 0, 64, 64, 0xFFFF0000u, 0, 0, 1, 1, 0.011f);
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(50, 10), 0xFF202020u);
    // LESSEQUAL: the world quad again, in blue, passes at its own depth.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    for (WorldVertex& v : full)
        v.colour = 0xFF0000FFu;
    // Quad has switched the device to the screen format, so the world format is needed again.
    m_device->SetFVF(kWorldFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, full, sizeof(WorldVertex));
    // The left half now holds 0.009, in front of the world quad's 0.01, so green stays. On the
    // right the two depths are equal and LESSEQUAL lets blue through.
    EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u);
    EXPECT_EQ(Pixel(50, 10), 0xFF0000FFu);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);

    // Culling by the winding on the screen, under a projection that mirrors x.
    D3DMATRIX mirror{};
    // Negating x turns a clockwise triangle into a counter-clockwise one. A device that judged the
    // winding before projection would cull in the opposite mode.
    mirror._11 = -1;
    mirror._22 = mirror._33 = mirror._44 = 1;
    m_device->SetTransform(D3DTS_PROJECTION, &mirror);
    // Lower left, top, lower right: clockwise as written, counter-clockwise once mirrored.
    WorldVertex tri[3] = {{-0.9f, -0.9f, 0.5f, 0xFFFFFFFFu, 0, 0},
                          {0, 0.9f, 0.5f, 0xFFFFFFFFu, 0, 0},
                          {0.9f, -0.9f, 0.5f, 0xFFFFFFFFu, 0, 0}};
    // On the screen (y down, x mirrored): (58.8, 60.8), (32, 3.2), (5.2, 60.8):
    // a right-left turn that is counter-clockwise.
    m_device->SetFVF(kWorldFvf);
    // D3DCULL_CCW is the mode that removes counter-clockwise triangles, so the triangle must
    // vanish there and appear under the other two.
    for (DWORD cull : {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW}) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, cull);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(WorldVertex));
        EXPECT_EQ(Pixel(32, 40), cull != D3DCULL_CCW ? 0xFFFFFFFFu : 0xFF000000u) << "cull " << cull;
    }
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    // Identity projection again, so the mirror does not outlast the part that needs it.
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    level->Release();
    target->Release();
    back->Release();
    // The device may have had no depth surface, in which case the pointer is still null.
    if (depth)
        depth->Release();
}

// The key needs no GL: the headless device's state gives it.
TEST(FixedFunctionKeyTable, TheKeyIsAPureFunctionOfTheState)
{
    // Builds keys from a device's recorded state and compares them step by step: a change that
    // calls for another program must change the key, and one that does not must leave it equal.
    Platform::UseHeadless();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), D3D_OK);
    // The headless platform's device is a ShadowDevice, the type FixedFunctionKey::From reads; the
    // interface pointer does not offer that.
    auto* shadow = static_cast<Platform::ShadowDevice*>(device);
    // Sets the operations and the colour arguments. The alpha arguments are left at their present
    // values.
    auto stage = [&](DWORD s, DWORD colourOp, DWORD alphaOp) {
        device->SetTextureStageState(s, D3DTSS_COLOROP, colourOp);
        device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_CURRENT);
        device->SetTextureStageState(s, D3DTSS_ALPHAOP, alphaOp);
    };
    IDirect3DTexture9* flat = nullptr;
    IDirect3DVolumeTexture9* volume = nullptr;
    device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &flat, nullptr);
    // A different kind of texture from flat, to show that the key records which kind a stage has.
    device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &volume, nullptr);
    device->SetFVF(kScreenFvf);
    stage(0, D3DTOP_MODULATE, D3DTOP_DISABLE);
    // A snapshot by value: later state changes do not touch a, so it can be compared with keys
    // taken afterwards.
    Platform::FixedFunctionKey a = Platform::FixedFunctionKey::From(*shadow);
    EXPECT_TRUE(a.Transformed());
    EXPECT_TRUE(a.Diffuse());
    // The key has its own small numbering of operations, not the D3DTOP values: 0 is disabled, 3
    // MODULATE, 4 MODULATE2X and 5 BLENDCURRENTALPHA, as the checks in this test show.
    EXPECT_EQ(a.Stage(0).colourOp, 3);
    EXPECT_EQ(a.Stage(0).alphaOp, 0);
    // An unbound stage is a kind of its own, since it reads as white instead of sampling.
    EXPECT_EQ(a.Stage(0).kind, Platform::TextureKind::Absent);
    device->SetTexture(0, flat);
    Platform::FixedFunctionKey b = Platform::FixedFunctionKey::From(*shadow);
    EXPECT_FALSE(a == b) << "the kind of texture bound is part of the key";
    EXPECT_EQ(b.Stage(0).kind, Platform::TextureKind::Flat);
    // Stages after a disabled one do not count.
    stage(2, D3DTOP_MODULATE2X, D3DTOP_MODULATE);
    // Stage 1 is still at its default, disabled, so stage 2's operations and volume texture must
    // leave the key equal to b.
    device->SetTexture(2, volume);
    EXPECT_TRUE(Platform::FixedFunctionKey::From(*shadow) == b);
    // Enabling stage 1 joins the chain up, so the settings given to stage 2 earlier now appear in
    // the key without being set again.
    stage(1, D3DTOP_BLENDCURRENTALPHA, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 3);
    Platform::FixedFunctionKey c = Platform::FixedFunctionKey::From(*shadow);
    EXPECT_EQ(c.Stage(1).colourOp, 5);
    EXPECT_EQ(c.Stage(1).texCoord, 3);
    EXPECT_EQ(c.Stage(2).colourOp, 4);
    EXPECT_EQ(c.Stage(2).alphaOp, 3);
    EXPECT_EQ(c.Stage(2).kind, Platform::TextureKind::Volume);
    // Factor, reference and matrices are uniforms; the alpha test and the
    // layout are not.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678u);
    // A new factor and reference leave the key equal to c, so changing them does not ask for
    // another program.
    device->SetRenderState(D3DRS_ALPHAREF, 99);
    EXPECT_TRUE(Platform::FixedFunctionKey::From(*shadow) == c);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // Switching the test on and choosing its comparison both go into the key, while the reference
    // value stayed out of it.
    Platform::FixedFunctionKey d = Platform::FixedFunctionKey::From(*shadow);
    EXPECT_TRUE(d.AlphaTest());
    EXPECT_EQ(d.AlphaFunc(), D3DCMP_GREATER);
    // Arguments a selecting operation does not read do not count.
    stage(1, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    // Taken after both operations of stage 1 became SELECTARG1, as the baseline for the next two
    // comparisons.
    Platform::FixedFunctionKey f = Platform::FixedFunctionKey::From(*shadow);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    EXPECT_TRUE(Platform::FixedFunctionKey::From(*shadow) == f);
    // The first argument is the one SELECTARG1 reads, so this change must show, unlike the changes
    // to the second arguments above.
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    EXPECT_FALSE(Platform::FixedFunctionKey::From(*shadow) == f);
    device->SetFVF(kWorldFvf);
    // Leaving the screen format clears Transformed. Lighting has not been touched in this test,
    // and Direct3D's default for it is on.
    Platform::FixedFunctionKey e = Platform::FixedFunctionKey::From(*shadow);
    EXPECT_FALSE(e.Transformed());
    EXPECT_TRUE(e.Lighting()) << "asked for (and drawn unlit)";
    // Empties all four stages the tests use, bound or not, so both textures can be released; the
    // device and then the Direct3D object go last.
    for (DWORD s = 0; s < 4; ++s)
        device->SetTexture(s, nullptr);
    flat->Release();
    volume->Release();
    device->Release();
    d3d->Release();
}

// Every field packed and unpacked again, on every stage.
TEST(FixedFunctionKeyTable, PackingRoundTrips)
{
    // Puts one stage at a time into a fresh key with three sets of values, reads it back, and
    // checks that the layout, the alpha test and the other stages are intact.
    for (int stage = 0; stage < Platform::FixedFunctionKey::kStages; ++stage) {
        for (int variant = 0; variant < 3; ++variant) {
            Platform::StageKey in;
            // Operations run from 0 to 5 and arguments from 0 to 3. Values differ between fields,
            // so that swapped fields show: stage 0, variant 0 has operations 0 and 5, colour
            // arguments 0 and 3, alpha arguments 1 and 2, and coordinate set 7.
            in.colourOp = uint8_t((stage + variant) % 6);
            in.colourArg1 = uint8_t(variant);
            in.colourArg2 = uint8_t(3 - variant);
            in.alphaOp = uint8_t(5 - variant);
            in.alphaArg1 = uint8_t((variant + 1) % 4);
            in.alphaArg2 = uint8_t((variant + 2) % 4);
            // Starts from 7 and falls with stage and variant, so the top value and several lower
            // ones pass through the field.
            in.texCoord = uint8_t(7 - stage - variant);
            in.kind = Platform::TextureKind(variant);
            Platform::FixedFunctionKey key;
            // The arguments come back as Transformed, Diffuse and Lighting. The variants give (no,
            // yes, no), (yes, no, no) and (no, yes, yes), so the three flags cannot stand in for
            // one another.
            key.SetLayout(variant == 1, variant != 1, variant == 2);
            // Set before the stage, so a SetStage that wrote outside its own bits would spoil what
            // is checked below.
            key.SetAlphaTest(true, D3DCMP_GREATEREQUAL);
            key.SetStage(stage, in);
            Platform::StageKey out = key.Stage(stage);
            EXPECT_EQ(out.colourOp, in.colourOp) << stage << "/" << variant;
            EXPECT_EQ(out.colourArg1, in.colourArg1) << stage << "/" << variant;
            EXPECT_EQ(out.colourArg2, in.colourArg2) << stage << "/" << variant;
            EXPECT_EQ(out.alphaOp, in.alphaOp) << stage << "/" << variant;
            EXPECT_EQ(out.alphaArg1, in.alphaArg1) << stage << "/" << variant;
            EXPECT_EQ(out.alphaArg2, in.alphaArg2) << stage << "/" << variant;
            EXPECT_EQ(out.texCoord, in.texCoord) << stage << "/" << variant;
            EXPECT_EQ(out.kind, in.kind) << stage << "/" << variant;
            EXPECT_EQ(key.Transformed(), variant == 1);
            EXPECT_EQ(key.Diffuse(), variant != 1);
            EXPECT_EQ(key.Lighting(), variant == 2);
            EXPECT_EQ(key.AlphaFunc(), D3DCMP_GREATEREQUAL);
            // A field spilling into a neighbouring stage would make that stage's operation
            // non-zero, which in a fresh key it is not.
            for (int other = 0; other < Platform::FixedFunctionKey::kStages; ++other) {
                if (other != stage) {
                    EXPECT_EQ(key.Stage(other).colourOp, 0) << "stage " << other << " untouched";
                }
            }
        }
    }
}

// Volume textures on stage 3 (as the ambient volume binds them): DXT1 blocks
// decoded on upload, A8R8G8B8 texels as they are, sampled by 3D coordinates.
TEST_F(GlProbe, VolumeTexturesAreSampledInThreeDimensions)
{
    // Position and a three-float coordinate, 24 bytes in all. A declaration is used here to say
    // that the coordinate has a third component.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_A8R8G8B8}) {
        IDirect3DVolumeTexture9* volume = nullptr;
        // Two slices of 4 x 4 texels. In DXT1 a slice is a single 8-byte block, in A8R8G8B8
        // sixteen values.
        ASSERT_EQ(m_device->CreateVolumeTexture(4, 4, 2, 1, 0, format, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
        D3DLOCKED_BOX box{};
        volume->LockBox(0, &box, nullptr, 0);
        for (int z = 0; z < 2; ++z) {
            // SlicePitch is the distance in bytes from one depth slice to the next, whatever the
            // format.
            auto* slice = static_cast<uint8_t*>(box.pBits) + z * box.SlicePitch;
            if (format == D3DFMT_DXT1) {
                uint16_t colour = z == 0 ? 0xF800 : 0x001F; // red, then blue; all indices 0
                // A DXT1 block is two 16-bit colours, low byte first, and then 32 bits of indices.
                // 0xF800 is stored as 00 F8, and index 0 throughout picks the first colour for all
                // sixteen texels.
                const uint8_t block[8] = {uint8_t(colour), uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0};
                std::copy(block, block + 8, slice);
            } else {
                for (int i = 0; i < 16; ++i)
                    reinterpret_cast<uint32_t*>(slice)[i] = z == 0 ? 0xFFFF0000u : 0xFF0000FFu;
            }
        }
        volume->UnlockBox(0);
        m_device->SetTexture(3, volume);
        // A disabled stage ends the chain, so stages 0 to 2 are made to pass current on; otherwise
        // stage 3 would not be reached.
        for (DWORD s = 0; s < 3; ++s)
            Stage(s, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_CURRENT);
        Stage(3, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT);
        m_device->SetTextureStageState(3, D3DTSS_TEXCOORDINDEX, 0); // the stage's own set 3 is not in the layout
        m_device->SetVertexDeclaration(declaration);
        // With two slices, w = 0.25 and 0.75 are the slice centres (0.25 * 2 = 0.5 and 0.75 * 2 =
        // 1.5), so even a linear filter would return one slice unmixed.
        for (float w : {0.25f, 0.75f}) {
            struct {
                float x, y, z, u, v, w;
            } quad[4] = {{-1, 1, 0.5f, 0, 0, w}, {1, 1, 0.5f, 1, 0, w}, {-1, -1, 0.5f, 0, 1, w}, {1, -1, 0.5f, 1, 1, w}};
            // The stride is the local structure's 24 bytes. No clear is needed between draws, as
            // the quad covers the target and blending is off.
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), D3D_OK);
            EXPECT_EQ(Pixel(20, 20), w < 0.5f ? 0xFFFF0000u : 0xFF0000FFu) << "format " << format << " w " << w;
        }
        // Unbound inside the loop, because the next format creates a volume of its own.
        m_device->SetTexture(3, nullptr);
        volume->Release();
    }
    for (DWORD s = 0; s < 4; ++s)
        Stage(s, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    declaration->Release();
}

// The golden picture of the device: quads in the probe states, a render
// target drawn back, and a colour-keyed DXT1 texture over a background.
TEST(RenderGolden, Device)
{
    // Opens a 128 x 96 device of its own, draws six quads into it that pass through the texture,
    // blend and render target paths, and compares the picture with a stored one.
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 128;
    p.BackBufferHeight = 96;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    // A depth buffer is created and cleared with the colour, though depth testing is switched off
    // for all the quads.
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    ASSERT_NE(device, nullptr) << error;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetFVF(kScreenFvf);
    // c0 goes to the top left and bottom right corners and c1 to the other two, so the colours run
    // across the quad and a flipped or rotated picture would differ.
    auto quad = [&](float x0, float y0, float x1, float y1, D3DCOLOR c0, D3DCOLOR c1) {
        ScreenVertex q[4] = {{x0, y0, 0, 1, c0, 0, 0}, {x1, y0, 0, 1, c1, 1, 0}, {x0, y1, 0, 1, c1, 0, 1},
                             {x1, y1, 0, 1, c0, 1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(ScreenVertex));
    };
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);

    // A 4 x 4 checker texture, modulated, blended and 2x.
    std::vector<uint32_t> checker(16);
    // Adding the row number i / 4 shifts the pattern by one on each row: elements 3 and 4, the end
    // of one row and the start of the next, are both white. The other cells have alpha 0x80 for
    // the blended quad.
    for (int i = 0; i < 16; ++i)
        checker[size_t(i)] = ((i + i / 4) & 1) ? 0xFFFFFFFFu : 0x80FF8000u;
    IDirect3DTexture9* t = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        std::copy(checker.begin() + y * 4, checker.begin() + y * 4 + 4,
                  reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch));
    t->UnlockRect(0);
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Drawn with blending off, so the texture's half-transparent cells show their colour at full
    // strength.
    quad(4, 4, 36, 36, 0xFFFFFFFFu, 0xFF00FFFFu);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // Texture and vertex alpha are multiplied before blending: a half-transparent cell at a corner
    // with alpha 0xC0 gives 128 * 192 / 255 = 96, a little over a third of source colour.
    quad(40, 4, 72, 36, 0xC0FFFFFFu, 0x40FF00FFu);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    // Takes the vertex colour's place as second argument. Under 2x a white texel becomes 0x80FFFF:
    // red 64 * 2 = 128, while green and blue pass 255 and are capped.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF4080C0u);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    quad(76, 4, 108, 36, 0xFFFFFFFFu, 0xFFFFFFFFu);

    // A render target round trip: a gradient drawn into it, drawn back small.
    IDirect3DTexture9* target = nullptr;
    device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* back = nullptr;
    target->GetSurfaceLevel(0, &level);
    device->GetRenderTarget(0, &back);
    device->SetRenderTarget(0, level);
    // Nothing is sampled while the gradient is drawn; the colour is the vertex colour by
    // SELECTARG2.
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    quad(0, 0, 64, 64, 0xFFFF0000u, 0xFF0000FFu);
    // The target goes back to the screen before its texture is bound for reading on the next line.
    device->SetRenderTarget(0, back);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // 64 texels on 48 pixels in both directions, so the linear filter chosen earlier shapes the
    // shrunken gradient.
    quad(4, 44, 52, 92, 0xFFFFFFFFu, 0xFFFFFFFFu);

    // A colour-keyed DXT1 texture: its black half turns transparent.
    std::vector<uint8_t> dds = Tools::MakeDdsDxt1(8, 8, 0x0000, 0xFFE0, 0);
    // Blocks 1 and 3 of the four are the right half of the 8 x 8 picture. The data starts after
    // the 128-byte header, a block takes 8 bytes and its indices begin at byte 4, so block 1 is
    // changed at bytes 140 to 143. 0x55 is 01 four times over, the second colour for all texels.
    for (size_t b = 1; b < 4; b += 2)
        for (int i = 0; i < 4; ++i)
            dds[128 + b * 8 + 4 + size_t(i)] = 0x55;
    IDirect3DTexture9* keyed = nullptr;
    // The key 0xFF000000 is opaque black: texels of that colour come out with alpha 0. The format
    // asked for is A8R8G8B8, which has the alpha channel that this needs.
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, dds.data(), UINT(dds.size()), D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                  0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                                  0xFF000000, nullptr, nullptr, &keyed),
              D3D_OK);
    device->SetTexture(0, keyed);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // The factors are still SRCALPHA and INVSRCALPHA from the second quad, and colour and alpha
    // both still come from the texture by SELECTARG1.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    quad(60, 44, 124, 92, 0xFFFFFFFFu, 0xFFFFFFFFu);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // Read after Present, so the test relies on the back buffer still holding the picture then.
    std::vector<uint32_t> pixels = device->ReadBackBuffer();
    // The keyed quad spans x 60 to 124, so (70, 60) lies in its left half. It must show the clear
    // colour exactly, as a source alpha of 0 adds nothing.
    EXPECT_EQ(pixels[size_t(60) * 128 + 70], 0xFF203040u) << "the keyed half shows the background";
    // The renderer's name is fetched from the device here, so this comparison has to come before
    // the release below.
    EXPECT_GOLDEN("RenderGolden.Device", 128, 96, pixels, device->Renderer());
    // The texture is unbound first, then the resources are released, and the device goes last.
    device->SetTexture(0, nullptr);
    keyed->Release();
    t->Release();
    level->Release();
    target->Release();
    back->Release();
    device->Release();
}

} // namespace
