#pragma once
// Capital letters of 5 x 7 pixels drawn into a picture's texels: the words
// on the sample's own pictures (the menu's emblem, the controller's button
// pictures), which have no font to draw with.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

struct PixelLetters {
    static constexpr uint32_t kWidth = 5;
    static constexpr uint32_t kHeight = 7;
    // The width of `text` at `scale`: each letter kWidth wide, one pixel
    // between letters.
    static uint32_t TextWidth(const std::string& text, uint32_t scale);
    // Draws `text` with its top-left corner at (x, y) into the texels of a
    // picture `width` wide, each pixel a square of `scale`; what falls
    // outside is left out, a letter it has no pattern for is a gap.
    static void Draw(std::vector<uint32_t>& texels, uint32_t width, uint32_t x, uint32_t y, const std::string& text,
                     uint32_t scale, uint32_t colour);
};

} // namespace Tools
