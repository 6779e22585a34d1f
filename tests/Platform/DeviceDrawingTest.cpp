// The drawing calls of the device on the headless backend: buffers and
// declarations, render targets and depth surfaces, volume textures, the
// state values it refuses, and textures made from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Support/TempDir.h"
#include "tools/DdsWriter.h"

namespace {

// Gives each test a 640 x 480 device with a depth buffer on the headless backend. The backend logs
// calls as lines of text, so a test can check both what a call returned and how it was recorded.
class DeviceDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_headless = &Platform::UseHeadless();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 640;
        p.BackBufferHeight = 480;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Copied before CreateDevice, which gets a pointer to p and may write to it. Reset and the
        // second device of the render target test use this copy.
        m_parameters = p;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
    }
    void TearDown() override
    {
        // The device is null when CreateDevice failed in SetUp, since TearDown still runs after a
        // fatal failure there.
        if (m_device)
            m_device->Release();
        m_d3d->Release();
    }
    // Matches a whole line, anywhere in the log, so it proves that a call was made with these
    // values but not when or how often.
    bool Recorded(const std::string& line) const
    {
        const auto& calls = m_headless->Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    size_t DebugLinesWith(const std::string& part) const
    {
        // Counts only debug output: rfind with position 0 tests for the prefix, and the part may
        // stand anywhere in the line. Each match adds 1 as a bool.
        size_t n = 0;
        for (const std::string& call : m_headless->Calls())
            n += call.rfind("OutputDebugStringA(", 0) == 0 && call.find(part) != std::string::npos;
        return n;
    }

    Platform::HeadlessBackend* m_headless = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
};

// The layout of the engine's first declaration: position, normal, colour,
// one texture coordinate pair (36 bytes).
const D3DVERTEXELEMENT9 kMeshElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// Fills a quad of four vertices and six indices, draws it once with success, then changes one
// condition at a time. A refusal can therefore be put down to that condition.
TEST_F(DeviceDrawing, IndexedDrawsReadOnlyInsideTheBoundBuffers)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 36, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                                          nullptr),
              D3D_OK);
    // The log prints raw values: 144 is 4 * 36 bytes, 8 is D3DUSAGE_WRITEONLY, 101 is
    // D3DFMT_INDEX16 and 1 is D3DPOOL_MANAGED.
    EXPECT_TRUE(Recorded("Device.CreateVertexBuffer(144, 8, 000, 1)"));
    EXPECT_TRUE(Recorded("Device.CreateIndexBuffer(12, 8, 101, 1)"));

    void* data = nullptr;
    // 100 + 45 = 145, one byte more than the buffer's 144.
    EXPECT_EQ(vertices->Lock(100, 45, &data, 0), D3DERR_INVALIDCALL) << "past the end";
    EXPECT_EQ(data, nullptr);
    // A size of 0 means the rest of the buffer, and from offset 144 the rest is empty.
    EXPECT_EQ(vertices->Lock(144, 0, &data, 0), D3DERR_INVALIDCALL) << "nothing left to lock";
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // Two triangles over vertices 0 to 3. Index 3 is the last vertex the buffer holds, so a base
    // of 1 is already too much.
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, quad, sizeof quad);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    // The first Unlock ended the lock, so there is none left to end.
    EXPECT_EQ(indices->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Recorded("VertexBuffer.Lock(100, 45, 0) = 8876086c"));
    EXPECT_TRUE(Recorded("IndexBuffer.Lock(0, 0, 0) = 00000000"));
    EXPECT_TRUE(Recorded("IndexBuffer.Unlock() = 00000000"));

    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(kMeshElements, &declaration), D3D_OK);
    EXPECT_TRUE(Recorded("Device.CreateVertexDeclaration(0:0 type 2 usage 0.0, 0:12 type 2 usage 3.0, "
                         "0:24 type 4 usage 10.0, 0:28 type 1 usage 5.0)"));
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, vertices, 0, 36);
    m_device->SetIndices(indices);
    // The same draw succeeds below once BeginScene has run, so the missing scene is the only cause
    // here.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "outside a scene";
    m_device->BeginScene();
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    EXPECT_TRUE(Recorded("Device.DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"));

    // Start and count are in the units of the draw call: start is an index position and count a
    // number of primitives, so a triangle list reads start + 3 * count indices.
    struct Case {
        const char* what;
        D3DPRIMITIVETYPE type;
        INT base;
        UINT start;
        UINT count;
        UINT stride;
    } refused[] = {
        {"more indices than the buffer holds", D3DPT_TRIANGLELIST, 0, 3, 2, 36},
        {"a base that moves index 3 past the vertices", D3DPT_TRIANGLELIST, 1, 0, 2, 36},
        {"a negative base", D3DPT_TRIANGLELIST, -1, 0, 2, 36},
        {"a stride other than the declaration's", D3DPT_TRIANGLELIST, 0, 0, 2, 32},
        {"a primitive type the renderer never draws", D3DPRIMITIVETYPE(6), 0, 0, 2, 36},
    };
    // Traced: start 3 with two triangles needs 3 + 6 = 9 of 6 indices; base 1 turns index 3 into
    // vertex 4; base -1 turns index 0 into -1; stride 32 differs from the declaration's 36.
    for (const Case& c : refused) {
        m_device->SetStreamSource(0, vertices, 0, c.stride);
        EXPECT_EQ(m_device->DrawIndexedPrimitive(c.type, c.base, 0, 4, c.start, c.count), D3DERR_INVALIDCALL)
            << c.what;
    }
    // Back to the matching stride, so that the open lock is the only thing wrong with the next
    // draw.
    m_device->SetStreamSource(0, vertices, 0, 36);
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "a locked buffer";
    // The later draws that must succeed need the buffer unlocked.
    vertices->Unlock();

    // A vertex format replaces the declaration.
    EXPECT_EQ(m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), D3D_OK);
    // Starts as a real pointer, so the null below shows that the call wrote it.
    IDirect3DVertexDeclaration9* current = declaration;
    m_device->GetVertexDeclaration(&current);
    EXPECT_EQ(current, nullptr);
    // Position 12, normal 12 and one coordinate pair 8 bytes make 32, while the stream is still
    // bound with a stride of 36.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "36-byte vertices are not 32-byte ones";
    // From offset 4, four vertices of 32 bytes end at 4 + 128 = 132, within the 144 bytes.
    m_device->SetStreamSource(0, vertices, 4, 32);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK)
        << "four 32-byte vertices after the offset";
    m_device->EndScene();

    // The element sits in stream 1, and the device takes vertices from stream 0 alone;
    // SetStreamSource refuses stream 1 below for the same reason.
    const D3DVERTEXELEMENT9 twoStreams[] = {
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    const D3DVERTEXELEMENT9 noPosition[] = {
        {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* bad = nullptr;
    EXPECT_EQ(m_device->CreateVertexDeclaration(twoStreams, &bad), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreateVertexDeclaration(noPosition, &bad), D3DERR_INVALIDCALL);
    // Already transformed positions (XYZRHW) cannot be combined with a normal in a vertex format.
    EXPECT_EQ(m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_NORMAL), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetStreamSource(1, vertices, 0, 36), D3DERR_INVALIDCALL);

    // Sets the result of the coming CreateVertexBuffer call, to show that the failure reaches the
    // caller and leaves the out pointer null.
    m_headless->Script("CreateVertexBuffer", {D3DERR_OUTOFVIDEOMEMORY});
    IDirect3DVertexBuffer9* failed = nullptr;
    EXPECT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &failed, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(failed, nullptr);

    declaration->Release();
    vertices->Release();
    indices->Release();
}

// The seven declarations of the mesh formats make vertices of the strides
// the mesh files use: 36, 72, 80, 44, 52, 60 and 32 bytes.
// Each draw judges the indices it reads, as written last: an index out of
// range elsewhere in the buffer refuses nothing, and a rewrite is seen.
TEST_F(DeviceDrawing, IndexedDrawsJudgeTheIndicesTheyReadAsLastWritten)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(4 * 36, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                                          nullptr),
              D3D_OK);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(kMeshElements, &declaration), D3D_OK);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, vertices, 0, 36);
    m_device->SetIndices(indices);
    m_device->BeginScene();
    struct Case {
        const char* what;
        uint16_t written[6];
        INT base;
        UINT start;
        HRESULT result;
    };
    // The rows run in order on one buffer, each rewriting all six indices before its draw. The
    // first and fourth rows draw with the same arguments and differ only in what was written, so a
    // verdict remembered from the earlier contents would be wrong.
    const Case cases[] = {
        {"all within", {0, 1, 2, 2, 1, 3}, 0, 0, D3D_OK},
        {"the last vertex moved past the end", {0, 1, 2, 2, 1, 3}, 1, 3, D3DERR_INVALIDCALL},
        {"the first triangle moved up one", {0, 1, 2, 2, 1, 3}, 1, 0, D3D_OK},
        {"rewritten past the end in the first triangle", {0, 1, 4, 2, 1, 3}, 0, 0, D3DERR_INVALIDCALL},
        {"past the end in a triangle not drawn", {0, 1, 2, 2, 1, 9}, 0, 0, D3D_OK},
        {"the triangle past the end drawn", {0, 1, 2, 2, 1, 9}, 0, 3, D3DERR_INVALIDCALL},
        {"rewritten within again", {3, 3, 3, 3, 3, 3}, 0, 3, D3D_OK},
        {"moved below the first vertex", {1, 2, 3, 1, 2, 3}, -1, 0, D3D_OK},
        {"moved below it by one more", {1, 2, 3, 0, 2, 3}, -1, 3, D3DERR_INVALIDCALL},
        {"a zero below it not drawn", {1, 2, 3, 0, 2, 3}, -1, 0, D3D_OK},
    };
    // Each draw reads three indices from c.start and adds the base. Second row: 2, 1, 3 become 3,
    // 2, 4, and 4 is past the last vertex. Third row: 0, 1, 2 become 1, 2, 3, which all exist.
    // Ninth row: the 0 at position 3 becomes -1.
    for (const Case& c : cases) {
        void* data = nullptr;
        ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, c.written, sizeof c.written);
        // Must come before the draw, as a locked buffer is refused whatever its indices are.
        ASSERT_EQ(indices->Unlock(), D3D_OK);
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, 0, 4, c.start, 1), c.result) << c.what;
    }
    m_device->EndScene();
    declaration->Release();
    indices->Release();
    vertices->Release();
}

// Draws one triangle with each declaration at the expected stride, then at 4 bytes more. The first
// must pass and the second fail, which pins the size the device works out from the elements.
TEST_F(DeviceDrawing, TheMeshDeclarationsHaveTheMeshStrides)
{
    using E = D3DVERTEXELEMENT9;
    // The elements differ only in offset, type, usage and usage index; they all sit in stream 0
    // with the default method.
    auto element = [](WORD offset, BYTE type, BYTE usage, BYTE index) {
        return E{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
    };
    // 12 + 12 + 4 + 8 = 36 bytes; the longer layouts add their elements from offset 36 on.
    std::vector<E> base = {element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                           element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
                           element(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0),
                           element(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)};
    // Returns a new list and leaves base as it is, so each layout starts from the same four
    // elements.
    auto with = [&](std::vector<E> more) {
        std::vector<E> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // Each further coordinate pair adds 8 bytes: 44, 52, then 60.
    std::vector<E> uv1 = with({element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1)});
    std::vector<E> uv2 = uv1;
    uv2.push_back(element(44, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2));
    std::vector<E> uv3 = uv2;
    uv3.push_back(element(52, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 3));
    // Not const, because the loop adds the end marker to each list. The sizes follow from the last
    // element: a FLOAT3 at 60 ends at 72, a FLOAT3 at 68 ends at 80, and a FLOAT2 at 24 ends at
    // 32.
    std::vector<std::pair<std::vector<E>, UINT>> table = {
        {base, 36},
        {with({element(36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 1), element(48, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 2),
               element(60, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 3)}),
         72},
        {with({element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1), element(44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 1),
               element(56, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 2), element(68, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 3)}),
         80},
        {uv1, 44},
        {uv2, 52},
        {uv3, 60},
        {{element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0), element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
          element(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)},
         32},
    };
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Room for three vertices of the widest layout, 3 * 80 = 240 bytes, so the one buffer serves
    // every row.
    ASSERT_EQ(m_device->CreateVertexBuffer(3 * 80, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(3 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    m_device->SetIndices(indices);
    // Lighting is on by default, and a draw made with it on puts a message in the debug output.
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->BeginScene();
    for (auto& [elements, stride] : table) {
        // CreateVertexDeclaration gets no length, so the list must end with the marker before its
        // data is passed.
        elements.push_back(D3DDECL_END());
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_device->CreateVertexDeclaration(elements.data(), &declaration), D3D_OK) << stride;
        UINT count = 0;
        // A null array asks for the count alone. The count includes the end marker, so the
        // four-element base gives 5.
        declaration->GetDeclaration(nullptr, &count);
        EXPECT_EQ(count, elements.size());
        m_device->SetVertexDeclaration(declaration);
        m_device->SetStreamSource(0, vertices, 0, stride);
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK) << stride;
        // For strides up to 72 the three vertices still fit, as 3 * 76 = 228 of 240 bytes, so the
        // refusal is about the stride and not the buffer's end.
        m_device->SetStreamSource(0, vertices, 0, stride + 4);
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL) << stride;
        declaration->Release();
    }
    m_device->EndScene();
    // Unbinds both buffers before the test gives up its own references to them.
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    vertices->Release();
    indices->Release();
}

// Checks draws whose vertices come straight from the caller's memory, where the format and stride
// are all the device has to judge them by. The second half follows the layout generation through
// changes of format and declaration.
TEST_F(DeviceDrawing, DrawingFromUserMemoryChecksTheFormatAndStride)
{
    // 24 bytes of floats, 4 of colour and 8 of coordinates make 36. The order matches format
    // 0x152: position, normal, diffuse colour, one texture coordinate pair.
    struct WorldVertex {
        float x, y, z, nx, ny, nz;
        D3DCOLOR colour;
        float u, v;
    } lines[3] = {};
    m_device->BeginScene();
    ASSERT_EQ(m_device->SetFVF(0x152), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, lines, sizeof(WorldVertex)), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 0, lines, sizeof(WorldVertex)), D3D_OK)
        << "a zero-primitive call draws nothing";
    // 28 is short of the 36 bytes the format describes.
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, lines, 28), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_LINELIST, 1, nullptr, sizeof(WorldVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(DebugLinesWith("unlit"), 1u) << "lighting is on by default: drawn unlit, said once";
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, lines, sizeof(WorldVertex)), D3D_OK);
    EXPECT_EQ(m_device->SetFVF(0x1000), D3DERR_INVALIDCALL);
    // The format and the layout generation are read from the device's own class, so the test
    // depends on UseHeadless giving a ShadowDevice.
    auto* shadow = static_cast<Platform::ShadowDevice*>(m_device);
    EXPECT_EQ(shadow->FVF(), 0x152u) << "a refused format keeps the old one";
    // The layout's generation moves only when the layout set changes.
    uint64_t generation = shadow->LayoutGeneration();
    // 0x152 is still the current format, so setting it again changes nothing.
    m_device->SetFVF(0x152);
    EXPECT_EQ(shadow->LayoutGeneration(), generation);
    m_device->SetFVF(0x144);
    EXPECT_NE(shadow->LayoutGeneration(), generation);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(kMeshElements, &declaration), D3D_OK);
    // Read again after the declaration is made, so that the comparison below measures setting it
    // and not creating it.
    generation = shadow->LayoutGeneration();
    m_device->SetVertexDeclaration(declaration);
    EXPECT_NE(shadow->LayoutGeneration(), generation);
    generation = shadow->LayoutGeneration();
    m_device->SetVertexDeclaration(declaration);
    EXPECT_EQ(shadow->LayoutGeneration(), generation);
    // 0x144 was the last format set, but the declaration has replaced it since, so the layout does
    // change. Comparing with the last format alone would miss this.
    m_device->SetFVF(0x144);
    EXPECT_NE(shadow->LayoutGeneration(), generation) << "the same format after a declaration";
    declaration->Release();
    m_device->EndScene();
}

// Runs one table over three kinds of state. Each row sets a good value, tries a bad one, and reads
// back the good one.
TEST_F(DeviceDrawing, RefusedStateValuesKeepTheOldOneAndAreLoggedOnce)
{
    // Gives a setter and a getter for one state, so that render, texture stage and sampler states
    // share one row type. The lambdas copy the state's name but hold the fixture by pointer, so
    // they must not outlive the test.
    auto rs = [this](D3DRENDERSTATETYPE s) {
        return std::pair<std::function<HRESULT(DWORD)>, std::function<DWORD()>>(
            [this, s](DWORD v) { return m_device->SetRenderState(s, v); },
            [this, s] {
                // The good values in the table are all nonzero, so a getter that wrote nothing
                // would be noticed.
                DWORD v = 0;
                m_device->GetRenderState(s, &v);
                return v;
            });
    };
    auto tss = [this](DWORD stage, D3DTEXTURESTAGESTATETYPE t) {
        return std::pair<std::function<HRESULT(DWORD)>, std::function<DWORD()>>(
            [this, stage, t](DWORD v) { return m_device->SetTextureStageState(stage, t, v); },
            [this, stage, t] {
                DWORD v = 0;
                m_device->GetTextureStageState(stage, t, &v);
                return v;
            });
    };
    auto samp = [this](DWORD sampler, D3DSAMPLERSTATETYPE t) {
        return std::pair<std::function<HRESULT(DWORD)>, std::function<DWORD()>>(
            [this, sampler, t](DWORD v) { return m_device->SetSamplerState(sampler, t, v); },
            [this, sampler, t] {
                DWORD v = 0;
                m_device->GetSamplerState(sampler, t, &v);
                return v;
            });
    };
    // A row whose bad value equals its good one, like the texture factor, means that no value is
    // refused.
    struct Row {
        const char* what;
        std::pair<std::function<HRESULT(DWORD)>, std::function<DWORD()>> state;
        DWORD good;
        DWORD bad;
    } rows[] = {
        {"alpha reference past a byte", rs(D3DRS_ALPHAREF), 64, 0x17F},
        {"the largest alpha reference", rs(D3DRS_ALPHAREF), 255, 256},
        {"a blend factor past source-alpha-saturate", rs(D3DRS_SRCBLEND), D3DBLEND_DESTCOLOR, 12},
        {"a cull mode of 0", rs(D3DRS_CULLMODE), D3DCULL_CW, 0},
        {"a blend operation other than add", rs(D3DRS_BLENDOP), D3DBLENDOP_ADD, 2},
        {"the texture factor takes any colour", rs(D3DRS_TEXTUREFACTOR), 0x80FF0000u, 0x80FF0000u},
        {"an operation the renderer never uses (add)", tss(1, D3DTSS_COLOROP), D3DTOP_MODULATE2X, 7},
        {"a complemented argument", tss(0, D3DTSS_ALPHAARG1), D3DTA_TFACTOR, D3DTA_TEXTURE | 0x10},
        {"a stage past the fourth blending", tss(4, D3DTSS_COLOROP), D3DTOP_DISABLE, D3DTOP_MODULATE},
        {"border addressing", samp(0, D3DSAMP_ADDRESSU), D3DTADDRESS_MIRROR, 4},
        {"a mip filter past linear", samp(3, D3DSAMP_MIPFILTER), D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC},
    };
    // 0x17F shows why reading back matters: cut to a byte it would be stored as 0x7F, but the
    // state must still read 64.
    for (Row& r : rows) {
        EXPECT_EQ(r.state.first(r.good), D3D_OK) << r.what;
        if (r.bad != r.good) {
            EXPECT_EQ(r.state.first(r.bad), D3DERR_INVALIDCALL) << r.what;
        }
        EXPECT_EQ(r.state.second(), r.good) << r.what;
    }
    EXPECT_EQ(m_device->SetRenderState(D3DRENDERSTATETYPE(9), 2), D3DERR_INVALIDCALL) << "a state the renderer never sets";
    // The third refused value for this state, after 0x17F and 256 in the table. State 24 is
    // D3DRS_ALPHAREF, and one debug line must stand for all three.
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x200);
    EXPECT_EQ(DebugLinesWith("render state 24 "), 1u);
    EXPECT_EQ(m_device->SetPixelShader(nullptr), D3D_OK);
    EXPECT_TRUE(Recorded("Device.SetPixelShader(null)"));
}

// Moves drawing to a 512 x 512 texture and back, then finds out which living resources block
// Reset. It ends with a second device whose caps ask for sizes that are powers of two.
TEST_F(DeviceDrawing, RenderTargetsResetTheViewportAndHoldOffReset)
{
    D3DCAPS9 caps{};
    m_device->GetDeviceCaps(&caps);
    EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);

    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(512, 512, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    IDirect3DTexture9* managedTarget = nullptr;
    // Differs from the accepted target in pool as well as size: a render target has to be in the
    // default pool.
    EXPECT_EQ(m_device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                      &managedTarget, nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(level->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "a render target lives on the device";
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_device->CreateDepthStencilSurface(512, 512, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth,
                                                  nullptr),
              D3D_OK);
    // 75 is D3DFMT_D24S8, followed by no multisampling, quality 0 and no discard.
    EXPECT_TRUE(Recorded("Device.CreateDepthStencilSurface(512, 512, 75, 0, 0, 0)"));

    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* automatic = nullptr;
    // Keeps the device's own surfaces so they can be put back. Each Get call adds a reference,
    // which must be released before Reset can succeed.
    ASSERT_EQ(m_device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(m_device->GetDepthStencilSurface(&automatic), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 640u);

    // A 640 x 480 camera drawn into the 512 x 512 target: the viewport is
    // refused and the target's whole one stays.
    ASSERT_EQ(m_device->SetRenderTarget(0, level), D3D_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
    // No viewport has been set since the target changed, so the 512 x 512 read here comes from
    // SetRenderTarget.
    D3DVIEWPORT9 vp{};
    m_device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 512u);
    EXPECT_EQ(vp.Height, 512u);
    D3DVIEWPORT9 camera{0, 0, 640, 480, 0.0f, 1.0f};
    // 640 is wider than the target's 512. The same viewport is accepted further down, once the
    // back buffer is the target again.
    EXPECT_EQ(m_device->SetViewport(&camera), D3DERR_INVALIDCALL);
    m_device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 512u);
    EXPECT_TRUE(Recorded("Device.SetRenderTarget(0, surface)"));
    // Slot 0 must keep a target, slot 1 is not offered, and a colour surface cannot serve as depth
    // surface.
    EXPECT_EQ(m_device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderTarget(1, level), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetDepthStencilSurface(level), D3DERR_INVALIDCALL);

    // The back buffer copied into the target (the headless device has no
    // picture to copy, only the call).
    EXPECT_EQ(m_device->StretchRect(back, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    // The right edge, 700, lies outside the 640 wide back buffer.
    RECT outside{0, 0, 700, 480};
    EXPECT_EQ(m_device->StretchRect(back, &outside, level, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);

    // Puts the first surfaces back, which also returns the viewport to the back buffer's size and
    // takes the new ones out of use before they are released.
    m_device->SetRenderTarget(0, back);
    m_device->SetDepthStencilSurface(automatic);
    m_device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 640u);
    EXPECT_EQ(m_device->SetViewport(&camera), D3D_OK);
    back->Release();
    automatic->Release();

    // Reset waits for the default-pool resources to go; managed ones stay.
    IDirect3DTexture9* managed = nullptr;
    // A level count of 0 asks for the full chain: 8, 4, 2 and 1 texels make four levels.
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    EXPECT_EQ(managed->GetLevelCount(), 4u);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);
    // The surface and its texture are separate references, and both must go. The depth surface
    // then blocks Reset alone, so each kind of resource is shown to count.
    level->Release();
    target->Release();
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL) << "the depth surface is still alive";
    depth->Release();
    EXPECT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    EXPECT_EQ(managed->GetLevelCount(), 4u);
    managed->Release();

    // A device that wants powers of two refuses other sizes.
    m_device->Release();
    // Cleared so that TearDown does not release the old device again if the creation below fails.
    m_device = nullptr;
    m_d3d->Release();
    // The cap is set between releasing the old interface and making the new one, so the new device
    // is created with it in place.
    m_headless->Adapters()[0].deviceTypes[0].caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &m_parameters, &m_device), D3D_OK);
    EXPECT_EQ(m_device->CreateTexture(640, 480, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3DERR_INVALIDCALL);
}

// Checks the pitches, bounds and lock state of volume textures, first with plain texels and then
// with compressed blocks of 4 x 4.
TEST_F(DeviceDrawing, VolumeTexturesLockBoxesOfTexelsOrBlocks)
{
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(m_device->CreateVolumeTexture(8, 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
              D3D_OK);
    EXPECT_TRUE(Recorded("Device.CreateVolumeTexture(8, 4, 2, 1, 0, 21, 1)"));
    EXPECT_EQ(volume->GetType(), D3DRTYPE_VOLUMETEXTURE);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
    // Eight texels of 4 bytes make a row of 32, and four rows make a slice of 128.
    EXPECT_EQ(box.RowPitch, 32);
    EXPECT_EQ(box.SlicePitch, 128);
    EXPECT_EQ(volume->LockBox(0, &box, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
    ASSERT_EQ(volume->UnlockBox(0), D3D_OK);
    // D3DBOX lists left, top, right, bottom, then front and back, so this asks for slices 1 to 3
    // of a volume two deep.
    D3DBOX past{0, 0, 8, 4, 1, 3};
    EXPECT_EQ(volume->LockBox(0, &box, &past, 0), D3DERR_INVALIDCALL);
    EXPECT_TRUE(Recorded("VolumeTexture.LockBox(0, whole, 0) = 00000000"));
    EXPECT_TRUE(Recorded("VolumeTexture.UnlockBox(0) = 00000000"));
    // The log puts front before right, so the box reads as its near corner 0,0,1 and then its far
    // corner 8,4,3.
    EXPECT_TRUE(Recorded("VolumeTexture.LockBox(0, {0,0,1,8,4,3}, 0) = 8876086c"));
    volume->Release();

    ASSERT_EQ(m_device->CreateVolumeTexture(8, 8, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), D3D_OK);
    EXPECT_EQ(box.RowPitch, 16) << "two 8-byte blocks a row";
    // Eight rows of texels are two rows of blocks, so a slice takes 2 * 16 = 32 bytes.
    EXPECT_EQ(box.SlicePitch, 32) << "8 x 8 x 1 / 2 bytes a slice";
    // Unlocked first, so that the next refusal is due to the box and not to an open lock.
    volume->UnlockBox(0);
    // The left edge, 2, falls inside a 4 x 4 block.
    D3DBOX unaligned{2, 0, 8, 4, 0, 1};
    EXPECT_EQ(volume->LockBox(0, &box, &unaligned, 0), D3DERR_INVALIDCALL);
    D3DVOLUME_DESC desc{};
    volume->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Depth, 4u);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    volume->Release();

    // The format is the one thing out of line here; A8R8G8B8 is accepted above.
    EXPECT_EQ(m_device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
              D3DERR_INVALIDCALL);
    m_device->SetTexture(3, nullptr);
}

// Reads one texel, with x and y counted in the given level. The cast needs a level held in a
// MemorySurface, and the reference from GetSurfaceLevel is released before returning.
uint32_t TexelOf(IDirect3DTexture9* texture, UINT level, UINT x, UINT y)
{
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(level, &surface);
    uint32_t v = static_cast<Platform::MemorySurface*>(surface)->Pixel(x, y);
    surface->Release();
    return v;
}

// Loads real files first, checking colour key, format and mip levels, then goes through the
// failures. The last part uses names known only to the headless backend's table.
TEST_F(DeviceDrawing, TexturesFromFilesAreKeyedDecodedAndChained)
{
    TestSupport::TempDir temp;
    // 8 x 8 DXT1, half opaque black (index 0 = colour 0 black) and half blue.
    std::vector<uint8_t> dxt1 = Tools::MakeDdsDxt1(8, 8, 0x0000, 0x001F, 0);
    // Blocks 1 and 3 are the right column of the 2 x 2 blocks. 128 bytes of header come first,
    // each block is 8 bytes, and + 4 skips its two colours to reach the indices. 0x55 is 01 four
    // times, one row of four texels with index 1.
    for (size_t block = 1; block < 4; block += 2)
        for (int i = 0; i < 4; ++i)
            dxt1[128 + block * 8 + 4 + size_t(i)] = 0x55; // index 1: blue
    std::string keyed = temp.Write("Keyed.png", dxt1); // told by its contents, not its name
    D3DXIMAGE_INFO info{};
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the whole chain. The colour key 0xFF000000 names opaque black,
    // the colour of the left half.
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, keyed.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000,
                                           &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 8u);
    EXPECT_EQ(info.Format, D3DFMT_DXT1);
    // The info describes the file, which has a single level, while the texture made from it has
    // four: 8, 4, 2 and 1.
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);
    ASSERT_EQ(texture->GetLevelCount(), 4u);
    EXPECT_EQ(TexelOf(texture, 0, 0, 0), 0x00000000u) << "opaque black becomes transparent black";
    EXPECT_EQ(TexelOf(texture, 0, 4, 0), 0xFF0000FFu);
    // The chain is made after the key: the last level boxes two
    // transparent blacks and two blues.
    EXPECT_EQ(TexelOf(texture, 1, 0, 0), 0x00000000u);
    // Level 2 is 2 x 2, with the left column transparent and the right one blue.
    EXPECT_EQ(TexelOf(texture, 2, 1, 0), 0xFF0000FFu);
    // Two of the four texels carry 255 in alpha and blue: 510 / 4 = 127.5, rounded to 0x80. Had
    // the key been applied after the chain, alpha would be 0xFF here.
    EXPECT_EQ(TexelOf(texture, 3, 0, 0), 0x80000080u);
    texture->Release();

    // The file's own levels: a 2 x 2 red image over a green 1 x 1 level.
    std::vector<uint8_t> mips = Tools::MakeDdsArgb(2, 2, std::vector<uint32_t>(4, 0xFFFF0000u));
    // The count of 2 includes the first image. The four bytes, read low byte first, are
    // 0xFF00FF00, opaque green.
    Tools::AppendDdsMipLevels(mips, 2, {0x00, 0xFF, 0x00, 0xFF});
    std::string file = temp.Write("mips.dds", mips);
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, file.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000,
                                           &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.MipLevels, 2u);
    // Averaging the red image would give red, so green proves that the level came from the file.
    EXPECT_EQ(TexelOf(texture, 1, 0, 0), 0xFF00FF00u);
    texture->Release();
    // 4294967295 is D3DX_DEFAULT printed unsigned, 21 is D3DFMT_A8R8G8B8 and 1 the managed pool;
    // the line ends with the size of the texture made.
    EXPECT_TRUE(Recorded("D3DX.CreateTextureFromFileEx(" + file +
                         ", 4294967295, 4294967295, 4294967295, 0, 21, 1, ff000000) = 00000000, 2x2"));

    // Not an image, a missing file, a scripted failure, the headless table.
    std::string text = temp.Write("notes.dds", std::string("not an image"));
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, text.c_str(), 0, 0, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    // The variable still held the pointer released above, so null shows that the failed call
    // cleared it.
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, (temp / "none.dds").c_str(), 0, 0, 0, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    // Registers a name and size without a file on disk. The load below finds it with other case
    // and forward slashes, so names are matched regardless of both. A size of 0 x 0 makes the load
    // fail as invalid data.
    m_headless->SetTextureFile("Data\\Textures\\Wall.dds", 64, 32);
    m_headless->SetTextureFile("Data\\Textures\\Broken.dds", 0, 0);
    ASSERT_EQ(D3DXCreateTextureFromFileExA(m_device, "data/textures/WALL.DDS", 0, 0, 0, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, &info, nullptr,
                                           &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 64u);
    // The longer side sets the chain: 64, 32, 16, 8, 4, 2 and 1 make seven levels.
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    texture->Release();
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, "Data\\Textures\\Broken.dds", 0, 0, 0, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3DXERR_INVALIDDATA);
    // Wall.dds has just loaded, so the scripted result alone makes this call fail.
    m_headless->Script("D3DXCreateTextureFromFileExA", {E_OUTOFMEMORY});
    EXPECT_EQ(D3DXCreateTextureFromFileExA(m_device, "Data\\Textures\\Wall.dds", 0, 0, 0, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              E_OUTOFMEMORY);
}

} // namespace
