// Dynamic meshes on the capturing device: skinning by weight count, the
// level of detail by camera distance, and the chunks drawn through the
// dynamic mesh effect (a recording double of the effects here).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Material.h"
#include "Shared/System/Meshes/DynamicSubChunk.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMesh.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MeshLoader.h"
#include "Support/CapturingDevice.h"
#include "tools/MeshFileWriter.h"

using Tools::MeshFileWriter;

namespace {

// Gives the engine its real Direct3D parts, so that the mesh fills an actual vertex buffer and its
// draw calls reach the capturing device.
struct RenderParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// One pass per draw; the keys asked for are kept.
struct OnePassEffect : MaterialEffect {
    void SetMatrices(const Matrix&, const Matrix&) override {}
    void SetVertexDeclarationIndex(int32_t index) override { declaration = index; }
    int32_t Begin(int32_t, const Matrix& world, const float*, const Matrix*, float) override
    {
        ++begun;
        // Copied by value, so that a test can look at it after the frame is over.
        lastWorld = world;
        // With a single pass, a drawn sub-chunk leaves exactly one DrawIndexedPrimitive line in
        // the capture.
        return 1;
    }
    void ApplyPass(int32_t) override {}
    void End() override {}
    int32_t begun = 0;
    int32_t declaration = -1;
    Matrix lastWorld{};
};

struct RecordingEffects : MaterialEffects {
    // Answers only for the dynamic mesh key with lighting, and only after Ensure. A mesh that asks
    // with another key, or skips Ensure, gets null and draws nothing. The cast is needed because
    // Find is const but returns a pointer to a changeable effect.
    MaterialEffect* Find(uint32_t low, uint32_t high, bool lit) const override
    {
        return ensured && low == DynamicMeshChunk::kEffectKeyLow && high == DynamicMeshChunk::kEffectKeyHigh && lit
                   ? const_cast<OnePassEffect*>(&effect)
                   : nullptr;
    }
    bool Ensure(uint32_t, uint32_t, bool) override
    {
        ensured = true;
        return true;
    }
    void InitDeviceObjects() override {}
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    bool ensured = false;
    OnePassEffect effect;
};

// Texture -1 means no texture entry. The bone map covers the two joints of Figure, and either
// index list may be empty.
MeshFileWriter::SubChunk Sub(std::vector<uint16_t> strip, std::vector<uint16_t> list)
{
    MeshFileWriter::SubChunk s;
    s.texture = -1;
    s.boneMap = {0, 1};
    s.strip = std::move(strip);
    s.list = std::move(list);
    return s;
}

// Two bones, four vertices at x = 0..3; the base chunk draws two listed
// triangles, level 0 (beyond 10) one, level 1 (beyond 20) a strip of two.
MeshFileWriter Figure()
{
    MeshFileWriter w;
    w.SetType(2);
    // The first joint has no parent, written as -1; the second hangs from joint 0.
    w.Skeleton().AddJoint(-1, 0, 0, 0);
    w.Skeleton().AddJoint(0, 0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        MeshFileWriter::SkinnedVertex v;
        // Only x is set. The remaining fields keep the writer's defaults, among them the normal
        // whose y of 1 is checked after skinning.
        v.position[0] = float(i);
        w.AddVertex(v);
    }
    // The three index sets are chosen to give different draw calls: six listed indices are two
    // triangles, three are one, and a strip of four is two again but with another primitive type.
    w.AddChunk({{Sub({}, {0, 1, 2, 0, 2, 3})}});
    w.AddLod({10.0f, 10, {{{Sub({}, {0, 1, 2})}}}, std::nullopt});
    w.AddLod({20.0f, 10, {{{Sub({0, 1, 2, 3}, {})}}}, std::nullopt});
    return w;
}

class DynamicMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        // The memory manager comes up before the engine and the resources and is destroyed last in
        // TearDown, after what was allocated in between is gone.
        CreateMemoryManagerAndPurgeCache(0, 0);
        SetEnginePartFactory(&parts);
        device = new TestSupport::CapturingDevice();
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        materials = std::make_unique<MaterialManager_DX9>(&engine, false);
        effects = new RecordingEffects();
        materials->SetEffects(effects);
    }
    void TearDown() override
    {
        // The mesh was created from the resource, so it is destroyed first. Both go while the
        // materials and the engine still exist.
        mesh.reset();
        resource.reset();
        materials.reset();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        device->Release();
        DestroyMemoryManagerAndPurgeCache();
    }
    DynamicMesh* Load(const MeshFileWriter& writer)
    {
        // Kept in a member because the file is opened over these bytes in place; they must not go
        // away while it is read.
        m_bytes = writer.Build();
        Iff file;
        file.openMemory("meshes\\figure.geo", m_bytes.data(), m_bytes.size());
        file.seekForm("FILE", 0);
        // The chunk has to be found inside FILE. Null on a failure here or below lets the caller's
        // ASSERT end the test.
        if (!file.seekForm("MESH", 0))
            return nullptr;
        int32_t size = 0;
        resource.reset(MeshLoader::Load(file, 0, 0, &size));
        if (!resource)
            return nullptr;
        // The cast is unchecked, so the writer passed in must describe a dynamic mesh.
        mesh.reset(static_cast<DynamicMesh*>(MeshLoader::CreateFromResource(resource.get())));
        return mesh.get();
    }
    // Draws gathers the indexed draws since device->calls was last cleared, so a test clears the
    // list before the frame it wants to count.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> out;
        for (const std::string& line : device->calls)
            if (line.rfind("Device.DrawIndexedPrimitive", 0) == 0)
                out.push_back(line);
        return out;
    }

    RenderParts parts;
    Win32DX8_Engine engine;
    TestSupport::CapturingDevice* device = nullptr;
    std::unique_ptr<MaterialManager_DX9> materials;
    RecordingEffects* effects = nullptr;
    std::unique_ptr<MeshRsrc> resource;
    std::unique_ptr<DynamicMesh> mesh;

private:
    std::vector<uint8_t> m_bytes;
};

TEST(DynamicMeshSkinning, EachWeightCountBlendsWholeMatrices)
{
    Matrix bones[3];
    for (Matrix& m : bones)
        m.SetIdentity();
    // Each bone moves along an axis of its own, so the expected position shows how much of each
    // bone went in.
    bones[0].m[3][0] = 10.0f;
    bones[1].m[3][1] = 20.0f;
    bones[2].m[3][2] = 40.0f;
    // From (1, 1, 1), halves of bones 0 and 1 give x = 1 + 0.5 * 10 = 6 and y = 1 + 0.5 * 20 = 11.
    // The three-bone case adds a quarter of 40 to z, making 11. With one weight the 0.5 is ignored
    // and x is 1 + 10.
    struct Case {
        int32_t count;
        float weights[3];
        int32_t bones[3];
        Vec3 expected;
    } cases[] = {
        {1, {0.5f, 0, 0}, {0, 0, 0}, {11, 1, 1}},  // one weight: the whole matrix
        {2, {0.5f, 0.5f, 0}, {0, 1, 0}, {6, 11, 1}},
        {3, {0.5f, 0.25f, 0.25f}, {0, 1, 2}, {6, 6, 11}},
        {2, {0.5f, 0.5f, 0}, {0, 3, 0}, {7, 7, 7}},  // a bone outside: left as it is
    };
    for (const Case& c : cases) {
        SkinVertex v;
        v.position = Vec3{1, 1, 1};
        v.weightCount = c.count;
        for (int k = 0; k < 3; ++k) {
            v.weights[k] = c.weights[k];
            v.bones[k] = c.bones[k];
        }
        // One output vertex of eight floats: the first three are the position and the rest begin
        // with the normal. Marks of 7 and 9 reveal what was written; the case with bone 3, outside
        // the three given, must leave the 7s.
        float out[8] = {7, 7, 7, 9, 9, 9, 9, 9};
        DynamicMesh::SkinPositions(&v, 1, bones, 3, reinterpret_cast<uint8_t*>(out), DynamicMesh::kVertexStride);
        EXPECT_FLOAT_EQ(out[0], c.expected.x) << c.count;
        EXPECT_FLOAT_EQ(out[1], c.expected.y) << c.count;
        EXPECT_FLOAT_EQ(out[2], c.expected.z) << c.count;
        EXPECT_EQ(out[3], 9.0f);  // the normal stays as loaded
    }
}

TEST_F(DynamicMeshTest, TheCameraDistancePicksTheLevelOfDetail)
{
    DynamicMesh* figure = Load(Figure());
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->GetResource()->lodCount, 2);
    EXPECT_EQ(DynamicMeshPresentFlag, 1);
    // Level -1 is the base chunk. A level is chosen when the distance is strictly greater than its
    // threshold, and the farthest such level wins: 15 passes 10 but not 20, while 25 passes both.
    struct Case {
        float distance;
        int32_t level;
        // Type 4 is a triangle list and 5 a strip. The range is the number of vertices the indices
        // span, 3 for level 0 because it never uses vertex 3.
        std::string draw;  // type, base, minimum, range, start, primitives
    } cases[] = {
        {0.0f, -1, "Device.DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"},
        {10.0f, -1, "Device.DrawIndexedPrimitive(4, 0, 0, 4, 0, 2)"},  // not beyond level 0
        {15.0f, 0, "Device.DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)"},
        {25.0f, 1, "Device.DrawIndexedPrimitive(5, 0, 0, 4, 0, 2)"},
        {1000.0f, 1, "Device.DrawIndexedPrimitive(5, 0, 0, 4, 0, 2)"},  // the last level
    };
    Matrix world;
    world.SetIdentity();
    for (const Case& c : cases) {
        figure->SetCameraDistance(c.distance);
        EXPECT_EQ(figure->SelectLevel(), c.level) << c.distance;
        device->calls.clear();
        figure->Render(world, 0);
        std::vector<std::string> draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << c.distance;
        EXPECT_EQ(draws[0], c.draw) << c.distance;
    }
    // Find gives no effect until Ensure has run, so the draws above already depended on it.
    EXPECT_TRUE(effects->ensured);
    EXPECT_EQ(effects->effect.declaration, DynamicMeshChunk::kNoDeclaration);
}

TEST_F(DynamicMeshTest, RenderSkinsTheVertexBufferIntoTheWorld)
{
    DynamicMesh* figure = Load(Figure());
    ASSERT_NE(figure, nullptr);
    Matrix world;
    world.SetIdentity();
    // Moves along x and z only, so a vertex i should end at x = i + 5 and z = -2.
    world.m[3][0] = 5.0f;
    world.m[3][2] = -2.0f;
    // What the immediate drawing left behind: a world transform and solid fill.
    auto* drawing = dynamic_cast<Win32DX8_Draw*>(Win32DX8_Engine::Get()->Drawing());
    ASSERT_NE(drawing, nullptr);
    // Leaves an x of 5 in the drawing object, so that the 0 expected after Render proves a reset.
    drawing->SetMatrices(&world);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    figure->Render(world, 0);
    // The drawing state is reset to an identity world, and the mesh is not
    // drawn as wireframe.
    EXPECT_EQ(drawing->World().m[3][0], 0.0f);
    DWORD fill = 0;
    device->GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, DWORD(D3DFILL_SOLID));
    void* data = nullptr;
    // Render writes the skinned positions into the vertex buffer itself, so the buffer is locked
    // to read them back.
    ASSERT_EQ(figure->GetVertexBuffer()->Lock(0, 0, &data, 0), D3D_OK);
    const auto* vertices = static_cast<const float*>(data);
    for (int i = 0; i < 4; ++i) {
        // Eight floats to a vertex: position at 0 to 2, normal at 3 to 5.
        EXPECT_FLOAT_EQ(vertices[i * 8 + 0], float(i) + 5.0f) << i;
        EXPECT_FLOAT_EQ(vertices[i * 8 + 2], -2.0f) << i;
        EXPECT_FLOAT_EQ(vertices[i * 8 + 4], 1.0f) << i;  // normal y as loaded
    }
    figure->GetVertexBuffer()->Unlock();
    // Positions are in world space already: the effect gets an identity world.
    EXPECT_EQ(effects->effect.lastWorld.m[3][0], 0.0f);
}

TEST_F(DynamicMeshTest, APartAtAlphaZeroHidesEveryEntryOfItsNameAndItsSubChunks)
{
    DynamicMesh* figure = Load(Figure());
    ASSERT_NE(figure, nullptr);
    DynamicMeshRsrc* rsrc = figure->GetResource();
    int32_t slots[3] = {materials->AllocateMaterial(), materials->AllocateMaterial(), materials->AllocateMaterial()};
    // Entries 0 and 2 share a name but have materials of their own, so a change to the part has to
    // reach both.
    rsrc->textures.Add("skin", slots[0]);
    rsrc->textures.Add("eye", slots[1]);
    rsrc->textures.Add("skin", slots[2]);
    // The base chunk's part is the second "skin".
    auto* chunks = static_cast<DynamicMeshChunk*>(rsrc->chunks.Lock(rsrc->Manager()));
    static_cast<DynamicSubChunk*>(chunks[0].subChunks.Lock(rsrc->Manager()))[0].textureEntry = 2;
    Matrix world;
    world.SetIdentity();

    figure->Render(world, 0);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(figure->FindNode("eye"), 1);
    // The part is given by one index, yet hiding works by name: the materials of entries 0 and 2
    // lose Ready while that of "eye" keeps it.
    figure->SetPartAlpha(figure->FindNode("skin"), 0.0f);
    EXPECT_FALSE(materials->GetMaterial(slots[0])->flags & Material::Ready);
    EXPECT_TRUE(materials->GetMaterial(slots[1])->flags & Material::Ready);
    EXPECT_FALSE(materials->GetMaterial(slots[2])->flags & Material::Ready);
    device->calls.clear();
    figure->Render(world, 0);
    // The sub-chunk uses entry 2, so it disappears even if FindNode returned the first "skin".
    EXPECT_TRUE(Draws().empty());
    // Raising entry 0 brings back the sub-chunk that uses entry 2, by the same sharing of the
    // name.
    figure->SetPartAlpha(0, 1.0f);
    figure->Render(world, 0);
    // The calls were last cleared before the hidden frame, which added no draw, so the single line
    // comes from this frame.
    EXPECT_EQ(Draws().size(), 1u);
    // A part whose material does not exist is not drawn.
    static_cast<DynamicSubChunk*>(chunks[0].subChunks.Lock(rsrc->Manager()))[0].textureEntry =
        rsrc->textures.Add("gone", 5000);
    // The sub-chunk now uses the new entry "gone", whose material number 5000 was not allocated by
    // this test. The part has not been hidden, so the missing material alone must keep it from
    // being drawn.
    device->calls.clear();
    figure->Render(world, 0);
    EXPECT_TRUE(Draws().empty());
}

} // namespace
