/*
 * Compares a drawn picture with a stored PNG, or rewrites the stored one when the environment asks
 * for it. The PNG is decoded here with zlib alone: its chunks are collected, inflated and
 * unfiltered into ARGB words. CompareGolden settles the cheap questions first, whether to update,
 * whether a golden exists and whether the renderer is the same, and only then decodes and counts
 * differing pixels.
 */
#include "Support/Golden.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <zlib.h>

#include "Platform/OpenGL/PngWriter.h"

namespace TestSupport {

namespace {

// PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256. The caller makes sure that four bytes
// are there.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | uint32_t(d[at + 3]);
}

// The PNG predictor: whichever of left, above and upper left lies nearest to a + b - c, with ties
// going to a, then b. For 10, 20 and 12 the estimate is 18, the distances are 8, 2 and 6, and the
// result is 20.
int Paeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

std::string Folder()
{
    return KAVAN_GOLDENS;
}

} // namespace

bool ReadPng(const std::string& path, uint32_t* width, uint32_t* height, std::vector<uint32_t>* argb)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 33 bytes are the 8-byte signature and a whole IHDR chunk: length, type, 13 bytes of data and
    // CRC.
    if (d.size() < 33 || std::memcmp(d.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
        return false;
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> packed;
    // A chunk has 12 bytes besides its data: length and type before it, the CRC after it. The loop
    // condition also keeps the subtraction below from wrapping.
    for (size_t at = 8; at + 12 <= d.size();) {
        uint32_t length = Get32(d, at);
        if (length > d.size() - at - 12)
            return false;
        std::string type(reinterpret_cast<const char*>(&d[at + 4]), 4);
        if (type == "IHDR") {
            w = Get32(d, at + 8);
            h = Get32(d, at + 12);
            // Accepts only 8 bits per channel, colour type 6 (RGBA) and no interlacing. The limit
            // of 8192 a side bounds the buffers allocated from these numbers.
            if (d[at + 16] != 8 || d[at + 17] != 6 || d[at + 20] != 0 || w == 0 || h == 0 || w > 8192 || h > 8192)
                return false;
        } else if (type == "IDAT") {
            // The IDAT chunks together form one zlib stream, so they are joined before inflating.
            packed.insert(packed.end(), d.begin() + long(at + 8), d.begin() + long(at + 8 + length));
        }
        at += 12 + length;
    }
    size_t row = size_t(w) * 4;
    // Each row is preceded by one filter byte: a 2 x 3 picture has rows of 8 bytes and inflates to
    // 27.
    std::vector<uint8_t> raw(size_t(h) * (row + 1));
    uLongf size = uLongf(raw.size());
    // The width is still 0 if no IHDR was met. The data must fill the buffer exactly, so a short
    // picture is refused too.
    if (!w || uncompress(raw.data(), &size, packed.data(), uLong(packed.size())) != Z_OK || size != raw.size())
        return false;
    std::vector<uint8_t> pixels(size_t(h) * row);
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t filter = raw[y * (row + 1)];
        const uint8_t* src = &raw[y * (row + 1) + 1];
        uint8_t* out = &pixels[y * row];
        const uint8_t* up = y ? &pixels[(y - 1) * row] : nullptr;
        for (size_t x = 0; x < row; ++x) {
            // Neighbours are the same channel one pixel to the left, above, and above left, and
            // count as 0 outside the picture. They come from the decoded output, so rows and bytes
            // must be handled in order.
            int a = x >= 4 ? out[x - 4] : 0, b = up ? up[x] : 0, c = (up && x >= 4) ? up[x - 4] : 0;
            int v = src[x];
            v += filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            // Filter sums wrap at 256: 250 plus a prediction of 10 is stored as 4.
            out[x] = uint8_t(v);
        }
    }
    // The caller's outputs are touched only from here on, when nothing can be refused any more.
    // The bytes 11 22 33 44 (hex) become 0x44112233.
    argb->resize(size_t(w) * h);
    for (size_t i = 0; i < argb->size(); ++i)
        (*argb)[i] = (uint32_t(pixels[i * 4 + 3]) << 24) | (uint32_t(pixels[i * 4]) << 16) |
                     (uint32_t(pixels[i * 4 + 1]) << 8) | pixels[i * 4 + 2];
    *width = w;
    *height = h;
    return true;
}

// The result starts as a mismatch, so the early returns for a missing or unreadable golden fail
// the test without setting a kind.
GoldenResult CompareGolden(const std::string& name, uint32_t width, uint32_t height,
                           const std::vector<uint32_t>& argb, const std::string& renderer)
{
    GoldenResult result;
    std::string png = Folder() + "/" + name + ".png", made = Folder() + "/" + name + ".renderer";
    const char* update = std::getenv("KAVAN4_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0) {
        bool ok = Platform::WritePng(png, width, height, argb);
        std::ofstream(made) << renderer << "\n";
        result.kind = ok ? GoldenResult::Match : GoldenResult::Mismatch;
        result.message = "golden " + name + (ok ? " rewritten" : " could not be written");
        return result;
    }
    std::ifstream stored(made);
    std::string storedRenderer;
    std::getline(stored, storedRenderer);
    // The read fails for a missing file and also for an empty one.
    if (!stored) {
        result.message = "no golden " + name + " (make it with KAVAN4_UPDATE_GOLDENS=1)";
        return result;
    }
    if (storedRenderer != renderer) {
        result.kind = GoldenResult::Skipped;
        result.message = "golden " + name + " was made on \"" + storedRenderer + "\", this is \"" + renderer + "\"";
        return result;
    }
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> expected;
    if (!ReadPng(png, &w, &h, &expected) || w != width || h != height || argb.size() != expected.size()) {
        result.message = "golden " + name + ".png is unreadable or of another size";
        return result;
    }
    size_t off = 0;
    int worst = 0;
    for (size_t i = 0; i < argb.size(); ++i) {
        int most = 0;
        for (int s = 0; s < 32; s += 8)
            most = std::max(most, std::abs(int((argb[i] >> s) & 0xFF) - int((expected[i] >> s) & 0xFF)));
        worst = std::max(worst, most);
        // A pixel counts once, by its worst channel, however many of its channels are off.
        off += most > 2;
    }
    std::ostringstream text;
    text << "golden " << name << ": " << (argb == expected ? "identical" : "differs") << ", largest channel difference "
         << worst << ", " << off << " of " << argb.size() << " pixels off by more than 2";
    result.message = text.str();
    // Multiplying avoids rounding: of the 307200 pixels of a 640 x 480 picture, 1536 may be off
    // and 1537 may not.
    result.kind = off * 200 <= argb.size() ? GoldenResult::Match : GoldenResult::Mismatch;
    return result;
}

} // namespace TestSupport
