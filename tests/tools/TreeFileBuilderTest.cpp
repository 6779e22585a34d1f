/*
 * Builds a small archive in memory and walks its directory: a count, then 16-byte entries sorted
 * by name key, then the members' data.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Identity/Crc32.h"
#include "tools/TreeFileBuilder.h"

namespace {

// Reads a little-endian word at a byte offset.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(TreeFileBuilder, DirectorySortedByTheKeyOfTheNormalisedName)
{
    Tools::TreeFileBuilder b;
    const char* names[] = {"Data/A.txt", "data\\b.txt", "DATA\\\\C.TXT ", "d.txt"};
    // Each member's content is its own name, so the key can be worked out again from the data an
    // entry points to.
    for (const char* n : names)
        b.Add(n, std::string(n));
    std::vector<uint8_t> bytes = b.Build();
    ASSERT_EQ(U32(bytes, 0), 4u);
    EXPECT_EQ(Tools::TreeFileBuilder::NameKey("Data/A.txt"), Crc32("data\\a.txt", 10));
    EXPECT_EQ(Tools::TreeFileBuilder::NameKey("DATA\\\\C.TXT "), Crc32("data\\c.txt", 10));
    uint32_t previous = 0;
    size_t dataBytes = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Entries follow the 4-byte count, so entry 2 starts at byte 36 and the data of four
        // members at byte 68.
        size_t e = 4 + 16 * i;
        uint32_t offset = U32(bytes, e), size = U32(bytes, e + 4), key = U32(bytes, e + 8);
        EXPECT_GE(key, previous);
        previous = key;
        EXPECT_EQ(U32(bytes, e + 12), 0u);
        EXPECT_GE(offset, 4u + 16 * 4);
        ASSERT_LE(offset + size, bytes.size());
        std::string member(bytes.begin() + offset, bytes.begin() + offset + size);
        EXPECT_EQ(Tools::TreeFileBuilder::NameKey(member), key);
        dataBytes += size;
    }
    // The exact total leaves no room for padding between members.
    EXPECT_EQ(bytes.size(), 4 + 16 * 4 + dataBytes);
    EXPECT_EQ(Tools::TreeFileBuilder().Build(), std::vector<uint8_t>(4, 0));
}

} // namespace
