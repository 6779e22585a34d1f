// Runs of small user-memory draws that differ only in their world matrix go
// to GL in one call; the picture must be the one the draws make one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/GoldenDevice.h"

namespace {

struct WorldVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A turned, scaled and moved quad's world matrix (odd values, so that the
// products round as they will).
D3DMATRIX World(int i)
{
    float turn = 0.37f * float(i), scale = 0.05f + 0.013f * float(i % 7);
    D3DMATRIX m = Identity();
    m._11 = std::cos(turn) * scale;
    m._12 = std::sin(turn) * scale;
    m._21 = -std::sin(turn) * scale;
    m._22 = std::cos(turn) * scale;
    m._33 = scale;
    m._41 = -0.93f + 0.0371f * float(i % 51);
    m._42 = -0.87f + 0.0713f * float((i * 7) % 23);
    m._43 = 0.3f + 0.0017f * float(i % 97);
    return m;
}

D3DMATRIX View()
{
    D3DMATRIX m = Identity();
    float a = 0.2f;
    m._11 = std::cos(a);
    m._13 = -std::sin(a);
    m._31 = std::sin(a);
    m._33 = std::cos(a);
    m._41 = 0.013f;
    m._42 = -0.021f;
    m._43 = 2.3f;
    return m;
}

// Left-handed perspective, 60 degrees, square.
D3DMATRIX Projection()
{
    D3DMATRIX m{};
    float y = 1.0f / std::tan(0.5236f), nearZ = 0.5f, farZ = 10.0f;
    m._11 = y;
    m._22 = y;
    m._33 = farZ / (farZ - nearZ);
    m._34 = 1.0f;
    m._43 = -nearZ * farZ / (farZ - nearZ);
    return m;
}

IDirect3DTexture9* MakeTexture(IDirect3DDevice9* device, uint32_t seed)
{
    IDirect3DTexture9* t = nullptr;
    device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * UINT(locked.Pitch))[x] =
                (seed * (x * 8 + y + 1) * 2654435761u) | 0x60000000u;
    t->UnlockRect(0);
    return t;
}

struct Scene {
    std::vector<std::vector<uint32_t>> pictures; // read in the middle and at the end
    uint64_t draws = 0;
};

// Many small quads with their own matrices; between some of them textures,
// states, the target, a clear, an indexed draw and read-backs.
// Two 64 x 64 pictures of the same draws, pixel for pixel, with the draws
// covering more than a quarter of the black clear.
void ExpectTheSamePictureThatShows(const std::vector<uint32_t>& alone, const std::vector<uint32_t>& other)
{
    ASSERT_EQ(alone.size(), size_t(64 * 64));
    ASSERT_EQ(other.size(), alone.size());
    size_t differing = 0, black = 0;
    for (size_t n = 0; n < alone.size(); ++n) {
        differing += alone[n] != other[n];
        black += alone[n] == 0xFF000000u;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_LT(black, alone.size() * 3 / 4); // the draws show
}

Scene DrawScene(bool batching)
{
    Scene scene;
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(96, 80, &error, D3DFMT_A8R8G8B8);
    EXPECT_NE(device, nullptr) << error;
    if (!device)
        return scene;
    device->SetBatching(batching);
    IDirect3DTexture9* a = MakeTexture(device, 3);
    IDirect3DTexture9* b = MakeTexture(device, 11);
    IDirect3DTexture9* target = nullptr;
    // The back buffer's size: the viewport stays the same when the target changes.
    device->CreateTexture(96, 80, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
    IDirect3DSurface9* targetSurface = nullptr;
    target->GetSurfaceLevel(0, &targetSurface);
    IDirect3DSurface9* back = nullptr;
    device->GetRenderTarget(0, &back);

    const D3DMATRIX view = View(), projection = Projection();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetFVF(kWorldFvf);
    device->SetTexture(0, a);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);

    // A quad as the particle renderer draws it: blending and culling set
    // around it and set back after.
    auto quad = [&](int i) {
        const D3DMATRIX world = World(i);
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DCOLOR colour = 0x80000000u | (uint32_t(i) * 0x9E3779u & 0xFFFFFFu);
        const WorldVertex v[6] = {{-1, -1, 0, colour, 0, 1}, {1, -1, 0, colour, 1, 1}, {1, 1, 0.5f, colour, 1, 0},
                                  {-1, -1, 0, colour, 0, 1}, {1, 1, 0.5f, colour, 1, 0}, {-1, 1, 0.2f, colour, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(WorldVertex));
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    };
    int i = 0;
    for (; i < 300; ++i) {
        if (i == 100)
            device->SetTexture(0, b);
        if (i == 140)
            device->SetTexture(0, a);
        if (i == 160)
            device->SetRenderState(D3DRS_ZENABLE, FALSE);
        if (i == 170) {
            // New texels in a texture the run draws from.
            D3DLOCKED_RECT locked{};
            a->LockRect(0, &locked, nullptr, 0);
            std::memset(locked.pBits, 0xC0, 8 * size_t(locked.Pitch));
            a->UnlockRect(0);
        }
        if (i == 200)
            scene.pictures.push_back(device->ReadBackBuffer());
        if (i == 230) {
            D3DRECT rect{10, 12, 40, 30};
            device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
        }
        if (i == 240 || i == 250) {
            const D3DVIEWPORT9 viewport = i == 240 ? D3DVIEWPORT9{8, 6, 70, 60, 0.0f, 1.0f}
                                                   : D3DVIEWPORT9{0, 0, 96, 80, 0.0f, 1.0f};
            device->SetViewport(&viewport);
        }
        if (i == 245) {
            D3DMATRIX moved = view;
            moved._41 += 0.3f;
            device->SetTransform(D3DTS_VIEW, &moved);
        }
        if (i == 255)
            device->SetTransform(D3DTS_VIEW, &view);
        if (i == 260) {
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF8040C0u);
            device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        }
        if (i == 280)
            device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF20E080u);
        quad(i);
    }
    // Into a target, on into the back buffer, then that target drawn from.
    device->SetRenderTarget(0, targetSurface);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    for (; i < 350; ++i)
        quad(i);
    device->SetRenderTarget(0, back);
    for (; i < 400; ++i)
        quad(i);
    device->SetTexture(0, target);
    for (; i < 500; ++i)
        quad(i);
    // An indexed draw between two runs.
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    device->CreateVertexBuffer(4 * sizeof(WorldVertex), D3DUSAGE_WRITEONLY, kWorldFvf, D3DPOOL_MANAGED, &vertices,
                               nullptr);
    device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    const WorldVertex corners[4] = {{-0.5f, -0.5f, 0, 0xFFFF0000u, 0, 0}, {0.5f, -0.5f, 0, 0xFFFF0000u, 1, 0},
                                    {-0.5f, 0.5f, 0, 0xFFFF0000u, 0, 1}, {0.5f, 0.5f, 0, 0xFFFF0000u, 1, 1}};
    std::memcpy(data, corners, sizeof corners);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    const uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, order, sizeof order);
    indices->Unlock();
    device->SetStreamSource(0, vertices, 0, sizeof(WorldVertex));
    device->SetIndices(indices);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
    for (; i < 600; ++i)
        quad(i);
    device->EndScene();
    scene.pictures.push_back(device->ReadBackBuffer());
    scene.draws = device->DrawCalls();

    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetTexture(0, nullptr);
    vertices->Release();
    indices->Release();
    back->Release();
    targetSurface->Release();
    target->Release();
    a->Release();
    b->Release();
    device->Release();
    return scene;
}

TEST(GlDeviceRuns, DrawTheSamePictureAsDrawsOneByOneInFarFewerCalls)
{
    Platform::UseHeadless();
    Scene alone = DrawScene(false);
    Scene runs = DrawScene(true);
    ASSERT_EQ(alone.pictures.size(), 2u);
    ASSERT_EQ(runs.pictures.size(), 2u);
    for (size_t k = 0; k < alone.pictures.size(); ++k) {
        ASSERT_EQ(alone.pictures[k].size(), size_t(96 * 80));
        size_t differing = 0;
        for (size_t n = 0; n < alone.pictures[k].size(); ++n)
            differing += alone.pictures[k][n] != runs.pictures[k][n];
        EXPECT_EQ(differing, 0u) << "picture " << k;
    }
    // The picture is not empty: the quads and the clear show.
    EXPECT_NE(alone.pictures[1][40 * 96 + 48], 0xFF203040u);
    EXPECT_EQ(alone.draws, 601u);
    EXPECT_LT(runs.draws, 40u);
}

// Quads drawn between big draws that fill the streams, each in turn, over and
// over (once with a draw bigger than a stream, once leaving less room than a
// quad): the picture of the quads drawn with nothing between.
TEST(GlDeviceRuns, DrawTheSamePictureWhileTheStreamsTakeTurns)
{
    Platform::UseHeadless();
    auto draw = [](bool fill) {
        std::string error;
        Platform::GlDevice* device = TestSupport::CreateGoldenDevice(64, 64, &error);
        EXPECT_NE(device, nullptr) << error;
        if (!device)
            return std::vector<uint32_t>{};
        const D3DMATRIX view = View(), projection = Projection(), identity = Identity();
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetFVF(kWorldFvf);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        // Vertices all on one point: they use the stream and draw nothing.
        std::vector<WorldVertex> filler(200001, WorldVertex{0.1f, 0.2f, 0.3f, 0xFFFFFFFFu, 0, 0});
        // 4 MB but 16 bytes, 1.3 MB, and over 4 MB.
        const UINT fills[] = {174762, 54000, 54000, 200001, 54000, 54000, 54000, 54000};
        int i = 0;
        for (UINT vertices : fills) {
            if (fill) {
                device->SetTransform(D3DTS_WORLD, &identity);
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, vertices / 3, filler.data(), sizeof(WorldVertex));
            }
            for (int end = i + 40; i < end; ++i) {
                const D3DMATRIX world = World(i);
                device->SetTransform(D3DTS_WORLD, &world);
                D3DCOLOR colour = 0xFF000000u | (uint32_t(i + 1) * 0x9E3779u & 0xFFFFFFu);
                const WorldVertex v[6] = {{-1, -1, 0, colour, 0, 0}, {1, -1, 0, colour, 0, 0},
                                          {1, 1, 0, colour, 0, 0},   {-1, -1, 0, colour, 0, 0},
                                          {1, 1, 0, colour, 0, 0},   {-1, 1, 0, colour, 0, 0}};
                device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(WorldVertex));
            }
        }
        device->EndScene();
        std::vector<uint32_t> pixels = device->ReadBackBuffer();
        device->Release();
        return pixels;
    };
    std::vector<uint32_t> alone = draw(false), filled = draw(true);
    ExpectTheSamePictureThatShows(alone, filled);
}

// More draws than a run holds, each a triangle of 16-byte vertices (so that
// the count, not the bytes, ends the run) in a colour of its own: the picture
// of the draws one by one.
TEST(GlDeviceRuns, GoOnInANewRunWhenARunIsFull)
{
    Platform::UseHeadless();
    auto draw = [](bool batching, int* capacity, uint64_t* calls) {
        std::string error;
        Platform::GlDevice* device = TestSupport::CreateGoldenDevice(64, 64, &error);
        EXPECT_NE(device, nullptr) << error;
        if (!device)
            return std::vector<uint32_t>{};
        *capacity = device->RunCapacity();
        device->SetBatching(batching);
        const D3DMATRIX view = View(), projection = Projection();
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        for (int i = 0; i < *capacity + 200; ++i) {
            const D3DMATRIX world = World(i);
            device->SetTransform(D3DTS_WORLD, &world);
            const D3DCOLOR colour = 0xFF000000u | (uint32_t(i + 1) * 0x9E3779u & 0xFFFFFFu);
            const Vertex v[3] = {{-1, -1, 0, colour}, {1, -1, 0, colour}, {1, 1, 0, colour}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Vertex));
        }
        device->EndScene();
        *calls = device->DrawCalls();
        std::vector<uint32_t> pixels = device->ReadBackBuffer();
        device->Release();
        return pixels;
    };
    int capacity = 0, alsoCapacity = 0;
    uint64_t aloneCalls = 0, runCalls = 0;
    const std::vector<uint32_t> alone = draw(false, &capacity, &aloneCalls);
    const std::vector<uint32_t> runs = draw(true, &alsoCapacity, &runCalls);
    ASSERT_GT(capacity, 1);
    ExpectTheSamePictureThatShows(alone, runs);
    EXPECT_EQ(aloneCalls, uint64_t(capacity) + 200u);
    EXPECT_EQ(runCalls, 2u);
}

// Depth shows a vertex's last bit: where the runs draw over the depth the
// same quads left drawn one by one, every pixel passes an equal test.
TEST(GlDeviceRuns, PutEveryVertexWhereDrawsOneByOnePutIt)
{
    Platform::UseHeadless();
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(128, 128, &error);
    ASSERT_NE(device, nullptr) << error;
    const D3DMATRIX view = View(), projection = Projection();
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    device->SetFVF(kWorldFvf);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    auto quads = [&] {
        for (int i = 0; i < 400; ++i) {
            D3DMATRIX world = World(i);
            world._11 *= 4.0f;
            world._22 *= 3.0f;
            device->SetTransform(D3DTS_WORLD, &world);
            const WorldVertex v[6] = {{-1, -1, 0.3f, 0, 0, 0}, {1, -1, -0.7f, 0, 0, 0}, {1, 1, 0.9f, 0, 0, 0},
                                      {-1, -1, 0.3f, 0, 0, 0}, {1, 1, 0.9f, 0, 0, 0},  {-1, 1, -0.2f, 0, 0, 0}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(WorldVertex));
        }
    };
    device->SetBatching(false);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF0000u);
    quads();
    uint64_t alone = device->DrawCalls();
    device->SetBatching(true);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00u);
    quads();
    device->EndScene();
    EXPECT_LT(device->DrawCalls() - alone, 10u);
    std::vector<uint32_t> pixels = device->ReadBackBuffer();
    size_t red = 0, green = 0;
    for (uint32_t pixel : pixels) {
        red += pixel == 0xFFFF0000u;
        green += pixel == 0xFF00FF00u;
    }
    EXPECT_EQ(red, 0u);
    EXPECT_GT(green, pixels.size() / 4);
    device->Release();
}

// The product each draw's vertices are transformed by: the one a draw alone
// gets, summed element by element as a row times a column, bit for bit.
TEST(GlDeviceRuns, MakeEachDrawsProductAsRowTimesColumnSums)
{
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Signs, sizes from 2^-20 to 2^20, and some zeros and ones.
        uint32_t pick = seed >> 28;
        if (pick == 0)
            return 0.0f;
        if (pick == 1)
            return 1.0f;
        float m = float(seed & 0xFFFFFu) / float(0xFFFFFu) + 0.5f;
        return std::ldexp(pick & 2 ? -m : m, int((seed >> 20) % 41) - 20);
    };
    auto product = [](const D3DMATRIX& a, const D3DMATRIX& b) {
        D3DMATRIX out{};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.m[r][c] =
                    a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
        return out;
    };
    int differing = 0;
    for (int k = 0; k < 2000; ++k) {
        D3DMATRIX m[3];
        for (D3DMATRIX& one : m)
            for (auto& row : one.m)
                for (float& x : row)
                    x = next();
        const D3DMATRIX expected = product(product(m[0], m[1]), m[2]);
        const D3DMATRIX made = Platform::GlDevice::WorldViewProjection(m[0], m[1], m[2]);
        differing += std::memcmp(&expected, &made, sizeof made) != 0;
    }
    EXPECT_EQ(differing, 0);
    const D3DMATRIX view = View(), projection = Projection(), world = World(5);
    const D3DMATRIX expected = product(product(world, view), projection);
    const D3DMATRIX made = Platform::GlDevice::WorldViewProjection(world, view, projection);
    EXPECT_EQ(std::memcmp(&expected, &made, sizeof made), 0);
}

// Draws of runs whose world matrices keep rows 0-2 of the draw before (moved
// particles) or differ from it in one bit of them: each draw's held product is
// the one made in full, bit for bit, and no run takes rows from the run before.
TEST(GlDeviceRuns, HoldEachDrawsFullProductWhereWorldRowsRepeatOrDifferByABit)
{
    Platform::UseHeadless();
    std::string error;
    Platform::GlDevice* device = TestSupport::CreateGoldenDevice(32, 32, &error);
    ASSERT_NE(device, nullptr) << error;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetFVF(kWorldFvf);
    device->BeginScene();

    auto withBits = [](float* at, uint32_t bits) { std::memcpy(at, &bits, sizeof bits); };
    auto flipBit = [](float* at, int bit) {
        uint32_t bits;
        std::memcpy(&bits, at, sizeof bits);
        bits ^= 1u << bit;
        std::memcpy(at, &bits, sizeof bits);
    };
    // With identity view and projection a row of zeros' signs and negative
    // numbers keeps each zero's sign into the product; the other camera
    // weighs every element.
    const D3DMATRIX views[2] = {View(), Identity()}, projections[2] = {Projection(), Identity()};
    D3DMATRIX signs = Identity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            signs.m[r][c] = r == c ? 0.0f : -0.5f - 0.25f * float(r + c);
    const D3DMATRIX turned = World(3);
    struct Step {
        const char* what;
        int camera;
        std::function<void(D3DMATRIX*)> change; // to the draw before's world
        bool sameRows;                           // rows 0-2 as the draw before's
    };
    const auto moved = [](D3DMATRIX* m) {
        m->_41 += 0.125f;
        m->_42 -= 0.0625f;
    };
    D3DMATRIX lastOfRunBefore{};
    const Step steps[] = {
        {"first", 0, [&](D3DMATRIX* m) { *m = turned; }, false},
        {"moved", 0, moved, true},
        {"row 0, last bit", 0, [&](D3DMATRIX* m) { flipBit(&m->m[0][0], 0); }, false},
        {"moved", 0, moved, true},
        {"row 1, last bit", 0, [&](D3DMATRIX* m) { flipBit(&m->m[1][1], 0); }, false},
        {"row 2, last bit", 0, [&](D3DMATRIX* m) { flipBit(&m->m[2][2], 0); }, false},
        {"moved", 0, moved, true},
        {"row 1, a NaN", 0, [&](D3DMATRIX* m) { withBits(&m->m[1][0], 0x7FC00001u); }, false},
        {"moved, the same NaN", 0, moved, true},
        {"row 1, another NaN", 0, [&](D3DMATRIX* m) { withBits(&m->m[1][0], 0x7FC00100u); }, false},
        {"other camera: a new run", 1, [&](D3DMATRIX* m) { *m = signs; }, false},
        {"moved", 1, moved, true},
        {"row 0, -0", 1, [&](D3DMATRIX* m) { m->m[0][0] = -0.0f; }, false},
        {"moved", 1, moved, true},
        {"row 1, -0", 1, [&](D3DMATRIX* m) { m->m[1][1] = -0.0f; }, false},
        {"row 2, -0", 1, [&](D3DMATRIX* m) { m->m[2][2] = -0.0f; }, false},
        {"row 2, +0 again", 1, [&](D3DMATRIX* m) { m->m[2][2] = 0.0f; }, false},
        {"moved", 1, moved, true},
        // The last world of the run before, after another: made in full.
        {"first camera: a new run", 0, [&](D3DMATRIX* m) { *m = turned; }, false},
        {"the run before's last rows", 0, [&](D3DMATRIX* m) { *m = lastOfRunBefore; moved(m); }, false},
        {"moved", 0, moved, true},
    };
    D3DMATRIX world{}, before{};
    std::vector<D3DMATRIX> expected;
    int camera = -1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.camera != camera)
            lastOfRunBefore = world;
        step.change(&world);
        if (step.camera != camera) {
            camera = step.camera;
            device->SetTransform(D3DTS_VIEW, &views[camera]);
            device->SetTransform(D3DTS_PROJECTION, &projections[camera]);
            expected.clear();
        }
        const D3DMATRIX full = Platform::GlDevice::WorldViewProjection(world, views[camera], projections[camera]);
        // The case can show a fault: rows 0-2 of the product move with the world's.
        if (!expected.empty()) {
            EXPECT_EQ(std::memcmp(&full, &before, sizeof(float) * 12) == 0, step.sameRows);
        }
        before = full;
        expected.push_back(full);
        device->SetTransform(D3DTS_WORLD, &world);
        const WorldVertex v[3] = {{-1, -1, 0, 0xFFFFFFFFu, 0, 0}, {1, -1, 0, 0xFFFFFFFFu, 0, 0},
                                  {1, 1, 0, 0xFFFFFFFFu, 0, 0}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(WorldVertex));
        const std::vector<D3DMATRIX> held = device->HeldProducts();
        ASSERT_EQ(held.size(), expected.size());
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(std::memcmp(&held[i], &expected[i], sizeof(D3DMATRIX)), 0) << "draw " << i << " of the run";
    }
    device->EndScene();
    EXPECT_TRUE(device->HeldProducts().empty());
    device->Release();
}

} // namespace
