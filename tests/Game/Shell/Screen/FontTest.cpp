// Bitmap fonts: the file and its errors, the texture slot, small fonts, and
// the metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Shell/Screen/Font.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "ScreenTestSupport.h"
#include "tools/FontFileWriter.h"
#include "tools/IffWriter.h"

namespace {

// Each test builds a font file in memory, writes it into the rig's directory and constructs a Font
// from the path, then checks the glyphs, the texture slot, the measured sizes or the triangles
// drawn. A fatal load error arrives as a HeadlessExit exception, with its message in the backend's
// captured output, so the tests that look for a message clear that output before each load. One
// test compares the file writer itself with a file put together chunk by chunk.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = rig.backend;
        backend->ClearStdout();
    }

    // Every call writes the same "test.fnt", so a test that loads in a loop replaces the file of
    // the round before.
    std::unique_ptr<Font> Load(const Tools::FontFileWriter& writer)
    {
        std::string path = rig.dir.Write("test.fnt", writer.Build());
        return std::make_unique<Font>(path.c_str());
    }

    ScreenTest::Rig rig{640, 480, false};
    Platform::HeadlessBackend* backend = nullptr;
};

TEST_F(FontTest, GlyphsAndTextureComeFromTheFile)
{
    const std::string texture = rig.dir.Write("font.dds", std::string("DDS "));
    Tools::FontFileWriter writer;
    writer.Texture(texture);
    // A glyph is given as width, height, left, top, right, bottom. All the numbers of the second
    // one differ from those of the first, so reading the wrong record shows.
    writer.Glyph({5.0f, 10.0f, 0.0f, 0.0f, 0.25f, 0.5f}).Glyph({7.0f, 11.0f, 0.25f, 0.5f, 0.5f, 1.0f});
    std::unique_ptr<Font> font = Load(writer);
    ASSERT_EQ(font->GetGlyphCount(), 2);
    EXPECT_EQ(font->GetGlyphSize(1).width, 7.0f);
    EXPECT_EQ(font->GetGlyphSize(1).height, 11.0f);
    EXPECT_EQ(font->GetGlyphRect(1).left, 0.25f);
    EXPECT_EQ(font->GetGlyphRect(1).bottom, 1.0f);
    EXPECT_STREQ(font->GetTextureName(), texture.c_str());
    EXPECT_EQ(font->GetDefaultColour(), 0xFFFFFFFFu);

    // The texture is a material manager slot, released with the font.
    const int32_t slot = font->GetTexture();
    ASSERT_GE(slot, 0);
    ASSERT_NE(rig.materials->GetMaterial(slot), nullptr);
    // The slot number was copied out above because the font is gone from here on. The purge has to
    // come after the reset, since it takes only materials that were released.
    font.reset();
    rig.materials->PurgeReleasedMaterials(2);
    EXPECT_EQ(rig.materials->GetMaterial(slot), nullptr);
}

TEST_F(FontTest, MissingOrShortChunksAreFatal)
{
    struct Case {
        const char* name;
        Tools::FontFileWriter writer;
        const char* message;
    };
    Tools::FontFileWriter full = Tools::FontFileWriter::Grid(4, 8, 8, "t.dds");
    // Each case edits its own copy, so a chunk removed for one case is still present in the
    // others.
    Tools::FontFileWriter noSizes = full, noRects = full, noTexture = full, shortRects = full;
    const Case cases[] = {
        {"no sizes", noSizes.Without("WDHT"), "WDHT"},
        {"no rectangles", noRects.Without("UV"), "UV"},
        {"no texture", noTexture.Without("Txtr"), "Txtr"},
        {"short rectangles", shortRects.ShortRectangles(3), "past bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->ClearStdout();
        EXPECT_THROW(Load(c.writer), Platform::HeadlessExit);
        // All the cases throw the same type, so only the message tells which chunk stopped the
        // load.
        EXPECT_NE(backend->Stdout().find(c.message), std::string::npos) << backend->Stdout();
    }
    backend->ClearStdout();
    // The constructor is called directly, because Load would first write the file it opens.
    EXPECT_THROW(Font((rig.dir / "missing.fnt").c_str()), Platform::HeadlessExit);
}

TEST_F(FontTest, ATextureNameWithoutItsEndOrTooLongGivesNoTexture)
{
    const std::string texture = rig.dir.Write("font.dds", std::string("DDS "));
    // Padded with NULs to 511 bytes: a path of 40 characters gets 512 - 40 - 1 = 471 of them. One
    // more NUL makes 512, the longest chunk accepted, and two make 513. The path itself must stay
    // below 512 characters or the unsigned subtraction wraps.
    const std::string longest = texture + std::string(512 - texture.size() - 1, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool textured;
    };
    const Case cases[] = {
        {"terminated", texture + std::string(1, '\0'), true},
        {"512 bytes with the terminator", longest + std::string(1, '\0'), true},
        {"no terminator", texture, false},
        {"513 bytes", longest + std::string(2, '\0'), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->ClearStdout();
        // RawTexture sets the chunk's bytes as they are, with no NUL added, which the unterminated
        // and empty cases depend on. Unlike a missing "Txtr" chunk, a bad name does not end the
        // load.
        std::unique_ptr<Font> font = Load(Tools::FontFileWriter::Grid(70, 8, 8, "").RawTexture(c.bytes));
        EXPECT_EQ(font->GetTexture() != -1, c.textured);
        EXPECT_EQ(font->GetGlyphCount(), 70) << "the glyphs are read either way";
        EXPECT_EQ(backend->Stdout().find("has no texture") != std::string::npos, !c.textured) << backend->Stdout();
    }
}

// The chunks' bytes put together from the layout: little-endian f32 records,
// a size chunk whose length is not a whole number of records, rectangles
// past the glyph count, the texture name with its NUL.
std::vector<uint8_t> F32s(std::initializer_list<float> values)
{
    std::vector<uint8_t> bytes;
    for (float value : values) {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        // Shifting puts the lowest byte first whatever the host's own byte order: 5.0f is
        // 0x40A00000 and becomes 00 00 A0 40.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    }
    return bytes;
}

std::vector<uint8_t> Name(const std::string& name)
{
    std::vector<uint8_t> bytes(name.begin(), name.end());
    // Copying from begin to end leaves out the string's terminator, so it is added by hand.
    bytes.push_back(0);
    return bytes;
}

TEST_F(FontTest, TheChunksOfTheLayoutReachTheGlyphs)
{
    const std::string texture = rig.dir.Write("glyphs.dds", std::string("DDS "));
    std::vector<uint8_t> sizes = F32s({ 5.0f, 10.0f, 7.0f, 11.0f });
    // Two records of 8 bytes plus these 5 make 21 bytes, and 21 / 8 gives the 2 glyphs expected
    // below.
    sizes.insert(sizes.end(), { 1, 2, 3, 4, 5 }); // not a whole record: ignored
    Tools::IffWriter w;
    w.BeginForm("Font");
    w.Chunk("WDHT", sizes);
    // The third rectangle, all 9.0, has no size record. The glyph count comes from the sizes, so
    // it must not add a glyph.
    w.Chunk("UV", F32s({ 0.0f, 0.125f, 0.25f, 0.5f, 0.5f, 0.625f, 0.75f, 1.0f, 9.0f, 9.0f, 9.0f, 9.0f }));
    w.Chunk("Txtr", Name(texture));
    w.EndForm();
    std::unique_ptr<Font> font = std::make_unique<Font>(rig.dir.Write("layout.fnt", w.Build()).c_str());
    ASSERT_EQ(font->GetGlyphCount(), 2);
    const Font::GlyphSize sizesRead[] = { font->GetGlyphSize(0), font->GetGlyphSize(1) };
    EXPECT_EQ(sizesRead[0].width, 5.0f);
    EXPECT_EQ(sizesRead[0].height, 10.0f);
    EXPECT_EQ(sizesRead[1].width, 7.0f);
    EXPECT_EQ(sizesRead[1].height, 11.0f);
    const float rects[2][4] = { { 0.0f, 0.125f, 0.25f, 0.5f }, { 0.5f, 0.625f, 0.75f, 1.0f } };
    for (int g = 0; g < 2; ++g) {
        const Font::GlyphRect& r = font->GetGlyphRect(g);
        EXPECT_EQ(r.left, rects[g][0]) << g;
        EXPECT_EQ(r.top, rects[g][1]) << g;
        EXPECT_EQ(r.right, rects[g][2]) << g;
        EXPECT_EQ(r.bottom, rects[g][3]) << g;
    }
    EXPECT_STREQ(font->GetTextureName(), texture.c_str());
    EXPECT_NE(font->GetTexture(), -1);
}

TEST_F(FontTest, TheWriterPutsTheChunksOfTheLayout)
{
    Tools::FontFileWriter writer;
    writer.Texture("f.dds").Glyph({ 5.0f, 10.0f, 0.0f, 0.125f, 0.25f, 0.5f }).Glyph({ 7.0f, 11.0f, 0.5f, 0.625f, 0.75f, 1.0f });
    Tools::IffWriter w;
    w.BeginForm("Font");
    w.Chunk("WDHT", F32s({ 5.0f, 10.0f, 7.0f, 11.0f }));
    w.Chunk("UV", F32s({ 0.0f, 0.125f, 0.25f, 0.5f, 0.5f, 0.625f, 0.75f, 1.0f }));
    w.Chunk("Txtr", Name("f.dds"));
    w.EndForm();
    // Comparing whole files also fixes the order of the chunks. Most font tests here load what
    // this writer makes, so they rest on this equality.
    EXPECT_EQ(writer.Build(), w.Build());
}

TEST_F(FontTest, MeasuringLinesOfText)
{
    // 128 glyphs 8 wide, 'A' 12 high; code 63 is '?'.
    std::unique_ptr<Font> font = Load(Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "t.dds"));
    // Starting at -1, a value no measurement gives, shows up a call that leaves its outputs
    // unwritten.
    float width = -1, height = -1;
    // The width is that of the widest line, "CDE" at 3 * 8 = 24, and the height is 2 lines of 12.
    // Scaled by 0.5 and 2 they become 12 and 48.
    font->MeasureText("AB\nCDE", &width, &height);
    EXPECT_EQ(width, 24.0f);
    EXPECT_EQ(height, 24.0f);
    font->MeasureTextScaled("AB\nCDE", &width, &height, 0.5f, 2.0f);
    EXPECT_EQ(width, 12.0f);
    EXPECT_EQ(height, 48.0f);
    font->MeasureText("", &width, &height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 12.0f) << "an empty text is one line high";
    font->MeasureText("A\n", &width, &height);
    EXPECT_EQ(height, 24.0f) << "a final line feed adds a line";
    // Null differs from the empty text: it has no line at all. The outputs still hold the values
    // of the call before, so the zeros prove they are written.
    font->MeasureText(nullptr, &width, &height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(font->GetTextWidth("\xC8"), 8.0f) << "a code outside the font measures as '?'";
    EXPECT_EQ(font->GetTextWidthN("ABCDEF", 2), 16.0f);
}

TEST_F(FontTest, SmallFontsLackTheQuestionMarkAndTheLineGlyph)
{
    struct Case {
        int glyphs;
        float unknownWidth;  // code 100
        float lineHeight;
    };
    // The '?' is code 63 and needs 64 glyphs; the line height comes from 'A', code 65, and needs
    // 66. So 60 glyphs have neither, 64 and 65 have only the '?', and 66 have both. Code 100 lies
    // outside all four fonts.
    const Case cases[] = {{60, 0.0f, 0.0f}, {64, 8.0f, 0.0f}, {65, 8.0f, 0.0f}, {66, 8.0f, 12.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyphs);
        std::unique_ptr<Font> font = Load(Tools::FontFileWriter::Grid(c.glyphs, 8.0f, 12.0f, "t.dds"));
        EXPECT_EQ(font->GetTextWidth("d"), c.unknownWidth);
        EXPECT_EQ(font->GetLineHeight(), c.lineHeight);
        float width = -1, height = -1;
        font->MeasureText("d\nd", &width, &height);
        EXPECT_EQ(height, 2.0f * c.lineHeight);
        // Drawn: an unknown code is nothing, and the pen does not move for it.
        TextQueue::Flush(0, true);
        // Draws queued or recorded earlier are dropped here, so the single draw taken below is
        // this text alone.
        rig.Take();
        font->QueueText(0, 0, "d!d", 1.0f, 1.0f, 0, 0, 0, 0);
        TextQueue::Flush(0, true);
        std::vector<ScreenTest::Drawn> drawn = rig.Take();
        ASSERT_EQ(drawn.size(), 1u);
        // With a '?' all three characters are drawn, two triangles each, and the last starts at 2
        // * 8 = 16. Without it only the '!' is drawn, still at 0 because the first 'd' did not
        // move the pen.
        EXPECT_EQ(drawn[0].primitives, c.unknownWidth > 0.0f ? 6u : 2u);
        EXPECT_EQ(drawn[0].X(drawn[0].xy.size() / 2 - 1), c.unknownWidth > 0.0f ? 16.0f : 0.0f) << "the last glyph's left";
    }
}

} // namespace
