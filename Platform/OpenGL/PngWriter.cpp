/*
 * Encodes ARGB words as a PNG in memory and writes it to disk. EncodePng lays out the signature
 * and the IHDR, IDAT and IEND chunks in that order, and returns an empty vector on failure, which
 * WritePng turns into false.
 */
#include "Platform/OpenGL/PngWriter.h"

#include <cstdio>
#include <zlib.h>

namespace Platform {

namespace {

// PNG numbers are big-endian, so the top byte goes first.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    // The length counts the data alone, while the checksum below covers the type as well.
    Put32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    Put32(out, uint32_t(crc));
}

} // namespace

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (argb.size() < size_t(width) * height)
        return {};
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter choice, no interlace
    Chunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    raw.reserve(size_t(height) * (size_t(width) * 4 + 1));
    for (uint32_t y = 0; y < height; ++y) {
        // A row starts with its filter type, 0 for none; this is the extra byte per row in the
        // reserve above.
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t p = argb[size_t(y) * width + x];
            // Reorders ARGB to RGBA: 0x80FF4020 becomes FF 40 20 80.
            raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
        }
    }
    // The worst-case size; compress2 replaces it with the real one, to which the buffer is then
    // cut.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> bytes = EncodePng(width, height, argb);
    if (bytes.empty())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write, and a failed final
    // flush counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace Platform
