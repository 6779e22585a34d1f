#include "tools/DdsWriter.h"

#include <cstdio>

namespace Tools {

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> Header(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 'D';
    out[1] = 'D';
    out[2] = 'S';
    out[3] = ' ';
    Put32(out, 4, 124);
    Put32(out, 8, 0x1007); // caps, height, width, pixel format
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 76, 32);
    return out;
}

} // namespace

std::vector<uint8_t> MakeDdsArgb(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x41); // RGB with alpha
    Put32(out, 88, 32);
    Put32(out, 92, 0x00FF0000);
    Put32(out, 96, 0x0000FF00);
    Put32(out, 100, 0x000000FF);
    Put32(out, 104, 0xFF000000);
    for (uint32_t p : argb)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(p >> (8 * i)));
    return out;
}

std::vector<uint8_t> MakeDdsDxt1(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x4);
    Put32(out, 84, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) | (uint32_t('1') << 24));
    uint8_t bits = uint8_t(index * 0x55);
    for (uint32_t b = 0; b < ((width + 3) / 4) * ((height + 3) / 4); ++b) {
        out.push_back(uint8_t(colour0));
        out.push_back(uint8_t(colour0 >> 8));
        out.push_back(uint8_t(colour1));
        out.push_back(uint8_t(colour1 >> 8));
        for (int i = 0; i < 4; ++i)
            out.push_back(bits);
    }
    return out;
}

std::vector<uint8_t> MakeDdsDxt5(uint32_t width, uint32_t height, uint16_t colour0, uint16_t colour1, uint8_t index,
                                 uint8_t alpha)
{
    std::vector<uint8_t> out = Header(width, height);
    Put32(out, 80, 0x4);
    Put32(out, 84, uint32_t('D') | (uint32_t('X') << 8) | (uint32_t('T') << 16) | (uint32_t('5') << 24));
    uint8_t bits = uint8_t(index * 0x55);
    for (uint32_t b = 0; b < ((width + 3) / 4) * ((height + 3) / 4); ++b) {
        out.push_back(alpha);
        out.push_back(alpha);
        for (int i = 0; i < 6; ++i)
            out.push_back(0);
        out.push_back(uint8_t(colour0));
        out.push_back(uint8_t(colour0 >> 8));
        out.push_back(uint8_t(colour1));
        out.push_back(uint8_t(colour1 >> 8));
        for (int i = 0; i < 4; ++i)
            out.push_back(bits);
    }
    return out;
}

void AppendDdsMipLevels(std::vector<uint8_t>& dds, uint32_t levels, const std::vector<uint8_t>& bytes)
{
    uint32_t flags = uint32_t(dds[8]) | (uint32_t(dds[9]) << 8) | (uint32_t(dds[10]) << 16) | (uint32_t(dds[11]) << 24);
    Put32(dds, 8, flags | 0x20000); // mip map count
    Put32(dds, 28, levels);
    dds.insert(dds.end(), bytes.begin(), bytes.end());
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace Tools
