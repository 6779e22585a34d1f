#include <gtest/gtest.h>

#include "tools/SoundBankWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SoundBankWriter, HeaderThenSixBytesPerId)
{
    Tools::SoundBankWriter w;
    w.SetGroupCount(5);
    EXPECT_EQ(w.Add(32, 0x0102A0u), 0);
    EXPECT_EQ(w.Add(0x8801, 0x80000001u), 1);
    // magic, count, the float 0.33, group count; {u32 flags, u16 kind} per id
    Bytes expected = {0x31, 0x05, 0x02, 0x20, 2, 0, 0, 0, 0xC3, 0xF5, 0xA8, 0x3E, 5, 0, 0, 0,
                      0xA0, 0x02, 0x01, 0, 32, 0,
                      0x01, 0, 0, 0x80, 0x01, 0x88};
    EXPECT_EQ(w.Build(), expected);
}

} // namespace
