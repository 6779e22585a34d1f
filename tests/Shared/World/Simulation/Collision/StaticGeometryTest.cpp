/*
 * Writes collision files in memory, loads them into StaticGeometry and checks the loaded data, the
 * refusals and the answers to sweeps, rays and distances. The early tests compare with results
 * worked out by hand, using a two-triangle floor. The later ones build larger scenes from fixed
 * random seeds and compare the fast queries with OctreeWalk, a plain walk of the loaded octree,
 * where results must be equal and not just close. Memory totals, query statistics and the choice
 * of ray box test are static state shared by all geometries, so tests take differences, reset them
 * first or put them back.
 */
#include "Shared/World/Simulation/Collision/StaticGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Simulation/Collision/CollisionStaticGeometry.h"
#include "Shared/World/Simulation/Collision/CollisionStatistics.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Collision/SweepSphere.h"
#include "Shared/World/Simulation/SimulationTestSupport.h"
#include "tools/IffWriter.h"
#include "tools/PropertyTextWriter.h"
#include "tools/StaticGeometryOctreeWalk.h"
#include "tools/StaticGeometryWriter.h"
#include "Support/LayoutBytes.h"

namespace {

using Tools::StaticGeometryWriter;
using SimulationTest::LogCapture;
namespace OctreeWalk = Tools::StaticGeometryOctreeWalk;

// Room for rounding where the expected value was worked out by hand. Comparisons with the octree
// walk do not use it: they ask for equal floats.
constexpr float kEps = 1e-4f;

// Keeps the file image and the geometry alive together. The geometry is present even when ok is
// false, so a test can look at what a refused load left behind.
struct Loaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<StaticGeometry> geometry;
    bool ok = false;
};

// Opens the file image and loads its "COLL" form.
Loaded Load(const StaticGeometryWriter& writer)
{
    Loaded loaded;
    loaded.bytes = writer.BuildFile();
    Iff file;
    file.openMemory("floor.geo", loaded.bytes.data(), loaded.bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    // Uses the member Load on an object made here and not LoadNew, which gives back null on a
    // refusal and would leave nothing to inspect.
    loaded.geometry.reset(new StaticGeometry());
    loaded.ok = loaded.geometry->Load(file);
    return loaded;
}

// A 20 x 20 floor at y = 0 facing up: two triangles, the second with the
// outer edge x = 10 as its edge 1 (vertex 1 to vertex 2).
StaticGeometryWriter Floor(uint32_t secondFlags = 0)
{
    // The winding gives the side that counts. For the first triangle the sides from vertex 0 are
    // (0, 0, 20) and (20, 0, 20), and their cross product is (0, 400, 0), so the face looks up.
    // Each triangle brings three vertices of its own: the floor has six, though only four
    // different corners.
    StaticGeometryWriter w;
    w.AddTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10});
    w.AddTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10}, secondFlags);
    return w;
}

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

TEST(StaticGeometry, LoadsFacesTreeAndBounds)
{
    StaticGeometryWriter w = Floor();
    // Six vertices at four per chunk are split 4 and 2, so the second triangle has corners in both
    // chunks. Vertex 5, checked below, comes from the second chunk.
    w.SetVerticesPerChunk(4);  // two "Vect" chunks
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    EXPECT_EQ(g.GetVertexCount(), 6);
    EXPECT_EQ(g.GetFaceCount(), 2);
    EXPECT_EQ(g.GetVertices()[5].z, -10.0f);
    ExpectVec(g.GetFaces()[0].normal, {0, 1, 0}, "normal");
    EXPECT_EQ(&g.GetFaces()[1].C(), &g.GetVertices()[5]);
    ASSERT_NE(g.GetRoot(), nullptr);
    EXPECT_EQ(g.GetRoot()->childCount, 0);
    // Two faces fit in one leaf, so the root is itself that leaf and has no children.
    EXPECT_EQ(g.GetRoot()->faceCount, 2);
    ExpectVec(g.GetRoot()->bounds.min, g.GetCube().min, "root cube");
    ExpectVec(g.GetBounds().max, {10, 0, 10}, "bounds");
    // The corner (10, 0, 10) lies sqrt(100 + 0 + 100) from the origin.
    EXPECT_NEAR(g.BoundingRadius(), std::sqrt(200.0f), kEps);
}

// Bytes put together from the layout, not by the writer, with both widths
// of child index; the writer must make the same chunk bytes. Vertex 65536
// needs the face record's third index bytes, which follow all three low
// halves.
TEST(StaticGeometry, TheLayoutFieldByField)
{
    using TestSupport::Bytes;
    constexpr auto& u8 = TestSupport::PutU8;
    constexpr auto& u16 = TestSupport::PutU16;
    constexpr auto& u24 = TestSupport::PutU24;
    constexpr auto& u32 = TestSupport::PutU32;
    constexpr auto& f32 = TestSupport::PutF32;
    // 65536 is 0x10000: its low half is 0 and its third byte 1. A reader that dropped the third
    // byte would take vertex 0 instead, at another position.
    constexpr uint32_t kFar = 65536;
    // Vertices 0, 1, 2 and 65536 form the two upward faces. The others carry their index as x, so
    // a vertex read from the wrong place shows by its position.
    auto vertex = [&](uint32_t i) -> Vec3 {
        return i == 0 ? Vec3{0, 0, 0} : i == 1 ? Vec3{0, 0, 1} : i == 2 ? Vec3{1, 0, 0}
             : i == kFar ? Vec3{0, 0, -1} : Vec3{float(i), 0.5f, 0};
    };
    Bytes firstVect, secondVect;
    // The split falls after three vertices, so the loader has to append the second chunk at index
    // 3 and not start over at 0.
    for (uint32_t i = 0; i <= kFar; ++i)
        for (float c : {vertex(i).x, vertex(i).y, vertex(i).z})
            f32(i < 3 ? firstVect : secondVect, c);
    Bytes boun, sbou;
    // The six floats go axis by axis, minimum before maximum: x from -1 to 2, y from -3 to 4, z
    // from -5 to 6. Read as two corners in a row they would give other boxes than those checked
    // below.
    for (float c : {-1.0f, 2.0f, -3.0f, 4.0f, -5.0f, 6.0f})
        f32(boun, c);
    for (float c : {-8.0f, 8.0f, -7.0f, 9.0f, -6.0f, 10.0f})
        f32(sbou, c);
    const struct {
        uint32_t flags, v[3];
    } faces[] = {{0x40000002u, {0, 1, 2}}, {0x08000001u, {kFar, 0, 2}}};
    Bytes face;
    // After the count each record takes 13 bytes: four of flags, three low halves of two bytes and
    // three high bytes. The second face's low halves are 0, 0, 2 and its high bytes 1, 0, 0.
    u32(face, 2);
    for (const auto& f : faces) {
        u32(face, f.flags);
        for (uint32_t v : f.v)
            u16(face, v & 0xFFFF);
        for (uint32_t v : f.v)
            u8(face, v >> 16);
    }
    Bytes faLi;
    // Three entries for two faces: face 1 is listed twice, as a face reaching into two leaves
    // would be. With so few faces an entry takes two bytes.
    u32(faLi, 3);
    for (uint32_t f : {1u, 0u, 1u})
        u16(faLi, f);

    for (bool wide : {false, true}) {
        // The root has node 2 in octant 2 and node 1 in octant 5; node 1
        // holds face list entries 1 and 2, node 2 entry 0.
        Bytes ocNo;
        u32(ocNo, 3);
        // An inner node's word has the child count from bit 28, the wide flag at bit 24 and the
        // octant mask from bit 16. Octants 2 and 5 give the mask 0x24, so the word is 0x20240000
        // with narrow indices and 0x21240000 with wide ones. The child indices follow in rising
        // octant order, without gaps for absent octants.
        u32(ocNo, 2u << 28 | (wide ? 1u << 24 : 0u) | (1u << 2 | 1u << 5) << 16);
        for (uint32_t child : {2u, 1u})
            wide ? u24(ocNo, child) : u16(ocNo, child);
        // A leaf's word is just its face count, which leaves the child count bits zero. Then come
        // three bytes with the first face list entry and one more byte.
        u32(ocNo, 2);
        u24(ocNo, 1);
        u8(ocNo, 0);
        u32(ocNo, 1);
        u24(ocNo, 0);
        u8(ocNo, 0);

        Tools::IffWriter iff;
        iff.BeginForm("FILE");
        iff.BeginForm("COLL");
        iff.BeginForm("STAT");
        iff.Chunk("Vect", firstVect);
        iff.Chunk("Vect", secondVect);
        iff.Chunk("Boun", boun);
        iff.Chunk("SBou", sbou);
        iff.Chunk("Face", face);
        iff.Chunk("FaLi", faLi);
        iff.Chunk("OcNo", ocNo);
        iff.EndForm();
        iff.EndForm();
        iff.EndForm();
        std::vector<uint8_t> bytes = iff.Build();
        Iff file;
        file.openMemory("layout.geo", bytes.data(), bytes.size());
        file.seekForm("FILE");
        file.seekForm("COLL");
        StaticGeometry g;
        ASSERT_TRUE(g.Load(file)) << wide;
        ASSERT_EQ(g.GetVertexCount(), int32_t(kFar + 1)) << wide;
        ExpectVec(g.GetVertices()[2], {1, 0, 0}, "last vertex of the first chunk");
        ExpectVec(g.GetVertices()[3], {3, 0.5f, 0}, "first vertex of the second chunk");
        ExpectVec(g.GetVertices()[kFar], {0, 0, -1}, "vertex 65536");
        ExpectVec(g.GetBounds().min, {-1, -3, -5}, "bounds min");
        ExpectVec(g.GetBounds().max, {2, 4, 6}, "bounds max");
        ExpectVec(g.GetCube().min, {-8, -7, -6}, "cube min");
        ExpectVec(g.GetCube().max, {8, 9, 10}, "cube max");
        ASSERT_EQ(g.GetFaceCount(), 2) << wide;
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(g.GetFaces()[f].flags, faces[f].flags) << f;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(g.GetFaces()[f].vertices[k], &g.GetVertices()[faces[f].v[k]]) << f << k;
            ExpectVec(g.GetFaces()[f].normal, {0, 1, 0}, "normal");
        }
        ASSERT_EQ(g.GetFaceListCount(), 3) << wide;
        EXPECT_EQ(g.GetFaceList()[0], &g.GetFaces()[1]);
        EXPECT_EQ(g.GetFaceList()[1], &g.GetFaces()[0]);
        EXPECT_EQ(g.GetFaceList()[2], &g.GetFaces()[1]);
        const StaticGeometryNode* nodes = g.GetNodes();
        ASSERT_EQ(g.GetRoot(), &nodes[0]);
        EXPECT_EQ(nodes[0].childCount, 2) << wide;
        // In memory the children sit in slots by octant, unlike the packed list in the file, so
        // the six absent octants must hold null.
        for (int octant = 0; octant < 8; ++octant) {
            const StaticGeometryNode* want = octant == 2 ? &nodes[2] : octant == 5 ? &nodes[1] : nullptr;
            EXPECT_EQ(nodes[0].children[octant], want) << wide << " octant " << octant;
        }
        EXPECT_EQ(nodes[1].childCount, 0);
        EXPECT_EQ(nodes[1].faceCount, 2);
        EXPECT_EQ(nodes[1].faces, g.GetFaceList() + 1);
        EXPECT_EQ(nodes[2].faceCount, 1);
        EXPECT_EQ(nodes[2].faces, g.GetFaceList());
        // Octant 5 is upper in x and z; every side is half the root's x extent.
        ExpectVec(nodes[1].bounds.min, {0, -7, 2}, "octant 5 min");
        // The root cube starts at (-8, -7, -6) and has an x extent of 16, so a child's side is 8.
        // Octant 5 has bits 0 and 2 set: x and z start at the middle, 0 and 2, and y stays at -7.
        // That gives a maximum of (8, 1, 10).
        ExpectVec(nodes[1].bounds.max, {8, 1, 10}, "octant 5 max");
        ExpectVec(nodes[2].bounds.min, {-8, 1, -6}, "octant 2 min");

        StaticGeometryWriter w;
        for (uint32_t i = 0; i <= kFar; ++i)
            w.AddVertex(vertex(i).x, vertex(i).y, vertex(i).z);
        for (const auto& f : faces)
            w.AddFace(f.v[0], f.v[1], f.v[2], f.flags);
        w.SetBounds({{-1, -3, -5}, {2, 4, 6}});
        w.SetCube({{-8, -7, -6}, {8, 9, 10}});
        // The position in SetTree decides the node number: second becomes node 1 with list entries
        // 1 and 2, and first becomes node 2 with entry 0. This is the tree that was put together
        // by hand above.
        StaticGeometryWriter::Node root, second, first;
        root.leaf = false;
        root.children[2] = 2;
        root.children[5] = 1;
        second.firstEntry = 1;
        second.faceCount = 2;
        first.faceCount = 1;
        w.SetTree({1, 0, 1}, {root, second, first});
        w.SetWideChildIndices(wide);
        std::vector<uint8_t> written = w.BuildFile();
        Iff check;
        check.openMemory("written.geo", written.data(), written.size());
        check.seekForm("FILE");
        check.seekForm("COLL");
        check.seekForm("STAT");
        // Joins the contents of all chunks with one tag. How many vertices the writer puts into a
        // chunk is its own choice, so "Vect" can only be compared as one run. Each chunk has to be
        // left again before the next one is looked for.
        auto chunk = [&](const char* tag) {
            Bytes out;
            for (bool more = check.seekFirstChunk(tag, 0); more; more = check.seekNextChunk(tag, 0)) {
                size_t at = out.size();
                out.resize(at + size_t(check.chunkLength()));
                check.readBytes(out.data() + at, check.chunkLength());
                check.exitChunk();
            }
            return out;
        };
        Bytes vect = firstVect;
        vect.insert(vect.end(), secondVect.begin(), secondVect.end());
        EXPECT_EQ(chunk("Vect"), vect) << wide;
        EXPECT_EQ(chunk("Boun"), boun) << wide;
        EXPECT_EQ(chunk("SBou"), sbou) << wide;
        EXPECT_EQ(chunk("Face"), face) << wide;
        EXPECT_EQ(chunk("FaLi"), faLi) << wide;
        EXPECT_EQ(chunk("OcNo"), ocNo) << wide;
    }
}

TEST(StaticGeometry, BoundingRadiusReachesTheFarthestCornerOfTheBounds)
{
    // Neither the minimum nor the maximum corner is the farthest one.
    const struct {
        StaticGeometryWriter::Box bounds;
        float radius;
    } cases[] = {
        {{{-1, -2, -3}, {4, 0.5f, 1}}, std::sqrt(29.0f)},   // (4, -2, -3)
        {{{-5, 1, 2}, {3, 6, 2.5f}}, std::sqrt(67.25f)},     // (-5, 6, 2.5)
        {{{2, 2, 2}, {2, 2, 2}}, std::sqrt(12.0f)},
    };
    for (const auto& c : cases) {
        // The stored bounds are replaced while the floor's faces stay, so the radius has to come
        // from the "Boun" box and not from the vertices. In the first case the larger magnitudes
        // per axis are 4, 2 and 3, and 16 + 4 + 9 = 29.
        StaticGeometryWriter w = Floor();
        w.SetBounds(c.bounds);
        Loaded loaded = Load(w);
        ASSERT_TRUE(loaded.ok);
        EXPECT_NEAR(loaded.geometry->BoundingRadius(), c.radius, kEps) << c.radius;
    }
}

TEST(StaticGeometry, ChildrenTakeTheOctantsOfTheirParent)
{
    StaticGeometryWriter w = Floor();
    // Bit 0 of an octant number is the upper half in x, bit 1 in y, bit 2 in z. Octant 3 of the
    // cube from 0 to 8 starts at (4, 4, 0) with side 4. Its octant 4 moves z up by 2, so the leaf
    // reaches from (4, 4, 2) to (6, 6, 4).
    w.SetCube({{0, 0, 0}, {8, 8, 8}});
    StaticGeometryWriter::Node root;
    root.leaf = false;
    root.children[3] = 1;
    StaticGeometryWriter::Node inner;
    inner.leaf = false;
    inner.children[4] = 2;
    StaticGeometryWriter::Node leaf;
    leaf.faceCount = 2;
    w.SetTree({0, 1}, {root, inner, leaf});
    w.SetWideChildIndices(true);
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometryNode* nodes = loaded.geometry->GetNodes();
    EXPECT_EQ(nodes[0].childCount, 1);
    EXPECT_EQ(nodes[0].children[3], &nodes[1]);
    ExpectVec(nodes[1].bounds.min, {4, 4, 0}, "octant 3");
    ExpectVec(nodes[2].bounds.min, {4, 4, 2}, "octant 4 of octant 3");
    ExpectVec(nodes[2].bounds.max, {6, 6, 4}, "its far corner");
}

TEST(StaticGeometry, ChildRecordsMayComeBeforeTheirParent)
{
    // Node 2 is the root's child and node 1 its leaf: a child listed before
    // its parent is still one tree.
    StaticGeometryWriter w = Floor();
    w.SetCube({{-16, -16, -16}, {16, 16, 16}});
    StaticGeometryWriter::Node root;
    root.leaf = false;
    root.children[0] = 2;
    root.children[7] = 3;
    StaticGeometryWriter::Node leaf;
    leaf.faceCount = 2;
    StaticGeometryWriter::Node inner;
    inner.leaf = false;
    inner.children[7] = 1;
    StaticGeometryWriter::Node empty;
    // Record 1 gets its cube from record 2, which comes later, so working out the cubes in record
    // order would start from a parent not yet known. Octant 0 of the root spans -16 to 0, and
    // octant 7 of that spans -8 to 0.
    w.SetTree({0, 1}, {root, leaf, inner, empty});
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometryNode* nodes = loaded.geometry->GetNodes();
    EXPECT_EQ(nodes[2].children[7], &nodes[1]);
    ExpectVec(nodes[1].bounds.min, {-8, -8, -8}, "octant 7 of octant 0");
    ContactRecord contact;
    ASSERT_TRUE(loaded.geometry->SweepQuery(contact, SweepSphere{{-5, 5, -5}, 1, {0, -10, 0}}));
    EXPECT_NEAR(contact.m_hit.t, 0.4f, kEps);
}

// One sweep and its expected answer. Everything from t on is looked at only when hit is true. An
// edge and vertex of -1 mean the sphere touched the inside of the face; otherwise one of them
// names the corner or edge touched.
struct FaceSweepCase {
    const char* name;
    Vec3 start;
    Vec3 motion;
    float radius;
    bool hit;
    float t;
    Vec3 point;
    Vec3 normal;
    int32_t edge;
    int32_t vertex;
};

void RunSweeps(const StaticGeometry& g, const std::vector<FaceSweepCase>& cases)
{
    for (const FaceSweepCase& c : cases) {
        ContactRecord contact;
        // The assertion returns from this helper at the first wrong hit or miss, so the rest of
        // the table is then skipped. The field checks after it go on after a failure.
        ASSERT_EQ(g.SweepQuery(contact, SweepSphere{c.start, c.radius, c.motion}), c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(contact.m_hit.t, c.t, kEps) << c.name;
        ExpectVec(contact.GetPoint(), c.point, std::string(c.name) + " point");
        ExpectVec(contact.GetNormal(), c.normal, std::string(c.name) + " normal");
        EXPECT_NE(contact.m_face, nullptr) << c.name;
        EXPECT_EQ(contact.m_edge, c.edge) << c.name;
        EXPECT_EQ(contact.m_vertex, c.vertex) << c.name;
    }
}

TEST(StaticGeometry, SweepTable)
{
    Loaded loaded = Load(Floor());
    ASSERT_TRUE(loaded.ok);
    // At the corner the sphere's centre passes 0.6 beyond both edges. It touches when its height h
    // gives 0.36 + 0.36 + h * h = 1, so h is about 0.529 and the fraction (5 - 0.529) / 10, about
    // 0.447.
    const float s = 0.6f;  // the corner case: 0.6 from both edges
    const float h = std::sqrt(1.0f - 2 * s * s);
    // A sphere of radius 1 falling from 5 by 10 touches the plane after 4 units, at 0.4. Overlap
    // alone is no hit: the sphere must also move against the face's normal, which rules out the
    // parallel, leaving and from-behind cases. At the edge the centre is 0.5 outside, so the touch
    // comes at the lower height sqrt(0.75). The corner (10, 0, 10) is vertex 2 of the first face
    // but vertex 1 of the second, which is how the table tells which face was kept.
    RunSweeps(*loaded.geometry,
              {
                  {"hit", {0, 5, 0}, {0, -10, 0}, 1, true, 0.4f, {0, 0, 0}, {0, 1, 0}, -1, -1},
                  {"slanted hit", {-4, 5, 0}, {8, -10, 0}, 1, true, 0.4f, {-0.8f, 0, 0}, {0, 1, 0}, -1, -1},
                  {"short", {0, 5, 0}, {0, -3, 0}, 1, false, 0, {}, {}, -1, -1},
                  {"outside", {20, 5, 0}, {0, -10, 0}, 1, false, 0, {}, {}, -1, -1},
                  {"touching at the start", {0, 0.5f, 0}, {0, -1, 0}, 1, true, 0, {0, 0, 0}, {0, 1, 0}, -1, -1},
                  {"from behind", {0, -5, 0}, {0, 10, 0}, 1, false, 0, {}, {}, -1, -1},
                  {"parallel, overlapping", {0, 0.5f, 0}, {5, 0, 0}, 1, false, 0, {}, {}, -1, -1},
                  {"leaving", {0, 0.5f, 0}, {0, 1, 0}, 1, false, 0, {}, {}, -1, -1},
                  {"edge", {10.5f, 5, 0}, {0, -10, 0}, 1, true, (5 - std::sqrt(0.75f)) / 10, {10, 0, 0},
                   {0.5f, std::sqrt(0.75f), 0}, 1, -1},
                  // Both faces meet the corner at the same fraction: the first stays.
                  {"corner", {10 + s, 5, 10 + s}, {0, -10, 0}, 1, true, (5 - h) / 10, {10, 0, 10}, {s, h, s}, -1,
                   2},
              });
}

TEST(StaticGeometry, HiddenEdgeTestsItsVerticesInstead)
{
    // Edge 1 of the second face runs from (10, 0, 10) to (10, 0, -10). With it hidden, a sphere
    // passing its middle is 10 units from either end and meets nothing, while one passing an end
    // still meets the vertex.
    const uint32_t hideEdge1 = StaticGeometryFace::HiddenEdgeBit(1);
    const uint32_t hideVertices = StaticGeometryFace::HiddenVertexBit(1) | StaticGeometryFace::HiddenVertexBit(2);
    Loaded hidden = Load(Floor(hideEdge1));
    ASSERT_TRUE(hidden.ok);
    ContactRecord contact;
    // Along the middle of the hidden edge nothing is met.
    EXPECT_FALSE(hidden.geometry->SweepQuery(contact, SweepSphere{{10.5f, 5, 0}, 1, {0, -10, 0}}));
    // Near its end the vertex is (vertex 2 of the second face: (10, 0, -10)).
    ASSERT_TRUE(hidden.geometry->SweepQuery(contact, SweepSphere{{10.5f, 5, -10}, 1, {0, -10, 0}}));
    EXPECT_EQ(contact.m_vertex, 2);
    ExpectVec(contact.GetPoint(), {10, 0, -10}, "vertex");

    // With both end vertices hidden too, the same sweep meets nothing, although edge 2 of that
    // face ends at the same corner and is not hidden.
    Loaded both = Load(Floor(hideEdge1 | hideVertices));
    ASSERT_TRUE(both.ok);
    EXPECT_FALSE(both.geometry->SweepQuery(contact, SweepSphere{{10.5f, 5, -10}, 1, {0, -10, 0}}));
}

TEST(StaticGeometry, RayTable)
{
    Loaded loaded = Load(Floor());
    ASSERT_TRUE(loaded.ok);
    // A ray counts as touching 0.01 above the plane: from 5 downwards by 10 that is at 0.499, and
    // a start within that distance hits at 0. In "crossing from above" the ray is 0.01 above the
    // plane at 0.495, where x is 10.02 and off the face, but reaches the plane itself at 0.5,
    // where x is exactly 10. So both points have to be tried before the face is given up.
    const struct {
        const char* name;
        Vec3 start;
        Vec3 motion;
        bool hit;
        float t;
        Vec3 point;
    } cases[] = {
        {"from above", {0, 5, 0}, {0, -10, 0}, true, (0.01f - 5) / -10, {0, 0.01f, 0}},
        {"starting 0.005 above", {1, 0.005f, 1}, {0, -1, 0}, true, 0, {1, 0.005f, 1}},
        {"short", {0, 5, 0}, {0, -4.9f, 0}, false, 0, {}},
        {"from below", {0, -5, 0}, {0, 10, 0}, false, 0, {}},
        {"beside", {10.5f, 5, 0}, {0, -10, 0}, false, 0, {}},
        {"parallel", {0, 0.005f, 0}, {5, 0, 0}, false, 0, {}},
        // Beside the face where the ray comes near the plane: the crossing
        // point decides (it lies on the edge x = 10).
        {"crossing from above", {12, 1, 0}, {-4, -2, 0}, true, 0.5f, {10, 0, 0}},
        {"crossing from near the plane", {10.5f, 0.005f, 0}, {-1, -0.01f, 0}, true, 0.5f, {10, 0, 0}},
        {"crossing beside", {12.5f, 1, 0}, {-4, -2, 0}, false, 0, {}},
    };
    for (const auto& c : cases) {
        ContactRecord contact;
        ASSERT_EQ(loaded.geometry->RayQuery(contact, c.start, c.motion), c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_NEAR(contact.m_hit.t, c.t, kEps) << c.name;
        ExpectVec(contact.GetPoint(), c.point, c.name);
        ExpectVec(contact.GetNormal(), {0, 1, 0}, c.name);
    }
}

TEST(StaticGeometry, SignedDistance)
{
    // One triangle, so each distance has one source. Points straight above or below it give the
    // plane distance with its sign. The point 3 beyond the edge and 4 up gives sqrt(9 + 16) = 5,
    // and so does the one 3 and 4 away from the corner (-10, 0, 10).
    StaticGeometryWriter w;
    w.AddTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10});
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    EXPECT_NEAR(g.SphereDistance({-3, 2, 3}), 2.0f, kEps);
    EXPECT_NEAR(g.SphereDistance({-3, -2, 3}), -2.0f, kEps);
    // Beyond the edge z = 10 by 3, 4 above the plane.
    EXPECT_NEAR(g.SphereDistance({0, 4, 13}), 5.0f, kEps);
    // Past a corner: the distance to the vertex.
    EXPECT_NEAR(g.SphereDistance({-13, 0, 14}), 5.0f, kEps);

    // A file without faces is valid. Its distance is the large value 1e30, so it never wins
    // against a real surface nearby, and a sweep through it finds nothing.
    StaticGeometryWriter none;
    Loaded empty = Load(none);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.geometry->SphereDistance({1, 2, 3}), 1e30f);
    ContactRecord contact;
    EXPECT_FALSE(empty.geometry->SweepQuery(contact, SweepSphere{{0, 5, 0}, 1, {0, -10, 0}}));
}

TEST(StaticGeometry, MaterialsResolveFaceSurfaces)
{
    Tools::PropertyTextWriter text;
    text.BeginBlock("Material", "Stone");
    text.Int("Types", 7);
    text.EndBlock();
    text.BeginBlock("Material", "Broken");
    text.EndBlock();
    text.BeginBlock("Material", "Ice");
    text.Int("Types", 9);
    text.Float("Friction", 0.05f);
    text.EndBlock();
    text.Int("Other", 1);
    text.BeginBlock("Material", "Never");
    text.EndBlock();

    StaticGeometryWriter w;
    w.SetMaterials(text.Str());
    // The last argument is the material number in the low bits of the flags. It counts from 1, so
    // 2 means the surface type at index 1, and 0 means the face has none.
    w.AddTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, 2);
    w.AddTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10}, 3);
    w.AddTriangle({20, 0, -10}, {20, 0, 10}, {40, 0, 10}, 0);

    // The second entry's surface type cannot be made: "Ice" moves up to 2.
    SimulationTest::TestHost refusing;
    // Stone, Broken and Ice are asked for in that order. With Broken refused the list closes up,
    // and faces that name material 2 get Ice. "Never" stands behind the first entry that is not a
    // material, so it is not asked for.
    refusing.game.refuse = "Broken";
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    ASSERT_EQ(g.GetSurfaceTypeCount(), 2);
    EXPECT_STREQ(g.GetSurfaceType(1)->GetName().CStr(), "Ice");
    EXPECT_EQ(refusing.game.created.size(), 3u);  // the list ends at "Other"

    ContactRecord contact;
    // The same record serves all three queries. After this hit it holds Ice and 9, so the null and
    // 0 expected next show that a query clears these fields when the face has no surface type.
    ASSERT_TRUE(g.SweepQuery(contact, SweepSphere{{-5, 5, 5}, 1, {0, -10, 0}}));
    EXPECT_EQ(contact.m_surfaceType, g.GetSurfaceType(1));
    EXPECT_EQ(contact.m_surface, 9);
    // Material 3 with two surface types: the fields stay unset.
    ASSERT_TRUE(g.SweepQuery(contact, SweepSphere{{5, 5, -5}, 1, {0, -10, 0}}));
    EXPECT_EQ(contact.m_surfaceType, nullptr);
    EXPECT_EQ(contact.m_surface, 0);
    ASSERT_TRUE(g.RayQuery(contact, {25, 5, 5}, {0, -10, 0}));
    EXPECT_EQ(contact.m_surfaceType, nullptr);
}

// Tiny triangles side by side, all in one leaf.
StaticGeometryWriter ManyFaces(uint32_t count)
{
    // Rows of 256 triangles with legs of 0.5 at a spacing of 1, so there is a gap round each one
    // and a small sphere can meet a single face. The leaf limit is raised to the count to keep the
    // root a leaf, since the subject is the face list and not the tree.
    StaticGeometryWriter w;
    for (uint32_t i = 0; i < count; ++i) {
        float x = float(i % 256);
        float z = float(i / 256);
        w.AddTriangle({x, 0, z}, {x, 0, z + 0.5f}, {x + 0.5f, 0, z});
    }
    w.SetMaxLeafFaces(count);
    return w;
}

TEST(StaticGeometry, FaceListWidthFollowsTheFaceCount)
{
    // The counts lie on the two sides of the step to 16 bits. If writer and reader disagreed about
    // the entry width, each later entry would be read from the wrong place, which is why the last
    // one is checked. Its vertex index with 65536 faces is 196607, which needs the third byte as
    // well.
    for (uint32_t count : {65535u, 65536u}) {
        Loaded loaded = Load(ManyFaces(count));
        ASSERT_TRUE(loaded.ok) << count;
        const StaticGeometry& g = *loaded.geometry;
        ASSERT_EQ(g.GetFaceListCount(), int32_t(count));
        // Entries past 65535 need the third byte; vertex indices too.
        EXPECT_EQ(g.GetFaceList()[count - 1], &g.GetFaces()[count - 1]) << count;
        EXPECT_EQ(&g.GetFaces()[count - 1].C(), &g.GetVertices()[3 * count - 1]) << count;
        ContactRecord contact;
        // A point 0.1 inside from the last triangle's right-angled corner. With a radius of 0.05
        // the sphere stays clear of the sides and can only meet this face.
        float x = float((count - 1) % 256) + 0.1f;
        float z = float((count - 1) / 256) + 0.1f;
        ASSERT_TRUE(g.SweepQuery(contact, SweepSphere{{x, 1, z}, 0.05f, {0, -2, 0}})) << count;
        EXPECT_EQ(contact.m_face, &g.GetFaces()[count - 1]) << count;
    }
}

TEST(StaticGeometry, BadFilesAreRefusedWithALogLine)
{
    using Node = StaticGeometryWriter::Node;
    // Shorthand for a leaf that takes count entries of the face list from first on. Neither is
    // checked here, so the table can ask for a slice that does not exist.
    auto leaf = [](uint32_t first, uint32_t count) {
        Node n;
        n.firstEntry = first;
        n.faceCount = count;
        return n;
    };
    // Shorthand for an inner node from pairs of octant and child index. The child count and mask
    // are left for the writer to work out, unless a case sets childCount itself.
    auto inner = [](std::initializer_list<std::pair<int, int32_t>> children) {
        Node n;
        n.leaf = false;
        for (auto [octant, child] : children)
            n.children[size_t(octant)] = child;
        return n;
    };
    // Each case damages one thing in a sound floor with six vertices and two faces, so the
    // smallest wrong values are vertex 6 and face 2. The replaced chunks start with a count that
    // their remaining bytes cannot hold: three faces need 39 bytes where three are given. The "cut
    // node record" case has a valid count of 1 but ends after the leaf's first word.
    const struct {
        const char* name;
        std::function<void(StaticGeometryWriter&)> spoil;
        const char* reason;
    } cases[] = {
        {"vertex index", [](StaticGeometryWriter& w) { w.AddFace(0, 1, 6); }, "face vertex index out of range"},
        {"face list index", [&](StaticGeometryWriter& w) { w.SetTree({0, 2}, {leaf(0, 2)}); },
         "face list index out of range"},
        {"leaf past the list", [&](StaticGeometryWriter& w) { w.SetTree({0, 1}, {leaf(1, 2)}); },
         "leaf faces outside the face list"},
        {"child pointing up", [&](StaticGeometryWriter& w) {
             // The root leads to node 1 and node 1 back to the root. Following this without a
             // check would never end.
             w.SetTree({0, 1}, {inner({{0, 1}}), inner({{1, 0}})});
         }, "child node index is the root, out of range or shared"},
        {"child pointing at itself", [&](StaticGeometryWriter& w) { w.SetTree({0, 1}, {inner({{0, 0}})}); },
         "child node index is the root, out of range or shared"},
        {"shared child", [&](StaticGeometryWriter& w) {
             // Two octants name node 1. A node has one cube, so it can have one parent only.
             w.SetTree({0, 1}, {inner({{0, 1}, {1, 1}}), leaf(0, 2)});
         }, "child node index is the root, out of range or shared"},
        {"child past the nodes", [&](StaticGeometryWriter& w) { w.SetTree({0, 1}, {inner({{0, 5}})}); },
         "child node index is the root, out of range or shared"},
        {"child count", [&](StaticGeometryWriter& w) {
             // One octant is set while the count says two children.
             Node n = inner({{0, 1}});
             n.childCount = 2;
             w.SetTree({0, 1}, {n, leaf(0, 2)});
         }, "child count does not match the octant mask"},
        {"node count", [](StaticGeometryWriter& w) { w.ReplaceChunk("OcNo", {2, 0, 0, 0, 0, 0, 0, 0}); },
         "node count does not fit its chunk"},
        {"cut node record", [](StaticGeometryWriter& w) { w.ReplaceChunk("OcNo", {1, 0, 0, 0, 2, 0, 0, 0}); },
         "node record past the end of its chunk"},
        {"face count", [](StaticGeometryWriter& w) { w.ReplaceChunk("Face", {3, 0, 0, 0, 1, 2, 3}); },
         "face count does not fit its chunk"},
        {"negative face count", [](StaticGeometryWriter& w) { w.ReplaceChunk("Face", {255, 255, 255, 255}); },
         "face count does not fit its chunk"},
        {"face list count", [](StaticGeometryWriter& w) { w.ReplaceChunk("FaLi", {9, 0, 0, 0, 0, 0}); },
         "face list count does not fit its chunk"},
        {"short bounds", [](StaticGeometryWriter& w) { w.ReplaceChunk("SBou", {0, 0, 0, 0}); },
         "bounds chunk shorter than six floats"},
        {"too deep", [&](StaticGeometryWriter& w) {
             // Seventy inner nodes in a chain with a leaf below them. All indices are good, so
             // only the depth can be the reason; the chain of 25 levels in a later test loads.
             std::vector<Node> chain;
             for (int32_t i = 0; i < 70; ++i)
                 chain.push_back(inner({{0, i + 1}}));
             chain.push_back(leaf(0, 2));
             w.SetTree({0, 1}, chain);
         }, "octree deeper than the limit"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        StaticGeometryWriter w = Floor();
        c.spoil(w);
        Loaded loaded = Load(w);
        EXPECT_FALSE(loaded.ok) << c.name;
        EXPECT_TRUE(log.Contains(std::string("StaticGeometry: 'floor.geo' refused: ") + c.reason)) << c.name;
        // A refusal has to leave the object empty and usable: no faces, no root, and a sweep that
        // answers false instead of following half-built data.
        EXPECT_EQ(loaded.geometry->GetFaceCount(), 0) << c.name;
        EXPECT_EQ(loaded.geometry->GetRoot(), nullptr) << c.name;
        ContactRecord contact;
        EXPECT_FALSE(loaded.geometry->SweepQuery(contact, SweepSphere{{0, 5, 0}, 1, {0, -10, 0}})) << c.name;
    }
}

TEST(StaticGeometry, MissingChunkIsFatal)
{
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    StaticGeometryWriter w = Floor();
    // A chunk that is missing altogether is treated differently from a bad one: instead of a log
    // line and a false result there is a message box that names the tag, followed by an exit,
    // which the headless platform throws as an exception.
    w.OmitChunk("FaLi");
    std::string text = "<no fatal>";
    try {
        Load(w);
    } catch (const Platform::HeadlessExit&) {
        text = headless.MessageBoxes().back().text;
    }
    EXPECT_NE(text.find("FaLi"), std::string::npos) << text;
}

TEST(StaticGeometry, RefusedLoadLeavesNoSurfaceTypes)
{
    SimulationTest::TestHost host;
    StaticGeometryWriter w = Floor();
    w.SetMaterials("* Material = \"Stone\"\n");
    // There are six vertices, so index 99 is refused. One surface type had been created by then,
    // which means the materials were taken in before the refusal.
    w.AddFace(0, 1, 99);
    LogCapture log;
    StaticGeometry* geometry = nullptr;
    std::vector<uint8_t> bytes = w.BuildFile();
    Iff file;
    file.openMemory("floor.geo", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    // LoadNew makes the object and loads it in one call, and gives null on a refusal. It must also
    // step back out of the inner form: a depth of 2 is "FILE" and "COLL", from which a caller can
    // go on reading.
    geometry = StaticGeometry::LoadNew(file);
    EXPECT_EQ(geometry, nullptr);
    EXPECT_EQ(host.game.created.size(), 1u);
    // The reader is back in "COLL".
    EXPECT_EQ(file.depth(), 2);
}

TEST(StaticGeometry, MemoryTotalsFollowLoadAndFree)
{
    // Taken by value, since the totals are shared by all geometries and change with the load
    // below. Comparing differences keeps the test independent of geometries that already exist.
    StaticGeometry::Totals before = StaticGeometry::GetTotals();
    {
        Loaded loaded = Load(Floor());
        ASSERT_TRUE(loaded.ok);
        const StaticGeometry::Totals& now = StaticGeometry::GetTotals();
        EXPECT_EQ(now.faceCount - before.faceCount, 2);
        EXPECT_EQ(now.vertexCount - before.vertexCount, 6);
        EXPECT_GT(now.nodeBytes, before.nodeBytes);
    }
    // The inner scope has ended and with it the geometry, so its destruction has to take back all
    // that the load added, in counts and in bytes.
    const StaticGeometry::Totals& after = StaticGeometry::GetTotals();
    EXPECT_EQ(after.faceCount, before.faceCount);
    EXPECT_EQ(after.faceBytes, before.faceBytes);
    EXPECT_EQ(after.nodeBytes, before.nodeBytes);
    EXPECT_EQ(after.vertexBytes, before.vertexBytes);
}

// Earliest hit over every face, for comparison with the tree.
bool BruteForceSweep(const StaticGeometry& g, const SweepSphere& s, ContactRecord& best)
{
    // Keeps the first of several faces met at the same fraction, because a later one must be
    // strictly earlier to replace it. The tree may try faces in another order, so callers compare
    // the fraction and not the face.
    bool found = false;
    for (int32_t i = 0; i < g.GetFaceCount(); ++i) {
        ContactRecord c;
        if (StaticGeometry::SweepSphereVsFace(g.GetFaces()[i], c, s) && (!found || c.m_hit.t < best.m_hit.t)) {
            best = c;
            found = true;
        }
    }
    return found;
}

TEST(StaticGeometry, TreeAgreesWithEveryFace)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(0.0f, 100.0f);
    std::uniform_real_distribution<float> offset(-4.0f, 4.0f);
    StaticGeometryWriter w;
    // Two thousand triangles in a cube of side 100, their corners within 4 units per axis of the
    // first one. Limited to eight faces a leaf, they need the more than 100 nodes asserted below,
    // without which the tree would hardly be tested.
    for (int i = 0; i < 2000; ++i) {
        StaticGeometryWriter::Vertex a{place(random), place(random), place(random)};
        w.AddTriangle(a, {a.x + offset(random), a.y + offset(random), a.z + offset(random)},
                      {a.x + offset(random), a.y + offset(random), a.z + offset(random)});
    }
    w.SetMaxLeafFaces(8);
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    ASSERT_GT(loaded.geometry->GetNodeCount(), 100);
    int hits = 0;
    std::uniform_real_distribution<float> motion(-20.0f, 20.0f);
    for (int i = 0; i < 1000; ++i) {
        SweepSphere s{{place(random), place(random), place(random)}, 0.5f + float(i % 3),
                      {motion(random), motion(random), motion(random)}};
        ContactRecord tree, brute;
        bool treeHit = loaded.geometry->SweepQuery(tree, s);
        ASSERT_EQ(treeHit, BruteForceSweep(*loaded.geometry, s, brute)) << i;
        if (treeHit) {
            ++hits;
            // Exact equality is possible because the tree runs the same test on the face it finds;
            // a difference means that it passed over the earliest face.
            EXPECT_EQ(tree.m_hit.t, brute.m_hit.t) << i;
        }
        ContactRecord ray;
        bool rayHit = loaded.geometry->RayQuery(ray, s.start, s.motion);
        bool bruteRay = false;
        float bruteT = 0.0f;
        for (int32_t f = 0; f < loaded.geometry->GetFaceCount(); ++f) {
            ContactRecord c;
            if (StaticGeometry::RayVsFace(loaded.geometry->GetFaces()[f], c, s.start, s.motion) &&
                (!bruteRay || c.m_hit.t < bruteT)) {
                bruteRay = true;
                bruteT = c.m_hit.t;
            }
        }
        ASSERT_EQ(rayHit, bruteRay) << i;
        if (rayHit) {
            EXPECT_EQ(ray.m_hit.t, bruteT) << i;
        }
    }
    // Guards against a scene in which nearly all sweeps miss: tree and full search would then
    // agree without having shown much.
    EXPECT_GT(hits, 100);
}

TEST(CollisionStaticGeometry, ForwardsToTheGeometry)
{
    Loaded loaded = Load(Floor());
    ASSERT_TRUE(loaded.ok);
    // The primitive gets a bare pointer. The loaded geometry keeps the ownership and must live
    // longer than the primitive.
    CollisionStaticGeometry primitive(loaded.geometry.get());
    primitive.ComputeBoundingRadius();
    // Same floor and numbers as in the direct tests: a touch at 0.4 for the sphere of radius 1,
    // and for the ray (5 - 0.01) / 10 = 0.499.
    EXPECT_NEAR(primitive.m_boundingRadius, std::sqrt(200.0f), kEps);
    ContactRecord contact;
    ASSERT_TRUE(primitive.SweepTest(contact, {0, 5, 0}, {0, -10, 0}, 1.0f));
    EXPECT_NEAR(contact.m_hit.t, 0.4f, kEps);
    // A radius of 0 asks the ray.
    ASSERT_TRUE(primitive.SweepTest(contact, {0, 5, 0}, {0, -10, 0}, 0.0f));
    EXPECT_NEAR(contact.m_hit.t, 0.499f, kEps);
    EXPECT_NEAR(primitive.SignedDistance({0, 3, 0}), 3.0f, kEps);
    // A point below the floor has a negative signed distance, which counts as inside.
    EXPECT_TRUE(primitive.ContainsPoint({0, -1, 0}));
    EXPECT_TRUE(primitive.IsWithinDistance({0, 3, 0}, 3.5f));
    Vec3 closest;
    EXPECT_TRUE(primitive.ClosestPointWithin(closest, {0, 0.5f, 0}, 2.0f));
    EXPECT_EQ(closest.y, 0.5f);
    EXPECT_FALSE(primitive.ClosestPointWithin(closest, {0, 1.5f, 0}, 2.0f));
}

// The sweeps' room for rounding takes the larger magnitudes as std::fmax
// does: a NaN loses to a number, two NaNs give a NaN.
TEST(StaticGeometry, LargerMagnitudeIsFmaxOfMagnitudes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both zeros, a denormal, very small and very large numbers, infinities and NaNs, each paired
    // with each. The signs disappear in fabs, as the function takes magnitudes that are already
    // positive.
    const float values[] = {0.0f, -0.0f, 1e-45f, 1e-38f, 0.5f, 1.0f, 3e38f, inf, -inf, nan, -nan, -2.5f};
    for (float x : values) {
        for (float y : values) {
            float a = std::fabs(x);
            float b = std::fabs(y);
            float expected = std::fmax(a, b);
            float actual = StaticGeometry::LargerMagnitude(a, b);
            // Two NaNs may differ in their bits, so this case asks only for some NaN. The other
            // results are compared as bits.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(actual)) << x << " " << y;
            } else {
                uint32_t e;
                uint32_t g;
                std::memcpy(&e, &expected, 4);
                std::memcpy(&g, &actual, 4);
                EXPECT_EQ(g, e) << x << " " << y;
            }
        }
    }
}

// Whether a short sweep may start from a grid cube, four lanes at a time,
// against the scalar tests it replaced: boxes and starts on the cube's
// sides, a hair inside and outside them, every flag combination, and
// infinities and NaNs.
TEST(StaticGeometry, SweepFitsCubeAsThePlainTests)
{
    // The reference answer. The start must lie in the cube and the box must touch it; then the box
    // may not stick out on any side unless that side's bit is set: 2, 4, 8 for the low x, y, z
    // sides and 16, 32, 64 for the high ones. With flag 2 a box starting at x = -3 still passes
    // the side at -2. A comparison with a NaN is false, so a NaN side does not count as sticking
    // out in this last step.
    auto plain = [](const SweepSphere& sweep, const Bounds& box, const Bounds& cube, uint32_t flags) {
        if (!cube.Contains(sweep.start) || !cube.Overlaps(box))
            return false;
        return !((!(flags & 2u) && box.min.x < cube.min.x) || (!(flags & 4u) && box.min.y < cube.min.y) ||
                 (!(flags & 8u) && box.min.z < cube.min.z) || (!(flags & 16u) && box.max.x > cube.max.x) ||
                 (!(flags & 32u) && box.max.y > cube.max.y) || (!(flags & 64u) && box.max.z > cube.max.z));
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Bounds cube{{-2.0f, 0.0f, 5.0f}, {2.0f, 4.0f, 9.0f}};
    // Coordinates on each axis: the sides, a hair either way of them, the
    // middle, far away, and the special values.
    auto near = [&](int axis, std::mt19937& random) {
        const float low[3] = {cube.min.x, cube.min.y, cube.min.z};
        const float high[3] = {cube.max.x, cube.max.y, cube.max.z};
        const float choices[] = {low[axis],
                                 high[axis],
                                 std::nextafter(low[axis], -inf),
                                 std::nextafter(low[axis], inf),
                                 std::nextafter(high[axis], -inf),
                                 std::nextafter(high[axis], inf),
                                 0.5f * (low[axis] + high[axis]),
                                 low[axis] - 3.0f,
                                 high[axis] + 3.0f,
                                 inf,
                                 -inf,
                                 nan};
        // The 12 is the number of entries in choices and has to change with it. About a quarter of
        // the picks are infinite or NaN.
        return choices[random() % 12];
    };
    std::mt19937 random(28);
    int fits = 0;
    for (int i = 0; i < 200000; ++i) {
        Vec3 start{near(0, random), near(1, random), near(2, random)};
        // Three random coordinates seldom all lie in the cube, so half the cases get a start well
        // inside it. Otherwise nearly everything would end at the first check.
        if (i % 2 == 0)
            start = Vec3{0.5f, 1.5f, 7.0f};
        Bounds box{{near(0, random), near(1, random), near(2, random)},
                   {near(0, random), near(1, random), near(2, random)}};
        // Random corners often give a box turned inside out. One box in three is widened to hold
        // the start, as a real sweep's box does. fmin and fmax drop a NaN when the other value is
        // a number.
        if (i % 3 == 0) {
            box.min = Vec3{std::fmin(box.min.x, start.x), std::fmin(box.min.y, start.y), std::fmin(box.min.z, start.z)};
            box.max = Vec3{std::fmax(box.max.x, start.x), std::fmax(box.max.y, start.y), std::fmax(box.max.z, start.z)};
        }
        // Seven bits, though the sides use bits 1 to 6. Bit 0 is set half the time and must make
        // no difference.
        uint32_t flags = uint32_t(random()) & 0x7Fu;
        SweepSphere sweep{start, 0.5f, {0.0f, 0.0f, 0.0f}};
        bool expected = plain(sweep, box, cube, flags);
        ASSERT_EQ(StaticGeometry::SweepFitsCube(sweep, box, cube, flags), expected) << i;
        fits += expected ? 1 : 0;
    }
    EXPECT_GT(fits, 1000);
}

TEST(StaticGeometry, TreeBoxTests)
{
    // The sweep's box is grown by the radius, the ray's by 0.01. In the first case the start at x
    // = -0.5 is inside the box grown to -1, so the sweep hits although it moves away; the ray has
    // -0.5 outside -0.01 and misses. In "short" the motion ends at x = -2 and does not reach -1.
    // In "past a corner" y runs from 2.5 to 5.5 and is never down at 2.
    const Bounds box{{0, 0, 0}, {2, 2, 2}};
    const struct {
        const char* name;
        SweepSphere sweep;
        bool sweepHits;
        bool rayHits;
    } cases[] = {
        {"start inside the grown box", {{-0.5f, 1, 1}, 1, {-10, 0, 0}}, true, false},
        {"end inside", {{10, 1, 1}, 0, {-9, 0, 0}}, true, true},
        {"crossing", {{-5, 1, 1}, 0, {10, 0, 0}}, true, true},
        {"beside", {{-5, 5, 1}, 1, {10, 0, 0}}, false, false},
        {"short", {{-5, 1, 1}, 1, {3, 0, 0}}, false, false},
        {"past a corner", {{-3, 2.5f, 1}, 0, {3, 3, 0}}, false, false},
        // A ray's box is grown by 0.01.
        {"within 0.01 of a side", {{2.005f, 1, 5}, 0, {0, 0, -10}}, false, true},
        {"beyond 0.01", {{2.02f, 1, 5}, 0, {0, 0, -10}}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaticGeometry::SegmentHitsGrownBox(c.sweep, box), c.sweepHits) << c.name;
        EXPECT_EQ(StaticGeometry::RayHitsGrownBox(c.sweep.start, c.sweep.motion, box), c.rayHits) << c.name;
    }
}

} // namespace

void ExpectSameContact(bool found, const ContactRecord& got, bool walked, const ContactRecord& want,
                       const std::string& what)
{
    // A difference in hit or miss ends the helper, since the records then have nothing to compare.
    // After two misses the records are not looked at, because what a miss leaves in them is no
    // part of the answer here.
    ASSERT_EQ(found, walked) << what;
    if (!found)
        return;
    // Floats are compared with ==, without tolerance. A zero equals a zero of the other sign, and
    // a NaN on both sides would fail.
    EXPECT_EQ(got.m_hit.t, want.m_hit.t) << what;
    for (const auto& [a, b] : {std::pair{got.m_hit.point, want.m_hit.point}, std::pair{got.m_hit.normal, want.m_hit.normal}}) {
        EXPECT_EQ(a.x, b.x) << what;
        EXPECT_EQ(a.y, b.y) << what;
        EXPECT_EQ(a.z, b.z) << what;
    }
    EXPECT_EQ(got.m_face, want.m_face) << what;
    EXPECT_EQ(got.m_edge, want.m_edge) << what;
    EXPECT_EQ(got.m_vertex, want.m_vertex) << what;
    EXPECT_EQ(got.m_surfaceType, want.m_surfaceType) << what;
    EXPECT_EQ(got.m_surface, want.m_surface) << what;
}

// Every query of the table against the walk of the octree: same hit, fraction,
// point, normal, face, edge, vertex and surface, bit for bit.
void ExpectOctreeWalksAnswers(const StaticGeometry& g, const std::vector<SweepSphere>& table,
                              const char* scene)
{
    // Each entry is asked as a ray along its start and motion, and those with a radius above 0 as
    // a sweep too, so one table tests both. The record is passed by reference next to the call
    // that fills it; the helper reads it after all its arguments have been evaluated.
    for (size_t i = 0; i < table.size(); ++i) {
        const SweepSphere& s = table[i];
        std::string what = std::string(scene) + " query " + std::to_string(i);
        ContactRecord got, want;
        bool walked = OctreeWalk::Ray(g, s.start, s.motion, want);
        ExpectSameContact(g.RayQuery(got, s.start, s.motion), got, walked, want, what + " (ray)");
        if (s.radius <= 0.0f)
            continue;
        ContactRecord sweepGot, sweepWant;
        walked = OctreeWalk::Sweep(g, s, sweepWant);
        ExpectSameContact(g.SweepQuery(sweepGot, s), sweepGot, walked, sweepWant, what + " (sweep)");
    }
}

TEST(StaticGeometry, WalksGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Maps the unit distribution to any range. All draws come from the one seeded generator, so
    // adding or reordering a draw changes the scenes and queries after it.
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };

    // A grid of unit quads in gentle waves, four surface types: rays down
    // onto its vertices and edges meet several faces at one fraction.
    SimulationTest::TestHost host;
    Tools::PropertyTextWriter text;
    for (const char* name : {"Stone", "Ice", "Mud", "Wood"}) {
        text.BeginBlock("Material", name);
        text.EndBlock();
    }
    StaticGeometryWriter grid;
    grid.SetMaterials(text.Str());
    const int n = 24;
    auto height = [](int i, int k) { return (i + k) % 5 == 0 ? 0.25f : 0.0f; };
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k)
            grid.AddVertex(float(i), height(i, k), float(k));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            // Vertices are numbered k first, 25 to a row. For i = 1 and k = 2 the quad's corners
            // are 27, 28, 53 and 52. Both faces start at 27 and share the diagonal to 53, so a ray
            // onto it can meet two faces at one fraction, and the answer depends on which is kept.
            uint32_t a = uint32_t(i * (n + 1) + k);
            uint32_t material = uint32_t(1 + (i + k) % 4);
            grid.AddFace(a, a + 1, a + uint32_t(n) + 2, material);
            // Edge 2 runs from the face's last vertex back to its first, here one side of the quad
            // and not the diagonal. Hiding it makes the vertices there be tested on their own.
            grid.AddFace(a, a + uint32_t(n) + 2, a + uint32_t(n) + 1, material | StaticGeometryFace::HiddenEdgeBit(2));
        }
    }
    grid.SetMaxLeafFaces(4);
    Loaded gridLoaded = Load(grid);
    ASSERT_TRUE(gridLoaded.ok);
    ASSERT_EQ(gridLoaded.geometry->GetSurfaceTypeCount(), 4);
    std::vector<SweepSphere> gridTable;
    for (int i = 0; i < 300; ++i) {
        // On a vertex, on an edge's middle, or anywhere.
        float x = float(int(around(1, float(n - 1))));
        float z = float(int(around(1, float(n - 1))));
        if (i % 3 == 1)
            x += 0.5f;
        // Two thirds of the positions are whole or half coordinates, where faces meet and ties
        // occur; the rest are free, reaching out to the border of the grid.
        if (i % 3 == 2) {
            x = around(0, float(n));
            z = around(0, float(n));
        }
        float radius = i % 4 == 0 ? 0.0f : around(0.1f, 2.0f);
        gridTable.push_back({{x, around(0.005f, 3.0f), z}, radius, {around(-1, 1), -around(0, 4), around(-1, 1)}});
        // Straight down, grazing along the surface within its tolerance,
        // starting on it, from below, and across the whole grid.
        gridTable.push_back({{x, 2, z}, radius, {0, -4, 0}});
        gridTable.push_back({{x, 0.005f, z}, radius, {around(-8, 8), 0, around(-8, 8)}});
        gridTable.push_back({{x, height(int(x), int(z)), z}, radius, {0, -1, 0}});
        gridTable.push_back({{x, -1, z}, radius, {0, 2, 0}});
        // Starts 2 units before the grid and moves by n + 4 = 28 in x, so it ends 2 units past the
        // far side and crosses all the columns.
        gridTable.push_back({{-2, around(0, 1), around(-2, float(n + 2))}, radius, {float(n + 4), -around(0, 1), around(-4, 4)}});
    }
    ExpectOctreeWalksAnswers(*gridLoaded.geometry, gridTable, "grid");

    // A soup of triangles of every shape, slivers and points among them.
    StaticGeometryWriter soup;
    for (int i = 0; i < 1500; ++i) {
        StaticGeometryWriter::Vertex a{around(0, 60), around(0, 60), around(0, 60)};
        StaticGeometryWriter::Vertex b{a.x + around(-5, 5), a.y + around(-5, 5), a.z + around(-5, 5)};
        StaticGeometryWriter::Vertex c{a.x + around(-5, 5), a.y + around(-5, 5), a.z + around(-5, 5)};
        // The third corner is put on the middle of the opposite side with a tiny shift in z, which
        // gives a triangle with next to no area and a badly defined normal.
        if (i % 50 == 0)
            c = StaticGeometryWriter::Vertex{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f + 1e-6f};
        // All three corners in one point. Such a face has no plane at all, and the fast query has
        // to treat it just as the walk does.
        if (i % 75 == 0)
            b = c = a;
        soup.AddTriangle(a, b, c, uint32_t(i % 3));
    }
    soup.SetMaxLeafFaces(6);
    Loaded soupLoaded = Load(soup);
    ASSERT_TRUE(soupLoaded.ok);
    std::vector<SweepSphere> soupTable;
    for (int i = 0; i < 1500; ++i) {
        float radius = i % 4 == 0 ? 0.0f : around(0.2f, 3.0f);
        // Starts reach 5 units outside the soup and motions up to 30 per axis, so there are sweeps
        // that enter, leave, cross and miss the root cube.
        soupTable.push_back({{around(-5, 65), around(-5, 65), around(-5, 65)}, radius,
                             {around(-30, 30), around(-30, 30), around(-30, 30)}});
    }
    // Along the axes too, where the motion is 0 on two of them.
    for (int i = 0; i < 60; ++i)
        soupTable.push_back({{around(0, 60), around(0, 60), -5}, 0.5f, {0, 0, 70}});
    ExpectOctreeWalksAnswers(*soupLoaded.geometry, soupTable, "soup");

    // A hand-made tree whose eight leaves all list the same faces, which
    // reach far out of each leaf's cube.
    StaticGeometryWriter shared;
    for (int i = 0; i < 12; ++i) {
        StaticGeometryWriter::Vertex a{around(-16, 16), around(-16, 16), around(-16, 16)};
        shared.AddTriangle(a, {a.x + around(-12, 12), a.y + around(-12, 12), a.z + around(-12, 12)},
                           {a.x + around(-12, 12), a.y + around(-12, 12), a.z + around(-12, 12)});
    }
    shared.SetCube({{-16, -16, -16}, {16, 16, 16}});
    StaticGeometryWriter::Node root;
    root.leaf = false;
    // The root is changed through nodes[0] from here on: adding leaves may move the vector's
    // contents, and a reference would go stale.
    std::vector<StaticGeometryWriter::Node> nodes{root};
    for (int octant = 0; octant < 8; ++octant) {
        nodes[0].children[size_t(octant)] = int32_t(nodes.size());
        StaticGeometryWriter::Node leaf;
        // The slices overlap without being equal. Octant 0 takes entries 0 to 11, octant 1 entries
        // 1 to 11 and octant 2 entries 2 to 11, then it repeats. A face is therefore met through
        // several leaves, at different places in their slices.
        leaf.firstEntry = uint32_t(octant % 3);
        leaf.faceCount = uint32_t(12 - octant % 3);
        nodes.push_back(leaf);
    }
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < 12; ++i)
        list.push_back(i);
    shared.SetTree(list, nodes);
    Loaded sharedLoaded = Load(shared);
    ASSERT_TRUE(sharedLoaded.ok);
    std::vector<SweepSphere> sharedTable;
    for (int i = 0; i < 600; ++i) {
        float radius = i % 3 == 0 ? 0.0f : around(0.2f, 2.0f);
        sharedTable.push_back({{around(-20, 20), around(-20, 20), around(-20, 20)}, radius,
                               {around(-30, 30), around(-30, 30), around(-30, 30)}});
    }
    ExpectOctreeWalksAnswers(*sharedLoaded.geometry, sharedTable, "shared slices");
}

// A sliver 1e34 long in the plane x = 0, listed after a face whose plane the
// sphere touches at 0.2: its edge test, rounded at that size, has the sphere
// touch an edge at the start though the plane lies 350 away, so the walk of
// the tree, which tries every face whole, ends on it at 0. A sweep alone and
// in a group give that answer: a face without a box of reach is not passed
// over for its plane's later touch (0.43).
TEST(StaticGeometry, AFaceWithoutABoxOfReachIsTriedWhole)
{
    StaticGeometryWriter w;
    w.AddTriangle({-160, -300, -100}, {-160, 0, 500}, {-160, 300, -100});
    // The hexadecimal literals fix every bit of these coordinates. The effect comes from rounding
    // at just these values, and decimal numbers near them need not show it.
    w.AddTriangle({0, 0x1.e6p-126f, 0x1.ea01e8p-126f}, {0, -0x1p+109f, -0x1.01eep+113f}, {0, 0, 0x1.f401f2p-126f});
    w.SetMaxLeafFaces(8);
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    const StaticGeometryFace& sliver = g.GetFaces()[1];
    const SweepSphere s{{-350, -150, 250}, 50, {700, 300, -500}};
    ContactRecord first, alone;
    // First the face tests alone. The sphere's front is at -300 and reaches the first face's plane
    // at -160 after 140 of 700 units, so at 0.2. The sliver gives 0 when tested alone. The query
    // comparisons below rest on these two facts.
    ASSERT_TRUE(StaticGeometry::SweepSphereVsFace(g.GetFaces()[0], first, s));
    EXPECT_NEAR(first.m_hit.t, 0.2f, kEps);
    ASSERT_TRUE(StaticGeometry::SweepSphereVsFace(sliver, alone, s));
    ASSERT_EQ(alone.m_hit.t, 0.0f);

    ContactRecord want;
    ASSERT_TRUE(OctreeWalk::Sweep(g, s, want));
    EXPECT_EQ(want.m_face, &sliver);
    ContactRecord got;
    ExpectSameContact(g.SweepQuery(got, s), got, true, want, "alone");
    ContactRecord together;
    bool found = false;
    // A group of one: asking through the group call must not change the answer.
    g.SweepQueries(&s, 1, &together, &found);
    ExpectSameContact(found, together, true, want, "together");
}

// Sweeps asked together answer as each asked alone, bit for bit: fans from
// one start turning about the vertical as an orbiting camera's probes do,
// and groups of any sweeps, short, long, starting on a face or not finite
// among them, up to eleven (past the eight that walk at once).
TEST(StaticGeometry, SweepGroupsGiveEachSweepItsOwnAnswer)
{
    std::mt19937 random(58);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    // Keeps a host in place for as long as the scenes are loaded and asked.
    SimulationTest::TestHost host;

    // Unit quads in gentle waves (touches of several faces at one
    // fraction) and a soup of every shape.
    StaticGeometryWriter grid;
    const int n = 24;
    auto height = [](int i, int k) { return (i + k) % 5 == 0 ? 0.25f : 0.0f; };
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k)
            grid.AddVertex(float(i), height(i, k), float(k));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            uint32_t a = uint32_t(i * (n + 1) + k);
            grid.AddFace(a, a + 1, a + uint32_t(n) + 2);
            grid.AddFace(a, a + uint32_t(n) + 2, a + uint32_t(n) + 1, StaticGeometryFace::HiddenEdgeBit(2));
        }
    }
    for (int i = 0; i < 6; ++i) {
        float x = around(2, 20);
        float z = around(2, 20);
        grid.AddTriangle({x, 0, z}, {x, 4, z + 3}, {x + 3, 0, z + 3});  // posts standing in the way
    }
    grid.SetMaxLeafFaces(4);
    StaticGeometryWriter soup;
    for (int i = 0; i < 800; ++i) {
        StaticGeometryWriter::Vertex a{around(0, 50), around(0, 50), around(0, 50)};
        soup.AddTriangle(a, {a.x + around(-5, 5), a.y + around(-5, 5), a.z + around(-5, 5)},
                         {a.x + around(-5, 5), a.y + around(-5, 5), a.z + around(-5, 5)});
    }
    soup.SetMaxLeafFaces(6);

    // Both scenes run through the same groups. The size is the extent from which starts and motion
    // lengths are drawn, so the sweeps fit the grid of 24 as well as the soup of 50.
    for (auto [scene, writer, size] : {std::tuple{"grid", &grid, float(n)}, std::tuple{"soup", &soup, 50.0f}}) {
        Loaded loaded = Load(*writer);
        ASSERT_TRUE(loaded.ok) << scene;
        const StaticGeometry& g = *loaded.geometry;
        // 132 is 11 times 12, so each group size from 1 to 11 meets each combination of the
        // choices that go by 3, 4 and 6 once.
        for (int group = 0; group < 132; ++group) {
            // On a vertex of the grid, resting on it, or anywhere.
            Vec3 start{float(int(around(1, size - 1))), 0.0f, float(int(around(1, size - 1)))};
            start.y = group % 3 == 0 ? 0.2f : around(0.0f, size * 0.5f);
            if (group % 3 == 2)
                start = Vec3{around(0, size), around(0, size), around(0, size)};
            const float radius = group % 5 == 0 ? 0.25f : around(0.1f, 1.5f);
            const int count = 1 + group % 11;
            const float turn = around(-0.3f, 0.3f);
            Vec3 first{around(-1, 1), around(-1, 0.5f), around(-1, 1)};
            // Gives the motion a length between 2 and 0.6 of the scene's size, whatever direction
            // was drawn. The small term keeps a draw near zero from dividing by zero.
            first = first * (around(2.0f, size * 0.6f) / std::sqrt(first.LengthSquared() + 1e-12f));
            std::vector<SweepSphere> sweeps;
            for (int k = 0; k < count; ++k) {
                Vec3 motion = first;
                if (group % 4 != 3) {
                    // Turns the first motion about the y axis by k steps, which keeps its length
                    // and its y. Every fourth group skips this and draws motions that share no
                    // direction.
                    float c = std::cos(turn * float(k));
                    float s = std::sin(turn * float(k));
                    motion = Vec3{first.x * c + first.z * s, first.y, first.z * c - first.x * s};
                } else {
                    motion = Vec3{around(-20, 20), around(-20, 20), around(-20, 20)};
                }
                if (k == 2 && group % 6 == 1)
                    motion = motion * (0.5f / std::sqrt(motion.LengthSquared()));  // short
                // One sweep with an infinite motion among finite ones. It must get its own answer
                // and must not disturb its neighbours.
                if (k == 3 && group % 10 == 3)
                    motion.x = std::numeric_limits<float>::infinity();
                sweeps.push_back({start, radius, motion});
            }
            // Eleven is the largest count above; both arrays have to grow with it.
            ContactRecord together[11];
            bool found[11];
            g.SweepQueries(sweeps.data(), count, together, found);
            for (int k = 0; k < count; ++k) {
                ContactRecord alone;
                // The reference here is the single sweep. The other tests compare that with the
                // octree walk, so the group is tied to the walk as well.
                bool hit = g.SweepQuery(alone, sweeps[size_t(k)]);
                ExpectSameContact(found[k], together[k], hit, alone,
                                  std::string(scene) + " group " + std::to_string(group) + " sweep " + std::to_string(k));
            }
        }
    }
}

// Short sweeps (no longer than the radius and 1) start from the node their
// box lies under, not from the root: spheres resting on floors and walls,
// on and beside the cubes' sides, poking out of the root's cube, in a level
// whose cubes are not powers of two and in a soup of every shape.
TEST(StaticGeometry, ShortSweepsGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;

    // A walled floor of 8 x 8 tiles, 5.3 units each, in a cube of odd size.
    const float half = 21.2f;
    // A tile is 42.4 / 8 = 5.3 wide, which has no exact float. Tile borders and cube sides are
    // then rounded values, unlike in the grids with whole coordinates.
    const float step = 2.0f * half / 8.0f;
    StaticGeometryWriter walled;
    // Makes a rectangle from a corner and two sides as two triangles that look along the cross
    // product of u and v. The order of the sides therefore matters: the floor takes z before x to
    // look up, and the walls are ordered so that they look into the room.
    auto quad = [&](StaticGeometryWriter::Vertex c, StaticGeometryWriter::Vertex u, StaticGeometryWriter::Vertex v) {
        StaticGeometryWriter::Vertex b{c.x + u.x, c.y + u.y, c.z + u.z};
        StaticGeometryWriter::Vertex d{b.x + v.x, b.y + v.y, b.z + v.z};
        StaticGeometryWriter::Vertex e{c.x + v.x, c.y + v.y, c.z + v.z};
        walled.AddTriangle(c, b, d);
        walled.AddTriangle(c, d, e);
    };
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k)
            quad({-half + float(i) * step, 0, -half + float(k) * step}, {0, 0, step}, {step, 0, 0});
    quad({half, 0, -half}, {0, 0, 2 * half}, {0, 4, 0});
    quad({-half, 0, -half}, {0, 4, 0}, {0, 0, 2 * half});
    quad({-half, 0, half}, {0, 4, 0}, {2 * half, 0, 0});
    quad({-half, 0, -half}, {2 * half, 0, 0}, {0, 4, 0});
    walled.SetMaxLeafFaces(4);
    Loaded walledLoaded = Load(walled);
    ASSERT_TRUE(walledLoaded.ok);
    const Bounds& cube = walledLoaded.geometry->GetCube();
    float side = cube.max.x - cube.min.x;
    std::vector<SweepSphere> walledTable;
    for (int i = 0; i < 1500; ++i) {
        float radius = around(0.05f, 1.0f);
        // Anywhere, on a side of a cube a few levels down, or on a tile's edge.
        float x = around(-half - 1, half + 1);
        float z = around(-half - 1, half + 1);
        if (i % 3 == 1) {
            // Cubes one to four levels below the root have sides of a half down to a sixteenth of
            // its side. Rounding x to a multiple of that puts the sphere's centre on a cube's
            // side, exactly for odd i and up to 0.01 off for even i.
            float cell = side / float(1 << (1 + i % 4));
            x = cube.min.x + cell * std::round((x - cube.min.x) / cell) + (i % 2 ? 0.0f : around(-0.01f, 0.01f));
        }
        if (i % 3 == 2)
            z = -half + step * std::round((z + half) / step);
        // Four spheres in five rest on the floor, with the centre one radius above it. They touch
        // from the start, which is the usual state of something standing or walking.
        float y = i % 5 == 0 ? around(-0.5f, 3.0f) : radius;
        float reach = radius + 1.0f;
        Vec3 motion{around(-1, 1), i % 4 == 0 ? 0.0f : -around(0, 0.01f), around(-1, 1)};
        // Scales the motion to at most 0.99 of the radius plus 1, just under the length up to
        // which a sweep counts as short. Longer ones would take the path from the root and miss
        // the point of this test.
        motion = motion * (around(0.0f, 0.99f) * reach / std::sqrt(motion.LengthSquared() + 1e-12f));
        walledTable.push_back({{x, y, z}, radius, motion});
        // Straight down onto it, and along the wall beside it.
        walledTable.push_back({{x, radius + around(0, 0.5f), z}, radius, {0, -around(0, 0.9f), 0}});
        // The sphere touches the wall at x = half and the floor at once, and is pushed into the
        // wall while sliding along it.
        walledTable.push_back({{half - radius, radius, z}, radius, {around(0, 0.5f), 0, around(-0.5f, 0.5f)}});
    }
    ExpectOctreeWalksAnswers(*walledLoaded.geometry, walledTable, "walled");

    // A soup of triangles, the sweeps short among them.
    StaticGeometryWriter soup;
    for (int i = 0; i < 800; ++i) {
        StaticGeometryWriter::Vertex a{around(0, 30), around(0, 30), around(0, 30)};
        soup.AddTriangle(a, {a.x + around(-3, 3), a.y + around(-3, 3), a.z + around(-3, 3)},
                         {a.x + around(-3, 3), a.y + around(-3, 3), a.z + around(-3, 3)});
    }
    soup.SetMaxLeafFaces(5);
    Loaded soupLoaded = Load(soup);
    ASSERT_TRUE(soupLoaded.ok);
    std::vector<SweepSphere> soupTable;
    for (int i = 0; i < 3000; ++i) {
        // With radii up to 1.5 and starts up to 1 outside the soup, the boxes of many sweeps poke
        // out of the root's cube.
        float radius = around(0.05f, 1.5f);
        Vec3 motion{around(-1, 1), around(-1, 1), around(-1, 1)};
        motion = motion * (around(0.0f, 0.99f) * (radius + 1.0f) / std::sqrt(motion.LengthSquared() + 1e-12f));
        soupTable.push_back({{around(-1, 31), around(-1, 31), around(-1, 31)}, radius, motion});
    }
    ExpectOctreeWalksAnswers(*soupLoaded.geometry, soupTable, "short soup");
}

// A leaf 25 levels down in the corner of the root's cube, and a leaf of the
// root listing most of its faces again: leaves too deep for their entries
// to carry their paths, faces whose first leaf the ray misses, and faces
// that only the corner's leaf lists.
TEST(StaticGeometry, DeepLeavesGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    const float corner = -16.0f;
    StaticGeometryWriter deep;
    for (int i = 0; i < 18; ++i) {
        // All faces lie round the low corner of the cube, some partly outside it; every other one
        // starts up to 20 units further along x.
        StaticGeometryWriter::Vertex a{i % 2 ? around(-4, 4) : corner + around(-3, 3), corner + around(-3, 3),
                                       corner + around(-3, 3)};
        deep.AddTriangle(a, {a.x + around(-4, 4), a.y + around(-4, 4), a.z + around(-4, 4)},
                         {a.x + around(-4, 4), a.y + around(-4, 4), a.z + around(-4, 4)});
    }
    deep.SetCube({{corner, corner, corner}, {16, 16, 16}});
    std::vector<StaticGeometryWriter::Node> nodes(1);
    nodes[0].leaf = false;
    size_t parent = 0;
    // Builds a chain through octant 0: levels 1 to 24 are inner nodes and the leaf comes at level
    // 25. Halving 32 that often leaves a cube with a side of about one millionth. The parent is
    // kept as an index because emplace_back may move the nodes.
    for (int level = 1; level < 25; ++level) {
        nodes[parent].children[0] = int32_t(nodes.size());
        parent = nodes.size();
        nodes.emplace_back();
        nodes.back().leaf = false;
    }
    nodes[parent].children[0] = int32_t(nodes.size());
    nodes.emplace_back();
    nodes.back().faceCount = 18;
    nodes[0].children[1] = int32_t(nodes.size());
    nodes.emplace_back();
    nodes.back().firstEntry = 18;
    // The root's second leaf takes list entries 18 to 29, which name faces 0 to 11 again. Faces 12
    // to 17 are left to the deep leaf alone and can be found only through it.
    nodes.back().faceCount = 12;
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < 18; ++i)
        list.push_back(i);
    for (uint32_t i = 0; i < 12; ++i)
        list.push_back(i);
    deep.SetTree(list, nodes);
    Loaded loaded = Load(deep);
    ASSERT_TRUE(loaded.ok);
    std::vector<SweepSphere> table;
    for (int i = 0; i < 400; ++i) {
        float radius = i % 4 == 0 ? 0.0f : around(0.1f, 1.0f);
        // Through the corner, where the deep leaf's cubes are met.
        Vec3 d{around(-1, 1), around(-1, 1), around(-1, 1)};
        // Starts 5 d from the corner and moves by -10 d, so it passes the corner, and the tiny
        // cube there, at half its motion.
        table.push_back({Vec3{corner, corner, corner} + d * 5.0f, radius, d * -10.0f});
        table.push_back({{around(-8, 8), around(-22, -10), around(-22, -10)}, radius,
                         {around(-8, 8), around(-8, 8), around(-8, 8)}});
    }
    ExpectOctreeWalksAnswers(*loaded.geometry, table, "deep leaves");
}

// The rays' tree parts its faces into eighths of 7k + 1 faces and a rest:
// counts on either side of a full node, and of a full two levels, give the
// octree walk's answers.
TEST(StaticGeometry, RayTreesOfEveryWidthGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> place(0.0f, 20.0f);
    std::uniform_real_distribution<float> offset(-3.0f, 3.0f);
    // 8 and 64 fill one and two levels of eight exactly. The neighbours on both sides, and counts
    // such as 57 and 71 to 73, leave the rest part empty, just begun or nearly full.
    for (int count : {1, 2, 7, 8, 9, 15, 16, 17, 57, 63, 64, 65, 71, 72, 73, 500}) {
        StaticGeometryWriter w;
        std::vector<Vec3> corners;
        for (int i = 0; i < count; ++i) {
            StaticGeometryWriter::Vertex a{place(random), place(random), place(random)};
            w.AddTriangle(a, {a.x + offset(random), a.y + offset(random), a.z + offset(random)},
                          {a.x + offset(random), a.y + offset(random), a.z + offset(random)});
            corners.push_back(Vec3{a.x, a.y, a.z});
        }
        w.SetMaxLeafFaces(8);
        Loaded loaded = Load(w);
        ASSERT_TRUE(loaded.ok) << count;
        // Half the rays aimed at a corner (both sides of each face), half anywhere.
        std::vector<SweepSphere> table;
        for (int i = 0; i < 80; ++i) {
            Vec3 start{place(random), place(random), place(random)};
            Vec3 target = i % 2 ? corners[size_t(i) % corners.size()]
                                : Vec3{place(random), place(random), place(random)};
            // The target is reached at two thirds of the motion, so a ray aimed at a face's corner
            // goes on through its plane instead of stopping at it.
            table.push_back(SweepSphere{start, 0.0f, (target - start) * 1.5f});
        }
        // The name is built in a temporary string that lives until the call has returned, which is
        // as long as the pointer is used.
        ExpectOctreeWalksAnswers(*loaded.geometry, table, ("faces " + std::to_string(count)).c_str());
    }
}

// Rays try a node's children's boxes eight at a time where the processor
// can, else four: the two walks pass over the same children and try the
// same faces (the same counts), with the same answers as the octree walk.
TEST(StaticGeometry, WideAndNarrowRayBoxTestsWalkAlike)
{
    // The choice of box test is static and outlives this test. The destructor switches it back on
    // however the test ends, including the early return of a failed assertion or a skip.
    struct NarrowAfter {
        ~NarrowAfter() { StaticGeometry::UseWideRayBoxes(true); }
    } restore;
    if (!StaticGeometry::UseWideRayBoxes(true))
        GTEST_SKIP() << "no wide lanes on this processor";
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    // Offset moves the scene away from the origin in x and z, and size is how far a face's other
    // corners may lie from its first on each axis. Ground scenes ignore faces and size and build
    // their own grid.
    struct Scene {
        const char* name;
        int faces;
        float offset;
        float size;
        bool ground;
    };
    const Scene scenes[] = {
        {"small soup", 9, 0.0f, 3.0f, false},
        {"soup", 500, 0.0f, 3.0f, false},
        {"wide faces", 200, 0.0f, 20.0f, false},
        {"far soup", 500, 5e4f, 3.0f, false},
        {"ground", 2 * 24 * 24, 0.0f, 0.0f, true},
        {"far ground", 2 * 24 * 24, -3e4f, 0.0f, true},
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Scene& scene : scenes) {
        StaticGeometryWriter w;
        std::vector<Vec3> corners;
        if (scene.ground) {
            // A rolling grid of 24 x 24 quads over 100 x 100 units.
            auto at = [&](int i, int k) {
                float x = float(i) * 100.0f / 24.0f;
                float z = float(k) * 100.0f / 24.0f;
                return Vec3{scene.offset + x, 3.0f * std::sin(x / 9.0f) * std::cos(z / 7.0f), scene.offset + z};
            };
            for (int i = 0; i < 24; ++i) {
                for (int k = 0; k < 24; ++k) {
                    Vec3 a = at(i, k), b = at(i, k + 1), c = at(i + 1, k + 1), d = at(i + 1, k);
                    w.AddTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z});
                    w.AddTriangle({a.x, a.y, a.z}, {c.x, c.y, c.z}, {d.x, d.y, d.z});
                    corners.push_back(a);
                }
            }
        } else {
            for (int i = 0; i < scene.faces; ++i) {
                Vec3 a{scene.offset + around(0, 50), around(0, 50), scene.offset + around(0, 50)};
                Vec3 b = a + Vec3{around(-1, 1), around(-1, 1), around(-1, 1)} * scene.size;
                Vec3 c = a + Vec3{around(-1, 1), around(-1, 1), around(-1, 1)} * scene.size;
                w.AddTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z});
                corners.push_back(a);
            }
        }
        w.SetMaxLeafFaces(8);
        // Wide faces overlap everywhere: a shallower tree.
        w.SetMaxDepth(6);
        Loaded loaded = Load(w);
        ASSERT_TRUE(loaded.ok) << scene.name;
        const StaticGeometry& g = *loaded.geometry;
        const Bounds& cube = g.GetCube();
        auto anywhere = [&] {
            return Vec3{around(cube.min.x, cube.max.x), around(cube.min.y, cube.max.y),
                        around(cube.min.z, cube.max.z)};
        };
        // Rays at corners from both sides, anywhere, short and long, along
        // the axes (no motion on the others), and not finite.
        std::vector<SweepSphere> table;
        for (int i = 0; i < 1200; ++i) {
            Vec3 start = anywhere();
            Vec3 target = i % 2 ? corners[size_t(i) % corners.size()] : anywhere();
            // 1.5 goes past the target, 0.05 stays near the start, 40 runs far out of the scene
            // and 1 ends just at the target, where rounding decides between hit and miss.
            float scale = i % 5 == 0 ? 1.5f : i % 5 == 1 ? 0.05f : i % 5 == 2 ? 40.0f : 1.0f;
            Vec3 motion = (target - start) * scale;
            if (i % 9 == 0)
                motion = Vec3{0.0f, -around(0.1f, 30.0f), 0.0f};
            if (i % 13 == 0)
                motion = Vec3{around(-20, 20), 0.0f, 0.0f};
            table.push_back(SweepSphere{start, 0.0f, motion});
        }
        // A motion without a finite length, one with a NaN, and one that starts on an upper corner
        // of the cube and rises out of it. Both box tests must judge them alike, though their
        // comparisons are done in different instructions.
        table.push_back(SweepSphere{anywhere(), 0.0f, Vec3{inf, -1.0f, 0.0f}});
        table.push_back(SweepSphere{anywhere(), 0.0f, Vec3{std::nanf(""), -1.0f, 0.0f}});
        table.push_back(SweepSphere{Vec3{cube.min.x, cube.max.y, cube.min.z}, 0.0f, cube.max - cube.min});

        // The whole table one way, then the other: a ray never follows itself.
        struct Answer {
            bool found;
            ContactRecord contact;
            uint32_t faces;
            uint32_t nodes;
        };
        std::vector<Answer> wide, narrow;
        for (bool useWide : {true, false}) {
            StaticGeometry::UseWideRayBoxes(useWide);
            for (const SweepSphere& s : table) {
                // Reset before each ray, so the two counts belong to that ray alone.
                CollisionStatistics::Reset();
                Answer answer{};
                answer.found = g.RayQuery(answer.contact, s.start, s.motion);
                answer.faces = CollisionStatistics::Get().faceRays;
                answer.nodes = CollisionStatistics::Get().nodesVisited;
                (useWide ? wide : narrow).push_back(answer);
            }
        }
        for (size_t i = 0; i < table.size(); ++i) {
            std::string what = std::string(scene.name) + " ray " + std::to_string(i);
            ExpectSameContact(wide[i].found, wide[i].contact, narrow[i].found, narrow[i].contact, what);
            // Equal answers are not enough: a box test that let more children through would still
            // find the same hit. The counts of faces tried and nodes visited show that both pass
            // over the same ones.
            EXPECT_EQ(wide[i].faces, narrow[i].faces) << what;
            EXPECT_EQ(wide[i].nodes, narrow[i].nodes) << what;
        }
        ExpectOctreeWalksAnswers(g, table, scene.name);
    }
}

// Spheres grazing edges and corners at about a radius (inside and outside
// by a hair, and by up to a few tenths), along edges, barely moving and
// moving far, on triangles from slivers to walls and far from the origin.
TEST(StaticGeometry, EdgeAndCornerTouchesGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(28);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    // A random direction of length 1. A draw too close to zero is replaced by the x axis, as
    // dividing by its length would blow up rounding errors.
    auto direction = [&] {
        Vec3 v{around(-1, 1), around(-1, 1), around(-1, 1)};
        return v.LengthSquared() > 1e-4f ? v / v.Length() : Vec3{1.0f, 0.0f, 0.0f};
    };
    auto cross = [](const Vec3& a, const Vec3& b) {
        Vec3 out;
        Cross(out, a, b);
        return out;
    };
    SimulationTest::TestHost host;
    int edgeOrVertex = 0;
    for (float offset : {0.0f, 900.0f}) {
        StaticGeometryWriter soup;
        std::vector<std::array<Vec3, 3>> triangles;
        for (int i = 0; i < 80; ++i) {
            // Mixes sizes so that a radius between 0.01 and 2 is tiny against some triangles and
            // large against others: one in eight is 400 wide, others 25 and 2, and the rest 0.05.
            float size = i % 8 == 0 ? 400.0f : i % 4 == 1 ? 25.0f : i % 4 == 2 ? 2.0f : 0.05f;
            Vec3 a{offset + around(-300, 300), offset + around(-300, 300), offset + around(-300, 300)};
            Vec3 b = a + direction() * size;
            Vec3 c = a + direction() * (size * around(0.2f, 1.0f));
            if (i % 10 == 0)
                c = (a + b) * 0.5f + direction() * (size * 1e-4f);
            triangles.push_back({a, b, c});
            soup.AddTriangle({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}, i % 6 == 0 ? 0x60000000u : 0u);
        }
        soup.SetMaxLeafFaces(16);
        Loaded loaded = Load(soup);
        ASSERT_TRUE(loaded.ok);
        std::vector<SweepSphere> table;
        for (int i = 0; i < 6000; ++i) {
            const std::array<Vec3, 3>& t = triangles[size_t(i) % triangles.size()];
            int k = i % 3;
            // Takes side k of the triangle, from corner k to the next; the remainder brings k = 2
            // back to corner 0.
            const Vec3& p0 = t[size_t(k)];
            const Vec3& p1 = t[size_t(k + 1) % 3];
            float r = i % 5 == 0 ? around(0.01f, 0.1f) : around(0.1f, 2.0f);
            // A point on the edge or a corner, and one at about a radius
            // from it, out of the triangle's plane or in it.
            Vec3 on = i % 4 == 0 ? p0 : p0 + (p1 - p0) * around(-0.05f, 1.05f);
            Vec3 normal = cross(t[1] - t[0], t[2] - t[0]);
            // The side crossed with the normal lies in the triangle's plane, at a right angle to
            // the side and pointing away from the triangle. For slivers it comes out near zero,
            // and then, as for every seventh case, a random direction is taken.
            Vec3 away = cross(p1 - p0, normal);
            if (away.LengthSquared() < 1e-12f || i % 7 == 0)
                away = direction();
            away = away / away.Length();
            // One case in three passes the edge at the radius to within a millionth of it, where
            // the last bits decide between touch and miss. The others pass between 0.05 inside and
            // 0.6 outside.
            float gap = i % 3 == 0 ? r * (1.0f + 1e-6f * around(-1, 1)) : r + around(-0.05f, 0.6f);
            Vec3 passing = on + away * gap;
            // Along the side, straight at it, or any way. Moving along the side is the hard case,
            // since the distance to the edge's line then hardly changes during the sweep.
            Vec3 heading = i % 6 == 0 ? (p1 - p0) / (p1 - p0).Length() : i % 6 == 1 ? away * -1.0f : direction();
            float span = i % 8 == 0 ? 1e-4f : i % 8 == 1 ? around(20.0f, 300.0f) : around(0.01f, r + 1.0f);
            Vec3 m = heading * span;
            // Sets the start back so that the near point is reached at a fraction between -0.2 and
            // 1 of the motion. Below 0 the sphere has already passed it when it starts. The second
            // sweep starts at that point and moves the opposite way.
            Vec3 start = passing - m * around(-0.2f, 1.0f);
            table.push_back({start, r, m});
            table.push_back({passing, r, m * -1.0f});
        }
        ExpectOctreeWalksAnswers(*loaded.geometry, table, offset > 0.0f ? "far soup" : "soup");
        for (const SweepSphere& s : table) {
            ContactRecord contact;
            if (loaded.geometry->SweepQuery(contact, s) && (contact.m_edge >= 0 || contact.m_vertex >= 0))
                ++edgeOrVertex;
        }
    }
    // Enough edge and corner answers for the comparison to mean something.
    EXPECT_GT(edgeOrVertex, 2000);
}

// Far from the origin the faces' boxes of reach are wide and many faces
// have none; soups there, near the origin and in between, against the octree
// walk.
TEST(StaticGeometry, ShortSweepsFarFromTheOriginGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;
    // Floats near 50000 are about 0.004 apart and near 300000 about 0.03. With triangles only a
    // few units wide that spacing is a real part of their size, so the room left for rounding
    // grows with the offset.
    const struct {
        const char* name;
        Vec3 offset;
        float spread;
    } scenes[] = {
        {"near the origin", {0, 0, 0}, 30.0f},
        {"5e4 units out", {4096.5f, -20000.0f, 50000.0f}, 30.0f},
        {"3e5 units out", {1e5f, 3e5f, -2e5f}, 200.0f},
    };
    for (const auto& scene : scenes) {
        StaticGeometryWriter soup;
        for (int i = 0; i < 400; ++i) {
            Vec3 a{scene.offset.x + around(0, scene.spread), scene.offset.y + around(0, scene.spread),
                   scene.offset.z + around(0, scene.spread)};
            // The corners differ by up to 3 units per axis from the first, at every offset, so
            // only the distance from the origin and the spread change between the scenes.
            soup.AddTriangle({a.x, a.y, a.z}, {a.x + around(-3, 3), a.y + around(-3, 3), a.z + around(-3, 3)},
                             {a.x + around(-3, 3), a.y + around(-3, 3), a.z + around(-3, 3)});
        }
        soup.SetMaxLeafFaces(6);
        Loaded loaded = Load(soup);
        ASSERT_TRUE(loaded.ok) << scene.name;
        std::vector<SweepSphere> table;
        for (int i = 0; i < 2000; ++i) {
            float radius = around(0.05f, 1.5f);
            Vec3 motion{around(-1, 1), around(-1, 1), around(-1, 1)};
            motion = motion * (around(0.0f, 0.99f) * (radius + 1.0f) / std::sqrt(motion.LengthSquared() + 1e-12f));
            table.push_back({{scene.offset.x + around(-1, scene.spread + 1), scene.offset.y + around(-1, scene.spread + 1),
                              scene.offset.z + around(-1, scene.spread + 1)},
                             radius,
                             motion});
        }
        ExpectOctreeWalksAnswers(*loaded.geometry, table, scene.name);
    }
}

// A short sweep tries no face whose box of reach its box stays clear of,
// near the origin and far from it.
TEST(StaticGeometry, ShortSweepsPassOverFacesOutOfReach)
{
    SimulationTest::TestHost host;
    for (float offset : {0.0f, 1e5f}) {
        StaticGeometryWriter two;
        // Wide enough to have boxes of reach that far out (a dozen units).
        two.AddTriangle({offset, offset, offset}, {offset, offset, offset + 20}, {offset + 20, offset, offset});
        two.AddTriangle({offset + 200, offset + 200, offset + 200}, {offset + 200, offset + 200, offset + 220},
                        {offset + 220, offset + 200, offset + 200});
        Loaded loaded = Load(two);
        ASSERT_TRUE(loaded.ok);
        // The first start lies between the two triangles and near neither. The others hang 0.6
        // above one triangle with a radius of 0.5 and sink by 0.2, so they come within reach of
        // that face and stay about 200 units per axis from the other.
        const struct {
            Vec3 start;
            uint32_t tried;
        } cases[] = {{{100, 100, 100}, 0}, {{5, 0.6f, 5}, 1}, {{205, 200.6f, 205}, 1}};
        for (const auto& c : cases) {
            CollisionStatistics::Reset();
            ContactRecord contact;
            Vec3 start{offset + c.start.x, offset + c.start.y, offset + c.start.z};
            // The result is not used. What is tested is how many faces were tried on the way to
            // it.
            loaded.geometry->SweepQuery(contact, SweepSphere{start, 0.5f, {0.0f, -0.2f, 0.0f}});
            EXPECT_EQ(CollisionStatistics::Get().faceSweeps, c.tried) << offset << " " << c.start.x;
        }
    }
}

// A ray's leaves are kept as keys of the leaf's place and the face's place
// in the leaf's slice, three bytes each while both fit: 4,096 leaves four
// levels down, the first listing all 4,100 faces and each of the rest the
// one face inside its cube, need 25 bits.
TEST(StaticGeometry, RaysOverManyLeavesAndAWideSliceGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;
    const uint32_t faceCount = 4100;
    StaticGeometryWriter w;
    std::vector<Vec3> corners;
    auto triangle = [&](float x, float y, float z, float size) {
        StaticGeometryWriter::Vertex a{x, y, z};
        corners.push_back(Vec3{x, y, z});
        w.AddTriangle(a, {a.x + around(-size, size), a.y + around(-size, size), a.z + around(-size, size)},
                      {a.x + around(-size, size), a.y + around(-size, size), a.z + around(-size, size)});
    };
    // Face 0 is made before the tree, because the first leaf lists faces without adding one. After
    // that, leaf number n, counted from 0, adds and lists face n.
    triangle(around(-16, 16), around(-16, 16), around(-16, 16), 1.0f);
    std::vector<StaticGeometryWriter::Node> nodes;
    std::vector<uint32_t> list;
    uint32_t leaves = 0;
    // Builds the full tree depth first and returns the new node's index. Nodes are reached by
    // index throughout, since each call adds to the vector and may move it. Four levels of eight
    // give the 4096 leaves asserted below.
    std::function<int32_t(int, Vec3, float)> build = [&](int depth, Vec3 low, float side) {
        int32_t index = int32_t(nodes.size());
        nodes.emplace_back();
        if (depth == 4) {
            nodes[size_t(index)].firstEntry = uint32_t(list.size());
            if (leaves++ == 0) {
                for (uint32_t f = 0; f < faceCount; ++f)
                    list.push_back(f);
            } else {
                // The count before the triangle is added is the index that it will get. The leaf's
                // cube has a side of 2, the first corner lies 0.5 to 1.5 in and the others within
                // 0.5 of that, so the face stays inside its cube.
                list.push_back(uint32_t(w.FaceCount()));
                triangle(low.x + around(0.5f, 1.5f), low.y + around(0.5f, 1.5f), low.z + around(0.5f, 1.5f), 0.5f);
            }
            nodes[size_t(index)].faceCount = uint32_t(list.size()) - nodes[size_t(index)].firstEntry;
            return index;
        }
        nodes[size_t(index)].leaf = false;
        float half = side * 0.5f;
        for (int octant = 0; octant < 8; ++octant) {
            Vec3 at{low.x + (octant & 1 ? half : 0.0f), low.y + (octant & 2 ? half : 0.0f),
                    low.z + (octant & 4 ? half : 0.0f)};
            // The child's index is held in a local while the recursion adds nodes; the parent is
            // looked up afterwards, at its current place.
            int32_t child = build(depth + 1, at, half);
            nodes[size_t(index)].children[size_t(octant)] = child;
        }
        return index;
    };
    build(0, Vec3{-16, -16, -16}, 32.0f);
    // The leaves and face 0 give 4096 faces. The last four are listed by the first leaf alone, as
    // the list already holds indices up to 4099, and the file is valid only once these faces
    // exist.
    while (w.FaceCount() < faceCount)
        triangle(around(-16, 16), around(-16, 16), around(-16, 16), 1.0f);
    ASSERT_EQ(leaves, 4096u);
    w.SetCube({{-16, -16, -16}, {16, 16, 16}});
    w.SetTree(list, nodes);
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    std::vector<SweepSphere> table;
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // Through a face's corner (from either side), or anywhere.
        Vec3 start{around(-18, 18), around(-18, 18), around(-18, 18)};
        // Three rays in four are aimed at the first corner of some face, which makes hits likely;
        // the count at the end checks that enough of them came.
        Vec3 target = i % 4 ? corners[random() % corners.size()] : Vec3{around(-18, 18), around(-18, 18), around(-18, 18)};
        table.push_back({start, 0.0f, (target - start) * 1.5f});
        ContactRecord contact;
        hits += loaded.geometry->RayQuery(contact, table.back().start, table.back().motion);
    }
    ExpectOctreeWalksAnswers(*loaded.geometry, table, "many leaves");
    EXPECT_GT(hits, 100);
}

// Short rays start at the deepest node whose cube holds them: ground probes
// onto a floor lying on the root cube's low side (the probes poke out of
// it), rays on and across the cubes' sides, into empty octants, starting on
// faces and outside the root, near the origin and far from it.
TEST(StaticGeometry, ShortRaysGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(57);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;
    for (float offset : {0.0f, 1e4f}) {
        // A floor of 8 x 8 tiles with two walls and a few boulders on one half.
        const float half = 24.0f;
        const float step = 2.0f * half / 8.0f;
        StaticGeometryWriter w;
        auto quad = [&](StaticGeometryWriter::Vertex c, StaticGeometryWriter::Vertex u, StaticGeometryWriter::Vertex v) {
            // Only x and z are shifted. The floor stays at y = 0 in both runs, so that it forms
            // the low side of the root's cube.
            c = {c.x + offset, c.y, c.z + offset};
            StaticGeometryWriter::Vertex b{c.x + u.x, c.y + u.y, c.z + u.z};
            StaticGeometryWriter::Vertex d{b.x + v.x, b.y + v.y, b.z + v.z};
            StaticGeometryWriter::Vertex e{c.x + v.x, c.y + v.y, c.z + v.z};
            w.AddTriangle(c, b, d);
            w.AddTriangle(c, d, e);
        };
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 8; ++k)
                quad({-half + float(i) * step, 0, -half + float(k) * step}, {0, 0, step}, {step, 0, 0});
        quad({half, 0, -half}, {0, 0, 2 * half}, {0, 6, 0});
        quad({-half, 0, -half}, {0, 6, 0}, {0, 0, 2 * half});
        for (int i = 0; i < 40; ++i) {
            StaticGeometryWriter::Vertex a{offset + around(0, half), around(1, 3), offset + around(-half, half)};
            w.AddTriangle(a, {a.x + around(-1, 1), a.y + around(0, 2), a.z + around(-1, 1)},
                          {a.x + around(-1, 1), a.y + around(-1, 1), a.z + around(-1, 1)});
        }
        w.SetMaxLeafFaces(4);
        Loaded loaded = Load(w);
        ASSERT_TRUE(loaded.ok);
        const Bounds& cube = loaded.geometry->GetCube();
        // The probes below depend on this: they end under y = 0 and so outside the cube, and must
        // still be allowed to start deep in the tree.
        ASSERT_EQ(cube.min.y, 0.0f) << "the floor lies on the root's low side";
        float side = cube.max.x - cube.min.x;
        std::vector<SweepSphere> table;
        for (int i = 0; i < 2000; ++i) {
            float x = offset + around(-half - 1, half + 1);
            float z = offset + around(-half - 1, half + 1);
            // On a side of a cube a few levels down, give or take the tolerance.
            if (i % 3 == 1) {
                // Sides of cubes one to five levels down. The offset of up to 0.03 is wider than a
                // ray's tolerance of 0.01, so there are rays on both sides of the limit at which a
                // neighbouring cube matters.
                float cell = side / float(1 << (1 + i % 5));
                x = cube.min.x + cell * std::round((x - cube.min.x) / cell) + around(-0.03f, 0.03f);
            }
            // Every seventh ray starts within 0.01 of the floor, inside the tolerance in which a
            // hit is reported at once.
            const Vec3 start{x, i % 7 == 0 ? around(-0.01f, 0.01f) : around(0.0f, 4.0f), z};
            // The ground probe, a step down, and short rays every way.
            table.push_back({start, 0.0f, {0, -0.3f, 0}});
            table.push_back({{x, around(0.0f, 0.6f), z}, 0.0f, {0, -around(0, 0.9f), 0}});
            Vec3 motion{around(-1, 1), around(-1, 1), around(-1, 1)};
            table.push_back({start, 0.0f, motion * around(0.0f, 2.0f)});
        }
        ExpectOctreeWalksAnswers(*loaded.geometry, table, offset == 0.0f ? "floor" : "floor far out");
        // The probe of a player standing on a tile starts in a leaf.
        CollisionStatistics::Reset();
        ContactRecord contact;
        ASSERT_TRUE(loaded.geometry->RayQuery(contact, Vec3{offset + 1.5f, 0.2f, offset + 2.5f}, Vec3{0, -0.3f, 0}));
        // One node visited means that the query went straight to the leaf holding the start and
        // did not come down from the root, although the probe ends at y = -0.1, below the cube.
        EXPECT_EQ(CollisionStatistics::Get().nodesVisited, 1u);
    }
}

// A long sweep whose motion is not finite has no room for rounding, and its
// boxes of reach pass over nothing: alone, and beside finite long sweeps
// asked together (which then walk without it), it keeps the octree walk's
// answer.
TEST(StaticGeometry, LongSweepsWithoutRoomForRoundingGiveTheOctreeWalksAnswers)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;
    StaticGeometryWriter soup;
    for (int i = 0; i < 600; ++i) {
        StaticGeometryWriter::Vertex a{around(0, 40), around(0, 40), around(0, 40)};
        soup.AddTriangle(a, {a.x + around(-4, 4), a.y + around(-4, 4), a.z + around(-4, 4)},
                         {a.x + around(-4, 4), a.y + around(-4, 4), a.z + around(-4, 4)});
    }
    soup.SetMaxLeafFaces(4);
    Loaded loaded = Load(soup);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    const float inf = std::numeric_limits<float>::infinity();
    int hits = 0;
    for (int group = 0; group < 150; ++group) {
        std::vector<SweepSphere> sweeps;
        // Sweeps 0, 2 and 4 are infinite and 1 and 3 finite, each with its own start and radius.
        // The group call has to answer both kinds side by side.
        for (int k = 0; k < 5; ++k) {
            Vec3 motion{around(-30, 30), around(-30, 30), around(-30, 30)};
            // Every other sweep runs off to infinity along one axis or two.
            if (k % 2 == 0)
                motion.x = group % 2 ? inf : -inf;
            if (k == 2 && group % 3 == 0)
                motion.z = inf;
            sweeps.push_back({{around(-2, 42), around(-2, 42), around(-2, 42)}, around(0.2f, 2.5f), motion});
        }
        ContactRecord together[5];
        bool found[5];
        g.SweepQueries(sweeps.data(), 5, together, found);
        for (int k = 0; k < 5; ++k) {
            const SweepSphere& s = sweeps[size_t(k)];
            ContactRecord want;
            bool walked = OctreeWalk::Sweep(g, s, want);
            std::string what = "group " + std::to_string(group) + " sweep " + std::to_string(k);
            ContactRecord alone;
            ExpectSameContact(g.SweepQuery(alone, s), alone, walked, want, what + " alone");
            ExpectSameContact(found[k], together[k], walked, want, what + " together");
            // Counts just the infinite sweeps, so that the final check cannot be met by the finite
            // ones.
            hits += walked && k % 2 == 0;
        }
    }
    EXPECT_GT(hits, 5) << "the sweeps off to infinity touch faces";
}

namespace {

// Every field of the two records, bit for bit.
void ExpectSameRecord(const ContactRecord& got, const ContactRecord& want, const std::string& what)
{
    // Compares the bytes of one field at a time. A zero's sign and a NaN's bits count here, unlike
    // in ExpectSameContact, while padding between the fields is left out.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(got.m_face, want.m_face) && same(got.m_hitFlag, want.m_hitFlag) &&
                same(got.m_hit.t, want.m_hit.t) && same(got.m_hit.point, want.m_hit.point) &&
                same(got.m_hit.normal, want.m_hit.normal) && same(got.m_self, want.m_self) &&
                same(got.m_other, want.m_other) && same(got.m_start, want.m_start) &&
                same(got.m_motion, want.m_motion) && same(got.m_surfaceType, want.m_surfaceType) &&
                same(got.m_surface, want.m_surface) && same(got.m_vertex, want.m_vertex) &&
                same(got.m_edge, want.m_edge) && same(got.m_ownPrimitive, want.m_ownPrimitive) &&
                same(got.m_otherPrimitive, want.m_otherPrimitive) && same(got.m_velocity, want.m_velocity))
        << what;
}

// A record whose every field a query may leave alone holds something.
ContactRecord Filled()
{
    // With defaults in the record, a field that was wrongly written with its default value would
    // go unnoticed. These values make it visible, for a miss as well as for a hit.
    ContactRecord c;
    c.m_hitFlag = 7;
    c.m_hit.t = 0.25f;
    c.m_hit.point = Vec3{1, 2, 3};
    c.m_hit.normal = Vec3{0, 0, 1};
    c.m_start = Vec3{4, 5, 6};
    c.m_surface = 3;
    c.m_vertex = 2;
    c.m_edge = 1;
    return c;
}

std::array<uint32_t, sizeof(CollisionStatistics) / 4> Counts()
{
    // Views the statistics as a row of 32-bit counters, so that a counter added later is compared
    // without a change here. This holds as long as the structure consists of such counters alone.
    std::array<uint32_t, sizeof(CollisionStatistics) / 4> counts;
    std::memcpy(counts.data(), &CollisionStatistics::Get(), sizeof counts);
    return counts;
}

// One query's answer, its record and the counts it added.
struct RayAnswer {
    bool found;
    ContactRecord contact;
    std::array<uint32_t, sizeof(CollisionStatistics) / 4> added;
};

RayAnswer Ask(const StaticGeometry& g, const Vec3& start, const Vec3& motion)
{
    // Each query starts from the same filled record. The counters are read before and after
    // instead of being reset, and unsigned subtraction gives the right difference even if one
    // wraps.
    RayAnswer answer{false, Filled(), {}};
    auto before = Counts();
    answer.found = g.RayQuery(answer.contact, start, motion);
    auto after = Counts();
    for (size_t i = 0; i < after.size(); ++i)
        answer.added[i] = after[i] - before[i];
    return answer;
}

void ExpectSameAnswer(const RayAnswer& got, const RayAnswer& want, const std::string& what)
{
    ASSERT_EQ(got.found, want.found) << what;
    ExpectSameRecord(got.contact, want.contact, what);
    // An answer that was remembered has to add the same counts as the walk it stands for, so the
    // statistics do not depend on whether a ray was repeated.
    EXPECT_EQ(got.added, want.added) << what << " (counts)";
}

// Tiles of two materials, a wall and a few boulders over a 32 x 32 square
// raised by `height`.
StaticGeometryWriter TiledFloor(std::mt19937& random, float height)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    Tools::PropertyTextWriter text;
    text.BeginBlock("Material", "Stone");
    text.Int("Types", 7);
    text.EndBlock();
    text.BeginBlock("Material", "Ice");
    text.Int("Types", 9);
    text.EndBlock();
    StaticGeometryWriter w;
    w.SetMaterials(text.Str());
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k) {
            float x = -16.0f + 4.0f * float(i);
            float z = -16.0f + 4.0f * float(k);
            // The material number runs from 1 to 3 and two are defined, so a third of the tiles
            // have no surface type. Answers with and without one are then both repeated.
            uint32_t material = uint32_t(1 + (i + k) % 3);
            w.AddTriangle({x, height, z}, {x, height, z + 4}, {x + 4, height, z + 4}, material);
            w.AddTriangle({x, height, z}, {x + 4, height, z + 4}, {x + 4, height, z}, material);
        }
    w.AddTriangle({16, height, -16}, {16, height, 16}, {16, height + 6, 16});
    for (int i = 0; i < 20; ++i) {
        // The generator is passed by reference and moves on, so two floors made one after the
        // other have different boulders and not just a different height.
        StaticGeometryWriter::Vertex a{around(0, 16), height + around(1, 3), around(-16, 16)};
        w.AddTriangle(a, {a.x + around(-1, 1), a.y + around(0, 2), a.z + around(-1, 1)},
                      {a.x + around(-1, 1), a.y + around(-1, 1), a.z + around(-1, 1)});
    }
    w.SetMaxLeafFaces(4);
    return w;
}

} // namespace

TEST(StaticGeometry, ARayAskedAgainGetsTheWalksAnswer)
{
    // Rays asked in a row, each once or again and again, some again after
    // others, some nearly the same as the one before (a unit in the last
    // place, a zero's sign, the same start with another motion), some that
    // do not compare equal to themselves; against each ray asked right
    // after another (so that it is walked): the same hit, record and
    // counts, bit for bit.
    SimulationTest::TestHost host;
    std::mt19937 random(61);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    Loaded loaded = Load(TiledFloor(random, 0.0f));
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 300; ++i) {
        Vec3 start{around(-18, 18), around(-0.2f, i % 2 ? 0.4f : 3.0f), around(-18, 18)};
        // Odd rays are ground probes, 0.3 straight down from a low start, many of which hit. Even
        // ones go any way.
        Vec3 motion = i % 2 ? Vec3{0, -0.3f, 0} : Vec3{around(-2, 2), around(-3, 1), around(-2, 2)};
        rays.push_back({start, motion});
        if (i % 3 == 0)
            rays.push_back({start, motion * 0.5f});
        // Moves x by the smallest possible step. The ray is a different one, and a comparison with
        // any tolerance would wrongly give it the previous answer.
        if (i % 5 == 0)
            rays.push_back({Vec3{std::nextafter(start.x, 1e30f), start.y, start.z}, motion});
        // For the probes this changes nothing but the sign of a zero. The two motions compare
        // equal as floats, yet the results must match the walk down to the sign bit.
        if (i % 7 == 0)
            rays.push_back({start, Vec3{-0.0f, motion.y, motion.z}});
        if (i % 11 == 0) {
            const std::pair<Vec3, Vec3> earlier = rays[size_t(random() % rays.size())];
            rays.push_back(earlier);
        }
    }
    // Zeros of either sign where the hit's point adds them.
    for (float x : {0.0f, -0.0f})
        for (float dx : {0.0f, -0.0f})
            rays.push_back({Vec3{x, 0.2f, 2.5f}, Vec3{dx, -0.3f, 0}});
    // A NaN is not equal to itself, so comparing values cannot recognise this pair as the same
    // ray. Whichever way it is handled, the answer has to be that of the walk.
    rays.push_back({Vec3{nan, 1, 0}, Vec3{0, -0.3f, 0}});
    rays.push_back({Vec3{nan, 1, 0}, Vec3{0, -0.3f, 0}});
    rays.push_back({Vec3{1, 1, 1}, Vec3{0, 0, 0}});
    rays.push_back({Vec3{1, 1, 1}, Vec3{0, nan, 0}});
    const Vec3 elsewhere{1000, 1000, 1000};
    std::vector<RayAnswer> walked;
    int hits = 0;
    for (const auto& [start, motion] : rays) {
        // A ray far outside the geometry is asked in between, so that the ray asked last is never
        // the one measured next. The answers stored here are therefore walked ones.
        Ask(g, elsewhere, Vec3{0, -1, 0});
        walked.push_back(Ask(g, start, motion));
        hits += walked.back().found;
    }
    EXPECT_GT(hits, 100);
    // Now the rays follow each other directly, each asked one, two or three times. Near copies
    // stand next to their originals in the list, so an answer kept too long would show at once.
    for (size_t i = 0; i < rays.size(); ++i)
        for (int again = 0; again < 1 + int(i % 3); ++again)
            ExpectSameAnswer(Ask(g, rays[i].first, rays[i].second), walked[i],
                             "ray " + std::to_string(i) + " asked " + std::to_string(again + 1) + " times");
}

TEST(StaticGeometry, AReloadedGeometryWalksTheRayAskedBefore)
{
    // The same geometry loaded again with its floor raised: the ray asked
    // just before meets the new floor; freed, it meets nothing.
    SimulationTest::TestHost host;
    std::mt19937 random(5);
    Loaded loaded = Load(TiledFloor(random, 0.0f));
    ASSERT_TRUE(loaded.ok);
    StaticGeometry& g = *loaded.geometry;
    const Vec3 start{1.5f, 0.2f, 2.5f};
    const Vec3 probe{0, -0.3f, 0};
    // Asks the probe once so that its answer is the last one known when the geometry changes. It
    // runs from y = 0.2 to -0.1, so floors at 0 and at 0.1 are both within its reach.
    RayAnswer low = Ask(g, start, probe);
    ASSERT_TRUE(low.found);
    EXPECT_NEAR(low.contact.GetPoint().y, 0.0f, 0.02f);

    std::vector<uint8_t> bytes = TiledFloor(random, 0.1f).BuildFile();
    Iff file;
    file.openMemory("raised.geo", bytes.data(), bytes.size());
    file.seekForm("FILE");
    file.seekForm("COLL");
    // Loads into the object that already holds the first floor. The address stays the same, so it
    // cannot serve to tell the old contents from the new; the load itself has to drop the
    // remembered ray.
    ASSERT_TRUE(g.Load(file));
    RayAnswer raised = Ask(g, start, probe);
    ASSERT_TRUE(raised.found);
    EXPECT_NEAR(raised.contact.GetPoint().y, 0.1f, 0.02f);

    // Freeing has to drop it too: the same ray would otherwise return a face that no longer
    // exists.
    g.Free();
    EXPECT_FALSE(Ask(g, start, probe).found);
}

TEST(StaticGeometry, ALoadedGeometryHoldsTheFilesTreeAndAnswersAsItsWalk)
{
    // Rolling ground with a soup of triangles above it, in leaves of four
    // faces: while the geometry lives its octree, root and face list are
    // there to read, their bytes counted in the totals, and every ray,
    // short ray, sweep, group of sweeps and distance is the octree walk's
    // answer, bit for bit.
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    auto around = [&](float from, float to) { return from + (to - from) * unit(random); };
    SimulationTest::TestHost host;
    StaticGeometryWriter w;
    const int n = 30;
    auto height = [](int i, int k) { return 2.0f * std::sin(float(i) * 0.4f) * std::cos(float(k) * 0.3f); };
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k)
            w.AddVertex(float(i), height(i, k), float(k));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            uint32_t a = uint32_t(i * (n + 1) + k);
            w.AddFace(a, a + 1, a + uint32_t(n) + 2);
            w.AddFace(a, a + uint32_t(n) + 2, a + uint32_t(n) + 1);
        }
    for (int i = 0; i < 300; ++i) {
        StaticGeometryWriter::Vertex a{around(0, float(n)), around(2, 8), around(0, float(n))};
        w.AddTriangle(a, {a.x + around(-2, 2), a.y + around(-2, 2), a.z + around(-2, 2)},
                      {a.x + around(-2, 2), a.y + around(-2, 2), a.z + around(-2, 2)});
    }
    w.SetMaxLeafFaces(4);
    // A copy, taken before the load, for the differences in bytes further down.
    const StaticGeometry::Totals before = StaticGeometry::GetTotals();
    Loaded loaded = Load(w);
    ASSERT_TRUE(loaded.ok);
    const StaticGeometry& g = *loaded.geometry;
    ASSERT_GT(g.GetNodeCount(), 100);
    // Walks the loaded octree and reports what is wrong with it as text. Reaching just as many
    // nodes and list entries as the geometry holds shows that no part of the tree is cut off or
    // met twice.
    const OctreeWalk::TreeWalk tree = OctreeWalk::WalkTree(g);
    ASSERT_EQ(tree.fault, "");
    EXPECT_EQ(tree.nodes, g.GetNodeCount());
    EXPECT_EQ(tree.entries, g.GetFaceListCount());
    for (int32_t i = 0; i < g.GetFaceListCount(); ++i) {
        ASSERT_GE(g.GetFaceList()[i], g.GetFaces());
        ASSERT_LT(g.GetFaceList()[i], g.GetFaces() + g.GetFaceCount());
    }
    EXPECT_EQ(StaticGeometry::GetTotals().nodeBytes - before.nodeBytes,
              int64_t(g.GetNodeCount()) * int64_t(sizeof(StaticGeometryNode)));
    EXPECT_EQ(StaticGeometry::GetTotals().faceListBytes - before.faceListBytes,
              int64_t(g.GetFaceListCount()) * int64_t(sizeof(StaticGeometryFace*)));
    EXPECT_GT(StaticGeometry::GetTotals().faceBytes, before.faceBytes);

    std::vector<SweepSphere> sweeps;
    for (int i = 0; i < 600; ++i) {
        const Vec3 at{around(-2, float(n + 2)), around(-3, 10), around(-2, float(n + 2))};
        // A third each of short, middle and long motions, up to 0.5, 4 and 40 per axis, as the
        // queries take different paths by length.
        const float length = i % 3 == 0 ? around(0, 0.5f) : i % 3 == 1 ? around(0.5f, 4) : around(4, 40);
        Vec3 motion{around(-1, 1), around(-1, 1), around(-1, 1)};
        if (i % 5 == 0)
            motion = {0, -1, 0};
        motion = motion * length;
        sweeps.push_back({at, i % 4 == 0 ? 0.0f : around(0.1f, 2.0f), motion});
    }
    for (size_t i = 0; i < sweeps.size(); ++i) {
        const SweepSphere& s = sweeps[i];
        const std::string what = "query " + std::to_string(i);
        ContactRecord got, want;
        const bool ray = g.RayQuery(got, s.start, s.motion);
        ExpectSameContact(ray, got, OctreeWalk::Ray(g, s.start, s.motion, want), want, what + " (ray)");
        ContactRecord sweepGot, sweepWant;
        // Asked for radius 0 as well, which the shared table helper leaves out.
        const bool sweep = g.SweepQuery(sweepGot, s);
        ExpectSameContact(sweep, sweepGot, OctreeWalk::Sweep(g, s, sweepWant), sweepWant, what + " (sweep)");
        // A distance reads every leaf within its reach: a few points.
        if (i % 6 != 0)
            continue;
        const float distance = g.SphereDistance(s.start);
        const float walked = OctreeWalk::Distance(g, s.start);
        // Compared as bytes, so that even a distance of zero must have the same sign.
        EXPECT_EQ(std::memcmp(&distance, &walked, sizeof distance), 0)
            << what << ": " << distance << " " << walked;
    }
    std::vector<ContactRecord> together(sweeps.size());
    // A plain array, since std::vector<bool> packs its values into bits and has no bool pointer to
    // hand out.
    std::unique_ptr<bool[]> foundTogether(new bool[sweeps.size()]);
    // All 600 sweeps in one call, far more than walk at once and with starts, radii and lengths
    // that have nothing in common, so the call has to divide them up and put each answer in its
    // own place.
    g.SweepQueries(sweeps.data(), int32_t(sweeps.size()), together.data(), foundTogether.get());
    for (size_t i = 0; i < sweeps.size(); ++i) {
        ContactRecord want;
        ExpectSameContact(foundTogether[i], together[i], OctreeWalk::Sweep(g, sweeps[i], want), want,
                          "grouped " + std::to_string(i));
    }
}
