/*
 * Checks how swoosh definitions are read from text, looked up and kept. Most tests build the text
 * with SwooshFileWriter and hand it to Parse; one parses a literal text, so that reader and writer
 * cannot share a mistake unnoticed, and others go through Load with files under the test's data
 * root. A block line opens a new definition filled with defaults, and the keys after it change
 * that definition until the next block. The tests then read the fields back through Find or Get.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../ParticleTestSupport.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "tools/SwooshFileWriter.h"

using ParticleTest::DataRoot;
using Tools::SwooshFileWriter;

namespace {

// Each test starts with an empty library and its own data root, which resolves game paths to test
// files and collects the log lines.
class SwooshLibraryTest : public ::testing::Test {
protected:
    // Feeds the writer's text straight to the parser as pointer and length, without a file on
    // disk.
    void Parse(const SwooshFileWriter& file)
    {
        library.Parse(file.Text().data(), int32_t(file.Text().size()));
    }

    DataRoot root;
    SwooshLibrary library;
};

TEST_F(SwooshLibraryTest, ABlockWithOnlyItsNameHasEveryDefault)
{
    SwooshFileWriter file;
    file.Swoosh("plain");
    Parse(file);
    ASSERT_EQ(library.Count(), 1);
    const SwooshDefinition* d = library.Find("plain");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->textureName.CStr(), "num.tga");
    EXPECT_EQ(d->sampleFps, 20.0f);
    EXPECT_EQ(d->textureBlendType, 1);
    EXPECT_EQ(d->verts, 3);
    EXPECT_EQ(d->timeFadeSegment, 0.7f);
    EXPECT_EQ(d->alignScreen, 1);
    // The default colour word is 255, which is 0x000000FF: full blue with the other channels 0.
    // That is why the first channel below is 255.
    EXPECT_EQ(d->sideColourStart[0], 255u);
    EXPECT_EQ(d->sideColourStart[1], 0u);
    EXPECT_EQ(d->startChannels[0][0], 255.0f);
    // A default block is drawable as it stands, with shape 0 and 3 verts.
    EXPECT_TRUE(d->drawable);
}

TEST_F(SwooshLibraryTest, KeysApplyToTheLatestBlockInFileOrder)
{
    SwooshFileWriter file;
    file.Int("VERTS", 7); // before any block: skipped
    file.Swoosh("first").Int("VERTS", 4).Int("SHAPE", 1).Float("SAMPLE_FPS", 30.0f);
    // Keys match in any letter case, but the value must be of the key's kind: the integer 30 for a
    // float key is read as 0, and so is 6.0 for the integer key below. The last line for a key
    // wins, so that 0 replaces the 5 given here.
    file.Swoosh("second").Raw("* sample_fps = 30").Raw("* verts = 5").Raw("* TEX_FPS = 2.5");
    file.Raw("* VERTS = 6.0").Text("HOTPOINT_NAME", "Blade").Raw("* UNKNOWN_KEY = 3");
    file.Words("SIDE_COLOR_START", { 0xFF102030u, 0x01020304u, 0x7Fu }, 3);
    // More words than the test reads back. The eighth must still hold its own value, and the
    // longer bitset on the next line must not disturb its first two words either.
    file.Words("SIDE_COLOR_END", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    file.Words("TEXTURE_BITSET", { 5, 1, 9 });
    Parse(file);
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Get(0), library.Find("first"));
    const SwooshDefinition* first = library.Find("first");
    EXPECT_EQ(first->verts, 4);
    EXPECT_EQ(first->shape, 1);
    EXPECT_EQ(first->sampleFps, 30.0f);
    const SwooshDefinition* second = library.Find("second");
    EXPECT_EQ(second->sampleFps, 0.0f); // an integer for a float key
    EXPECT_EQ(second->verts, 0); // a float for an integer key, given last
    EXPECT_EQ(second->textureFps, 2.5f);
    EXPECT_STREQ(second->hotPointName.CStr(), "Blade");
    EXPECT_EQ(second->sideColourStart[0], 0xFF102030u);
    EXPECT_EQ(second->sideColourStart[2], 0x7Fu);
    // Three words were given, so the fourth entry keeps its default of 0.
    EXPECT_EQ(second->sideColourStart[3], 0u);
    EXPECT_EQ(second->sideColourEnd[7], 8u);
    EXPECT_EQ(second->textureBitset[0], 5u);
    EXPECT_EQ(second->textureBitset[1], 1u);
    // Blue, green, red, alpha.
    EXPECT_EQ(second->startChannels[0][0], 48.0f);
    // The word 0xFF102030 is split from its low byte upward: 0x30 = 48 blue, 0x20 = 32 green, 0x10
    // = 16 red, 0xFF = 255 alpha.
    EXPECT_EQ(second->startChannels[0][1], 32.0f);
    EXPECT_EQ(second->startChannels[0][2], 16.0f);
    EXPECT_EQ(second->startChannels[0][3], 255.0f);
    // Unlike keys, definition names are compared with their letter case.
    EXPECT_EQ(library.Find("Second"), nullptr);
}

TEST_F(SwooshLibraryTest, ShapesTheTrailsCannotDrawAreLoggedOnceAndKept)
{
    struct Case {
        int32_t shape, verts;
        bool drawable;
    };
    // The same vert count can be fine for one shape and not for another: 3 draws with shape 0 but
    // not with shape 1, and 2 and 8 the other way round. Shape 2 is refused with 4 verts.
    const Case cases[] = { { 0, 3, true }, { 0, 7, true }, { 0, 2, false }, { 0, 8, false }, { 1, 2, true },
        { 1, 8, true }, { 1, 3, false }, { 1, 10, false }, { 2, 4, false } };
    for (const Case& c : cases) {
        // A library of its own for each case. Find returns the first of equal names, so in a
        // shared one every case would see the definition of the first.
        SwooshLibrary local;
        SwooshFileWriter file;
        file.Swoosh("s").Int("SHAPE", c.shape).Int("VERTS", c.verts);
        root.ClearLog();
        local.Parse(file.Text().data(), int32_t(file.Text().size()));
        // Find must return the definition even when it cannot be drawn; only its drawable flag
        // tells the difference, so users of a definition have to test it.
        EXPECT_EQ(local.Find("s")->drawable, c.drawable) << c.shape << " " << c.verts;
        EXPECT_EQ(root.Log().size(), c.drawable ? 0u : 1u);
    }
    // The log is cleared at the start of a case, not at its end, so the line of the last case,
    // shape 2 with 4 verts, is still there.
    EXPECT_EQ(
        root.Log().back(), "Swoosh [s]: SHAPE 2 with VERTS 4 cannot be drawn; its trails draw nothing\n");
}

TEST_F(SwooshLibraryTest, LongNamesAreKeptWhole)
{
    // Far longer than usual names, to show that neither the block name nor a text value is cut to
    // a fixed buffer. The texture name is 300 letters plus the 4 of its extension, 304.
    const std::string name(200, 'n');
    SwooshFileWriter file;
    file.Swoosh(name).Text("TEXTURE_NAME", std::string(300, 't') + ".tga");
    Parse(file);
    EXPECT_NE(library.Find(name.c_str()), nullptr);
    EXPECT_EQ(library.Find(name.c_str())->textureName.Length(), 304);
}

TEST_F(SwooshLibraryTest, LoadingAFile)
{
    // Nothing has been written under the root yet, so this load fails: it returns 0 and adds
    // nothing.
    EXPECT_EQ(library.Load(root.Resolve("\\data\\swooshes\\swooshes.swh").c_str()), 0);
    EXPECT_EQ(library.Count(), 0);
    SwooshFileWriter file;
    file.Swoosh("a").Swoosh("b");
    root.Write("\\data\\swooshes\\swooshes.swh", file.Text());
    // The result says whether the load worked, not how many blocks were read: two blocks still
    // give 1.
    EXPECT_EQ(library.Load(root.Resolve("\\data\\swooshes\\swooshes.swh").c_str()), 1);
    EXPECT_EQ(library.Count(), 2);
    library.Clear();
    EXPECT_EQ(library.Find("a"), nullptr);
}

// Each number key sets its own field and no other; a block without keys
// holds every default.
TEST_F(SwooshLibraryTest, EveryNumberKeySetsItsOwnFieldFromItsDefault)
{
    using Get = std::function<double(const SwooshDefinition&)>;
    // One row per number key. The getter returns double so that integer and float fields share one
    // signature, and both kinds convert to it without loss.
    struct Row {
        const char* key;
        bool isFloat;
        double fallback;
        Get get;
    };
    const Row rows[] = {
        {"VERTS", false, 3, [](const SwooshDefinition& d) { return d.verts; }},
        {"SIZE_START", true, 1.0, [](const SwooshDefinition& d) { return d.sizeStart; }},
        {"SIZE_END", true, 1.0, [](const SwooshDefinition& d) { return d.sizeEnd; }},
        {"START_ALPHA_ALL", true, 255.0, [](const SwooshDefinition& d) { return d.startAlphaAll; }},
        {"FADE_ALL", false, 0, [](const SwooshDefinition& d) { return d.fadeAll; }},
        {"TIME_FADE_ALL", true, 1.0, [](const SwooshDefinition& d) { return d.timeFadeAll; }},
        {"TIME_END_ALL", true, 1.0, [](const SwooshDefinition& d) { return d.timeEndAll; }},
        {"TIME_END_SEG", true, 1.0, [](const SwooshDefinition& d) { return d.timeEndSegment; }},
        {"TIME_FADE_SEG", true, 0.7f, [](const SwooshDefinition& d) { return d.timeFadeSegment; }},
        {"TEX_WIDTH", true, 1.0, [](const SwooshDefinition& d) { return d.textureWidth; }},
        {"TILES", true, 1.0, [](const SwooshDefinition& d) { return d.tiles; }},
        {"USE_ROTATE", false, 0, [](const SwooshDefinition& d) { return d.useRotate; }},
        {"USE_SCALE", false, 0, [](const SwooshDefinition& d) { return d.useScale; }},
        {"USE_COLOR", false, 0, [](const SwooshDefinition& d) { return d.useColour; }},
        {"USE_VERT_ALPHA", false, 0, [](const SwooshDefinition& d) { return d.useVertexAlpha; }},
        {"SHAPE", false, 0, [](const SwooshDefinition& d) { return d.shape; }},
        {"PLAY_TYPE", false, 0, [](const SwooshDefinition& d) { return d.playType; }},
        {"TYPE", false, 0, [](const SwooshDefinition& d) { return d.type; }},
        {"TEXTYPE", false, 0, [](const SwooshDefinition& d) { return d.textureType; }},
        {"TEXBLENDTYPE", false, 1, [](const SwooshDefinition& d) { return d.textureBlendType; }},
        {"TEX_FPS", true, 60.0, [](const SwooshDefinition& d) { return d.textureFps; }},
        {"SAMPLE_FPS", true, 20.0, [](const SwooshDefinition& d) { return d.sampleFps; }},
        {"USE_SPLINES", false, 0, [](const SwooshDefinition& d) { return d.useSplines; }},
        {"ALIGN_SCREEN", false, 1, [](const SwooshDefinition& d) { return d.alignScreen; }},
        {"SWIPE_TYPE", false, 0, [](const SwooshDefinition& d) { return d.swipeType; }},
    };
    SwooshFileWriter file;
    // This block comes first and gets no keys, so it sits at index 0 and the block for row k at
    // index k + 1.
    file.Swoosh("defaults");
    for (const Row& row : rows) {
        // Names each block after the key it sets, which lets the checks below confirm that block
        // and row still line up. The value is written in the kind the key expects, as the wrong
        // kind would read as 0.
        file.Swoosh(row.key);
        if (row.isFloat)
            file.Float(row.key, 42.5f);
        else
            file.Int(row.key, 42);
    }
    Parse(file);
    ASSERT_EQ(library.Count(), int32_t(std::size(rows)) + 1);
    const SwooshDefinition* plain = library.Get(0);
    EXPECT_STREQ(plain->hotPointName.CStr(), "");
    EXPECT_EQ(plain->textureBitset[0], 0u);
    EXPECT_EQ(plain->textureBitset[1], 0u);
    // Starts at 1 because entry 0 has a default of its own, 255, checked apart from the others.
    for (int i = 1; i < SwooshDefinition::kColours; ++i) {
        EXPECT_EQ(plain->sideColourStart[i], 0u) << i;
        EXPECT_EQ(plain->sideColourEnd[i], 0u) << i;
    }
    EXPECT_EQ(plain->sideColourEnd[0], 255u);
    for (const Row& row : rows)
        EXPECT_EQ(row.get(*plain), float(row.fallback)) << row.key;
    // Compares every field of every block, so a key that writes into a neighbour's field fails as
    // well as one that misses its own. 42 and 42.5 are exact as floats and equal no default, and
    // they are expected back unclamped, even for VERTS.
    for (size_t k = 0; k < std::size(rows); ++k) {
        const SwooshDefinition* d = library.Get(int32_t(k) + 1);
        ASSERT_STREQ(d->name.CStr(), rows[k].key);
        for (size_t j = 0; j < std::size(rows); ++j) {
            const double expected = j != k ? float(rows[j].fallback) : rows[k].isFloat ? 42.5 : 42.0;
            EXPECT_EQ(rows[j].get(*d), expected) << rows[k].key << " sets " << rows[j].key;
        }
    }
}

TEST_F(SwooshLibraryTest, FindTakesTheFirstOfEqualNamesAndAFailedLoadKeepsTheLibrary)
{
    SwooshFileWriter file;
    // Equal names are both kept: the count is 2, Find gives the earlier one with 4 verts, and the
    // later one can be reached by index.
    file.Swoosh("twice").Int("VERTS", 4).Swoosh("twice").Int("VERTS", 5);
    Parse(file);
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Find("twice"), library.Get(0));
    EXPECT_EQ(library.Find("twice")->verts, 4);
    // The whole name has to match; a leading part of it finds nothing.
    EXPECT_EQ(library.Find("twic"), nullptr);
    EXPECT_EQ(library.Find(""), nullptr);

    EXPECT_EQ(library.Load(root.Resolve("\\data\\swooshes\\missing.swh").c_str()), 0);
    EXPECT_EQ(library.Count(), 2);
    // A definition added in code goes to the end, after the two parsed ones, and starts with the
    // same defaults as a parsed block.
    SwooshDefinition* added = library.AddDefinition();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(library.Get(2), added) << "appended";
    EXPECT_STREQ(added->textureName.CStr(), "num.tga");
}

// A file typed from the layout, keys in mixed case: every field takes its
// own value, colours given as decimal 32-bit words split into blue, green,
// red and alpha, the bitset's first word holding bits 0 to 31.
TEST_F(SwooshLibraryTest, AFileWrittenFromTheLayoutSetsEveryField)
{
    // Apart from the unknown key, each value differs from its field's default, so a key that was
    // skipped shows up. Several words lie above the signed 32-bit range, such as 4278255360 =
    // 0xFF00FF00 and 2147483903 = 0x800000FF, and must be read as unsigned. The number in brackets
    // is the count of words that follow. Shape 1 with 2 verts is a pair that can be drawn.
    const std::string text =
        "; two blocks\n"
        "* SWOOSH = \"blade\"\n"
        "* verts = 2\n* Texture_Name = \"edge.tga\"\n* SIZE_START = 1.5\n* SIZE_END = 0.5\n"
        "* START_ALPHA_ALL = 200.0\n* FADE_ALL = 1\n* TIME_FADE_ALL = 0.25\n* TIME_END_ALL = 3.0\n"
        "* TIME_END_SEG = 0.75\n* TIME_FADE_SEG = 0.125\n* TEX_WIDTH = 4.0\n* TILES = 6.0\n"
        "* SIDE_COLOR_START[2] = { 4278255360 16909060 }\n* SIDE_COLOR_END[1] = { 2147483903 }\n"
        "* USE_ROTATE = 2\n* USE_SCALE = 3\n* USE_COLOR = 4\n* USE_VERT_ALPHA = 5\n* SHAPE = 1\n"
        "* PLAY_TYPE = 6\n* TYPE = 2\n* TEXTYPE = 1\n* TEXBLENDTYPE = 0\n* TEX_FPS = 15.0\n"
        "* SAMPLE_FPS = 30.0\n* USE_SPLINES = 7\n* ALIGN_SCREEN = 0\n* SWIPE_TYPE = 8\n"
        "* HOTPOINT_NAME = \"tip\"\n* TEXTURE_BITSET[2] = { 2147483653 3 }\n* UNKNOWN_KEY = 9\n"
        "* SWOOSH = \"second\"\n";
    library.Parse(text.data(), int32_t(text.size()));
    ASSERT_EQ(library.Count(), 2);
    const SwooshDefinition* d = library.Find("blade");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->verts, 2);
    EXPECT_STREQ(d->textureName.CStr(), "edge.tga");
    EXPECT_EQ(d->sizeStart, 1.5f);
    EXPECT_EQ(d->sizeEnd, 0.5f);
    EXPECT_EQ(d->startAlphaAll, 200.0f);
    EXPECT_EQ(d->fadeAll, 1);
    EXPECT_EQ(d->timeFadeAll, 0.25f);
    EXPECT_EQ(d->timeEndAll, 3.0f);
    EXPECT_EQ(d->timeEndSegment, 0.75f);
    EXPECT_EQ(d->timeFadeSegment, 0.125f);
    EXPECT_EQ(d->textureWidth, 4.0f);
    EXPECT_EQ(d->tiles, 6.0f);
    EXPECT_EQ(d->sideColourStart[0], 0xFF00FF00u);
    EXPECT_EQ(d->sideColourStart[1], 0x01020304u);
    // Two words were given, so the third entry is still the default.
    EXPECT_EQ(d->sideColourStart[2], 0u);
    EXPECT_EQ(d->sideColourEnd[0], 0x800000FFu);
    // 0x01020304 read from the low byte gives 4, 3, 2, 1, and 0x800000FF gives 255, 0, 0, 128.
    const float start1[4] = { 4.0f, 3.0f, 2.0f, 1.0f }; // blue, green, red, alpha
    const float end0[4] = { 255.0f, 0.0f, 0.0f, 128.0f };
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(d->startChannels[1][c], start1[c]) << c;
        EXPECT_EQ(d->endChannels[0][c], end0[c]) << c;
    }
    EXPECT_EQ(d->useRotate, 2);
    EXPECT_EQ(d->useScale, 3);
    EXPECT_EQ(d->useColour, 4);
    EXPECT_EQ(d->useVertexAlpha, 5);
    EXPECT_EQ(d->shape, 1);
    EXPECT_EQ(d->playType, 6);
    EXPECT_EQ(d->type, 2);
    EXPECT_EQ(d->textureType, 1);
    EXPECT_EQ(d->textureBlendType, 0);
    EXPECT_EQ(d->textureFps, 15.0f);
    EXPECT_EQ(d->sampleFps, 30.0f);
    EXPECT_EQ(d->useSplines, 7);
    EXPECT_EQ(d->alignScreen, 0);
    EXPECT_EQ(d->swipeType, 8);
    EXPECT_STREQ(d->hotPointName.CStr(), "tip");
    // 2147483653 is 0x80000005, so bits 0, 2 and 31 are set. The top bit must survive the reading
    // of the number.
    EXPECT_EQ(d->textureBitset[0], 0x80000005u);
    EXPECT_EQ(d->textureBitset[1], 3u);
    EXPECT_EQ(library.Find("second")->verts, 3) << "the next block starts from the defaults";
}

} // namespace
