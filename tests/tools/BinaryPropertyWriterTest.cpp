/*
 * Checks the binary property writer byte by byte against records laid out by hand, so a change of
 * format shows here without any reader.
 */
#include <gtest/gtest.h>

#include "tools/BinaryPropertyWriter.h"

namespace {

using Tools::BinaryPropertyWriter;
using Bytes = std::vector<uint8_t>;

TEST(BinaryPropertyWriter, RecordLayout)
{
    BinaryPropertyWriter w;
    w.Signature('i');
    w.Int32s("Id", {7}, 3);
    // The block's size of 12 covers 4 bytes for the value string, with its length and terminator,
    // and 8 for the child record, which sits at depth 1.
    w.BeginNamedBlock("Obj", "ab");
    w.Text("T", "x");
    w.EndBlock();
    Bytes expected = {
        0x01, 'a', 't', 'i',
        // type 7, index flag, one-byte size; depth 0; size 4; index 3; key; payload
        0x07 | 0x20 | 0x40, 0, 4, 3, 0, 2, 'I', 'd', 0, 7, 0, 0, 0,
        // named block: payload = value string + child record
        0x02 | 0x40, 0, 12, 3, 'O', 'b', 'j', 0, 2, 'a', 'b', 0,
        0x0B | 0x40, 1, 2, 1, 'T', 0, 'x', 0,
    };
    EXPECT_EQ(w.Bytes(), expected);
}

// The same two-byte payload is written with each size width; only the flag bits and the size field
// change.
TEST(BinaryPropertyWriter, SizeWidths)
{
    struct {
        int width;
        Bytes header;
    } cases[] = {
        {1, {0x05 | 0x40, 0, 2}},
        {2, {0x05 | 0x80, 0, 2, 0}},
        {4, {0x05 | 0xC0, 0, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        BinaryPropertyWriter w;
        w.SetSizeWidth(c.width);
        w.Int8s("k", {-1, 2});
        Bytes expected = c.header;
        expected.insert(expected.end(), {1, 'k', 0, 0xFF, 2});
        EXPECT_EQ(w.Bytes(), expected) << c.width;
    }
    BinaryPropertyWriter w;
    w.BeginBlock("e");
    w.EndBlock();
    EXPECT_EQ(w.Bytes(), (Bytes{0x01, 0, 1, 'e', 0}));  // an empty block has no size field
    BinaryPropertyWriter big;
    big.UInt8s("b", Bytes(300, 9));
    // 300 does not fit in one byte, so the writer picks the two-byte size by itself.
    EXPECT_EQ(big.Bytes()[0], 0x08 | 0x80);
}

} // namespace
