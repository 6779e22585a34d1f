/*
 * Computes the CRC-32 of a memory block with the reflected polynomial 0xEDB88320. The lookup
 * tables are built at compile time; Crc32 folds sixteen bytes per step through them and finishes
 * the remainder a byte at a time through table 0.
 */
#include "Engine/Core/Crc32.h"

#include <array>
#include <cstring>

namespace {

constexpr int kSlices = 16;
using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

// Table 0 is the standard byte table; table k advances a byte through k more
// zero bytes, so sixteen bytes are folded per step.
constexpr Tables MakeTables()
{
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        tables[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr Tables kTables = MakeTables();

uint32_t LoadLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t Crc32(const void* data, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    const auto& t = kTables;
    while (length >= 16) {
        // The running CRC enters only through the first four bytes. Byte 0 goes through table 15
        // because fifteen more bytes follow it in the step, and byte 15 goes through table 0.
        uint32_t a = LoadLE32(p) ^ crc;
        uint32_t b = LoadLE32(p + 4);
        uint32_t c = LoadLE32(p + 8);
        uint32_t d = LoadLE32(p + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
        p += 16;
        length -= 16;
    }
    while (length--)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    // For length 0 neither loop runs, data is not read, and the result is ~0xFFFFFFFF, which is 0.
    return ~crc;
}
