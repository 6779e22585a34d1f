#pragma once
// A bitmap font read from its chunked font file: one texture and, for every
// character code, a glyph rectangle in the texture and a size in pixels.
// Fonts are made once by name by the game's font table. Until the material
// manager exists the font keeps its texture's name and no texture slot.
#include <cstdint>

#include "Engine/Core/Data/TableFont.h"
#include "Engine/Core/Text/String.h"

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
    // of glyph 65 ('A') is the line height.
    static constexpr int32_t kMissingGlyph = 63;
    static constexpr int32_t kLineGlyph = 65;
    static constexpr int32_t kMaxTextureName = 512;

    explicit Font(const char* fileName);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the file (resolved against the data path): the form "Font" with
    // the chunks "WDHT", "UV" and "Txtr". A missing form or chunk is fatal.
    void Load(const char* fileName);
    void RestoreDeviceView() override;

    // Unscaled metrics.
    float GetTextWidth(const char* text) const;
    float GetTextWidthN(const char* text, int32_t n) const;
    // Several lines: the widest line, and the line height per line.
    void MeasureText(const char* text, float* width, float* height) const;

    // Draws one queued entry of `length` characters in batches of glyphs.
    void DrawEntry(const TextQueueEntry& entry, int32_t length) const;

    const char* GetName() const { return m_name.CStr(); }
    const char* GetTextureName() const { return m_textureName.CStr(); }
    int32_t GetTexture() const { return m_texture; }
    int32_t GetGlyphCount() const { return m_glyphCount; }
    // The glyph a character is drawn and measured with.
    int32_t GlyphOf(uint8_t code) const { return code < m_glyphCount ? code : kMissingGlyph; }
    const GlyphRect& GetGlyphRect(int32_t glyph) const { return m_rects[glyph]; }
    const GlyphSize& GetGlyphSize(int32_t glyph) const { return m_sizes[glyph]; }
    uint32_t GetDefaultColour() const { return m_defaultColour; }

private:
    void Release();
    float Width(int32_t glyph) const { return glyph < m_glyphCount ? m_sizes[glyph].width : 0.0f; }
    float Height(int32_t glyph) const { return glyph < m_glyphCount ? m_sizes[glyph].height : 0.0f; }

    String m_name;
    int32_t m_texture = -1;
    int32_t m_glyphCount = 0;
    GlyphRect* m_rects = nullptr;
    GlyphSize* m_sizes = nullptr;
    uint32_t m_defaultColour = 0xFFFFFFFFu;  // R, G, B, A in memory: opaque white
    String m_textureName;
};
