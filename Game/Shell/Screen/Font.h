#pragma once
// A bitmap font read from its chunked font file: one texture (a material
// manager slot, released by the destructor) and, for every character code, a
// glyph rectangle in the texture and a size in pixels. Fonts are made once by
// name by the game's font table; texts are queued through the 2D text layer
// (TextQueue) and drawn by it in batches of glyphs.
#include <cstdint>

#include "Engine/Core/Data/TableFont.h"
#include "Engine/Core/Text/String.h"

class CameraView;
struct TextDrawParams;
struct TextQueueEntry;

class Font : public TableFont {
public:
    struct GlyphRect {
        float left, top, right, bottom;
    };
    struct GlyphSize {
        float width, height;
    };
    // Glyph 63 ('?') stands for codes the font has no glyph for; the height
    // of glyph 65 ('A') is the line height. A font without those glyphs
    // draws and measures such codes as nothing and has lines 0 high.
    static constexpr int32_t kMissingGlyph = 63;
    static constexpr int32_t kLineGlyph = 65;
    // The texture name with its terminating NUL: a longer "Txtr" chunk, or
    // one without a NUL, gives the font no texture.
    static constexpr int32_t kMaxTextureName = 512;

    explicit Font(const char* fileName);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the file (resolved against the data path): the form "Font" with
    // the chunks "WDHT", "UV" and "Txtr". A missing form or chunk, or a "UV"
    // chunk shorter than the glyphs, is fatal. Also used to reload.
    void Load(const char* fileName);
    // The shared screen view: near 0.5, far 10000, the whole back buffer.
    void RestoreDeviceView() override;

    // Queuing (see TextQueue): the whole text in the default colour, at x, y
    // in screen pixels, layer key 0; the clip rectangle all 0 is the whole
    // screen.
    void QueueText(float x, float y, const char* text, float scaleX, float scaleY, int32_t clipLeft, int32_t clipTop,
                   int32_t clipRight, int32_t clipBottom) const;
    // x and y offset by the view's viewport (the clip rectangle is not).
    void QueueTextInView(const CameraView* view, float x, float y, const char* text, float scaleX, float scaleY,
                         int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom) const;
    void QueueTextInViewEx(const CameraView* view, uintptr_t layerKey, float x, float y, const char* text,
                           float scaleX, float scaleY, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                           int32_t clipBottom) const;
    // The fields the flags leave out take their defaults (the default
    // colour, the text's length, scale 1, no clipping, no view, key 0).
    void QueueTextEx(const char* text, const TextDrawParams& options) const;

    // Unscaled metrics (line feeds count as characters).
    float GetTextWidth(const char* text) const;
    float GetTextWidthN(const char* text, int32_t n) const;
    // Several lines: the widest line, and the line height per line.
    void MeasureText(const char* text, float* width, float* height) const;
    void MeasureTextScaled(const char* text, float* width, float* height, float scaleX, float scaleY) const;
    float GetLineHeight() const { return Height(kLineGlyph); }

    // Draws one queued entry of `length` characters in batches of glyphs.
    void DrawEntry(const TextQueueEntry& entry, int32_t length) const;

    const char* GetName() const { return m_name.CStr(); }
    const char* GetTextureName() const { return m_textureName.CStr(); }
    int32_t GetTexture() const { return m_texture; }
    int32_t GetGlyphCount() const { return m_glyphCount; }
    // The glyph a character is drawn and measured with (possibly one the
    // font lacks, which is nothing).
    int32_t GlyphOf(uint8_t code) const { return code < m_glyphCount ? code : kMissingGlyph; }
    const GlyphRect& GetGlyphRect(int32_t glyph) const { return m_rects[glyph]; }
    const GlyphSize& GetGlyphSize(int32_t glyph) const { return m_sizes[glyph]; }
    uint32_t GetDefaultColour() const { return m_defaultColour; }

private:
    void Release();
    float Width(int32_t glyph) const { return glyph < m_glyphCount ? m_sizes[glyph].width : 0.0f; }
    float Height(int32_t glyph) const { return glyph < m_glyphCount ? m_sizes[glyph].height : 0.0f; }
    void Queue(const char* text, const TextDrawParams& params) const;

    String m_name;
    int32_t m_texture = -1;
    int32_t m_glyphCount = 0;
    GlyphRect* m_rects = nullptr;
    GlyphSize* m_sizes = nullptr;
    uint32_t m_defaultColour = 0xFFFFFFFFu;  // R, G, B, A in memory: opaque white
    String m_textureName;
};
