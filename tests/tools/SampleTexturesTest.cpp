// The sample textures as the game reads them: every level of the mip chain
// in the file, each close to the box-filtered picture it was made from,
// with detail down to the small levels; DXT1 ones opaque everywhere (no
// three-colour block), DXT5 ones keeping their alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "Platform/Direct3D/DdsImage.h"
#include "tools/DdsWriter.h"
#include "tools/SampleTextures.h"

namespace {

struct Case {
    const char* name;
    std::function<std::vector<uint32_t>()> picture;
    std::function<std::vector<uint8_t>()> file;
    int kind;
};

TEST(SampleTextures, EveryLevelIsInTheFileAndCloseToItsPicture)
{
    const Case cases[] = {
        {"stone", Tools::StonePicture, Tools::SampleStoneTexture, 1},
        {"grass", Tools::GrassPicture, Tools::SampleGrassTexture, 1},
        {"bark", Tools::BarkPicture, Tools::SampleBarkTexture, 1},
        {"water", Tools::WaterPicture, Tools::SampleWaterTexture, 5},
        {"glass", Tools::GlassPicture, Tools::SampleGlassTexture, 5},
    };
    const uint32_t side = Tools::kSampleTextureSide;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::vector<uint32_t>> expected = Tools::MipChain(side, side, c.picture());
        ASSERT_EQ(expected.size(), 8u);  // 128 down to 1
        const std::vector<uint8_t> file = c.file();
        Platform::DdsImage image;
        ASSERT_TRUE(Platform::DecodeDds(file.data(), file.size(), 16, image));
        EXPECT_EQ(image.blockKind, c.kind);
        ASSERT_EQ(image.fileLevels, 8u);
        ASSERT_EQ(image.levels.size(), 8u);
        for (size_t level = 0; level < expected.size(); ++level) {
            SCOPED_TRACE(level);
            ASSERT_EQ(image.levels[level].size(), expected[level].size());
            int64_t error = 0;
            int worstAlpha = 0;
            std::set<uint32_t> colours;
            for (size_t i = 0; i < expected[level].size(); ++i) {
                const uint32_t got = image.levels[level][i], want = expected[level][i];
                for (int shift : {0, 8, 16})
                    error += std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF));
                if (c.kind == 1) {
                    ASSERT_EQ(got >> 24, 0xFFu) << "a transparent texel in an opaque texture at " << i;
                } else {
                    worstAlpha = std::max(worstAlpha, std::abs(int(got >> 24) - int(want >> 24)));
                }
                colours.insert(got & 0xFFFFFF);
            }
            // Block compression loses a little, never the picture.
            EXPECT_LT(double(error) / double(3 * expected[level].size()), 10.0);
            EXPECT_LE(worstAlpha, 20);
            // Detail, not one flat colour, in every level of 8 x 8 and more.
            if (expected[level].size() >= 64) {
                EXPECT_GE(colours.size(), 4u);
            }
        }
    }
}

// A block whose texels are all one colour, and one of two colours in
// reverse order: both stay four-colour blocks with the colour kept.
TEST(SampleTextures, FlatAndTwoColourBlocksStayOpaque)
{
    const uint32_t flat = 0xFF4080C0u, dark = 0xFF102030u, light = 0xFFE0D0C0u;
    // Two blocks side by side: 8 x 4 texels.
    std::vector<uint32_t> rows(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            rows[size_t(y) * 8 + size_t(x)] = x < 4 ? flat : ((x + y) % 2 ? dark : light);
    const std::vector<uint8_t> file = Tools::MakeDdsCompressed(1, 8, 4, {rows});
    Platform::DdsImage image;
    ASSERT_TRUE(Platform::DecodeDds(file.data(), file.size(), 1, image));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t got = image.levels[0][size_t(y) * 8 + size_t(x)];
            const uint32_t want = rows[size_t(y) * 8 + size_t(x)];
            EXPECT_EQ(got >> 24, 0xFFu) << x << "," << y;
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 8) << x << "," << y;
        }
}

} // namespace
