/*
 * Writes small geometry files, loads them through the fixture and compares the resulting nodes,
 * chunks, index buffers and log lines with values worked out by hand. Static meshes are built as a
 * tree of nodes, dynamic ones from the skinned mesh that Skinned returns. The two mismatch tests
 * start each case from a file that would load, apply a single edit and expect no resource and a
 * log line naming the file. Node, chunk and vertex data sit behind handles, which are locked with
 * the mesh's own manager before they are read.
 */
#include "Shared/System/Meshes/DynamicSubChunk.h"
#include "Shared/System/Meshes/SkinVertex.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"
#include "Shared/System/Win32DX8/Render/MeshFixture.h"

using namespace MeshTest;

namespace {

using MeshLoaderTest = MeshFixture;

// ---- Static meshes ----

TEST_F(MeshLoaderTest, StaticTreeKeepsEightChildrenAndReadsBothIndexWidths)
{
    MeshFileWriter w;
    w.SetTime(77);
    const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
    // Nine leaves are written, one more than a node keeps. Each has a 16-bit and a 32-bit chunk,
    // so both widths are read within the same node.
    for (int i = 0; i < 9; ++i)
        w.Root().children.push_back(
            MeshFileWriter::Leaf(lo, hi, {SquareChunk(0, false), SquareChunk(-1, true)},
                                 {MeshFileWriter::Triangles(0, 9, 2)}));
    w.Root().children[8].vsid = 99;
    StaticMeshRsrc* mesh = LoadStatic(w);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->type, MeshRsrc::kStatic);
    EXPECT_EQ(mesh->TimeStamp(), 77);
    EXPECT_STREQ(mesh->name.CStr(), "meshes\\test.geo");
    EXPECT_GT(lastSize, 0);
    StaticNode* root = mesh->Root();
    // A child slot in use has a non-zero handle, so adding up the comparisons counts the kept
    // children.
    int children = 0;
    for (const PoolBlock& child : root->children)
        children += child.handle != 0;
    EXPECT_EQ(children, 8);
    auto* leaf = static_cast<StaticNode*>(root->children[0].Lock(mesh->Manager()));
    // The box runs from 0 to 2 on each axis: its centre is 1, and its radius is the half diagonal,
    // the root of 1 + 1 + 1.
    EXPECT_FLOAT_EQ(leaf->centre.y, 1.0f);
    EXPECT_FLOAT_EQ(leaf->radius, std::sqrt(3.0f));
    ASSERT_EQ(leaf->chunkCount, 2);
    ASSERT_EQ(leaf->setCount, 1);
    auto* chunks = static_cast<StaticChunk*>(leaf->chunks.Lock(mesh->Manager()));
    const std::vector<uint32_t> expected{0, 1, 2, 0, 2, 3};
    // The 16-bit indices are widened first so that both chunks can be compared with the same
    // expected list.
    std::vector<uint16_t> narrow = Contents<uint16_t>(chunks[0].indexBuffer);
    EXPECT_EQ(std::vector<uint32_t>(narrow.begin(), narrow.end()), expected);
    EXPECT_EQ(Contents<uint32_t>(chunks[1].indexBuffer), expected);
    D3DVERTEXBUFFER_DESC desc{};
    chunks[0].vertexBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 4u * 36u);
    EXPECT_TRUE(chunks[0].Drawable());
    EXPECT_EQ(chunks[1].textureSlot, -1);
    auto* sets = static_cast<TranslucentSet*>(leaf->sets.Lock(mesh->Manager()));
    EXPECT_EQ(sets[0].triangleCount, 2);
    EXPECT_EQ(sets[0].groupId, 9);
    const auto* words = static_cast<const uint32_t*>(sets[0].triangles.Lock(mesh->Manager()));
    EXPECT_EQ(words[39 + 2], (1u << 8) | 2u);
    // Eight kept leaves with two chunks each make 16. The root has no chunks of its own, and a
    // ninth leaf would have made it 18.
    int total = 0;
    mesh->ForEachChunk([&](StaticChunk&) { ++total; });
    EXPECT_EQ(total, 16);
}

TEST_F(MeshLoaderTest, IndexFormatsOtherThan101ReadThirtyTwoBitIndices)
{
    // 102 is D3DFMT_INDEX32, while 7 and 0 are not index formats at all. They are still read as
    // 32-bit, since 101, D3DFMT_INDEX16, is the one value that selects 16-bit.
    for (int32_t format : {102, 7, 0}) {
        MeshFileWriter w;
        const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 2};
        MeshFileWriter::Geom chunk = SquareChunk(0, true);
        chunk.indexFormat = format;
        w.Root().children.push_back(MeshFileWriter::Leaf(lo, hi, {chunk}, {}));
        StaticMeshRsrc* mesh = LoadStatic(w);
        ASSERT_NE(mesh, nullptr) << format;
        auto* leaf = static_cast<StaticNode*>(mesh->Root()->children[0].Lock(mesh->Manager()));
        auto* chunks = static_cast<StaticChunk*>(leaf->chunks.Lock(mesh->Manager()));
        EXPECT_EQ(Contents<uint32_t>(chunks[0].indexBuffer), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3})) << format;
    }
}

// Unlike the mismatches in the next test, a wrong vertex type does not reject the file: the mesh
// loads, and the chunk is left without a vertex buffer, which Drawable reports as false.
TEST_F(MeshLoaderTest, StaticStrideNotMatchingTheTypeLeavesTheChunkUndrawn)
{
    MeshFileWriter w;
    MeshFileWriter::Geom g = SquareChunk(0);
    g.vertexType = 3;
    w.Root().geoms.push_back(g);
    StaticMeshRsrc* mesh = LoadStatic(w);
    ASSERT_NE(mesh, nullptr);
    mesh->ForEachChunk([](StaticChunk& chunk) {
        EXPECT_EQ(chunk.vertexBuffer, nullptr);
        EXPECT_FALSE(chunk.Drawable());
    });
}

TEST_F(MeshLoaderTest, StaticMismatchesMakeNoResourceAndNameTheFile)
{
    using Edit = std::function<void(MeshFileWriter&)>;
    // Returns a reference, so an edit changes the chunk inside the writer and not a copy.
    auto chunk = [](MeshFileWriter& w) -> MeshFileWriter::Geom& { return w.Root().geoms[0]; };
    // The starting file has vertices 0 to 3, six indices and two triangles in both the chunk and
    // the set, so most edits go just one past a limit: index 4, vertex count 5, index count 7,
    // three primitives.
    const std::vector<std::pair<const char*, Edit>> cases{
        {"index beyond its vertices", [&](MeshFileWriter& w) { chunk(w).indices[4] = 4; }},
        {"32-bit index beyond", [&](MeshFileWriter& w) {
             chunk(w) = SquareChunk(0, true);
             // The low 16 bits of 0x10000 are zero, so a range check made after narrowing to 16
             // bits would let this index pass.
             chunk(w).indices[0] = 0x10000;
         }},
        {"vertex count longer", [&](MeshFileWriter& w) { chunk(w).vertexCount = 5; }},
        {"index count longer", [&](MeshFileWriter& w) { chunk(w).indexCount = 7; }},
        {"primitives beyond indices", [&](MeshFileWriter& w) { chunk(w).primitiveCount = 3; }},
        {"unknown primitive type", [&](MeshFileWriter& w) { chunk(w).primitiveType = 9; }},
        {"a line strip one index short", [&](MeshFileWriter& w) {
             // Type 3 is D3DPT_LINESTRIP. The chunk has only six indices, enough for five lines.
             chunk(w).primitiveType = 3;  // six lines take seven indices
             chunk(w).primitiveCount = 6;
         }},
        {"negative count", [&](MeshFileWriter& w) { chunk(w).indexCount = -1; }},
        {"no INDX", [&](MeshFileWriter& w) { chunk(w).writeIndices = false; }},
        {"triangles longer than TRIS", [&](MeshFileWriter& w) { w.Root().sets[0].count = 3; }},
        {"short BBOX", [&](MeshFileWriter& w) { w.ReplaceChunk("BBOX", {0, 0, 0, 0}); }},
        {"no VERS", [&](MeshFileWriter& w) { w.OmitChunk("VERS"); }},
        {"nested too deep", [&](MeshFileWriter& w) {
             MeshFileWriter::Node* node = &w.Root();
             // Adds kMaxNodeDepth levels below the root, so the chain is one node longer than that
             // constant. Each children vector receives a single element, so the pointer into it is
             // not invalidated by growth.
             for (int i = 0; i < StaticMeshRsrc::kMaxNodeDepth; ++i) {
                 node->children.emplace_back();
                 node = &node->children.back();
             }
         }},
    };
    for (const auto& [what, edit] : cases) {
        SCOPED_TRACE(what);
        // A new writer for each case keeps one edit from hiding behind another, and the cleared
        // log proves the message came from this load.
        MeshFileWriter w;
        w.Root().geoms.push_back(SquareChunk(0));
        w.Root().sets.push_back(MeshFileWriter::Triangles(0, 1, 2));
        edit(w);
        g_log.clear();
        EXPECT_EQ(Load(w.Build()), nullptr);
        EXPECT_TRUE(Logged("Mesh 'meshes\\test.geo'"));
    }
}

TEST_F(MeshLoaderTest, TypesOtherThanStaticAndDynamic)
{
    MeshFileWriter none;
    none.SetType(3);
    EXPECT_EQ(Load(none.Build()), nullptr);
    // Load passes in -1, so a zero here shows that the loader set the size even though it made no
    // mesh.
    EXPECT_EQ(lastSize, 0);
    EXPECT_TRUE(g_log.empty());
    MeshFileWriter odd;
    odd.SetType(7);
    EXPECT_EQ(Load(odd.Build()), nullptr);
    EXPECT_TRUE(Logged("Invalid type: '7' for mesh 'meshes\\test.geo'"));
}

// Uses a resource constructed directly, without a file, to check its starting values and then how
// CreateFromResource reacts to its type field.
TEST_F(MeshLoaderTest, AFreshStaticResourceAndTheMeshesMadeByType)
{
    StaticMeshRsrc fresh(GetMemoryManager());
    EXPECT_STREQ(fresh.name.CStr(), "Unknown!");
    EXPECT_EQ(fresh.type, MeshRsrc::kStatic);
    EXPECT_EQ(fresh.TextureMode(), 1);
    EXPECT_EQ(fresh.TimeStamp(), 0);
    EXPECT_EQ(fresh.batch, -1);
    EXPECT_EQ(fresh.Root(), nullptr);

    // Type 3 makes no mesh and says nothing; other unknown types name it.
    const struct {
        int32_t type;
        const char* message;
    } cases[] = {
        {3, nullptr},
        {7, "Invalid type: '7' for mesh resource'?'"},
        {0, "Invalid type: '0' for mesh resource'?'"},
        {-1, "Invalid type: '-1' for mesh resource'?'"},
    };
    for (const auto& c : cases) {
        // The same resource is reused, with only its type overwritten between calls.
        fresh.type = c.type;
        g_log.clear();
        EXPECT_EQ(MeshLoader::CreateFromResource(&fresh), nullptr) << c.type;
        if (c.message) {
            ASSERT_EQ(g_log.size(), 1u) << c.type;
            // The newline is part of the text handed to the output, so it belongs to the stored
            // entry.
            EXPECT_EQ(g_log[0], std::string(c.message) + "\n");
        } else {
            EXPECT_TRUE(g_log.empty()) << c.type;
        }
    }
    EXPECT_EQ(MeshLoader::CreateFromResource(nullptr), nullptr);
}

TEST_F(MeshLoaderTest, StaticEntriesTakeTheirMaterialsAndLayers)
{
    MeshFileWriter w;
    w.Materials().AddMaterial({}, "grass");
    w.Materials().AddMaterial({}, "water");
    // With two materials, index 1 finds "water", 5 lies past the end and falls back to the default
    // material, and -1 stays -1.
    w.Root().geoms = {SquareChunk(1), SquareChunk(5), SquareChunk(-1)};
    StaticMeshRsrc* mesh = dynamic_cast<StaticMeshRsrc*>(Load(w.Build(), 1, 3));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->textures.Count(), 2u);
    EXPECT_EQ(mesh->FindEntry("water"), 1);
    EXPECT_EQ(mesh->TextureMode(), 4);
    std::vector<int32_t> slots;
    mesh->ForEachChunk([&](StaticChunk& chunk) {
        slots.push_back(chunk.textureSlot);
        EXPECT_EQ(chunk.drawLayer, 2);
    });
    EXPECT_EQ(slots, (std::vector<int32_t>{mesh->textures[1].texture, materials->GetDefaultMaterial(), -1}));
}

// ---- Dynamic meshes ----

// Three bones, four vertices in one sub-chunk (a strip and a list).
MeshFileWriter Skinned()
{
    MeshFileWriter w;
    w.SetType(2);
    // The joints form a chain: the first has no parent, and the others each hang from the one
    // before.
    w.Skeleton().AddJoint(-1, 0, 0, 0);
    w.Skeleton().AddJoint(0, 0, 1, 0);
    w.Skeleton().AddJoint(1, 0, 1, 0);
    for (int i = 0; i < 4; ++i) {
        MeshFileWriter::SkinnedVertex v;
        v.position[0] = float(i);
        // Bones are stored as seven times a slot in the sub-chunk's map, so 7, 0 and 14 mean slots
        // 1, 0 and 2.
        v.bones[0] = 7;
        v.bones[1] = 0;
        v.bones[2] = 14;
        // Vertex 0 has its zero weight in the middle, the others at the end. Counting only up to
        // the first zero would give vertex 0 one weight instead of two.
        v.weights[0] = 1.0f;
        v.weights[1] = i == 0 ? 0.0f : 0.25f;
        v.weights[2] = i == 0 ? 0.5f : 0.0f;
        w.AddVertex(v);
    }
    // Neither the strip nor the list uses vertex 0, which leaves it free for a later sub-chunk to
    // remap.
    w.AddChunk({{Sub(0, {2, 0, 1}, {1, 2, 3}, {3, 2, 1})}});
    return w;
}

TEST_F(MeshLoaderTest, DynamicVerticesChunksAndRemapping)
{
    MeshFileWriter w = Skinned();
    // A second sub-chunk with another map reaches vertex 1 again.
    w.AddChunk({{Sub(0, {1, 1, 1}, {}, {1, 0, 0})}});
    DynamicMeshRsrc* mesh = LoadDynamic(w);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount, 4);
    auto* skins = static_cast<SkinVertex*>(mesh->skinVertices.Lock(mesh->Manager()));
    // (1, 0, 0.5): two weights; (1, 0.25, 0): two.
    EXPECT_EQ(skins[0].weightCount, 2);
    EXPECT_EQ(skins[1].weightCount, 2);
    // Vertex 0 only by the second map; vertex 1 by the first only.
    EXPECT_EQ(skins[0].bones[0], 1);
    // Slots 1, 0 and 2 of the first map {2, 0, 1} give bones 0, 2 and 1. The second map would have
    // made them all 1, so a vertex is translated once, by the first sub-chunk that reaches it.
    EXPECT_EQ(skins[1].bones[0], 0);
    EXPECT_EQ(skins[1].bones[1], 2);
    EXPECT_EQ(skins[1].bones[2], 1);
    ASSERT_EQ(mesh->chunkCount, 2);
    auto* chunks = static_cast<DynamicMeshChunk*>(mesh->chunks.Lock(mesh->Manager()));
    auto* sub = static_cast<DynamicSubChunk*>(chunks[0].subChunks.Lock(mesh->Manager()));
    EXPECT_EQ(sub->strip.startIndex, 0);
    // The strip uses vertices 1 to 3: the lowest is 1 and the range spans three. Its three indices
    // come first in the shared index buffer, so the list starts at 3.
    EXPECT_EQ(sub->strip.minimumIndex, 1);
    EXPECT_EQ(sub->strip.vertexRange, 3);
    EXPECT_EQ(sub->list.startIndex, 3);
    EXPECT_EQ(Contents<uint16_t>(mesh->indexBuffer), (std::vector<uint16_t>{1, 2, 3, 3, 2, 1, 1, 0, 0}));
    const auto* render = static_cast<const float*>(mesh->renderVertices.Lock(mesh->Manager()));
    // A render vertex takes eight floats with x first, so element 24 is the x of vertex 3, written
    // as 3.
    EXPECT_FLOAT_EQ(render[8 * 3], 3.0f);
}

TEST_F(MeshLoaderTest, DynamicMismatchesMakeNoResource)
{
    using Edit = std::function<void(MeshFileWriter&)>;
    // Limits come from Skinned: three joints, four vertices and six indices. Its vertices use slot
    // 2, so a map of two entries is too short; a map entry of 3 names no joint, and a strip of two
    // indices makes no triangle.
    const std::vector<std::pair<const char*, Edit>> cases{
        {"bone beyond the map", [](MeshFileWriter& w) { w.AddChunk({{Sub(0, {0, 1}, {}, {0, 1, 2})}}); }},
        {"mapped bone beyond the skeleton", [](MeshFileWriter& w) { w.AddChunk({{Sub(0, {0, 1, 3}, {}, {0, 1, 0})}}); }},
        {"index beyond the vertices", [](MeshFileWriter& w) { w.AddChunk({{Sub(0, {0, 1, 2}, {}, {0, 1, 4})}}); }},
        {"more indices than counted", [](MeshFileWriter& w) { w.SetChunkIndexCount(5); }},
        // Counts that would size buffers beyond the file.
        {"fewer indices than counted", [](MeshFileWriter& w) { w.SetChunkIndexCount(1 << 30); }},
        {"more chunks than forms", [](MeshFileWriter& w) {
             w.ReplaceChunk("HDR", {0x40, 0x42, 0x0F, 0x00, 6, 0, 0, 0});
         }},
        {"vertex count longer", [](MeshFileWriter& w) { w.SetVertexCount(5); }},
        {"short strip", [](MeshFileWriter& w) { w.AddChunk({{Sub(0, {0, 1, 2}, {0, 1}, {})}}); }},
        {"map longer than its chunk", [](MeshFileWriter& w) {
             MeshFileWriter::SubChunk s = Sub(0, {0, 1, 2}, {}, {0, 1, 2});
             // Set after Sub has filled the map, so the count claims 400 entries where three were
             // given.
             s.mapCount = 400;
             w.AddChunk({{s}});
         }},
        {"skeleton parent", [](MeshFileWriter& w) { w.Skeleton()[1].parent = 2; }},
        {"no CNKS", [](MeshFileWriter& w) { w.OmitChunk("CNKS"); }},
    };
    for (const auto& [what, edit] : cases) {
        SCOPED_TRACE(what);
        MeshFileWriter w = Skinned();
        edit(w);
        g_log.clear();
        EXPECT_EQ(Load(w.Build()), nullptr);
        EXPECT_TRUE(Logged("meshes\\test.geo"));
    }
}

TEST_F(MeshLoaderTest, LevelsOfDetail)
{
    struct Case {
        std::vector<std::pair<float, int32_t>> levels; // distance, limit
        int32_t expected;
    };
    // A level is kept while its distance is not below the previous one, and the list ends once the
    // count reaches the limit of the level just added. In the first case 3 is below 5, so the
    // later 9 is not considered either. In the last, eleven equal distances pass the distance
    // test, but ten levels are the most a mesh keeps.
    const std::vector<Case> cases{
        {{{5, 10}, {3, 10}, {9, 10}}, 1},   // nearer than the last ends the list
        {{{-1, 10}}, 0},                    // the first is compared with 0
        {{{1, 10}, {2, 2}, {3, 10}}, 2},    // the second's limit is reached
        {{{1, 1}, {2, 10}}, 1},
        {std::vector<std::pair<float, int32_t>>(11, {4.0f, 20}), 10},
    };
    for (const Case& c : cases) {
        MeshFileWriter w = Skinned();
        for (const auto& [distance, limit] : c.levels)
            w.AddLod({distance, limit, {{{Sub(0, {0, 1, 2}, {}, {0, 1, 2})}}}, std::nullopt});
        w.SetMorph(true);
        DynamicMeshRsrc* mesh = LoadDynamic(w);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->lodCount, c.expected);
        // Each kept level has an index buffer of its own, separate from the one of the full mesh,
        // so its indices start from the beginning.
        for (int32_t i = 0; i < mesh->lodCount; ++i) {
            EXPECT_EQ(mesh->lods[i].chunkCount, 1);
            EXPECT_EQ(Contents<uint16_t>(mesh->lods[i].indexBuffer), (std::vector<uint16_t>{0, 1, 2}));
        }
    }
}

} // namespace
