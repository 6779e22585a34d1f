/*
 * Computes the checksum by one of two routes that give the same result. Crc32 sends the whole
 * 16-byte blocks of input from 64 bytes up through carry-less multiplication where the processor
 * has it, and Crc32Slicing takes the rest, or the whole, with lookup tables. The running value
 * passes between them uncomplemented; the initial value and the final complement belong to Crc32
 * alone.
 */
#include "Engine/Core/Identity/Crc32.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KAVAN_CRC32_FOLDING 1
#endif

namespace {

constexpr int kSlices = 16;
using Tables = std::array<std::array<uint32_t, 256>, kSlices>;

// Table 0 is the standard byte table; table k advances a byte through k more
// zero bytes, so sixteen bytes are folded per step.
constexpr Tables MakeTables()
{
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        // Eight shifts stand for the byte's eight bits: 128 shifts down to 1 in seven steps, and
        // the eighth gives 0xEDB88320.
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

uint32_t Crc32Slicing(uint32_t crc, const uint8_t* p, size_t length)
{
    const auto& t = kTables;
    while (length >= 16) {
        // The running value covers just the first four bytes. The earliest byte has fifteen after
        // it in the block, hence table 15; the last uses table 0.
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
    // The tail of up to 15 bytes goes byte by byte.
    while (length--)
        crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
    return crc;
}

#ifdef KAVAN_CRC32_FOLDING
// Carry-less multiplication folds 64 bytes per step (four 128-bit lanes
// carried 512 bits ahead), then the lanes fold into one and a Barrett
// reduction gives the remainder. Constants, bit-reflected and shifted left
// by one: x^544, x^480, x^160, x^96 and x^64 mod P, floor(x^64 / P) and P.
constexpr long long kFold4Low = 0x154442bd4;   // x^(4*128+32)
constexpr long long kFold4High = 0x1c6e41596;  // x^(4*128-32)
constexpr long long kFold1Low = 0x1751997d0;   // x^(128+32)
constexpr long long kFold1High = 0x0ccaa009e;  // x^(128-32)
constexpr long long kFold64 = 0x163cd6124;     // x^64
constexpr long long kPoly = 0x1db710641;
constexpr long long kMu = 0x1f7011641;

// Moves a lane ahead by the distance in the constants and adds the data found there. The low half
// holds the earlier bytes, so it takes the constant of the higher power.
__attribute__((target("pclmul,sse4.1"))) __m128i Fold(__m128i lanes, __m128i constants, __m128i next)
{
    __m128i low = _mm_clmulepi64_si128(lanes, constants, 0x00);
    __m128i high = _mm_clmulepi64_si128(lanes, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// length >= 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Folding(uint32_t crc, const uint8_t* p, size_t length)
{
    auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    // The running value enters by XOR into the first four bytes, as in the table route.
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    length -= 64;

    const __m128i fold4 = _mm_set_epi64x(kFold4High, kFold4Low);
    while (length >= 64) {
        x1 = Fold(x1, fold4, load(p));
        x2 = Fold(x2, fold4, load(p + 16));
        x3 = Fold(x3, fold4, load(p + 32));
        x4 = Fold(x4, fold4, load(p + 48));
        p += 64;
        length -= 64;
    }

    const __m128i fold1 = _mm_set_epi64x(kFold1High, kFold1Low);
    // The lanes lie 16 bytes apart, so x1 is carried over x2, x3 and x4 in turn.
    x1 = Fold(x1, fold1, x2);
    x1 = Fold(x1, fold1, x3);
    x1 = Fold(x1, fold1, x4);
    while (length >= 16) {
        x1 = Fold(x1, fold1, load(p));
        p += 16;
        length -= 16;
    }

    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    // 128 bits to 64.
    __m128i t = _mm_clmulepi64_si128(x1, fold1, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
    // 64 bits to 32.
    t = _mm_and_si128(x1, mask32);
    x1 = _mm_srli_si128(x1, 4);
    t = _mm_clmulepi64_si128(t, _mm_set_epi64x(0, kFold64), 0x00);
    x1 = _mm_xor_si128(x1, t);
    // Barrett reduction to the 32-bit remainder.
    const __m128i poly = _mm_set_epi64x(kMu, kPoly);
    // The low 32 bits times kMu give the quotient, whose product with kPoly cancels them; the
    // remainder is left in the second 32-bit word.
    t = _mm_and_si128(x1, mask32);
    t = _mm_clmulepi64_si128(t, poly, 0x10);
    t = _mm_and_si128(t, mask32);
    t = _mm_clmulepi64_si128(t, poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return uint32_t(_mm_extract_epi32(x1, 1));
}

bool HasFolding()
{
    // Asked of the processor once, then kept.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

} // namespace

uint32_t Crc32(const void* data, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
#ifdef KAVAN_CRC32_FOLDING
    if (length >= 64 && HasFolding()) {
        // Rounds down to whole 16-byte blocks: of 100 bytes, 96 are folded and 4 are left for the
        // tables.
        size_t folded = length & ~size_t(15);
        crc = Crc32Folding(crc, p, folded);
        p += folded;
        length -= folded;
    }
#endif
    return ~Crc32Slicing(crc, p, length);
}
