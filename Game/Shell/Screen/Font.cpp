/*
 * Loads a bitmap font from an IFF file, measures text with its glyph sizes and turns queued text
 * into textured triangles. The queuing calls fill a parameter block and pass it to the text queue
 * together with this font; nothing is drawn at that point. DrawEntry later takes a queue entry,
 * reads its characters from the queue's text buffer and emits them in batches. Measuring and
 * drawing share the same glyph lookup and line height, so they agree on where lines break. The
 * screen view belongs to the text queue, and drawing an entry changes its viewport.
 */
#include "Game/Shell/Screen/Font.h"

#include <bit>
#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Game/Shell/Screen/ScreenDraw.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Shared/System/MaterialManager.h"

namespace {

float LoadF32LE(const uint8_t* bytes)
{
    return std::bit_cast<float>(LoadU32LE(bytes));
}

// Reads `records` records of `recordBytes` bytes from the current chunk into
// a new block of floats (little-endian); reading past the chunk is fatal.
float* ReadFloatRecords(Iff& iff, int32_t records, int32_t recordBytes)
{
    // Computed in 64 bits so that a damaged count cannot overflow before it is compared with the
    // chunk's length.
    int64_t bytes = int64_t(records) * recordBytes;
    if (bytes > iff.chunkLength())
        Fatal("Iff::readMisc attempt to read past bounds (%s - chunk '%s')", iff.fileName(),
              IffTagToString(uint32_t(iff.entry(iff.currentEntry())->tag)));
    // At least one byte is requested, so a null result means that memory ran out and not that the
    // chunk was empty. The caller owns the block and frees it with MemFree.
    auto* out = static_cast<float*>(MemAlloc(size_t(bytes ? bytes : 1)));
    if (!out)
        Fatal("Out of memory: font glyphs (%s)", iff.fileName());
    iff.readMisc(out, int32_t(bytes));
    // The file's little-endian words, as floats of this machine.
    const auto* raw = reinterpret_cast<const uint8_t*>(out);
    // Converts in place: a word is read whole before the float is written over the same four
    // bytes, so no second buffer is needed.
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

void Font::Release()
{
    if (m_texture != -1)
        if (MaterialManager* materials = MaterialManager::Get())
            materials->ReleaseTexture(m_texture);
    MemFree(m_rects);
    MemFree(m_sizes);
    // Resetting the fields lets Load call this first and the destructor call it again without
    // freeing anything twice.
    m_rects = nullptr;
    m_sizes = nullptr;
    m_glyphCount = 0;
    m_texture = -1;
}

void Font::Load(const char* fileName)
{
    Release();
    m_name = fileName ? fileName : "";
    m_textureName = "";
    String path(ResolveGamePath(m_name.CStr()));
    Iff iff(path.CStr());
    iff.seekForm("Font");

    iff.seekChunk("WDHT");
    // The size chunk decides the number of glyphs, 8 bytes each: 1024 bytes make 128 glyphs. The
    // UV chunk must then hold at least 16 bytes for each of them, 2048 here, or the read is fatal.
    int32_t count = iff.chunkLength() / 8;
    m_sizes = reinterpret_cast<GlyphSize*>(ReadFloatRecords(iff, count, 8));
    iff.exitChunk();

    iff.seekChunk("UV");
    m_rects = reinterpret_cast<GlyphRect*>(ReadFloatRecords(iff, count, 16));
    iff.exitChunk();
    m_glyphCount = count;

    iff.seekChunk("Txtr");
    char texture[kMaxTextureName] = {};
    int32_t length = iff.chunkLength();
    // A name that fills the array is accepted as long as its terminator is among the bytes read.
    bool named = length > 0 && length <= kMaxTextureName;
    if (named) {
        iff.readMisc(texture, length);
        named = std::memchr(texture, 0, size_t(length)) != nullptr;
    }
    iff.exitChunk();
    iff.exitForm();
    iff.close();
    if (!named) {
        LogPrintf("Font: '%s' has no texture: its name is not a terminated text of at most %d bytes\n", path.CStr(),
                  kMaxTextureName);
        // The sizes and rectangles stay loaded, so the font can still measure text; its texture
        // remains -1.
        return;
    }
    m_textureName = ResolveGamePath(texture);
    if (MaterialManager* materials = MaterialManager::Get())
        m_texture = materials->LoadTexture(m_textureName.CStr());
}

void Font::RestoreDeviceView()
{
    // DrawEntry leaves the shared view set to an entry's clip rectangle; this puts back the whole
    // screen and the depth range.
    TextQueue::ScreenView.SetClipPlanes(0.5f, 10000.0f);
    int32_t width = 0, height = 0;
    TextQueue::GetScreenSize(&width, &height);
    TextQueue::ScreenView.SetViewport(0, 0, width, height);
}

// ---- Queuing ----

void Font::Queue(const char* text, const TextDrawParams& params) const
{
    // Text is handed on as it is; the convenience calls below turn null away before they get here.
    TextQueue::QueueText(this, text, params);
}

void Font::QueueText(float x, float y, const char* text, float scaleX, float scaleY, int32_t clipLeft,
                     int32_t clipTop, int32_t clipRight, int32_t clipBottom) const
{
    QueueTextInViewEx(nullptr, 0, x, y, text, scaleX, scaleY, clipLeft, clipTop, clipRight, clipBottom);
}

void Font::QueueTextInView(const CameraView* view, float x, float y, const char* text, float scaleX, float scaleY,
                           int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom) const
{
    QueueTextInViewEx(view, 0, x, y, text, scaleX, scaleY, clipLeft, clipTop, clipRight, clipBottom);
}

void Font::QueueTextInViewEx(const CameraView* view, uintptr_t layerKey, float x, float y, const char* text,
                             float scaleX, float scaleY, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                             int32_t clipBottom) const
{
    if (!text)
        return;
    TextDrawParams params;
    // Every option is marked as given except the view, which is flagged when there is one. Four
    // zero clip values still mean the whole screen when the entry is drawn.
    params.flags = kTextColour | kTextLength | kTextScale | kTextClip | kTextLayer | (view ? kTextInView : 0u);
    params.x = x;
    params.y = y;
    params.length = int32_t(std::strlen(text));
    params.colour = m_defaultColour;
    params.scaleX = scaleX;
    params.scaleY = scaleY;
    params.clipLeft = clipLeft;
    params.clipTop = clipTop;
    params.clipRight = clipRight;
    params.clipBottom = clipBottom;
    params.view = view;
    params.layerKey = layerKey;
    Queue(text, params);
}

void Font::QueueTextEx(const char* text, const TextDrawParams& options) const
{
    if (!text)
        return;
    TextDrawParams params;
    params.flags = options.flags;
    params.x = options.x;
    params.y = options.y;
    // Colour and length get a usable value even when their flags are clear: the font's default
    // colour and the full text. The other unflagged options keep the defaults of TextDrawParams.
    params.colour = (options.flags & kTextColour) ? options.colour : m_defaultColour;
    params.length = (options.flags & kTextLength) ? options.length : int32_t(std::strlen(text));
    if (options.flags & kTextScale) {
        params.scaleX = options.scaleX;
        params.scaleY = options.scaleY;
    }
    if (options.flags & kTextClip) {
        params.clipLeft = options.clipLeft;
        params.clipTop = options.clipTop;
        params.clipRight = options.clipRight;
        params.clipBottom = options.clipBottom;
    }
    if (options.flags & kTextInView)
        params.view = options.view;
    if (options.flags & kTextLayer)
        params.layerKey = options.layerKey;
    Queue(text, params);
}

// ---- Metrics ----

float Font::GetTextWidth(const char* text) const
{
    return GetTextWidthN(text, INT32_MAX);
}

float Font::GetTextWidthN(const char* text, int32_t n) const
{
    float width = 0.0f;
    // Stops at n characters or at the terminator, whichever comes first; null text or an n of 0 or
    // less gives 0. A newline is not a break here and adds its glyph's width like any other
    // character.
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
        // A newline has code 10, so it breaks the line only in a font with at least 11 glyphs;
        // DrawEntry uses the same test. The width is that of the widest line, and the last line is
        // added after the loop. Thus "ab\ncde" is two lines high, and an empty text is one line
        // high with no width.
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

void Font::MeasureTextScaled(const char* text, float* width, float* height, float scaleX, float scaleY) const
{
    MeasureText(text, width, height);
    *width *= scaleX;
    *height *= scaleY;
}

// ---- Drawing ----

void Font::DrawEntry(const TextQueueEntry& entry, int32_t length) const
{
    int32_t clipLeft = entry.clipLeft, clipTop = entry.clipTop;
    int32_t clipRight = entry.clipRight, clipBottom = entry.clipBottom;
    // Four zeros stand for no clipping. The screen size is then written into the right and bottom
    // edges, because the visibility test further down needs real bounds.
    if (!clipTop && !clipBottom && !clipLeft && !clipRight) {
        TextQueue::GetScreenSize(&clipRight, &clipBottom);
        TextQueue::ScreenView.SetViewport(0, 0, clipRight, clipBottom);
        ScreenDraw::SetMode(TextQueue::kUnclippedMode);
    } else {
        TextQueue::ScreenView.SetViewport(clipLeft, clipTop, clipRight, clipBottom);
        ScreenDraw::SetMode(TextQueue::kQueueMode);
    }
    ScreenDraw::SetCamera(TextQueue::ScreenView);

    uint32_t colour = entry.colour;
    if (entry.layerKey == TextQueue::FadeLayerKey) {
        // Only the top byte changes: alpha 200 with a factor of 0.5 becomes 100. The factor has to
        // stay within 0 to 1 for the result to fit that byte.
        uint32_t alpha = uint32_t(float(colour >> 24) * TextQueue::FadeFactor);
        colour = (colour & 0x00FFFFFFu) | (alpha << 24);
    }
    const float left = float(clipLeft), top = float(clipTop), right = float(clipRight), bottom = float(clipBottom);

    constexpr int32_t kBatch = TextQueue::kGlyphsPerBatch;
    // Room for one full batch at six corners a glyph, so these arrays can live on the stack
    // whatever the length of the text.
    Vec3 points[kBatch * 6];
    uint32_t colours[kBatch * 6];
    float uvs[kBatch * 6 * 2];
    TextDrawing* drawing = TextQueue::GetDrawing();

    const char* text = TextQueue::GetTextBuffer() + entry.textOffset;
    // The pen position is kept outside the batch loop, so a line continues unbroken from one batch
    // to the next.
    float x = entry.x, y = entry.y;
    for (int32_t start = 0; start < length; start += kBatch) {
        const int32_t end = start + kBatch < length ? start + kBatch : length;
        int32_t glyphs = 0;
        // The length alone ends the text; no terminator is looked for in the shared buffer.
        for (int32_t i = start; i < end; ++i) {
            const uint8_t c = uint8_t(text[i]);
            const int32_t glyph = GlyphOf(c);
            if (c < m_glyphCount && c == '\n') {
                x = entry.x;
                y += Height(kLineGlyph) * entry.scaleY;
                continue;
            }
            const float w = Width(glyph) * entry.scaleX;
            const float h = Height(glyph) * entry.scaleY;
            // A glyph that touches or crosses an edge counts as visible and is emitted whole. With
            // a left edge of 100, a glyph 8 wide at 90 ends at 98 and is dropped, while one at 95
            // is kept.
            const bool outside = x > right || x + w < left || y > bottom || y + h < top;
            if (!outside && glyph < m_glyphCount) {
                const GlyphRect& r = m_rects[glyph];
                // Two triangles that share the diagonal from top left to bottom right, with the
                // texture corners in matching order.
                const float corner[6][4] = {{x, y, r.left, r.top},         {x + w, y, r.right, r.top},
                                            {x + w, y + h, r.right, r.bottom}, {x, y, r.left, r.top},
                                            {x + w, y + h, r.right, r.bottom}, {x, y + h, r.left, r.bottom}};
                for (int v = 0; v < 6; ++v) {
                    const int32_t at = glyphs * 6 + v;
                    points[at] = Vec3{corner[v][0], corner[v][1], 0.0f};
                    uvs[at * 2] = corner[v][2];
                    uvs[at * 2 + 1] = corner[v][3];
                    colours[at] = colour;
                }
                // Counts emitted glyphs, not characters, so skipped ones leave no gap in the
                // arrays.
                ++glyphs;
            }
            // The pen moves on for a glyph that was not drawn too, which keeps the rest of the
            // line in place.
            x += w;
        }
        // A batch made up of newlines or hidden glyphs has nothing to send.
        if (glyphs > 0 && drawing)
            drawing->DrawScreenTriangles(glyphs * 6, points, colours, uvs);
    }
}
