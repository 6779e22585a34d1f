#include <gtest/gtest.h>

#include "tools/SaveSlotWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The slot file is exactly the slot's size: {length, checksum, five zero
// words}, then the data's first size - 28 bytes.
TEST(SaveSlotWriter, HeaderThenTheDataCutToTheSlot)
{
    Bytes data(100, 0);
    for (size_t i = 0; i < 72; ++i)
        data[i] = uint8_t(3 * i + 1);
    Bytes file = Tools::SaveSlotFile(data, Tools::kOptionsSlotBytes);
    ASSERT_EQ(file.size(), 100u);
    uint32_t sum = Tools::kSaveChecksumSeed;
    for (size_t i = 0; i < 100; i += 4)
        sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
               uint32_t(data[i + 3]) << 24;
    Bytes header = {100, 0, 0, 0, uint8_t(sum), uint8_t(sum >> 8), uint8_t(sum >> 16), uint8_t(sum >> 24)};
    header.resize(28, 0);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 28), header);
    EXPECT_EQ(Bytes(file.begin() + 28, file.end()), Bytes(data.begin(), data.begin() + 72));
    // Trailing bytes past the last whole word count as signed.
    EXPECT_EQ(Tools::SaveChecksum({1, 0, 0, 0, 0xFF, 0x02}), Tools::kSaveChecksumSeed + 1 - 1 + 2);
}

} // namespace
