/*
 * Checks the queue of alpha triangles against a device that records its calls: drawing order,
 * splitting into runs, effect calls and the states left behind. Tests build raw records with
 * Records, register matrices, queue triangles with AddTriangles, and let BeginFrame sort, draw and
 * empty the queue. The DX9 manager finds an effect through the key of the material's pass, while
 * the base class draws through the engine's immediate-mode drawing. The fixture brings up engine,
 * device, materials and effects before the manager, and takes the manager down first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/Win32DX8/Render/AlphaManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/VertexDeclarationSet.h"
#include "Support/CapturingDevice.h"

using TestSupport::CapturedDraw;
using TestSupport::CapturingDevice;

namespace {

// Gives the engine its real Direct3D parts, so that their calls reach the capturing device and can
// be examined.
struct AlphaRenderParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// Global because KeepLine is a plain function and cannot reach the fixture; SetUp empties it so
// that lines do not carry over between tests.
std::vector<std::string> g_lines;
void KeepLine(const char* text)
{
    g_lines.emplace_back(text);
}

// One effect, for key 0x1234 only, noting its calls; as the real ones do,
// Begin sets the vertex declaration it was given.
struct NotingEffect : MaterialEffect {
    void SetMatrices(const Matrix&, const Matrix&) override {}
    void SetVertexDeclarationIndex(int32_t index) override
    {
        calls.push_back("Declaration " + std::to_string(index));
        this->index = index;
    }
    int32_t Begin(int32_t, const Matrix& world, const float[4], const Matrix*, float alpha) override
    {
        // Uses the index from the last SetVertexDeclarationIndex, so that call has to come before
        // Begin. The pointer is null until the fixture fills it in.
        if (declarations)
            device->SetVertexDeclaration(declarations->Get(index));
        // Alpha in hundredths and the world's x offset are rounded to whole numbers, so tests can
        // compare exact text: alpha 0.5 under Moved(1) gives "Begin 50 x 1".
        calls.push_back("Begin " + std::to_string(std::lround(alpha * 100)) + " x " +
                        std::to_string(std::lround(world.m[3][0])));
        // The caller draws once for each pass reported here; a test raises it to 2 to see that.
        return passes;
    }
    void ApplyPass(int32_t pass) override { calls.push_back("Pass " + std::to_string(pass)); }
    void End() override { calls.push_back("End"); }
    std::vector<std::string> calls;
    int32_t passes = 1;
    int32_t index = -1;
    IDirect3DDevice9* device = nullptr;
    VertexDeclarationSet* declarations = nullptr;
};

struct OneEffect : MaterialEffects {
    // Any key but 0x1234 gets null, which is how a material without an effect is made. The high
    // half and the flag are ignored.
    MaterialEffect* Find(uint32_t low, uint32_t, bool) const override { return low == 0x1234 ? &effect : nullptr; }
    bool Ensure(uint32_t, uint32_t, bool) override { return true; }
    void InitDeviceObjects() override {}
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    // Mutable because Find is const yet hands out a pointer through which calls are noted.
    mutable NotingEffect effect;
};

// `n` records whose sort points lie at view depth `z`, first vertex at x.
std::vector<uint8_t> Records(int n, float z, float x = 0.0f)
{
    // Fields not written below stay zero, among them the matrix index at kMatrixIndex, which the
    // platform-neutral draw reads from the record itself.
    std::vector<uint8_t> bytes(size_t(n) * AlphaManager::kRecordBytes, 0);
    for (int i = 0; i < n; ++i) {
        uint8_t* r = bytes.data() + size_t(i) * AlphaManager::kRecordBytes;
        // The first vertex has the record's number as its y, which lets a test tell from the
        // captured vertices which triangle was drawn.
        const float positions[9] = {x, float(i), z, x + 1, 0, z, x, 1, z};
        std::memcpy(r + AlphaManager::kPositions, positions, sizeof positions);
        // Four bytes for each of the three vertices, in the order red, green, blue, alpha.
        const uint8_t colours[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        std::memcpy(r + AlphaManager::kColours, colours, sizeof colours);
        const float uv0[6] = {0.25f, 0.5f, 1, 0, 0, 1};
        const float uv1[6] = {0.75f, 0.125f, 1, 0, 0, 1};
        std::memcpy(r + AlphaManager::kUv0, uv0, sizeof uv0);
        std::memcpy(r + AlphaManager::kUv1, uv1, sizeof uv1);
        const float normals[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
        std::memcpy(r + AlphaManager::kNormals, normals, sizeof normals);
        // Records of one call share their depth, so their order among themselves rests on the
        // queue order alone.
        const float sort[3] = {x, 0, z};
        std::memcpy(r + AlphaManager::kSortPoint, sort, sizeof sort);
    }
    return bytes;
}

Matrix Moved(float x)
{
    Matrix m;
    m.SetIdentity();
    // The translation sits in the last row, the element that NotingEffect reports as x.
    m.m[3][0] = x;
    return m;
}

class AlphaManager_DX9Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        g_lines.clear();
        SetTextOutput(KeepLine, nullptr);
        // Installed before Init so that the engine can build its parts from this factory.
        SetEnginePartFactory(&parts);
        device = new CapturingDevice;
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        materials = std::make_unique<MaterialManager_DX9>(&engine, false);
        effects = new OneEffect;
        effects->effect.device = device;
        effects->effect.declarations = &declarations;
        // The declarations belong to the engine's device, so they are refreshed and restored once
        // InitDeviceObjects has supplied one.
        declarations.RefreshDevice();
        ASSERT_TRUE(declarations.Restore());
        materials->SetEffects(effects);
        alpha = std::make_unique<AlphaManager_DX9>(&engine, materials.get());
        EXPECT_EQ(alpha->InitDeviceObjects(), 1);
        EXPECT_EQ(alpha->Device(), device);
        // Drops draws made during setup, so that tests count from zero.
        device->draws.clear();
    }
    void TearDown() override
    {
        // The manager was given raw pointers to the engine and the materials, so it goes before
        // either of them.
        alpha.reset();
        materials.reset();
        // The last Begin may have left one of the declarations set on the device; it is unset
        // before the set gives them up.
        device->SetVertexDeclaration(nullptr);
        declarations.Invalidate();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        // The factory is a member of the fixture, so the global pointer to it must not outlast the
        // test.
        SetEnginePartFactory(nullptr);
        device->Release();
        ResetTextOutput();
    }
    int32_t NewMaterial(uint32_t key)
    {
        // The material is created from a raw pointer, so the image is kept for the whole test.
        // Holding it by unique_ptr keeps its address fixed as the vector grows.
        images.push_back(std::make_unique<TextureImage>());
        const int32_t m = materials->CreateMaterial(images.back().get());
        // This key alone decides whether OneEffect finds an effect for the material.
        materials->GetMaterial(m)->passes[0]->effectKey[0] = key;
        return m;
    }

    AlphaRenderParts parts;
    Win32DX8_Engine engine;
    VertexDeclarationSet declarations{&engine};
    CapturingDevice* device = nullptr;
    std::unique_ptr<MaterialManager_DX9> materials;
    OneEffect* effects = nullptr;
    std::unique_ptr<AlphaManager_DX9> alpha;
    std::vector<std::unique_ptr<TextureImage>> images;
};

} // namespace

TEST_F(AlphaManager_DX9Test, LikeTrianglesAreDrawnInRunsOfAtMostABatch)
{
    const int32_t drawn = NewMaterial(0x1234);
    const int32_t noEffect = NewMaterial(0x9999);
    // Depth 50 against 20: the hundred lie farther away and are drawn first.
    const std::vector<uint8_t> hundred = Records(100, 50.0f);
    const std::vector<uint8_t> nearer = Records(3, 20.0f);
    const int32_t a = alpha->AddMatrix(Moved(1));
    const int32_t b = alpha->AddMatrix(Moved(2));
    alpha->AddTriangles(hundred.data(), a, 100, drawn, 0.5f);
    alpha->AddTriangles(nearer.data(), b, 1, drawn, 0.5f);              // another matrix
    // The offsets 156 and 312 step one and two records on, so that each call queues a different
    // triangle at the same depth.
    alpha->AddTriangles(nearer.data() + 156, b, 1, drawn, 0.25f);       // another alpha
    alpha->AddTriangles(nearer.data() + 312, b, 1, noEffect, 0.25f);    // no effect: not drawn
    effects->effect.passes = 2;
    alpha->BeginFrame(Moved(0));

    // Counts runs, not passes, and includes the run without an effect: 64, 36, 1, 1 and 1
    // triangles make five.
    EXPECT_EQ(alpha->DrawsLastFrame(), 5);
    ASSERT_EQ(device->draws.size(), 8u) << "two passes of each run with an effect";
    // A batch holds 64 triangles, so the hundred split into 64 and 36. The next two stand alone
    // because first the matrix and then the alpha changes.
    const UINT runs[4] = {64, 36, 1, 1};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(device->draws[i].type, D3DPT_TRIANGLELIST);
        // Two passes of a run are neighbours in the capture, so draws 0 and 1 belong to run 0,
        // draws 2 and 3 to run 1.
        EXPECT_EQ(device->draws[i].primitives, runs[i / 2]) << i;
        EXPECT_EQ(device->draws[i].stride, AlphaManager_DX9::kVertexBytes);
    }
    // The declaration index must be set before Begin, which applies it.
    EXPECT_EQ(effects->effect.calls[0], "Declaration 3");
    EXPECT_EQ(effects->effect.calls[1], "Begin 50 x 1");
    EXPECT_EQ(effects->effect.calls.back(), "End");
    EXPECT_EQ(std::count(effects->effect.calls.begin(), effects->effect.calls.end(), "Begin 50 x 2"), 1);
    EXPECT_EQ(std::count(effects->effect.calls.begin(), effects->effect.calls.end(), "Begin 25 x 2"), 1);

    // The second run starts at the 65th triangle; each vertex is position,
    // normal, ARGB colour and both coordinate pairs.
    const CapturedDraw& second = device->draws[2];
    // Byte 4 of a vertex is its y, and Records stored the record number there: 64 is the 65th
    // triangle.
    EXPECT_EQ(second.At<float>(0, 4), 64.0f);
    EXPECT_EQ(second.At<float>(0, 8), 50.0f);
    EXPECT_EQ(second.At<float>(0, 20), -1.0f);
    // The record's bytes 10, 20, 30, 40 are reordered to alpha, red, green, blue: 0x28, 0x0A,
    // 0x14, 0x1E. Vertex 1 does the same with 50, 60, 70, 80.
    EXPECT_EQ(second.At<uint32_t>(0, 24), 0x280A141Eu);
    EXPECT_EQ(second.At<uint32_t>(1, 24), 0x50323C46u);
    EXPECT_EQ(second.At<float>(0, 28), 0.25f);
    EXPECT_EQ(second.At<float>(0, 32), 0.5f);
    EXPECT_EQ(second.At<float>(0, 36), 0.75f);
    EXPECT_EQ(second.At<float>(0, 40), 0.125f);
    EXPECT_EQ(alpha->Count(), 0);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZEnable), 1);
}

TEST_F(AlphaManager_DX9Test, AFrameWithoutScratchForABatchDrawsNothingAndSaysSo)
{
    const int32_t material = NewMaterial(0x1234);
    const std::vector<uint8_t> records = Records(2, 5.0f);
    alpha->AddTriangles(records.data(), alpha->AddMatrix(Moved(0)), 2, material, 0.5f);
    const size_t freeBytes = FrameScratch::PushMark();
    // Takes nearly the whole scratch space and leaves about 100 bytes, too few for a batch of
    // vertices. PopMark gives it back after the frame.
    ASSERT_NE(FrameScratch::Alloc(freeBytes - 100), nullptr);
    g_lines.clear();
    alpha->BeginFrame(Moved(0));
    FrameScratch::PopMark();
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(alpha->DrawsLastFrame(), 0);
    // One message for the frame, not one for each triangle.
    EXPECT_EQ(std::count(g_lines.begin(), g_lines.end(), AlphaManager_DX9::kNoScratchMessage), 1);
    EXPECT_EQ(alpha->Count(), 0) << "the frame's triangles are dropped all the same";
}

TEST_F(AlphaManager_DX9Test, ThePlatformNeutralDrawGivesEveryTriangleToTheDrawingObject)
{
    // The base class's own Draw, through the engine's immediate-mode drawing.
    AlphaManager plain;
    const std::vector<uint8_t> records = Records(3, 5.0f);
    const std::vector<uint8_t> far = Records(1, 9.0f, 4.0f);
    const int32_t a = plain.AddMatrix(Moved(3));
    plain.AddTriangles(records.data(), a, 3, -1, 1.0f);
    // Queued last but at depth 9 against 5, so sorting has to bring it to the front.
    plain.AddTriangles(far.data(), plain.AddMatrix(Moved(7)), 1, -1, 1.0f);
    plain.BeginFrame(Moved(0));
    ASSERT_EQ(device->draws.size(), 4u);
    // The captured x is the record's own 4. The matrix goes to the device as the world transform
    // and is not applied to the vertices.
    EXPECT_EQ(device->draws[0].At<float>(0, 0), 4.0f) << "the far triangle first";
    EXPECT_EQ(device->draws[1].At<float>(0, 4), 0.0f);
    EXPECT_EQ(device->draws[3].At<float>(0, 4), 2.0f) << "equal depths in queue order";
    auto* draw = static_cast<Win32DX8_Draw*>(engine.Drawing());
    EXPECT_EQ(draw->World().m[3][0], 0.0f) << "the world transform is reset at the end";
}

TEST_F(AlphaManager_DX9Test, ThePlatformNeutralDrawTakesTheMatrixIndexItsRecordHolds)
{
    AlphaManager plain;
    const int32_t three = plain.AddMatrix(Moved(3));
    const int32_t seven = plain.AddMatrix(Moved(7));
    struct Case {
        // Depths fall from case to case, so the triangles are drawn in the order of this table and
        // the results can be compared by position.
        float z;
        int32_t queued;   // the index given to AddTriangles
        int32_t recorded; // the index the record holds
        float drawnAt;    // the world transform's x when it is drawn
    } cases[] = {
        {9.0f, three, seven, 7.0f},
        {5.0f, seven, -5, 7.0f}, // outside the table: the queued one
        {4.0f, seven, three, 3.0f},
        {2.0f, three, AlphaManager::kMaxMatrices, 3.0f},
    };
    std::vector<std::vector<uint8_t>> records;
    for (const Case& c : cases) {
        records.push_back(Records(1, c.z));
        // Overwrites the zero that Records left, so that the record and the AddTriangles argument
        // disagree. The values -5 and kMaxMatrices are just the kind that must fall back to the
        // queued index, one below the table and one at its end.
        std::memcpy(records.back().data() + AlphaManager::kMatrixIndex, &c.recorded, 4);
        // The records stay alive until after BeginFrame. Growing the outer vector moves the inner
        // ones without moving their bytes, so pointers already handed over remain good.
        plain.AddTriangles(records.back().data(), c.queued, 1, -1, 1.0f);
    }
    device->calls.clear();
    plain.BeginFrame(Moved(0));

    // The world transform's x at each draw.
    std::vector<float> at;
    std::vector<float> transformsSet;
    float x = 0.0f;
    for (const std::string& call : device->calls) {
        // 256 is D3DTS_WORLD. The matched prefix is 24 characters long, so the numbers start right
        // behind it.
        if (call.rfind("Device.SetTransform(256,", 0) == 0) {
            std::istringstream values(call.substr(24));
            float m[16];
            for (float& v : m)
                values >> v;
            // Element 12 of the flat matrix is m[3][0], the x translation that Moved sets.
            x = m[12];
            transformsSet.push_back(x);
        } else if (call.rfind("Device.DrawPrimitiveUP", 0) == 0) {
            // Notes the transform in force at this draw. As x starts at 0, a draw before any world
            // transform would show up as 0.
            at.push_back(x);
        }
    }
    std::vector<float> expected;
    for (const Case& c : cases)
        expected.push_back(c.drawnAt);
    EXPECT_EQ(at, expected);
    // Four draws need two changes, 7 for the first pair and 3 for the second; the closing 0 is the
    // reset after the last triangle.
    EXPECT_EQ(transformsSet, (std::vector<float>{7.0f, 3.0f, 0.0f})) << "set again only when the index changes";
}

TEST_F(AlphaManager_DX9Test, AnEmptyFrameStillTurnsDepthTestingOnAndResetsTheMaterialStates)
{
    auto* states = static_cast<Win32DX9_States*>(engine.StateCache());
    // Both states start as the opposite of what is expected, so the checks below pass only if
    // BeginFrame set them.
    states->SetZEnable(0);
    states->SetAlphaBlendEnable(1);
    alpha->BeginFrame(Moved(0));
    EXPECT_TRUE(device->draws.empty());
    EXPECT_EQ(alpha->DrawsLastFrame(), 0);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZEnable), 1);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaBlendEnable), 0);
    EXPECT_TRUE(g_lines.empty()) << "nothing to say without triangles";
}
