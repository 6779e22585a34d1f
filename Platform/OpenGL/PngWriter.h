#pragma once
// Writes pictures as PNG files (8-bit RGBA, zlib): screenshots and golden
// images. Rows of ARGB words from the top.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);
bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

} // namespace Platform
