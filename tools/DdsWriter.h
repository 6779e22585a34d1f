#pragma once
// Writes DDS images for tests and the sample data: uncompressed 32-bit ARGB,
// DXT1 and DXT5 blocks of one colour pair, and whole pictures compressed to
// DXT1 or DXT5 with their mip levels.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

std::vector<uint8_t> MakeDdsArgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);
// A DXT1 image whose every block is the two 5:6:5 colours with all indices `index`.
std::vector<uint8_t> MakeDdsDxt1(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index);
// A DXT5 image: every block has the alpha `alpha` (both alpha endpoints)
// over the DXT1-style colours.
std::vector<uint8_t> MakeDdsDxt5(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index,
                                 uint8_t alpha);
// Marks an image as holding `levels` mip levels and appends the bytes of the
// levels after the first.
void AppendDdsMipLevels(std::vector<uint8_t>& dds, uint32_t levels, const std::vector<uint8_t>& bytes);
// A picture compressed to DXT1 (`kind` 1: opaque, always four-colour blocks)
// or DXT5 (`kind` 5, its alpha kept), with every level given: `levels[i]`
// holds max(width >> i, 1) x max(height >> i, 1) ARGB texels, row by row.
std::vector<uint8_t> MakeDdsCompressed(int kind, uint32_t width, uint32_t height,
                                       const std::vector<std::vector<uint32_t>>& levels);
// The levels below a picture, each the box-filtered half of the one above,
// down to 1 x 1; the picture itself first.
std::vector<std::vector<uint32_t>> MipChain(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace Tools
