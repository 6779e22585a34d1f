/*
 * Builds small mesh files in memory, loads them as StaticMeshRsrc and checks what one render of a
 * StaticMesh hands on. Visible chunks become draw items in the material manager's opaque lists,
 * and triangle sets go to the alpha sorter. A test makes its mesh first and then calls Draw, which
 * resets the material state, makes a new sorter and counts the items for each entry. Hidden
 * groups, part alphas and overrides stay on the mesh between draws, so a test that draws again has
 * to undo them itself.
 */
#include "Engine/Core/Memory/FrameScratch.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Shared/System/AlphaManager.h"
#include "Shared/System/Material.h"
#include "Shared/System/Win32DX8/Render/MeshFixture.h"
#include "Shared/System/Win32DX8/Render/StaticMesh.h"

using namespace MeshTest;

namespace {

class StaticMeshTest : public MeshFixture {
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        CameraView& camera = engine.GetCamera();
        camera.SetViewport(0, 0, 640, 480);
        // The camera stands at z = -10 and looks toward +z, so the unit boxes at the origin are in
        // view and a box near z = -900 is behind it.
        camera.LookAt(Vec3{0, 5, -10}, Vec3{0, 0, 0}, Vec3{0, 1, 0}, 1);
        world.SetIdentity();
    }
    // Meshes go before the resource they draw.
    void TearDown() override
    {
        // Both are dropped by hand because members would otherwise be destroyed only after
        // MeshFixture::TearDown has run.
        mesh.reset();
        sorter.reset();
        MeshFixture::TearDown();
    }
    // Entries "grass" (0), "glass" (1) and "grass" again (2); a near leaf
    // with chunks of groups 5 and 6 and a set of group 6, and a leaf far
    // behind the camera.
    StaticMesh* Build()
    {
        MeshFileWriter w;
        for (const char* name : {"grass", "glass", "grass"})
            w.Materials().AddMaterial({}, name);
        const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
        const float farLo[3] = {0, 0, -900}, farHi[3] = {1, 1, -899};
        // The glass chunk moves to group 6, the group of the near set, so hiding that one group
        // takes away both.
        MeshFileWriter::Geom other = SquareChunk(1);
        other.group = 6;
        // The set's arguments are entry 1, group 6 and three triangles. The far leaf's set has
        // two, so a sorter count of 5 would mean that culling failed.
        w.Root().children.push_back(MeshFileWriter::Leaf(lo, hi, {SquareChunk(0), other, SquareChunk(2)},
                                                         {MeshFileWriter::Triangles(1, 6, 3)}));
        w.Root().children.push_back(
            MeshFileWriter::Leaf(farLo, farHi, {SquareChunk(0)}, {MeshFileWriter::Triangles(1, 7, 2)}));
        auto* resource = dynamic_cast<StaticMeshRsrc*>(Load(w.Build()));
        // An EXPECT, since a fatal ASSERT can't be used in a function that returns a value.
        EXPECT_NE(resource, nullptr);
        mesh = std::make_unique<StaticMesh>(resource);
        return mesh.get();
    }
    // Draws once; the items drawn per entry.
    std::vector<int> Draw()
    {
        // Empties the lists of the draw before, so that the counts below belong to this one. The
        // base count is read after the reset for the same reason.
        materials->ResetCurrentState();
        const int before = materials->DrawItemsUsed();
        // Render isn't passed the sorter but finds it by itself, so it has to exist before the
        // call.
        sorter = std::make_unique<AlphaManager>();
        mesh->Render(world, 0);
        std::vector<int> perEntry(mesh->GetPartCount(), 0);
        // Walks every material in the opaque list and adds one for each item whose material slot
        // is the entry's own. Two entries sharing a slot would both count the same items.
        for (int e = 0; e < mesh->GetPartCount(); ++e) {
            for (Material* m = materials->OpaqueList(); m; m = m->nextOpaque)
                for (DrawItem* item = m->opaqueItems; item; item = item->next)
                    perEntry[size_t(e)] += m->slot == mesh->GetPartMaterial(e);
        }
        drawn = materials->DrawItemsUsed() - before;
        return perEntry;
    }

    Matrix world;
    std::unique_ptr<StaticMesh> mesh;
    std::unique_ptr<AlphaManager> sorter;
    int drawn = 0;
};

TEST_F(StaticMeshTest, DrawsTheVisibleChunksByEntryAndQueuesTheVisibleSets)
{
    Build();
    // The far leaf also has a chunk of entry 0; had it been drawn, the first count would be 2. The
    // two grass entries have slots of their own, or each would count both items.
    EXPECT_EQ(Draw(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(drawn, 3);
    // The flush binds each material and its effect sets the blend states:
    // an item needs no callback of its own.
    for (Material* m = materials->OpaqueList(); m; m = m->nextOpaque)
        for (DrawItem* item = m->opaqueItems; item; item = item->next)
            EXPECT_EQ(item->callback, nullptr);
    // Only the near leaf's set: one matrix, three triangles.
    EXPECT_EQ(sorter->MatrixCount(), 1);
    ASSERT_EQ(sorter->Count(), 3);
    EXPECT_EQ(sorter->EntryAt(0).material, mesh->GetPartMaterial(1));
    EXPECT_EQ(mesh->GetResource()->drawer, mesh.get());
    EXPECT_EQ(mesh->GetResource()->batch, 0);
}

TEST_F(StaticMeshTest, AChunkLeftUnfilledIsNotDrawn)
{
    MeshFileWriter w;
    w.Materials().AddMaterial({}, "grass");
    // Both chunks use entry 0 and differ only in the vertex type, so a count of 1 means that the
    // odd one was left out and the other still drawn.
    MeshFileWriter::Geom odd = SquareChunk(0);
    odd.vertexType = 1;
    w.Root().geoms = {odd, SquareChunk(0)};
    auto* resource = dynamic_cast<StaticMeshRsrc*>(Load(w.Build()));
    ASSERT_NE(resource, nullptr);
    mesh = std::make_unique<StaticMesh>(resource);
    EXPECT_EQ(Draw(), (std::vector<int>{1}));
}

TEST_F(StaticMeshTest, PartsShownHiddenAndFaded)
{
    Build();
    const int32_t group6 = 6;
    // Hides are counted: after two hides and one show the group is still hidden, and the second
    // show further down brings it back.
    mesh->HideParts(1, &group6);
    mesh->HideParts(1, &group6);
    mesh->ShowParts(1, &group6);
    EXPECT_EQ(Draw(), (std::vector<int>{1, 0, 1}));
    // The near set is in group 6 too, so no triangle reaches the sorter.
    EXPECT_EQ(sorter->Count(), 0);
    mesh->ShowParts(1, &group6);
    // Hiding "grass" hides both of its entries.
    mesh->SetPartAlpha(0, 0.0f);
    EXPECT_EQ(Draw(), (std::vector<int>{0, 1, 0}));
    // An entry faded out answers 0. The index -1 names no entry and answers 1.
    EXPECT_EQ(mesh->PrepareEntry(2), 0);
    EXPECT_EQ(mesh->PrepareEntry(1), 1);
    EXPECT_EQ(mesh->PrepareEntry(-1), 1);
    mesh->SetPartAlpha(0, 1.0f);
    // A part alpha below 1/256 draws nothing of that entry.
    mesh->SetPartAlpha(1, 0.003f);
    EXPECT_EQ(Draw(), (std::vector<int>{1, 0, 1}));
    // The part alpha of entry 1 holds back its chunk but not its triangle set, which still queues
    // all three.
    EXPECT_EQ(sorter->Count(), 3);
}

TEST_F(StaticMeshTest, MarkedPartsNamesAndOverrides)
{
    Build();
    std::unique_ptr<MeshInstanceInterface> made(MeshLoader::CreateFromResource(mesh->GetResource()));
    EXPECT_NE(dynamic_cast<StaticMesh*>(made.get()), nullptr);
    EXPECT_EQ(mesh->GetPartCount(), 3);
    EXPECT_EQ(mesh->FindNode("glass"), 1);
    EXPECT_EQ(mesh->FindNode("sand"), -1);
    EXPECT_EQ(mesh->GetPartMaterial(-1), -1);
    EXPECT_EQ(mesh->GetMarkedPartCount(), 0);
    // Only the address is stored, so the mark has to outlive its use.
    int mark = 42;
    mesh->MarkPart(1, &mark);
    EXPECT_EQ(mesh->GetMarkedPartCount(), 1);
    // The index counts marked parts, not entries: entry 1 is the only marked one and so comes back
    // as number 0.
    EXPECT_EQ(mesh->GetMarkedPart(0), &mark);
    EXPECT_EQ(mesh->GetMarkedPart(1), nullptr);
    // The mark is the material's: every mesh drawing with it sees it.
    StaticMesh other(mesh->GetResource());
    EXPECT_EQ(other.GetMarkedPart(0), &mark);
    EXPECT_EQ(materials->GetMarkedValue(mesh->GetPartMaterial(1)), &mark);
    EXPECT_EQ(materials->GetMarkedValue(-1), nullptr);
    // A negative slot or an empty one is ignored.
    materials->SetTextureFlags(-1, 0x20);
    materials->SetTextureFlags(MaterialManager::kMaterialSlots - 1, 0x20);
    const int32_t glass = mesh->GetPartMaterial(1);
    // All three chunks are now drawn with the glass material, so entry 1 counts three items. The
    // value -1 lifts the override.
    mesh->SetMaterialOverride(glass);
    EXPECT_EQ(Draw(), (std::vector<int>{0, 3, 0}));
    mesh->SetMaterialOverride(-1);
    EXPECT_EQ(Draw(), (std::vector<int>{1, 1, 1}));
}

TEST_F(StaticMeshTest, ADrawGivesTheWorldToImmediateDrawingAndTakesTheLightingBlockForFadedChunks)
{
    Build();
    world.SetIdentity();
    // Translation sits in the fourth row. Half a unit differs from the identity and keeps the near
    // leaf in view.
    world.m[3][0] = 0.5f;
    // Every entry faded below 1/256: nothing drawn, yet the first listed
    // chunk takes the frame's lighting block.
    for (int32_t e = 0; e < mesh->GetPartCount(); ++e)
        mesh->SetPartAlpha(e, 0.002f);
    Draw();
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(mesh->LightingBlockTaken());
    auto* drawing = dynamic_cast<Win32DX8_Draw*>(engine.Drawing());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->World().m[3][0], 0.5f);
}

TEST_F(StaticMeshTest, TheFirstVisibleSetRegistersTheMatrixEvenWithoutTriangles)
{
    MeshFileWriter w;
    w.Materials().AddMaterial({}, "glass");
    w.Root().geoms = {SquareChunk(0)};
    // A set for entry 0 in group 1 with no triangles: the matrix is registered for the set itself,
    // before any triangle counts.
    w.Root().sets = {MeshFileWriter::Triangles(0, 1, 0)};
    auto* resource = dynamic_cast<StaticMeshRsrc*>(Load(w.Build()));
    ASSERT_NE(resource, nullptr);
    mesh = std::make_unique<StaticMesh>(resource);
    Draw();
    EXPECT_EQ(sorter->MatrixCount(), 1);
    EXPECT_EQ(resource->batch, 0);
    EXPECT_EQ(sorter->Count(), 0);
}

TEST_F(StaticMeshTest, ChunksFromAnAlphaOfOne256th)
{
    // Below 1/256 the mesh hands nothing over; from 1/256 it does, and the
    // material manager drops what is below its 1/255.
    const struct {
        float alpha;
        int matrices;
        int drawn;
    } cases[] = {{0.0039f, 0, 0}, {0.00391f, 1, 0}, {0.5f, 1, 3}};
    Build();
    // The limits are 1/256 = 0.00390625 and 1/255, about 0.00392. So 0.0039 stops in the mesh,
    // 0.00391 passes the mesh but not the material manager, and 0.5 passes both. The matrix is
    // taken once for the whole draw, hence 1 matrix for 3 items.
    for (const auto& c : cases) {
        for (int32_t e = 0; e < mesh->GetPartCount(); ++e)
            mesh->SetPartAlpha(e, c.alpha);
        materials->ResetCurrentState();
        const int32_t before = materials->MatricesUsed();
        Draw();
        EXPECT_EQ(materials->MatricesUsed() - before, c.matrices) << c.alpha;
        EXPECT_EQ(drawn, c.drawn) << c.alpha;
    }
}

TEST_F(StaticMeshTest, TheLightingBlockComesFromTheTopOfTheFrameScratch)
{
    // The scratch is shared by the whole process, so this test shuts it down only if it set it up.
    const bool own = !FrameScratch::IsInitialised();
    if (own)
        FrameScratch::Init(64 * 1024);
    Build();
    Draw();
    const Matrix* block = mesh->TakeLightingBlock();
    ASSERT_NE(block, nullptr);
    const auto* base = static_cast<const char*>(FrameScratch::CurrentBuffer());
    // A block in the upper half of the buffer shows that it was taken from the top and not from
    // the bottom.
    EXPECT_GE(reinterpret_cast<const char*>(block), base + FrameScratch::BufferSize() / 2);
    if (own)
        FrameScratch::Shutdown();
}

} // namespace
