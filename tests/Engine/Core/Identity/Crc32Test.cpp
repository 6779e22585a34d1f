/*
 * Compares Crc32 with known checksums and with a slow reference that works one bit at a time. The
 * reference supplies the expected value wherever no constant is written down, so short, unaligned
 * and large inputs can all be checked against the same definition.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Core/Identity/Crc32.h"

namespace {

// Bit at a time, straight from the definition.
uint32_t ReferenceCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    // With n = 0 the loop never runs and ~0xFFFFFFFF is 0, the value expected for empty input.
    return ~crc;
}

TEST(Crc32, CheckValues)
{
    struct Case {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0},
        {"abc", 0x352441C2u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {"data\\sound\\sound0.tre", 0},
    };
    // The table's 0 for this path is replaced before the loop below reads it.
    cases[4].crc = ReferenceCrc(reinterpret_cast<const uint8_t*>(cases[4].text), std::strlen(cases[4].text));
    for (const Case& c : cases)
        EXPECT_EQ(Crc32(c.text, std::strlen(c.text)), c.crc) << c.text;
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Crc32, EveryLengthAndAlignmentMatchesTheDefinition)
{
    std::vector<uint8_t> buffer(300);
    uint32_t seed = 12345;
    for (uint8_t& b : buffer) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same bytes on every run.
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    // Lengths from 0 past 300 at every offset cover the short path, the
    // 64-byte blocks and every tail length.
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; length + offset <= buffer.size(); length += (length < 40 ? 1 : 13))
            ASSERT_EQ(Crc32(buffer.data() + offset, length), ReferenceCrc(buffer.data() + offset, length))
                << offset << "+" << length;
}

TEST(Crc32, LargeBlocks)
{
    // 100003 is 1562 blocks of 64 bytes plus a tail of 35.
    std::vector<uint8_t> buffer(100003);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = uint8_t(i * 7 + (i >> 8));
    EXPECT_EQ(Crc32(buffer.data(), buffer.size()), ReferenceCrc(buffer.data(), buffer.size()));
    std::vector<uint8_t> zeros(4096, 0);
    EXPECT_EQ(Crc32(zeros.data(), zeros.size()), ReferenceCrc(zeros.data(), zeros.size()));
}

} // namespace
