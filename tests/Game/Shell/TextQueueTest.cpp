// The queued 2D text layer: growth, layer keys, glyph placement, clipping,
// fading and batches, drawn through a recording drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Game/Shell/Font.h"
#include "Game/Shell/TextQueue.h"
#include "Shared/World/Core/EngineActors/Widget.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"
#include "tools/FontFileWriter.h"

namespace {

// Captures the triangles that TextQueue passes to its TextDrawing, so that glyph positions,
// colours and batch sizes can be checked as plain numbers. The fixture builds a small font, starts
// the queue and connects the recorder before each test, then undoes this afterwards, since the
// queue is static state shared by the tests. A test queues text, calls Flush with a layer key and
// reads the recorded batches. The closing Widget test stands apart and uses neither the queue nor
// the fixture.
struct Batch {
    std::vector<float> positions;
    std::vector<uint32_t> colours;
    int32_t vertices;
    TextViewport viewport;
};

class RecordingDrawing : public TextDrawing {
public:
    void DrawScreenTriangles(const Font&, const float* positions, const uint32_t* colours, const float*,
                             int32_t vertices, const TextViewport& viewport) override
    {
        // The arrays are copied so that they can still be read after the call returns. Positions
        // are x, y pairs, hence two floats per vertex against one colour.
        batches.push_back({std::vector<float>(positions, positions + vertices * 2),
                           std::vector<uint32_t>(colours, colours + vertices), vertices, viewport});
    }
    std::vector<Batch> batches;
};

class TextQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::UseHeadless();
        // 128 glyphs of 8 x 12 pixels.
        std::string path = dir.Write("t.fnt", Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "t.dds").Build());
        font = std::make_unique<Font>(path.c_str());
        TextQueue::Init();
        TextQueue::SetDrawing(&drawing);
        // Set again for each test, because one test widens it and TearDown does not put it back.
        TextQueue::ScreenView = TextViewport{0, 0, 640, 480};
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the queue must let go of
        // its pointer first.
        TextQueue::SetDrawing(nullptr);
        TextQueue::Shutdown();
        // These statics would carry over into the next test. A factor of 1 leaves alpha unchanged,
        // even for entries queued under key 0.
        TextQueue::FadeLayerKey = 0;
        TextQueue::FadeFactor = 1.0f;
    }

    // Queues the whole string, line feeds included in the length. Fields not set here, such as the
    // clip rectangle, keep their defaults.
    void Queue(const char* text, float x, float y, uintptr_t key = 0, uint32_t colour = 0xFFFFFFFFu)
    {
        TextDrawParams params;
        params.x = x;
        params.y = y;
        params.length = int32_t(std::string(text).size());
        params.colour = colour;
        params.layerKey = key;
        TextQueue::QueueText(font.get(), text, params);
    }

    TestSupport::TempDir dir;
    std::unique_ptr<Font> font;
    RecordingDrawing drawing;
};

TEST_F(TextQueueTest, TheEntryArrayGrowsBeforeItsLastSlotIsTaken)
{
    EXPECT_EQ(TextQueue::GetCapacity(), 64);
    for (int i = 0; i < 63; ++i)
        Queue("x", 0, 0);
    EXPECT_EQ(TextQueue::GetCapacity(), 64);
    Queue("x", 0, 0);  // the 64th: the slot after it must exist
    EXPECT_EQ(TextQueue::GetCapacity(), 128);
    Queue("y", 0, 0);
    EXPECT_EQ(TextQueue::GetCount(), 65);
    int32_t length = 0;
    // Index 64 is the first entry beyond the original capacity. The text is read by its returned
    // length, not up to a terminator.
    const char* text = TextQueue::GetEntryText(64, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "y");
    TextQueue::Flush(0, true);
    EXPECT_EQ(TextQueue::GetCount(), 0);
    EXPECT_EQ(TextQueue::GetCapacity(), 128) << "emptied, not freed";
}

TEST_F(TextQueueTest, EachFlushDrawsItsLayerAndTheLastEmptiesTheQueue)
{
    int levelA = 0;
    // The address serves only as a distinct nonzero key; nothing is read through it.
    uintptr_t keyA = reinterpret_cast<uintptr_t>(&levelA);
    Queue("A", 0, 0, keyA);
    Queue("BB", 0, 0, 0);
    // Passing false draws the matching entries but keeps everything queued, so the count stays at
    // 2. Each glyph is two triangles: 6 vertices for "A", 12 for "BB".
    TextQueue::Flush(keyA, false);
    ASSERT_EQ(drawing.batches.size(), 1u);
    EXPECT_EQ(drawing.batches[0].vertices, 6);
    EXPECT_EQ(TextQueue::GetCount(), 2);
    TextQueue::Flush(0, true);
    ASSERT_EQ(drawing.batches.size(), 2u);
    EXPECT_EQ(drawing.batches[1].vertices, 12);
    EXPECT_EQ(TextQueue::GetCount(), 0);

    // Nothing is queued for a null font, an empty text or no length.
    TextDrawParams none;
    none.length = 0;
    TextQueue::QueueText(font.get(), "abc", none);
    // A usable length again, so that each call below is refused for its font or its text alone.
    none.length = 3;
    TextQueue::QueueText(nullptr, "abc", none);
    TextQueue::QueueText(font.get(), "", none);
    TextQueue::QueueText(font.get(), nullptr, none);
    EXPECT_EQ(TextQueue::GetCount(), 0);
}

TEST_F(TextQueueTest, GlyphsFollowThePenAndLineFeeds)
{
    Queue("AB\nC", 10, 20);
    TextQueue::Flush(0, true);
    ASSERT_EQ(drawing.batches.size(), 1u);
    const Batch& b = drawing.batches[0];
    // The line feed adds no vertices: three glyphs of 6 make 18. A glyph takes 12 floats, so B
    // starts at index 12 and C at 24.
    ASSERT_EQ(b.vertices, 18);
    EXPECT_EQ(b.positions[0], 10.0f);   // A
    EXPECT_EQ(b.positions[12], 18.0f);  // B, one glyph on
    EXPECT_EQ(b.positions[24], 10.0f);  // C back at the start of the line
    EXPECT_EQ(b.positions[25], 32.0f);  // one line height down
    // The second triangle of a glyph: top left, bottom right, bottom left.
    EXPECT_EQ(b.positions[10], 10.0f);
    EXPECT_EQ(b.positions[11], 32.0f);
}

TEST_F(TextQueueTest, ClippedGlyphsAreSkippedButThePenMoves)
{
    TextDrawParams params;
    params.x = 100;
    params.y = 0;
    params.length = 1;
    params.clipLeft = 0;
    params.clipTop = 0;
    params.clipRight = 50;
    params.clipBottom = 100;
    TextQueue::QueueText(font.get(), "A", params);
    TextQueue::Flush(0, true);
    EXPECT_TRUE(drawing.batches.empty()) << "a text right of its clip rectangle draws nothing";
    // Above the rectangle: the line feed brings the second line into view.
    params.x = 10;
    // The first line covers y -20 to -8, wholly above the clip top, so A and B are skipped. C
    // covers -8 to 4 and is drawn whole: its top stays at -8 instead of being cut to 0, and the
    // batch carries the clip rectangle as its viewport.
    params.y = -20;
    params.length = 4;
    TextQueue::QueueText(font.get(), "AB\nC", params);
    TextQueue::Flush(0, true);
    ASSERT_EQ(drawing.batches.size(), 1u);
    EXPECT_EQ(drawing.batches[0].vertices, 6);
    EXPECT_EQ(drawing.batches[0].positions[1], -8.0f);
    EXPECT_EQ(drawing.batches[0].viewport.right, 50);
}

TEST_F(TextQueueTest, AFadedLayerAndLongTexts)
{
    int level = 0;
    uintptr_t key = reinterpret_cast<uintptr_t>(&level);
    TextQueue::FadeLayerKey = key;
    TextQueue::FadeFactor = 0.25f;
    Queue("A", 0, 0, key, 0xFF102030u);
    TextQueue::Flush(key, true);
    ASSERT_EQ(drawing.batches.size(), 1u);
    // The product 63.75 is cut down to 63, which is 0x3F. Red, green and blue are left as they
    // were.
    EXPECT_EQ(drawing.batches[0].colours[0], 0x3F102030u) << "alpha 255 x 0.25 = 63";
    drawing.batches.clear();
    // A hundred glyphs of 8 pixels need 800 pixels, more than the usual 640, so the view is
    // widened to keep them all from being clipped.
    TextQueue::ScreenView = TextViewport{0, 0, 2000, 480};
    std::string hundred(100, 'x');
    Queue(hundred.c_str(), 0, 0);
    TextQueue::Flush(0, true);
    // A batch holds at most 64 glyphs, so 100 are split into 64 and 36.
    ASSERT_EQ(drawing.batches.size(), 2u);
    EXPECT_EQ(drawing.batches[0].vertices, 64 * 6);
    EXPECT_EQ(drawing.batches[1].vertices, 36 * 6);
}

TEST(Widget, TextAndIdentity)
{
    Widget widget("1", "Widget", nullptr, Widget::kSelectable);
    Actor plain("2", "Actor", nullptr);
    EXPECT_EQ(AsWidget(&widget), &widget);
    EXPECT_EQ(AsWidget(&plain), nullptr);
    EXPECT_EQ(AsWidget(nullptr), nullptr);
    EXPECT_TRUE(widget.IsSelectable());
    EXPECT_STREQ(widget.GetText(), "");
    widget.SetText("A");
    EXPECT_STREQ(widget.GetText(), "A");
    // The last two values are width and height: the rectangle runs from 10, 20 to 40, 60, and both
    // corners count as inside.
    widget.SetRect(10, 20, 30, 40);
    EXPECT_TRUE(widget.Contains(10, 20));
    EXPECT_TRUE(widget.Contains(40, 60));
    EXPECT_FALSE(widget.Contains(40.5f, 60));
}

} // namespace
