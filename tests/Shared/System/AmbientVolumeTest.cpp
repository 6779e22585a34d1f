#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/System/AmbientVolume.h"
#include "Shared/System/MaterialTestSupport.h"
#include "Shared/System/VolumeOctreeNode.h"
#include "tools/AmbientVolumeWriter.h"

using Tools::AmbientVolumeWriter;

namespace {

class AmbientVolumeTest : public MaterialTest::Fixture {
protected:
    std::string Save(const AmbientVolumeWriter& w, const std::string& name = "volume.vol")
    {
        return Write(name, w.Build());
    }
    Level* level = reinterpret_cast<Level*>(uintptr_t(0x1000));
    Level* other = reinterpret_cast<Level*>(uintptr_t(0x2000));
};

// One DXT1-like record: colour 0 in the low half, then the selector word.
void PutRecord(std::vector<uint8_t>& bytes, size_t word, uint16_t c0, uint16_t c1, uint32_t selectors)
{
    const uint32_t colours = uint32_t(c0) | uint32_t(c1) << 16;
    for (int i = 0; i < 4; ++i) {
        bytes[word * 4 + size_t(i)] = uint8_t(colours >> (8 * i));
        bytes[word * 4 + 4 + size_t(i)] = uint8_t(selectors >> (8 * i));
    }
}

} // namespace

TEST_F(AmbientVolumeTest, TheHeaderGivesTheGridTransform)
{
    AmbientVolumeWriter w;
    w.maximum[0] = 100;
    w.maximum[1] = 50;
    w.maximum[2] = 10;
    w.n[0] = w.n[1] = w.n[2] = 11;
    AmbientVolume v;
    v.Load(Save(w).c_str(), level);
    EXPECT_EQ(v.invalid, 0);
    EXPECT_EQ(v.owner, level);
    EXPECT_FLOAT_EQ(v.samplesPerUnit[0], 0.1f);
    EXPECT_FLOAT_EQ(v.samplesPerUnit[1], 0.2f);
    EXPECT_FLOAT_EQ(v.samplesPerUnit[2], 1.0f);
    EXPECT_FLOAT_EQ(v.cellSize[0], 100.0f / 11);
    EXPECT_FLOAT_EQ(v.cellSize[1], 50.0f / 11);
    EXPECT_FLOAT_EQ(v.cellSize[2], 10.0f / 11);
    EXPECT_FLOAT_EQ(v.largestCellSize, 100.0f / 11);
    EXPECT_FLOAT_EQ(v.scale[0], 0.01f);
    EXPECT_FLOAT_EQ(v.scale[3], 1.0f);
    EXPECT_FLOAT_EQ(v.offset[0], -0.0f);
    EXPECT_EQ(v.ambient[0], 0.0f) << "no AMBI: black";
}

TEST_F(AmbientVolumeTest, AmbientColourAndLevelsGoingAway)
{
    AmbientVolumeWriter w;
    w.ambient = std::vector<float>{0.5f, 0.25f, 1.0f};
    AmbientVolume v;
    v.Load(Save(w).c_str(), level);
    EXPECT_FLOAT_EQ(v.ambient[1], 0.25f);
    v.OnLevelDestroyed(other);
    EXPECT_FLOAT_EQ(v.ambient[0], 0.1f) << "grey even when another level goes";
    EXPECT_EQ(v.nx, 4u);
    v.OnLevelDestroyed(level);
    EXPECT_EQ(v.kind, AmbientVolume::Raw) << "the base reset: a white raw volume";
    EXPECT_EQ(v.Sample(1, 2, 3), -1 & int32_t(0xFFFFFFFF));
    EXPECT_FLOAT_EQ(v.ambient[2], 0.1f);

    v.Load((dir / "missing.vol").c_str(), other);
    EXPECT_EQ(v.owner, other) << "a missing file keeps the contents with the new owner";
    EXPECT_EQ(v.invalid, 0);
}

TEST_F(AmbientVolumeTest, FilesThatDoNotHoldTheirGridLeaveTheVolumeInvalid)
{
    struct Case {
        const char* what;
        void (*change)(AmbientVolumeWriter&);
    };
    const Case cases[] = {
        {"nx of 0", [](AmbientVolumeWriter& w) { w.n[0] = 0; }},
        {"negative nz", [](AmbientVolumeWriter& w) { w.n[2] = -4; }},
        {"too many samples", [](AmbientVolumeWriter& w) { w.n[0] = w.n[1] = w.n[2] = 1000; w.samples = std::vector<uint8_t>(16); }},
        {"short BHVO", [](AmbientVolumeWriter& w) { w.samples = std::vector<uint8_t>(255); }},
        {"long BHVO", [](AmbientVolumeWriter& w) { w.samples = std::vector<uint8_t>(257); }},
        {"DXT1 side not a multiple of 4", [](AmbientVolumeWriter& w) { w.kind = 2; w.n[1] = 6; }},
        {"flat box", [](AmbientVolumeWriter& w) { w.maximum[1] = 0; }},
        {"octree with a short block", [](AmbientVolumeWriter& w) {
             w.kind = 3;
             w.octree = AmbientVolumeWriter::OctreeNode{};
             w.octree->block.resize(31);
         }},
        {"octree with three children", [](AmbientVolumeWriter& w) {
             w.kind = 3;
             w.octree = AmbientVolumeWriter::OctreeNode{};
             w.octree->children.resize(3);
         }},
    };
    for (const Case& c : cases) {
        AmbientVolumeWriter w;
        c.change(w);
        AmbientVolume v;
        v.Load(Save(w).c_str(), level);
        EXPECT_EQ(v.invalid, 1) << c.what;
        EXPECT_EQ(v.kind, AmbientVolume::None) << c.what;
        EXPECT_EQ(v.Sample(0, 0, 0), -1) << c.what;
    }
    EXPECT_TRUE(Logged("volume.vol' refused"));

    // A chunk table cut short is the file's fault too, not the game's end.
    std::vector<uint8_t> cut = AmbientVolumeWriter{}.Build();
    cut.resize(16);
    AmbientVolume damaged;
    damaged.Load(Write("cut.vol", cut).c_str(), level);
    EXPECT_EQ(damaged.invalid, 1);
    EXPECT_TRUE(Logged("cut.vol' refused: its chunk table is damaged"));

    AmbientVolumeWriter deep;
    deep.kind = 3;
    AmbientVolumeWriter::OctreeNode node;
    for (int depth = 0; depth < 14; ++depth) {
        AmbientVolumeWriter::OctreeNode parent;
        parent.children.assign(8, AmbientVolumeWriter::OctreeNode{});
        parent.children[0] = node;
        node = parent;
    }
    deep.octree = node;
    AmbientVolume v;
    v.Load(Save(deep, "deep.vol").c_str(), level);
    EXPECT_EQ(v.invalid, 1) << "octree depth is capped";
}

TEST_F(AmbientVolumeTest, SamplersOfTheThreeKinds)
{
    AmbientVolumeWriter raw;
    raw.n[0] = 2;
    raw.n[1] = 2;
    raw.n[2] = 2;
    std::vector<uint8_t> samples(32, 0);
    samples[(1 + (1 + 1 * 2) * 2) * 4] = 0x42; // x 1, y 1, z 1
    raw.samples = samples;
    AmbientVolume r;
    r.Load(Save(raw).c_str(), level);
    EXPECT_EQ(r.Sample(1, 1, 1), 0x42);
    EXPECT_EQ(r.Sample(2, 0, 0), -1);

    AmbientVolumeWriter block;
    block.kind = 2;
    std::vector<uint8_t> bytes(block.ExpectedBytes(), 0); // 4 x 4 x 4: 32 bytes
    PutRecord(bytes, 0, 0xF800, 0x001F, 0x3);             // z 0: red where selected, else blue
    block.samples = bytes;
    AmbientVolume b;
    b.Load(Save(block).c_str(), level);
    EXPECT_EQ(b.Sample(0, 0, 0), 31 << 19) << "selector bits set: colour 0, no bit replication";
    EXPECT_EQ(b.Sample(1, 0, 0), 31 << 3) << "the shifted selector is zero: colour 1";
    EXPECT_EQ(b.Sample(0, 0, 3), 0) << "z 3: the last record, all zero";
    EXPECT_EQ(b.Sample(4, 0, 0), -1) << "beyond the block data";

    AmbientVolumeWriter tree;
    tree.kind = 3;
    tree.n[0] = tree.n[1] = tree.n[2] = 8;
    AmbientVolumeWriter::OctreeNode root;
    root.children.assign(8, AmbientVolumeWriter::OctreeNode{});
    PutRecord(root.children[7].block, 0, 0x07E0, 0, 0xFFFFFFFF); // upper octant: green
    tree.octree = root;
    AmbientVolume t;
    t.Load(Save(tree).c_str(), level);
    EXPECT_EQ(t.invalid, 0);
    EXPECT_EQ(t.octreeSampleCount, 8 * 64 / 2);
    ASSERT_NE(t.octree, nullptr);
    EXPECT_EQ(t.octree->sampleCount, 512);
    EXPECT_FLOAT_EQ(t.octree->children[7]->minimum[0], 0.5f);
    EXPECT_EQ(t.Sample(4, 4, 4), 63 << 10);
    EXPECT_EQ(t.Sample(0, 0, 0), 0);
}
