#pragma once
// A DDS image decoded to ARGB texels, level by level: 32-, 24- and 16-bit
// images through their masks, DXT1 to DXT5 blocks.
#include <cstddef>
#include <vector>

#include "Platform/Direct3D/D3D9Types.h"

namespace Platform {

struct DdsImage {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN; // as stored in the file
    UINT fileLevels = 1;               // mip levels the file holds
    int blockKind = 0;                 // 1, 3 or 5 for block-compressed images
    UINT bits = 0;
    bool hasAlpha = false;
    uint32_t masks[4] = {};            // red, green, blue, alpha
    std::vector<std::vector<uint32_t>> levels;
};

// Decodes up to `maxLevels` of the file's levels (at least the first);
// false when the bytes are not a DDS image this decoder reads or end early.
bool DecodeDds(const BYTE* data, size_t size, UINT maxLevels, DdsImage& image);

} // namespace Platform

namespace Platform {

// One DXT1 block (8 bytes) to its 16 ARGB texels, rows of four.
void DecodeDxt1Block(const BYTE* block, uint32_t texels[16]);

} // namespace Platform
