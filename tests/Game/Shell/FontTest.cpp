// Bitmap fonts: the file, its errors, and the metrics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/Shell/Font.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/FontFileWriter.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    // Output left by an earlier test is cleared, because the tests search the captured text for
    // messages.
    void SetUp() override
    {
        backend = &Platform::UseHeadless();
        backend->ClearStdout();
    }

    // Writes the built bytes to a real file and opens it through the font's normal constructor. A
    // fatal error leaves as an exception, so no font is returned then.
    std::unique_ptr<Font> Load(const Tools::FontFileWriter& writer)
    {
        std::string path = dir.Write("test.fnt", writer.Build());
        return std::make_unique<Font>(path.c_str());
    }

    Platform::HeadlessBackend* backend = nullptr;
    TestSupport::TempDir dir;
};

TEST_F(FontTest, GlyphsAndTextureComeFromTheFile)
{
    Tools::FontFileWriter writer;
    writer.Texture("Data\\Textures\\font.dds");
    // The values are width, height, then the rectangle from left to bottom: glyph 1 is 7 by 11,
    // its left is 0.25 and its bottom 1.0.
    writer.Glyph({5.0f, 10.0f, 0.0f, 0.0f, 0.25f, 0.5f}).Glyph({7.0f, 11.0f, 0.25f, 0.5f, 0.5f, 1.0f});
    std::unique_ptr<Font> font = Load(writer);
    ASSERT_EQ(font->GetGlyphCount(), 2);
    EXPECT_EQ(font->GetGlyphSize(1).width, 7.0f);
    EXPECT_EQ(font->GetGlyphSize(1).height, 11.0f);
    EXPECT_EQ(font->GetGlyphRect(1).left, 0.25f);
    EXPECT_EQ(font->GetGlyphRect(1).bottom, 1.0f);
    EXPECT_STREQ(font->GetTextureName(), "Data\\Textures\\font.dds");
    EXPECT_EQ(font->GetDefaultColour(), 0xFFFFFFFFu);
    // Codes the font does not have are '?', which this font lacks too: no width.
    EXPECT_EQ(font->GlyphOf(1), 1);
    EXPECT_EQ(font->GlyphOf(200), Font::kMissingGlyph);
    // Two glyphs of width 7 make 14; code 200 adds nothing.
    EXPECT_EQ(font->GetTextWidth("\x01\x01\xC8"), 14.0f);
}

TEST_F(FontTest, MissingOrShortChunksAreFatal)
{
    struct Case {
        const char* name;
        Tools::FontFileWriter writer;
        const char* message;
    };
    Tools::FontFileWriter full = Tools::FontFileWriter::Grid(4, 8, 8, "t.dds");
    // Each case edits its own copy, so a chunk taken out for one case is still there for the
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
        // The headless platform throws where a fatal error would end the program, so the test can
        // go on to read the message.
        EXPECT_THROW(Load(c.writer), Platform::HeadlessExit);
        EXPECT_NE(backend->Stdout().find(c.message), std::string::npos) << backend->Stdout();
    }
    backend->ClearStdout();
    // A file that does not exist is fatal as well; only the exit is checked here, not the wording.
    EXPECT_THROW(Font((dir / "missing.fnt").c_str()), Platform::HeadlessExit);
}

TEST_F(FontTest, MeasuringLinesOfText)
{
    // 128 glyphs 8 wide, 'A' 12 high; code 63 is '?'.
    Tools::FontFileWriter writer = Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "t.dds");
    std::unique_ptr<Font> font = Load(writer);
    // Starting at -1 shows up a result that was never written.
    float width = -1, height = -1;
    // The width is that of the widest line, "CDE" at 3 x 8 = 24, and the height is two lines of
    // 12.
    font->MeasureText("AB\nCDE", &width, &height);
    EXPECT_EQ(width, 24.0f);
    EXPECT_EQ(height, 24.0f);
    font->MeasureText("", &width, &height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 12.0f) << "an empty text is one line high";
    font->MeasureText("A\n", &width, &height);
    EXPECT_EQ(height, 24.0f) << "a final line feed adds a line";
    // A null text has no line at all, unlike the empty text with its one line.
    font->MeasureText(nullptr, &width, &height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
    // 0xC8 is 200, beyond the 128 glyphs, and this font does have a '?' of width 8.
    EXPECT_EQ(font->GetTextWidth("\xC8"), 8.0f) << "a code outside the font measures as '?'";
    // Only the first two characters count: 2 x 8 = 16.
    EXPECT_EQ(font->GetTextWidthN("ABCDEF", 2), 16.0f);
}

} // namespace
