#pragma once
// The uncompressed pictures the utility library reads besides DDS, told by
// their contents: Windows bitmaps ("BM": 8-bit palette, 24- and 32-bit, rows
// bottom up or top down) and Targa images (colour-mapped with an 8-bit
// index, true colour of 16, 24 or 32 bits, 8-bit grey; either origin), decoded
// to ARGB texels as one level of a DdsImage. Compressed variants (RLE) and
// anything whose sizes do not fit the bytes are refused.
#include <cstddef>

#include "Platform/Direct3D/DdsImage.h"

namespace Platform {

// Neither side may exceed this many texels.
constexpr UINT kMaxBitmapSide = 16384;

bool DecodeBmp(const BYTE* data, size_t size, DdsImage& image);
bool DecodeTga(const BYTE* data, size_t size, DdsImage& image);
// DDS, BMP or TGA by the first bytes (a TGA has no signature: whatever is
// neither of the others is tried as one); `fileFormat` gets the D3DX file
// format number (0 BMP, 2 TGA, 4 DDS).
bool DecodeImageFile(const BYTE* data, size_t size, UINT maxLevels, DdsImage& image, int* fileFormat);

} // namespace Platform
