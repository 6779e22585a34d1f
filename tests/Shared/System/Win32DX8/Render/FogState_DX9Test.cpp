/*
 * Checks the values a fog state keeps: the range with its inverse, the colour bytes and two
 * indexed tables. The object is made with a null pointer, as these calls need no device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Shared/System/Win32DX8/Render/FogState_DX9.h"

TEST(FogState_DX9, RangeKeepsAnInverseThatIsZeroForAnEmptyRange)
{
    FogState_DX9 fog(nullptr);
    // The inverse is 1 / (end - start): 1 / 100 = 0.01, and 1 / (50 - 100) = -0.02 for a reversed
    // range.
    struct Case {
        float start, end, inverse;
    } cases[] = {{10, 10, 0.0f}, {0, 100, 0.01f}, {100, 50, -0.02f}};
    for (const Case& c : cases) {
        fog.SetRange(c.start, c.end, 0.5f);
        EXPECT_FLOAT_EQ(fog.InvRange(), c.inverse) << c.start << " " << c.end;
        EXPECT_EQ(fog.Start(), c.start);
        EXPECT_EQ(fog.End(), c.end);
        EXPECT_EQ(fog.Density(), 0.5f);
    }
}

TEST(FogState_DX9, StartsBlackAndOpaqueAndStoresColourBytesInOrder)
{
    FogState_DX9 fog(nullptr);
    const uint8_t* c = fog.Colour();
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{0, 0, 0, 255}));
    // The low byte comes first. `c` is not fetched again, so Colour() must point at the live
    // bytes.
    fog.SetColor(0x80402010u);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2], c[3]}), (std::vector<int>{0x10, 0x20, 0x40, 0x80}));
    EXPECT_EQ(fog.m_flags[0] | fog.m_flags[1] | fog.m_flags[2], 0);
}

TEST(FogState_DX9, TablesStoreBothFormsAndIgnoreIndicesOutside)
{
    FogState_DX9 fog(nullptr);
    const uint32_t values[4] = {1, 2, 3, 4};
    fog.SetFirstTableEntry(3, values);
    fog.SetSecondTableEntry(0, 5, 6, 7, 8);
    // Index 4 is just past the end and -1 just before the start.
    fog.SetSecondTableEntry(4, 9, 9, 9, 9);
    fog.SetFirstTableEntry(-1, values);
    EXPECT_EQ(fog.FirstTableEntry(3)[3], 4u);
    EXPECT_EQ(fog.SecondTableEntry(0)[1], 6u);
    EXPECT_EQ(fog.FirstTableEntry(0)[0], 0u);
    fog.Enable();
    fog.Disable();
    fog.EndScene(); // nothing to apply in this renderer
}
