#pragma once
// The queued 2D text layer: anybody may queue a text with a font during the
// frame; the queue copies the characters and the draw parameters and draws
// them later, in queue order. Each entry has a layer key: a level's texts are
// drawn right after that level renders, key 0 at the end of the frame, whose
// flush also empties the queue.
#include <cstdint>

class Font;

// Bits of TextDrawParams::flags: which optional fields are given.
constexpr uint32_t kTextColour = 0x1;
constexpr uint32_t kTextLength = 0x2;
constexpr uint32_t kTextScale = 0x4;
constexpr uint32_t kTextClip = 0x8;
constexpr uint32_t kTextInView = 0x10;
constexpr uint32_t kTextLayer = 0x20;

struct TextViewport {
    int32_t left, top, right, bottom;
};

struct TextDrawParams {
    uint32_t flags = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t length = 0;
    uint32_t colour = 0xFFFFFFFFu;  // R, G, B, A in memory
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t clipTop = 0, clipBottom = 0, clipLeft = 0, clipRight = 0;  // all 0: the whole screen
    const TextViewport* view = nullptr;  // with kTextInView: x and y are offset by its left and top
    uintptr_t layerKey = 0;
};

struct TextQueueEntry {
    const Font* font;
    float x, y;
    int32_t textOffset;  // where the text starts in the text buffer
    uint32_t colour;
    float scaleX, scaleY;
    int32_t clipTop, clipBottom, clipLeft, clipRight;
    uintptr_t layerKey;
};

// What draws the glyphs: rendering supplies it. Each call is one batch of
// screen-space triangles (six vertices a glyph) with the font's texture.
class TextDrawing {
public:
    virtual ~TextDrawing() = default;
    virtual void DrawScreenTriangles(const Font& font, const float* positions, const uint32_t* colours,
                                     const float* uvs, int32_t vertices, const TextViewport& viewport) = 0;
};

class TextQueue {
public:
    static constexpr int32_t kEntriesAtStart = 64;
    static constexpr int32_t kTextAtStart = 2048;
    static constexpr int32_t kGlyphsPerBatch = 64;

    static void Init();
    static void Shutdown();
    static bool IsInitialised();

    // Queues params.length characters of the text; nothing for a null font,
    // a null or empty text or a length below 1.
    static void QueueText(const Font* font, const char* text, const TextDrawParams& params);
    // Draws the entries of one layer key in queue order; with clear, empties the queue.
    static void Flush(uintptr_t layerKey, bool clear);

    static int32_t GetCount();
    static int32_t GetCapacity();
    static const TextQueueEntry& GetEntry(int32_t index);
    // The characters of entry `index` (not terminated) and their number.
    static const char* GetEntryText(int32_t index, int32_t* length);
    // The characters of all queued texts, back to back.
    static const char* GetTextBuffer();

    // Texts of this layer key are faded by the factor (the screen flash).
    static uintptr_t FadeLayerKey;
    static float FadeFactor;
    // The view all screen text is drawn in: the whole back buffer, set when
    // the device is restored.
    static TextViewport ScreenView;

    // Installs the drawing (not owned; null: texts are queued and emptied, not drawn).
    static void SetDrawing(TextDrawing* drawing);
    static TextDrawing* GetDrawing();
};
