#pragma once
// The queued 2D text layer: anybody may queue a text with a font during the
// frame; the queue copies the characters and the draw parameters and draws
// them later, in queue order. Each entry has a layer key: a level's texts are
// drawn right after that level renders, key 0 at the end of the frame, whose
// flush also empties the queue. Every text is drawn in one screen view (the
// whole back buffer, or an entry's clip rectangle) with the font's texture
// made current through the material manager.
#include <cstdint>

#include "Shared/System/CameraView.h"

class Font;
class Vec3;

// Bits of TextDrawParams::flags: which optional fields are given.
constexpr uint32_t kTextColour = 0x1;
constexpr uint32_t kTextLength = 0x2;
constexpr uint32_t kTextScale = 0x4;
constexpr uint32_t kTextClip = 0x8;
constexpr uint32_t kTextInView = 0x10;
constexpr uint32_t kTextLayer = 0x20;

struct TextDrawParams {
    uint32_t flags = 0;
    float x = 0.0f;
    float y = 0.0f;
    int32_t length = 0;
    uint32_t colour = 0xFFFFFFFFu;  // R, G, B, A in memory
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t clipTop = 0, clipBottom = 0, clipLeft = 0, clipRight = 0;  // all 0: the whole screen
    const CameraView* view = nullptr;  // with kTextInView: x and y are offset by its viewport's left and top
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

// The draw call of a batch of glyphs: screen-space triangles (six vertices a
// glyph, positions in pixels) with the texture and mode the queue has made
// current. The program draws them through the engine's immediate drawing.
class TextDrawing {
public:
    virtual ~TextDrawing() = default;
    virtual void DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours,
                                     const float* uvs) = 0;
};

class TextQueue {
public:
    static constexpr int32_t kEntriesAtStart = 64;
    static constexpr int32_t kTextAtStart = 2048;
    static constexpr int32_t kGlyphsPerBatch = 64;
    // The draw modes: the queue's pass and a clipped text (depth test on, as
    // the layer has always drawn them), an unclipped text, and the engine's
    // usual mode the pass ends with.
    static constexpr uint32_t kQueueMode = 0x5353333;
    static constexpr uint32_t kUnclippedMode = 0x5553333;
    static constexpr uint32_t kRestoredMode = 0x5335335;

    static void Init();
    static void Shutdown();
    static bool IsInitialised();

    // Queues params.length characters of the text (at most its length);
    // nothing for a null font, a null or empty text or a length below 1.
    static void QueueText(const Font* font, const char* text, const TextDrawParams& params);
    // Draws the entries of one layer key in queue order; with clear, empties
    // the queue. The fog is suspended and the screen view is the engine's
    // camera while it draws; the engine's usual mode and the whole screen
    // are current again afterwards.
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
    // The view all screen drawing uses: its viewport is the whole back
    // buffer, or a clipped text's rectangle while that text draws.
    static CameraView ScreenView;
    // The whole back buffer of the engine (0 x 0 without one).
    static void GetScreenSize(int32_t* width, int32_t* height);

    // Installs the draw call (not owned; null: texts are queued and
    // emptied, not drawn).
    static void SetDrawing(TextDrawing* drawing);
    static TextDrawing* GetDrawing();
};
