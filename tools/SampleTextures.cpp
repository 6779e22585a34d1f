/*
 * Paints square surface pictures and a lettered sign from arithmetic alone and packs them as
 * compressed DDS textures. Draw calls a painter once per texel; the painters build their patterns
 * from Hash, through value noise (Noise, Fractal) or jittered cells (Voronoi), and turn the result
 * into a packed texel with Colour. The noise and cells wrap at the borders, so the surface
 * pictures tile. No random state is kept: the seeds are fixed numbers, and changing one redraws
 * only the patterns that use it. The picture functions return plain texels, and the texture
 * functions add a mip chain and compress.
 */
#include "tools/SampleTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/DdsWriter.h"
#include "tools/PixelLetters.h"

namespace Tools {

namespace {

constexpr uint32_t kSide = kSampleTextureSide;
constexpr float kPi = 3.14159265f;

// A hash of a lattice point and a seed into [0, 1).
float Hash(int32_t x, int32_t y, uint32_t seed)
{
    // Negative coordinates become large unsigned values and the products wrap modulo 2^32, which
    // is well defined for unsigned types.
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // Only 24 bits are kept because a float holds those exactly: the largest result is 0xFFFFFF /
    // 0x1000000, just under 1. With all 32 bits the top values would round up to 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise of `across` x `down` cells over the texture, repeating with it.
float Noise(float u, float v, int32_t across, int32_t down, uint32_t seed)
{
    const float x = u * float(across), y = v * float(down);
    const int32_t x0 = int32_t(std::floor(x)), y0 = int32_t(std::floor(y));
    const float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    // The remainder of a negative number is negative in C++, hence the second step: with 4 across,
    // i = -1 gives 3 and i = 4 gives 0. The last cell thus blends into the first.
    auto at = [&](int32_t i, int32_t j) {
        return Hash(((i % across) + across) % across, ((j % down) + down) % down, seed);
    };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of value noise, from `across` x `down` cells up, in [0, 1).
float Fractal(float u, float v, int32_t across, int32_t down, int octaves, uint32_t seed)
{
    // Each octave doubles the cells and halves the weight; dividing by the weights' sum (1.75 for
    // three octaves) keeps the range. At least one octave is needed, or this divides 0 by 0.
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(u, v, across << i, down << i, seed + uint32_t(i)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// Square cells. The argument count alone picks the overload: (u, v, 16, 3, 13) is 16 x 16 cells in
// 3 octaves, while (u, v, 16, 2, 3, 31) is 16 x 2 cells in 3 octaves.
float Fractal(float u, float v, int32_t cells, int octaves, uint32_t seed)
{
    return Fractal(u, v, cells, cells, octaves, seed);
}

// Packs alpha, red, green and blue from the top byte down. Channels are clamped first, so painters
// may overshoot 1.
uint32_t Colour(float r, float g, float b, float a = 1.0f)
{
    auto byte = [](float c) { return uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    // Never pure black: the texture loader keys 0xFF000000 out as transparent.
    uint32_t rgb = byte(r) << 16 | byte(g) << 8 | byte(b);
    if (rgb == 0)
        rgb = 0x010101;
    return byte(a) << 24 | rgb;
}

// Fills the picture row by row, handing the painter each texel's centre, so u and v stay strictly
// between 0 and 1.
template <typename Texel>
std::vector<uint32_t> Draw(Texel texel)
{
    std::vector<uint32_t> picture(size_t(kSide) * kSide);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            picture[size_t(y) * kSide + x] = texel((float(x) + 0.5f) / float(kSide), (float(y) + 0.5f) / float(kSide));
    return picture;
}

// The nearest and second-nearest of the jittered points of a `cells` x
// `cells` grid (repeating), and the nearest one's cell as a seed.
struct Cells {
    float nearest = 1e9f, second = 1e9f;
    uint32_t id = 0;
};

Cells Voronoi(float u, float v, int32_t cells, uint32_t seed)
{
    Cells c;
    const float x = u * float(cells), y = v * float(cells);
    const int32_t cx = int32_t(std::floor(x)), cy = int32_t(std::floor(y));
    for (int32_t j = cy - 1; j <= cy + 1; ++j)
        for (int32_t i = cx - 1; i <= cx + 1; ++i) {
            // The wrapped cell picks the jitter while the unwrapped i and j place the point, so a
            // cell beyond the border has the same point as its twin on the opposite side, but
            // measured from close by.
            const int32_t wi = ((i % cells) + cells) % cells, wj = ((j % cells) + cells) % cells;
            const float px = float(i) + 0.15f + 0.7f * Hash(wi, wj, seed);
            const float py = float(j) + 0.15f + 0.7f * Hash(wi, wj, seed + 101);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            // The old nearest moves down to second before it is replaced. A point exactly as near
            // as the nearest becomes second, making the difference of the two 0.
            if (d < c.nearest) {
                c.second = c.nearest;
                c.nearest = d;
                c.id = uint32_t(wj * cells + wi);
            } else if (d < c.second) {
                c.second = d;
            }
        }
    return c;
}

// Kind 1 goes with the pictures left at Colour's default alpha, kind 5 with water and glass, which
// vary theirs.
std::vector<uint8_t> Compressed(int kind, const std::vector<uint32_t>& picture)
{
    return MakeDdsCompressed(kind, kSide, kSide, MipChain(kSide, kSide, picture));
}

} // namespace

std::vector<uint32_t> StonePicture()
{
    return Draw([](float u, float v) {
        const Cells c = Voronoi(u, v, 5, 11);
        // Hashing the cell's id gives a whole stone one tone, from 0.75 up to 1.1.
        const float tone = 0.75f + 0.35f * Hash(int32_t(c.id), 0, 12);
        const float grain = Fractal(u, v, 16, 3, 13);
        // Mortar where the two nearest points are about as near, the stone's
        // edge darkened a little before it.
        const float edge = c.second - c.nearest;
        if (edge < 0.08f)
            return Colour(0.16f + 0.06f * grain, 0.15f + 0.05f * grain, 0.13f + 0.04f * grain);
        // Rises from 0 at the mortar's edge (0.08) to 1 at 0.20: an edge of 0.14 gives 0.5, so the
        // stone is dimmed by 0.775 there.
        const float rim = std::min(1.0f, (edge - 0.08f) / 0.12f);
        const float shade = tone * (0.55f + 0.45f * rim) * (0.8f + 0.4f * grain);
        return Colour(0.55f * shade, 0.52f * shade, 0.47f * shade);
    });
}

std::vector<uint32_t> GrassPicture()
{
    std::vector<uint32_t> picture = Draw([](float u, float v) {
        const float soil = Fractal(u, v, 8, 3, 21);
        return Colour(0.16f + 0.10f * soil, 0.30f + 0.16f * soil, 0.08f + 0.05f * soil);
    });
    // Blades: short strokes leaning a little, light and dark, wrapping at the edges.
    for (int32_t blade = 0; blade < 900; ++blade) {
        // The blade's number with a different second coordinate gives each property its own draw
        // from one seed.
        const float x0 = Hash(blade, 1, 22) * float(kSide), y0 = Hash(blade, 2, 22) * float(kSide);
        const float lean = (Hash(blade, 3, 22) - 0.5f) * 0.8f;
        // From 4 to 11 texels, since the hash stays below 1.
        const int32_t length = 4 + int32_t(Hash(blade, 4, 22) * 8.0f);
        const float light = Hash(blade, 5, 22);
        for (int32_t step = 0; step < length; ++step) {
            const float t = float(step) / float(length);
            const int32_t x = (int32_t(x0 + lean * float(step)) % int32_t(kSide) + int32_t(kSide)) % int32_t(kSide);
            // Strokes climb towards row 0 and re-enter at the bottom. The cast truncates towards
            // zero: from y0 = 2.5, steps 2 and 3 both land on row 0 and step 4 on the last row.
            const int32_t y = (int32_t(y0 - float(step)) % int32_t(kSide) + int32_t(kSide)) % int32_t(kSide);
            const float g = 0.35f + 0.45f * light + 0.15f * t;
            picture[size_t(y) * kSide + size_t(x)] = Colour(0.45f * g, g, 0.18f * g);
        }
    }
    return picture;
}

std::vector<uint32_t> BarkPicture()
{
    return Draw([](float u, float v) {
        // Noise of few cells down and many across: long ridges; furrows where it is low.
        const float ridge = Fractal(u, v, 16, 2, 3, 31);
        const float knot = Fractal(u, v, 4, 2, 32);
        // Ridge noise up to 0.38 is full furrow (0), from 0.50 on full ridge (1); 0.44 gives 0.5
        // and a factor of 0.675 below.
        const float furrow = std::clamp((ridge - 0.38f) / 0.12f, 0.0f, 1.0f);
        const float shade = (0.35f + 0.65f * furrow) * (0.8f + 0.35f * knot);
        return Colour(0.42f * shade, 0.28f * shade, 0.16f * shade);
    });
}

std::vector<uint32_t> WaterPicture()
{
    return Draw([](float u, float v) {
        const float wobble = Fractal(u, v, 4, 2, 41);
        // The factors of u and v must stay whole numbers: 3 waves down and 2 across end where they
        // began, so the picture tiles. The wobble repeats by itself.
        const float wave = 0.5f + 0.5f * std::sin(2.0f * kPi * (3.0f * v + 2.0f * u + 1.5f * wobble));
        const float fine = Fractal(u, v, 16, 2, 42);
        // The high power narrows the crests: a wave of 0.5 leaves only about 0.016.
        const float crest = std::pow(wave, 6.0f);
        const float blue = 0.55f + 0.25f * fine;
        return Colour(0.10f + 0.55f * crest, 0.30f + 0.45f * crest + 0.1f * fine, blue + 0.3f * crest,
                      0.55f + 0.25f * wave + 0.15f * crest);
    });
}

std::vector<uint32_t> GlassPicture()
{
    return Draw([](float u, float v) {
        // Whole turns again, here along u + v, so the diagonal streaks meet at the borders.
        const float streak = 0.5f + 0.5f * std::sin(2.0f * kPi * (4.0f * (u + v)) + 3.0f * Fractal(u, v, 4, 2, 51));
        const float glint = std::pow(streak, 8.0f);
        return Colour(0.70f + 0.3f * glint, 0.80f + 0.2f * glint, 0.90f + 0.1f * glint, 0.35f + 0.35f * glint);
    });
}

std::vector<uint32_t> SkyPicture()
{
    return Draw([](float u, float v) {
        // Noise below 0.5 is clear sky and above 0.75 full cloud; 0.6 gives 0.4, which Smooth
        // turns into 0.352.
        const float cloud = std::clamp((Fractal(u, v, 4, 4, 61) - 0.5f) / 0.25f, 0.0f, 1.0f);
        const float fine = Fractal(u, v, 16, 2, 62);
        const float white = Smooth(cloud) * (0.85f + 0.15f * fine);
        return Colour(0.42f + 0.53f * white, 0.62f + 0.35f * white, 0.92f + 0.06f * white);
    });
}

std::vector<uint32_t> SignPicture(const std::string& words)
{
    const uint32_t board = Colour(0.24f, 0.15f, 0.08f), rim = Colour(0.62f, 0.45f, 0.22f);
    std::vector<uint32_t> picture(size_t(kSignWidth) * kSignHeight, board);
    for (uint32_t y = 0; y < kSignHeight; ++y)
        for (uint32_t x = 0; x < kSignWidth; ++x)
            if (x < 2 || y < 2 || x >= kSignWidth - 2 || y >= kSignHeight - 2)
                picture[size_t(y) * kSignWidth + x] = rim;
    // As large as the board holds, three pixels a letter's pixel at most.
    uint32_t scale = 3;
    // Leaves at least four pixels on either side, when the words fit at all; the loop stops at 1
    // even if they are still too wide.
    while (scale > 1 && PixelLetters::TextWidth(words, scale) > kSignWidth - 8)
        --scale;
    const uint32_t width = PixelLetters::TextWidth(words, scale);
    // Without the min, words wider than the board would wrap the unsigned subtraction to a huge
    // column; with it they start at column 0.
    PixelLetters::Draw(picture, kSignWidth, (kSignWidth - std::min(width, kSignWidth)) / 2,
                       (kSignHeight - PixelLetters::kHeight * scale) / 2, words, scale, Colour(1.0f, 0.9f, 0.55f));
    return picture;
}

std::vector<uint8_t> SampleStoneTexture()
{
    return Compressed(1, StonePicture());
}

std::vector<uint8_t> SampleGrassTexture()
{
    return Compressed(1, GrassPicture());
}

std::vector<uint8_t> SampleBarkTexture()
{
    return Compressed(1, BarkPicture());
}

std::vector<uint8_t> SampleWaterTexture()
{
    return Compressed(5, WaterPicture());
}

std::vector<uint8_t> SampleGlassTexture()
{
    return Compressed(5, GlassPicture());
}

std::vector<uint8_t> SampleSkyTexture()
{
    return Compressed(1, SkyPicture());
}

// Calls the writer directly because Compressed assumes the square side, and the sign has its own
// width and height.
std::vector<uint8_t> SampleSignTexture(const std::string& words)
{
    return MakeDdsCompressed(1, kSignWidth, kSignHeight, MipChain(kSignWidth, kSignHeight, SignPicture(words)));
}

} // namespace Tools
