/*
 * Draws text from a small table of bit patterns by filling one square of texels per set bit. Draw
 * looks up each letter, moves right by a fixed step and clips every texel to the picture.
 * TextWidth uses the same step, so a caller can place text before drawing it.
 */
#include "tools/PixelLetters.h"

namespace Tools {

namespace {

// Rows top to bottom, bit 4 the leftmost pixel.
struct Pattern {
    char letter;
    uint8_t rows[PixelLetters::kHeight];
};

constexpr Pattern kPatterns[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
};

// The match is exact, so a lower case letter gives null.
const Pattern* Find(char letter)
{
    for (const Pattern& pattern : kPatterns)
        if (pattern.letter == letter)
            return &pattern;
    return nullptr;
}

} // namespace

uint32_t PixelLetters::TextWidth(const std::string& text, uint32_t scale)
{
    // Two letters at scale 3 take (2 * 6 - 1) * 3 = 33 texels. Empty text is handled apart because
    // 0 - 1 would wrap around.
    return text.empty() ? 0 : uint32_t(text.size() * (kWidth + 1) - 1) * scale;
}

void PixelLetters::Draw(std::vector<uint32_t>& texels, uint32_t width, uint32_t x, uint32_t y,
                        const std::string& text, uint32_t scale, uint32_t colour)
{
    // A width of 0 would divide by zero; a height of 0 makes the clipping below reject every
    // texel.
    const uint32_t height = width ? uint32_t(texels.size() / width) : 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const Pattern* pattern = Find(text[i]);
        if (!pattern)
            continue;
        const uint32_t left = x + uint32_t(i) * (kWidth + 1) * scale;
        for (uint32_t row = 0; row < kHeight; ++row)
            for (uint32_t column = 0; column < kWidth; ++column) {
                // Column 0 tests bit 4 and column 4 tests bit 0.
                if (!(pattern->rows[row] & (0x10u >> column)))
                    continue;
                for (uint32_t dy = 0; dy < scale; ++dy)
                    for (uint32_t dx = 0; dx < scale; ++dx) {
                        const uint32_t px = left + column * scale + dx, py = y + row * scale + dy;
                        // Without the check on px, a letter past the right edge would continue on
                        // the next row.
                        if (px < width && py < height)
                            texels[size_t(py) * width + px] = colour;
                    }
            }
    }
}

} // namespace Tools
