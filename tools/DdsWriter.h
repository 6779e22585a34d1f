#pragma once
// Writes small DDS images for tests: uncompressed 32-bit ARGB and DXT1.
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
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace Tools
