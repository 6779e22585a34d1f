/*
 * Writes small volume files to disk, loads them with AmbientVolume::Load and compares the
 * resulting fields, samples and log lines with values worked out by hand. Input usually comes from
 * AmbientVolumeWriter, but one test puts the bytes together itself and holds both loader and
 * writer to them, so a mistake shared by the two cannot cancel out. Three storage kinds are
 * covered: raw samples, DXT1-like blocks and an octree of such blocks. A refused file shows as
 * invalid 1, kind None and a Sample result of -1. Ownership is tested by passing level pointers
 * that serve only as identities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Shared/System/AmbientVolume.h"
#include "Shared/System/MaterialTestSupport.h"
#include "Shared/System/VolumeOctreeNode.h"
#include "Engine/Core/Data/Iff.h"
#include "tools/AmbientVolumeWriter.h"
#include "tools/IffWriter.h"
#include "Support/LayoutBytes.h"

using Tools::AmbientVolumeWriter;

namespace {

// The two Level pointers are invented addresses with no object behind them. They can be compared
// as owners but must not be dereferenced, so code reached from these tests has to treat a level as
// a plain identity.
class AmbientVolumeTest : public MaterialTest::Fixture {
protected:
    // The default name matters to the refusal test, which searches the log for it. Returns what
    // Write returns, which the tests hand to Load as the path.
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
    // The offset counts 32-bit words, so a record fills bytes word * 4 to word * 4 + 7. Shifting
    // the bytes out keeps them little-endian on any host: 0xF800 and 0x001F combine to 0x001FF800
    // and are stored as 00 F8 1F 00. The caller must have sized the buffer already.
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
    // Eleven samples a side separate two divisors that are easy to confuse. samplesPerUnit counts
    // the gaps between samples, (11 - 1) / 100 = 0.1 on x, while cellSize divides the extent by
    // the sample count, 100 / 11. The unequal sides also show a mixed-up axis.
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
    // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so this checks the value of the negated minimum but
    // not its sign.
    EXPECT_FLOAT_EQ(v.offset[0], -0.0f);
    EXPECT_EQ(v.ambient[0], 0.0f) << "no AMBI: black";
}

// Bytes put together from the layout, not by the writer: "HEAD" {kind,
// minimum x, y, z, maximum x, y, z, nx, ny, nz}, "AMBI", then raw samples
// x fastest, or the octree's nested "LVNO" forms in octant order. The
// writer must make the same bytes.
TEST_F(AmbientVolumeTest, TheLayoutFieldByField)
{
    using TestSupport::Bytes;
    constexpr auto& u32 = TestSupport::PutU32;
    constexpr auto& f32 = TestSupport::PutF32;
    auto head = [&](int32_t kind, const int32_t (&n)[3]) {
        Bytes out;
        u32(out, uint32_t(kind));
        // Minimum then maximum, values a float holds exactly, which is why the checks below can
        // use EXPECT_EQ. The extents are 8, 4 and 8, so the octree's midpoints are exact as well.
        for (float c : {-1.0f, 2.0f, 3.0f, 7.0f, 6.0f, 11.0f})
            f32(out, c);
        for (int32_t side : n)
            u32(out, uint32_t(side));
        return out;
    };
    Bytes ambi;
    for (float c : {0.5f, 0.25f, 0.125f})
        f32(ambi, c);
    auto expectHeader = [&](const AmbientVolume& v, const char* what) {
        EXPECT_EQ(v.invalid, 0) << what;
        const float low[3] = {-1, 2, 3}, high[3] = {7, 6, 11}, colour[3] = {0.5f, 0.25f, 0.125f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v.minimum[i], low[i]) << what << i;
            EXPECT_EQ(v.maximum[i], high[i]) << what << i;
            EXPECT_EQ(v.offset[i], -low[i]) << what << i;
            EXPECT_EQ(v.ambient[i], colour[i]) << what << i;
        }
    };
    // The chunks go into the FILE form in the order given. The callback then runs while that form
    // is still open, so whatever it adds, such as the nested octree forms, lands inside FILE.
    auto build = [](const std::vector<std::pair<std::string, Bytes>>& chunks, const std::function<void(Tools::IffWriter&)>& more) {
        Tools::IffWriter iff;
        iff.BeginForm("FILE");
        for (const auto& [tag, bytes] : chunks)
            iff.Chunk(tag, bytes);
        more(iff);
        iff.EndForm();
        return iff.Build();
    };
    // Walks down the named forms from the outermost and copies out one chunk. A chunk that is not
    // found gives empty bytes, the same as a chunk of length zero; the check that an octree has no
    // BHVO relies on this.
    auto chunkOf = [](const Bytes& file, const std::vector<std::string>& forms, const char* tag) {
        Iff iff;
        iff.openMemory("written.vol", file.data(), file.size());
        for (const std::string& form : forms)
            iff.seekForm(form.c_str());
        Bytes out;
        if (iff.seekChunk(tag, 0)) {
            out.resize(size_t(iff.chunkLength()));
            iff.readBytes(out.data(), int32_t(out.size()));
        }
        return out;
    };

    // Raw: 2 x 3 x 4 samples, each its own word.
    const int32_t n[3] = {2, 3, 4};
    Bytes bhvo;
    // The index is stored twice, so sample 5 is 0xA0000505, and a wrong axis order or byte order
    // shows as a mismatch. The set top bit makes the samples negative as int32_t, hence the cast
    // to uint32_t when they are compared.
    for (uint32_t i = 0; i < 24; ++i)
        u32(bhvo, 0xA0000000u | i << 8 | i);
    AmbientVolume raw;
    raw.Load(Write("raw.vol", build({{"HEAD", head(1, n)}, {"AMBI", ambi}, {"BHVO", bhvo}}, [](auto&) {})).c_str(), level);
    expectHeader(raw, "raw");
    EXPECT_EQ(raw.kind, AmbientVolume::Raw);
    EXPECT_EQ(raw.nx, 2u);
    EXPECT_EQ(raw.ny, 3u);
    EXPECT_EQ(raw.nz, 4u);
    for (int32_t z = 0; z < 4; ++z)
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 2; ++x) {
                // With x fastest, the last sample (1, 2, 3) has index 1 + 2 * (2 + 3 * 3) = 23.
                // Three different sides make swapped strides visible.
                const uint32_t i = uint32_t(x + 2 * (y + 3 * z));
                EXPECT_EQ(uint32_t(raw.Sample(x, y, z)), 0xA0000000u | i << 8 | i) << x << y << z;
            }
    AmbientVolumeWriter rawWriter;
    rawWriter.minimum[0] = -1, rawWriter.minimum[1] = 2, rawWriter.minimum[2] = 3;
    rawWriter.maximum[0] = 7, rawWriter.maximum[1] = 6, rawWriter.maximum[2] = 11;
    std::copy(std::begin(n), std::end(n), rawWriter.n);
    rawWriter.ambient = std::vector<float>{0.5f, 0.25f, 0.125f};
    rawWriter.samples = bhvo;
    const Bytes rawWritten = rawWriter.Build();
    EXPECT_EQ(chunkOf(rawWritten, {"FILE"}, "HEAD"), head(1, n));
    EXPECT_EQ(chunkOf(rawWritten, {"FILE"}, "AMBI"), ambi);
    EXPECT_EQ(chunkOf(rawWritten, {"FILE"}, "BHVO"), bhvo);

    // Octree: a root over eight leaves, each block marked by its first byte.
    const int32_t four[3] = {8, 8, 8};
    // Marks both ends of the 32 bytes, so a block that is shifted or cut short is noticed. The
    // leaves' marks go up by 2 because each block also uses mark + 1: leaf 0 has 0x20 and 0x21,
    // leaf 1 has 0x22 and 0x23.
    auto block = [](uint8_t mark) {
        Bytes out(32, 0);
        out[0] = mark;
        out[31] = uint8_t(mark + 1);
        return out;
    };
    AmbientVolume tree;
    tree.Load(Write("tree.vol", build({{"HEAD", head(3, four)}, {"AMBI", ambi}}, [&](Tools::IffWriter& iff) {
                  iff.BeginForm("LVNO");
                  iff.Chunk("LHVO", block(0x10));
                  for (uint8_t k = 0; k < 8; ++k) {
                      iff.BeginForm("LVNO");
                      iff.Chunk("LHVO", block(uint8_t(0x20 + 2 * k)));
                      iff.EndForm();
                  }
                  iff.EndForm();
              })).c_str(), level);
    expectHeader(tree, "octree");
    EXPECT_EQ(tree.kind, AmbientVolume::Octree);
    ASSERT_NE(tree.octree, nullptr);
    EXPECT_EQ(tree.octree->block[0], 0x10);
    // The root spans 8 * 8 * 8 = 512 samples and a leaf half of each side, 4 * 4 * 4 = 64.
    // octreeSampleCount is another measure: half of the leaves' total, 8 * 64 / 2 = 256.
    EXPECT_EQ(tree.octree->sampleCount, 512);
    EXPECT_EQ(tree.octreeSampleCount, 256);
    const float low[3] = {-1, 2, 3}, mid[3] = {3, 4, 7}, high[3] = {7, 6, 11};
    for (int k = 0; k < 8; ++k) {
        const VolumeOctreeNode* child = tree.octree->children[k];
        ASSERT_NE(child, nullptr) << k;
        EXPECT_EQ(child->block[0], 0x20 + 2 * k) << k;
        EXPECT_EQ(child->block[31], 0x21 + 2 * k) << k;
        EXPECT_EQ(child->sampleCount, 64) << k;
        EXPECT_TRUE(child->IsLeaf()) << k;
        for (int axis = 0; axis < 3; ++axis) {
            // Bit 0 of the child index picks the upper half in x, bit 1 in y and bit 2 in z. Child
            // 5, binary 101, therefore runs from (3, 2, 7) to (7, 4, 11).
            const bool upper = (k >> axis) & 1;
            EXPECT_EQ(child->minimum[axis], upper ? mid[axis] : low[axis]) << k << axis;
            EXPECT_EQ(child->maximum[axis], upper ? high[axis] : mid[axis]) << k << axis;
        }
    }
    // The copy takes over the box and the ambient colour, and also the raw samples. These stay set
    // on purpose of the check below: the writer must leave out BHVO because of the kind, not
    // because it has no samples.
    AmbientVolumeWriter treeWriter = rawWriter;
    treeWriter.kind = 3;
    std::copy(std::begin(four), std::end(four), treeWriter.n);
    treeWriter.octree = AmbientVolumeWriter::OctreeNode{block(0x10), {}};
    for (uint8_t k = 0; k < 8; ++k)
        treeWriter.octree->children.push_back({block(uint8_t(0x20 + 2 * k)), {}});
    const Bytes treeWritten = treeWriter.Build();
    EXPECT_EQ(chunkOf(treeWritten, {"FILE"}, "HEAD"), head(3, four));
    EXPECT_EQ(chunkOf(treeWritten, {"FILE"}, "BHVO"), Bytes{}) << "an octree has no sample chunk";
    EXPECT_EQ(chunkOf(treeWritten, {"FILE", "LVNO"}, "LHVO"), block(0x10));
    Iff iff;
    iff.openMemory("written.vol", treeWritten.data(), treeWritten.size());
    iff.seekForm("FILE");
    iff.seekForm("LVNO");
    for (int k = 0; k < 8; ++k) {
        // The first search enters child 0 and later ones move on to the next sibling. That works
        // only from the parent's level, so each pass has to leave the chunk and then the form
        // before the next search.
        ASSERT_TRUE(k == 0 ? iff.seekFirstForm("LVNO", 0) : iff.seekNextForm("LVNO", 0)) << k;
        ASSERT_TRUE(iff.seekChunk("LHVO", 0)) << k;
        Bytes got(32);
        ASSERT_EQ(iff.chunkLength(), 32) << k;
        iff.readBytes(got.data(), 32);
        iff.exitChunk();
        EXPECT_EQ(got, block(uint8_t(0x20 + 2 * k))) << k;
        EXPECT_FALSE(iff.seekFirstForm("LVNO", 0)) << "leaf " << k;
        iff.exitForm();
    }
}

TEST_F(AmbientVolumeTest, AmbientColourAndLevelsGoingAway)
{
    AmbientVolumeWriter w;
    w.ambient = std::vector<float>{0.5f, 0.25f, 1.0f};
    AmbientVolume v;
    v.Load(Save(w).c_str(), level);
    EXPECT_FLOAT_EQ(v.ambient[1], 0.25f);
    // Any level's destruction turns the ambient colour grey, but only the owner's resets the grid.
    // The order of the two calls matters: after the owner's call the first case could no longer be
    // seen.
    v.OnLevelDestroyed(other);
    EXPECT_FLOAT_EQ(v.ambient[0], 0.1f) << "grey even when another level goes";
    EXPECT_EQ(v.nx, 4u);
    v.OnLevelDestroyed(level);
    EXPECT_EQ(v.kind, AmbientVolume::Raw) << "the base reset: a white raw volume";
    // The right side is simply -1, a sample with all 32 bits set. Sample also returns -1 outside
    // the grid and for a refused volume, so the check of kind above is what proves that a white
    // volume is there.
    EXPECT_EQ(v.Sample(1, 2, 3), -1 & int32_t(0xFFFFFFFF));
    EXPECT_FLOAT_EQ(v.ambient[2], 0.1f);

    v.Load((dir / "missing.vol").c_str(), other);
    EXPECT_EQ(v.owner, other) << "a missing file keeps the contents with the new owner";
    EXPECT_EQ(v.invalid, 0);
}

TEST_F(AmbientVolumeTest, FilesThatDoNotHoldTheirGridLeaveTheVolumeInvalid)
{
    // Each change starts from a fresh default writer, a raw 4 x 4 x 4 grid of 256 bytes, so the
    // altered part is the reason for the refusal. The lambdas capture nothing, which lets them
    // convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(AmbientVolumeWriter&);
    };
    const Case cases[] = {
        {"nx of 0", [](AmbientVolumeWriter& w) { w.n[0] = 0; }},
        {"negative nz", [](AmbientVolumeWriter& w) { w.n[2] = -4; }},
        {"too many samples", [](AmbientVolumeWriter& w) { w.n[0] = w.n[1] = w.n[2] = 1000; w.samples = std::vector<uint8_t>(16); }},
        {"sides whose product is 2 to the 64", [](AmbientVolumeWriter& w) {
             // 2^21 * 2^21 * 2^22 is 2^64, which wraps to 0 in 64 bits. The empty sample data
             // would then match the computed size, so the loader has to bound the sides before it
             // trusts their product.
             w.n[0] = w.n[1] = 1 << 21;
             w.n[2] = 1 << 22;
             w.samples = std::vector<uint8_t>();
         }},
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
    // Each pass puts the tree so far under child 0 of a new parent, ending with 14 parents above
    // the deepest leaf. The other seven children stay leaves, which keeps the file small, and
    // every parent has eight children, so the child count is not what gets it refused.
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
    // Index 1 + (1 + 1 * 2) * 2 = 7, the last of the eight samples, at byte 28. Only its low byte
    // is set, so reading it little-endian gives 0x42.
    samples[(1 + (1 + 1 * 2) * 2) * 4] = 0x42; // x 1, y 1, z 1
    raw.samples = samples;
    AmbientVolume r;
    r.Load(Save(raw).c_str(), level);
    EXPECT_EQ(r.Sample(1, 1, 1), 0x42);
    // x equals nx, the first position outside. Without a check per axis the index would run on to
    // sample 2 and return 0 instead of -1.
    EXPECT_EQ(r.Sample(2, 0, 0), -1);

    AmbientVolumeWriter block;
    block.kind = 2;
    std::vector<uint8_t> bytes(block.ExpectedBytes(), 0); // 4 x 4 x 4: 32 bytes
    // A record covers one 4 x 4 slice in 8 bytes, so slice z starts at word 2 * z. Selector word
    // 0x3 sets just the two bits of texel (0, 0), leaving its neighbours at zero.
    PutRecord(bytes, 0, 0xF800, 0x001F, 0x3);             // z 0: red where selected, else blue
    block.samples = bytes;
    AmbientVolume b;
    b.Load(Save(block).c_str(), level);
    // The five red bits are only shifted into place: 31 << 19 is 0xF80000, where replicating the
    // high bits would give 0xFF0000.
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
    // The writer's default box runs from 0 to 1 on this axis, so the upper octant starts at the
    // midpoint.
    EXPECT_FLOAT_EQ(t.octree->children[7]->minimum[0], 0.5f);
    // Sample (4, 4, 4) is the first texel of child 7's block. Its six green bits land at bit 10,
    // giving 0xFC00, while (0, 0, 0) falls in child 0, whose block was left at its default.
    EXPECT_EQ(t.Sample(4, 4, 4), 63 << 10);
    EXPECT_EQ(t.Sample(0, 0, 0), 0);
}
