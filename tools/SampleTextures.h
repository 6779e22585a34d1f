#pragma once
// The sample data's textures with visible detail, drawn from seeded noise
// and patterns, 128 x 128 with every mip level down to 1 x 1 (each the
// box-filtered half of the one above), compressed as DDS files. All of them
// tile: a wrong texture coordinate, address mode, filter or mip level shows
// in the picture.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

// The side of every sample texture.
inline constexpr uint32_t kSampleTextureSide = 128;

// The pictures, ARGB texels row by row.
// Grey-brown cobbles of uneven size and tone in dark mortar.
std::vector<uint32_t> StonePicture();
// Green turf: clumps of light and dark blades over darker soil.
std::vector<uint32_t> GrassPicture();
// Brown bark: ridges running up the texture, split by dark furrows.
std::vector<uint32_t> BarkPicture();
// Blue water in ripples, more opaque and paler on their crests.
std::vector<uint32_t> WaterPicture();
// Pale glass with diagonal streaks, mostly see-through.
std::vector<uint32_t> GlassPicture();
// A clear blue sky with soft white clouds.
std::vector<uint32_t> SkyPicture();

// A sign's face, kSignWidth x kSignHeight: `words` (capitals, see
// PixelLetters) in pale yellow on a dark board with a lighter rim.
inline constexpr uint32_t kSignWidth = 128;
inline constexpr uint32_t kSignHeight = 32;
std::vector<uint32_t> SignPicture(const std::string& words);

// The DDS files: DXT1 for the opaque ones, DXT5 for water and glass.
std::vector<uint8_t> SampleStoneTexture();
std::vector<uint8_t> SampleGrassTexture();
std::vector<uint8_t> SampleBarkTexture();
std::vector<uint8_t> SampleWaterTexture();
std::vector<uint8_t> SampleGlassTexture();
std::vector<uint8_t> SampleSkyTexture();
std::vector<uint8_t> SampleSignTexture(const std::string& words);

} // namespace Tools
