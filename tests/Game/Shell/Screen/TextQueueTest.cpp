// The queued 2D text layer drawn through the engine on a capturing device:
// growth, layer keys, glyph placement, clipping, fading, batches, and the
// modes, views and textures of a flush.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "ScreenTestSupport.h"
#include "Shared/System/FogState.h"

using ScreenTest::Drawn;

namespace {

class TextQueueTest : public ::testing::Test {
protected:
    // 128 glyphs of 8 x 12 pixels.
    void SetUp() override { font = rig.MakeFont("t.fnt", 128, 8.0f, 12.0f); }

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

    ScreenTest::Rig rig{640, 480, false};
    std::unique_ptr<Font> font;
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
    const char* text = TextQueue::GetEntryText(64, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "y");
    TextQueue::Flush(0, true);
    EXPECT_EQ(TextQueue::GetCount(), 0);
    EXPECT_EQ(TextQueue::GetCapacity(), 128) << "emptied, not freed";
}

TEST_F(TextQueueTest, EachFlushDrawsItsLayerAndTheLastEmptiesTheQueue)
{
    int levelA = 0;
    uintptr_t keyA = reinterpret_cast<uintptr_t>(&levelA);
    Queue("A", 0, 0, keyA);
    Queue("BB", 0, 0, 0);
    TextQueue::Flush(keyA, false);
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].primitives, 2u);
    EXPECT_EQ(TextQueue::GetCount(), 2);
    TextQueue::Flush(0, true);
    drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].primitives, 4u);
    EXPECT_EQ(TextQueue::GetCount(), 0);

    // Nothing is queued for a null font, an empty text or no length; a
    // length past the text's end is cut to the text.
    TextDrawParams none;
    none.length = 0;
    TextQueue::QueueText(font.get(), "abc", none);
    none.length = 3;
    TextQueue::QueueText(nullptr, "abc", none);
    TextQueue::QueueText(font.get(), "", none);
    TextQueue::QueueText(font.get(), nullptr, none);
    EXPECT_EQ(TextQueue::GetCount(), 0);
    none.length = 1000;
    TextQueue::QueueText(font.get(), "ab", none);
    int32_t length = 0;
    TextQueue::GetEntryText(0, &length);
    EXPECT_EQ(length, 2);
}

TEST_F(TextQueueTest, GlyphsFollowThePenAndLineFeeds)
{
    Queue("AB\nC", 10, 20);
    TextQueue::Flush(0, true);
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    const Drawn& b = drawn[0];
    ASSERT_EQ(b.primitives, 6u);
    EXPECT_EQ(b.X(0), 10.0f);   // A
    EXPECT_EQ(b.X(6), 18.0f);   // B, one glyph on
    EXPECT_EQ(b.X(12), 10.0f);  // C back at the start of the line
    EXPECT_EQ(b.Y(12), 32.0f);  // one line height down
    // The second triangle of a glyph: top left, bottom right, bottom left.
    EXPECT_EQ(b.X(5), 10.0f);
    EXPECT_EQ(b.Y(5), 32.0f);
    // Texture coordinates of 'A' (65): column 1, row 4 of the 16 x 16 grid.
    EXPECT_FLOAT_EQ(b.uv[0], 1.0f / 16.0f);
    EXPECT_FLOAT_EQ(b.uv[1], 4.0f / 16.0f);
}

TEST_F(TextQueueTest, AFlushDrawsInTheScreenViewWithItsModesAndTheFontsTexture)
{
    struct CountingFog : FogState {
        void Enable() override {}
        void Disable() override {}
        void SetSecondTableEntry(int32_t, const uint32_t*) override {}
        void SetSecondTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
        void SetFirstTableEntry(int32_t, const uint32_t*) override {}
        void SetFirstTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
        void SuspendForScreen() override { ++suspended; }
        int suspended = 0;
    } fog;
    FogState::SetCurrent(&fog);
    ASSERT_NE(font->GetTexture(), -1) << "a material manager slot";
    Queue("A", 10, 10);
    TextDrawParams clipped;
    clipped.x = 20;
    clipped.y = 30;
    clipped.length = 1;
    clipped.clipLeft = 5;
    clipped.clipTop = 6;
    clipped.clipRight = 300;
    clipped.clipBottom = 200;
    TextQueue::QueueText(font.get(), "B", clipped);
    TextQueue::Flush(0, true);
    FogState::SetCurrent(nullptr);
    EXPECT_EQ(fog.suspended, 1);
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].mode, TextQueue::kUnclippedMode);
    EXPECT_EQ(drawn[0].viewport.Width, 640u);
    EXPECT_EQ(drawn[0].viewport.Height, 480u);
    EXPECT_EQ(drawn[1].mode, TextQueue::kQueueMode);
    EXPECT_EQ(drawn[1].viewport.X, 5u);
    EXPECT_EQ(drawn[1].viewport.Y, 6u);
    EXPECT_EQ(drawn[1].viewport.Width, 295u);
    // The pass ends in the engine's usual mode over the whole screen.
    EXPECT_EQ(rig.draw->Mode(), TextQueue::kRestoredMode);
    EXPECT_EQ(rig.engine->Viewport().Width, 640u);
    // The font's texture was made current once for each entry.
    ASSERT_EQ(rig.materials->bindings.size(), 2u);
    EXPECT_NE(rig.materials->bindings[0].find("t.fnt.dds"), std::string::npos) << rig.materials->bindings[0];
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
    EXPECT_TRUE(rig.Take().empty()) << "a text right of its clip rectangle draws nothing";
    // Above the rectangle: the line feed brings the second line into view.
    params.x = 10;
    params.y = -20;
    params.length = 4;
    TextQueue::QueueText(font.get(), "AB\nC", params);
    TextQueue::Flush(0, true);
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].primitives, 2u);
    EXPECT_EQ(drawn[0].Y(0), -8.0f);
}

TEST_F(TextQueueTest, AFadedLayerAndLongTexts)
{
    int level = 0;
    uintptr_t key = reinterpret_cast<uintptr_t>(&level);
    TextQueue::FadeLayerKey = key;
    TextQueue::FadeFactor = 0.25f;
    Queue("A", 0, 0, key, 0xFF102030u);  // bytes 0x30, 0x20, 0x10, 0xFF
    TextQueue::Flush(key, true);
    std::vector<Drawn> drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].colours[0], 0x3F302010u) << "alpha 255 x 0.25 = 63";
    // A hundred glyphs at half size: 400 pixels, all on the screen.
    std::string hundred(100, 'x');
    TextDrawParams params;
    params.length = 100;
    params.scaleX = 0.5f;
    TextQueue::QueueText(font.get(), hundred.c_str(), params);
    TextQueue::Flush(0, true);
    drawn = rig.Take();
    ASSERT_EQ(drawn.size(), 2u) << "batches of 64 glyphs";
    EXPECT_EQ(drawn[0].primitives, 128u);
    EXPECT_EQ(drawn[1].primitives, 72u);
}

TEST_F(TextQueueTest, TheFontsQueuingCalls)
{
    CameraView view;
    view.SetViewport(100, 50, 300, 250);
    font->QueueText(1, 2, "ab", 2.0f, 3.0f, 1, 2, 3, 4);
    font->QueueTextInView(&view, 1, 2, "cd", 1.0f, 1.0f, 0, 0, 0, 0);
    font->QueueTextInViewEx(&view, 7, 1, 2, "ef", 1.0f, 1.0f, 0, 0, 0, 0);
    TextDrawParams options;
    options.flags = kTextLength;
    options.x = 5;
    options.y = 6;
    options.length = 1;
    options.scaleX = 9.0f;  // not given: scale 1
    font->QueueTextEx("gh", options);
    ASSERT_EQ(TextQueue::GetCount(), 4);
    const TextQueueEntry& plain = TextQueue::GetEntry(0);
    EXPECT_EQ(plain.colour, font->GetDefaultColour());
    EXPECT_EQ(plain.scaleX, 2.0f);
    EXPECT_EQ(plain.clipLeft, 1);
    EXPECT_EQ(plain.clipBottom, 4);
    EXPECT_EQ(plain.layerKey, 0u);
    EXPECT_EQ(TextQueue::GetEntry(1).x, 101.0f) << "offset by the view, the clip rectangle not";
    EXPECT_EQ(TextQueue::GetEntry(1).y, 52.0f);
    EXPECT_EQ(TextQueue::GetEntry(2).layerKey, 7u);
    const TextQueueEntry& ex = TextQueue::GetEntry(3);
    EXPECT_EQ(ex.scaleX, 1.0f);
    EXPECT_EQ(ex.x, 5.0f);
    int32_t length = 0;
    TextQueue::GetEntryText(3, &length);
    EXPECT_EQ(length, 1);
}

} // namespace
