/*
 * Loads a bitmap font from a chunked file, then measures and draws text with it. Load fills two
 * parallel tables, sizes and texture rectangles, both indexed by glyph and bounded by the one
 * glyph count. Measuring and drawing turn each byte of text into a glyph the same way, so measured
 * widths match what is drawn at scale 1. Drawing reads its characters from the text queue's shared
 * buffer and hands batches of triangles to the queue's drawing object.
 */
#include "Game/Shell/Font.h"

#include <bit>
#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/TextQueue.h"

namespace {

float LoadF32LE(const uint8_t* bytes)
{
    return std::bit_cast<float>(LoadU32LE(bytes));
}

// Reads `records` records of `recordBytes` bytes from the current chunk into
// a new block of floats (little-endian); reading past the chunk is fatal.
float* ReadFloatRecords(Iff& iff, int32_t records, int32_t recordBytes)
{
    // The product is taken in 64 bits because a large glyph count times 16 could exceed 32 bits
    // and slip past the bounds check.
    int64_t bytes = int64_t(records) * recordBytes;
    if (bytes > iff.chunkLength())
        Fatal("Iff::readMisc attempt to read past bounds (%s - chunk '%s')", iff.fileName(),
              IffTagToString(uint32_t(iff.entry(iff.currentEntry())->tag)));
    // An empty chunk still asks for one byte, so that a null result means a failed allocation and
    // not a size of zero.
    auto* out = static_cast<float*>(MemAlloc(size_t(bytes ? bytes : 1)));
    if (!out)
        Fatal("Out of memory: font glyphs (%s)", iff.fileName());
    iff.readMisc(out, int32_t(bytes));
    // The file's little-endian words, as floats of this machine.
    const auto* raw = reinterpret_cast<const uint8_t*>(out);
    // Converts in place: word i is read in full before out[i] overwrites the same four bytes, so
    // no unread word is lost.
    for (int64_t i = 0; i < bytes / 4; ++i)
        out[i] = LoadF32LE(raw + i * 4);
    return out;
}

} // namespace

Font::Font(const char* fileName)
{
    Load(fileName);
}

Font::~Font()
{
    Release();
}

// Leaves an empty but usable font: with a count of 0 every code maps to glyph 63, whose width and
// height then come out as 0.
void Font::Release()
{
    // The texture slot goes back to the material manager once there is one.
    MemFree(m_rects);
    MemFree(m_sizes);
    m_rects = nullptr;
    m_sizes = nullptr;
    m_glyphCount = 0;
    m_texture = -1;
}

void Font::Load(const char* fileName)
{
    Release();
    m_name = fileName ? fileName : "";
    String path(ResolveGamePath(m_name.CStr()));
    Iff iff(path.CStr());
    iff.seekForm("Font");

    iff.seekChunk("WDHT");
    // The size chunk alone decides the glyph count, at 8 bytes a glyph: 2048 bytes give 256
    // glyphs. The UV chunk must then hold at least 16 bytes for each of them, here 4096, or
    // ReadFloatRecords ends the program.
    int32_t count = iff.chunkLength() / 8;
    m_sizes = reinterpret_cast<GlyphSize*>(ReadFloatRecords(iff, count, 8));
    iff.exitChunk();

    iff.seekChunk("UV");
    m_rects = reinterpret_cast<GlyphRect*>(ReadFloatRecords(iff, count, 16));
    iff.exitChunk();
    m_glyphCount = count;

    iff.seekChunk("Txtr");
    // One byte longer than the most that is read, and zeroed, so a name of 512 bytes or one stored
    // without a terminator still ends in a zero.
    char texture[kMaxTextureName + 1] = {};
    int32_t length = iff.chunkLength();
    iff.readMisc(texture, length < kMaxTextureName ? length : kMaxTextureName);
    iff.exitChunk();
    m_textureName = ResolveGamePath(texture);
    iff.exitForm();
    iff.close();
}

void Font::RestoreDeviceView()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    TextQueue::ScreenView = TextViewport{0, 0, engine ? engine->ScreenWidth() : 0, engine ? engine->ScreenHeight() : 0};
}

float Font::GetTextWidth(const char* text) const
{
    return GetTextWidthN(text, INT32_MAX);
}

// Counts bytes and stops at n or the terminator, whichever comes first; null text is 0 wide. A
// newline adds its glyph's width here, whereas MeasureText breaks the line.
float Font::GetTextWidthN(const char* text, int32_t n) const
{
    float width = 0.0f;
    for (int32_t i = 0; text && i < n && text[i]; ++i)
        width += Width(GlyphOf(uint8_t(text[i])));
    return width;
}

void Font::MeasureText(const char* text, float* width, float* height) const
{
    *width = 0.0f;
    *height = 0.0f;
    if (!text)
        return;
    float line = 0.0f;
    for (const char* p = text; *p; ++p) {
        uint8_t c = uint8_t(*p);
        // A newline breaks the line only in a font of at least 11 glyphs, as its code is 10. The
        // last line is added after the loop, so "AB\nC" is two lines high, and empty text is one
        // line high and 0 wide.
        if (c < m_glyphCount && c == '\n') {
            *height += Height(kLineGlyph);
            *width = line > *width ? line : *width;
            line = 0.0f;
        } else {
            line += Width(GlyphOf(c));
        }
    }
    *width = line > *width ? line : *width;
    *height += Height(kLineGlyph);
}

void Font::DrawEntry(const TextQueueEntry& entry, int32_t length) const
{
    TextDrawing* drawing = TextQueue::GetDrawing();
    // Unclipped text fills the screen as it is now: the fonts are made after
    // the device, so the view of the last reset may still be empty.
    TextViewport whole = TextQueue::ScreenView;
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        whole = TextViewport{0, 0, engine->ScreenWidth(), engine->ScreenHeight()};
    bool unclipped = !entry.clipTop && !entry.clipBottom && !entry.clipLeft && !entry.clipRight;
    TextViewport viewport =
        unclipped ? whole : TextViewport{entry.clipLeft, entry.clipTop, entry.clipRight, entry.clipBottom};
    float clipLeft = float(viewport.left), clipTop = float(viewport.top);
    float clipRight = float(viewport.right), clipBottom = float(viewport.bottom);

    uint32_t colour = entry.colour;
    // Only the top byte, the alpha, is faded: 255 at a factor of 0.5 becomes 127.
    if (entry.layerKey == TextQueue::FadeLayerKey) {
        uint32_t alpha = uint32_t(float(colour >> 24) * TextQueue::FadeFactor);
        colour = (colour & 0x00FFFFFFu) | (alpha << 24);
    }

    constexpr int32_t kBatch = TextQueue::kGlyphsPerBatch;
    float positions[kBatch * 6 * 2];
    uint32_t colours[kBatch * 6];
    float uvs[kBatch * 6 * 2];
    int32_t glyphs = 0;
    auto flushBatch = [&] {
        if (glyphs > 0 && drawing)
            drawing->DrawScreenTriangles(*this, positions, colours, uvs, glyphs * 6, viewport);
        glyphs = 0;
    };

    const char* text = TextQueue::GetTextBuffer() + entry.textOffset;
    float x = entry.x, y = entry.y;
    // Batches count characters, not drawn glyphs. Newlines and clipped glyphs use up places too,
    // so a batch cannot outgrow the arrays. The pen position carries over from one batch to the
    // next.
    for (int32_t start = 0; start < length; start += kBatch) {
        int32_t end = start + kBatch < length ? start + kBatch : length;
        for (int32_t i = start; i < end; ++i) {
            uint8_t c = uint8_t(text[i]);
            int32_t glyph = GlyphOf(c);
            if (c < m_glyphCount && c == '\n') {
                x = entry.x;
                y += Height(kLineGlyph) * entry.scaleY;
                continue;
            }
            float w = Width(glyph) * entry.scaleX;
            float h = Height(glyph) * entry.scaleY;
            // Only glyphs wholly outside the clip rectangle are dropped; the viewport goes along
            // with the batch for the rest. The count test protects m_rects when the font is too
            // small to have glyph 63.
            if (!(x > clipRight || x + w < clipLeft || y > clipBottom || y + h < clipTop) && glyph < m_glyphCount) {
                const GlyphRect& r = m_rects[glyph];
                const float corner[6][4] = {{x, y, r.left, r.top},         {x + w, y, r.right, r.top},
                                            {x + w, y + h, r.right, r.bottom}, {x, y, r.left, r.top},
                                            {x + w, y + h, r.right, r.bottom}, {x, y + h, r.left, r.bottom}};
                for (int v = 0; v < 6; ++v) {
                    int32_t at = glyphs * 6 + v;
                    positions[at * 2] = corner[v][0];
                    positions[at * 2 + 1] = corner[v][1];
                    uvs[at * 2] = corner[v][2];
                    uvs[at * 2 + 1] = corner[v][3];
                    colours[at] = colour;
                }
                ++glyphs;
            }
            // Clipped glyphs advance the pen as well, or the text after them would shift left.
            x += w;
        }
        flushBatch();
    }
}
