// The sample fonts as the game reads them: the ".fnt" through the chunk
// reader, the atlas through the DDS decoder. Every printable glyph is its own
// shape inside its own cell, white with the shape in the alpha; the space is
// blank but advances; the proportional font's widths differ, the debug
// font's do not.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "Engine/Core/Data/Iff.h"
#include "Platform/Direct3D/DdsImage.h"
#include "tools/SampleFonts.h"

namespace {

// A font as read back from its two files; both float tables are indexed by character code times
// the number of floats per glyph.
struct ReadFont {
    std::vector<float> sizes;  // width, height per glyph
    std::vector<float> rects;  // left, top, right, bottom per glyph
    std::string texture;
    Platform::DdsImage atlas;
};

// Reads the whole current chunk as little-endian floats, so the caller must have entered the chunk
// already. The count comes from the chunk's length: 1024 bytes give 256 floats.
std::vector<float> Floats(Iff& iff)
{
    std::vector<float> out(size_t(iff.chunkLength()) / 4);
    for (float& f : out) {
        uint8_t b[4];
        iff.readMisc(b, 4);
        f = std::bit_cast<float>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return out;
}

// Enters and leaves the chunks one after another in the order WDHT, UV, Txtr. The expectations
// here do not stop the test; a failed read shows up again in the caller's size checks.
ReadFont Read(const std::vector<uint8_t>& fnt, const std::vector<uint8_t>& dds)
{
    ReadFont font;
    Iff iff;
    EXPECT_EQ(iff.openMemory("font", fnt.data(), fnt.size()), 1);
    iff.seekForm("Font");
    iff.seekChunk("WDHT");
    font.sizes = Floats(iff);
    iff.exitChunk();
    iff.seekChunk("UV");
    font.rects = Floats(iff);
    iff.exitChunk();
    iff.seekChunk("Txtr");
    std::vector<char> name(size_t(iff.chunkLength()));
    iff.readMisc(name.data(), int32_t(name.size()));
    // Taken as a C string, so the chunk has to hold the name's terminating zero.
    font.texture = name.data();
    iff.exitChunk();
    iff.exitForm();
    EXPECT_TRUE(Platform::DecodeDds(dds.data(), dds.size(), 1, font.atlas));
    return font;
}

// The glyph's texels' alphas, row by row; its rectangle must fall on whole texels.
std::vector<uint8_t> Alphas(const ReadFont& font, int code)
{
    // The rectangle is stored as fractions of the atlas, so it is scaled by the atlas size to get
    // texels: 0.125 of a width of 256 is texel 32.
    const float* r = &font.rects[size_t(code) * 4];
    const float w = float(font.atlas.width), h = float(font.atlas.height);
    const int left = int(std::lround(r[0] * w)), top = int(std::lround(r[1] * h));
    const int right = int(std::lround(r[2] * w)), bottom = int(std::lround(r[3] * h));
    // Dividing the rounded edge by the width gives the stored fraction back only if the edge was
    // on a whole texel.
    EXPECT_FLOAT_EQ(float(left) / w, r[0]) << code;
    // The cell in the atlas must be as large as the size the font reports, or the glyph would be
    // drawn stretched.
    EXPECT_EQ(right - left, int(font.sizes[size_t(code) * 2])) << code;
    EXPECT_EQ(bottom - top, int(font.sizes[size_t(code) * 2 + 1])) << code;
    std::vector<uint8_t> alphas;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            alphas.push_back(uint8_t(font.atlas.levels[0][size_t(y) * font.atlas.width + size_t(x)] >> 24));
    return alphas;
}

TEST(SampleFonts, EveryPrintableGlyphIsItsOwnShapeInAWhiteAtlas)
{
    std::vector<Tools::SampleFontFile> files;
    std::string error;
    ASSERT_TRUE(Tools::SampleFontFiles(&files, &error)) << error;
    // Files are looked up by path, so the test does not depend on the order in which they are
    // returned.
    std::map<std::string, std::vector<uint8_t>> byPath;
    for (const Tools::SampleFontFile& file : files)
        byPath[file.path] = file.bytes;
    ASSERT_TRUE(byPath.count("Data/Fonts/FontIndex.txt"));
    const std::string index(byPath["Data/Fonts/FontIndex.txt"].begin(), byPath["Data/Fonts/FontIndex.txt"].end());
    // In the table's order: the HUDs' font 1 first, the match texts' font 4 last.
    size_t at = 0;
    // Each search starts after the previous match, so a name that is present but out of order is
    // not found and fails the test.
    for (const char* name : {"Proportional", "Debug", "Heading", "Message"}) {
        const size_t found = index.find(std::string("$/Data/Fonts/") + name + ".fnt", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found + 1;
    }

    struct Case {
        const char* name;
        float lineHeight;
        float fixedWidth;  // 0: proportional
    };
    for (const Case& c : {Case{"Proportional", 16.0f, 0.0f}, Case{"Debug", 8.0f, 8.0f}, Case{"Heading", 24.0f, 0.0f},
                          Case{"Message", 32.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        const std::string stem = std::string("Data/Fonts/") + c.name;
        // Checked before the lookups below, because operator[] on the map would quietly add an
        // empty file for a missing path.
        ASSERT_TRUE(byPath.count(stem + ".fnt") && byPath.count(stem + ".dds"));
        const ReadFont font = Read(byPath[stem + ".fnt"], byPath[stem + ".dds"]);
        EXPECT_EQ(font.texture, "$/" + stem + ".dds");
        // The tables cover codes 0 to 127, including those without a glyph, so a code can index
        // them directly.
        ASSERT_EQ(font.sizes.size(), 128u * 2);
        ASSERT_EQ(font.rects.size(), 128u * 4);
        // The low 24 bits are the colour and the top byte is the alpha; only the alpha may vary.
        for (uint32_t texel : font.atlas.levels[0])
            ASSERT_EQ(texel & 0xFFFFFFu, 0xFFFFFFu) << "a tinted text would not take its tint";

        // Control codes keep their place in the table but take no width.
        for (int code = 0; code < 32; ++code)
            EXPECT_EQ(font.sizes[size_t(code) * 2], 0.0f) << code;
        const std::vector<uint8_t> space = Alphas(font, ' ');
        EXPECT_GT(font.sizes[' ' * 2], 0.0f);
        // Comparing with a set that holds just 0 also fails for a space without any texels, as its
        // set would be empty.
        EXPECT_EQ(std::set<uint8_t>(space.begin(), space.end()), std::set<uint8_t>{0});

        std::set<std::vector<uint8_t>> shapes;
        // Codes 33 to 126 are the printable ASCII characters after the space, which was checked
        // apart because it has to be blank.
        for (int code = 33; code <= 126; ++code) {
            SCOPED_TRACE(code);
            EXPECT_EQ(font.sizes[size_t(code) * 2 + 1], c.lineHeight);
            if (c.fixedWidth > 0.0f) {
                EXPECT_EQ(font.sizes[size_t(code) * 2], c.fixedWidth);
            }
            const std::vector<uint8_t> shape = Alphas(font, code);
            // Counts texels of at least half alpha, so a glyph made only of faint edge texels is
            // taken as empty.
            int solid = 0;
            for (uint8_t a : shape)
                solid += a >= 128;
            EXPECT_GT(solid, 0) << "an empty glyph";
            // insert reports false when an equal list of alphas is already there, which compares
            // each glyph with all earlier ones.
            EXPECT_TRUE(shapes.insert(shape).second) << "the same shape as another glyph";
        }
        EXPECT_NE(Alphas(font, 'A'), Alphas(font, 'B'));
        if (c.fixedWidth == 0.0f) {
            // The narrow letter must be less than half as wide as the wide one: with a W of 20
            // texels, the i has to stay below 10.
            EXPECT_LT(font.sizes['i' * 2] * 2.0f, font.sizes['W' * 2]);
        }
    }
}

TEST(SampleFonts, TheSameBytesOnEveryRunAndAClearErrorWithoutTheTrueTypeFile)
{
    std::vector<Tools::SampleFontFile> first, second;
    std::string error;
    ASSERT_TRUE(Tools::SampleFontFiles(&first, &error));
    ASSERT_TRUE(Tools::SampleFontFiles(&second, &error));
    // Equal counts are required before the loop indexes both lists with the same i.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].path, second[i].path);
        EXPECT_TRUE(first[i].bytes == second[i].bytes) << first[i].path;
    }

    // The message has to name both the path that was tried and the package that provides the font,
    // so that a user can act on it.
    Tools::RasterFont font;
    Tools::RasterFontSpec spec;
    spec.trueTypePath = "/nonexistent/Missing.ttf";
    EXPECT_FALSE(Tools::RasteriseFont(spec, &font, &error));
    EXPECT_NE(error.find("/nonexistent/Missing.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

} // namespace
