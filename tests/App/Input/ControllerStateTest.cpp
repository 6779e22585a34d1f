// The game object's controller record.
#include "App/Input/ControllerState.h"
#include "InputFixture.h"

namespace {

using ControllerStateTest = InputFixture;

// Covers both states of pad 0: a Reset() before the first UpdatePadState() finds no pad and leaves
// CountBits() at 0, while the same call after it finds one. StopRumble() then writes one debugger
// line, and RumbleNop() adds nothing to it.
TEST_F(ControllerStateTest, PadPresenceFollowsTheConnectedPad)
{
    ControllerState c;
    EXPECT_EQ(c.padPresentMask | c.maskA | c.maskB | c.maskC, 0u);
    EXPECT_FLOAT_EQ(c.rumbleScale, 1.0f);
    c.Reset();
    EXPECT_EQ(c.CountBits(), 0);
    h->ClearStdout();
    const size_t before = h->DebugLines().size();
    c.StopRumble();
    EXPECT_EQ(h->DebugLines().size(), before) << "no pad: no rumble to stop";
    UpdatePadState();
    c.Reset();
    EXPECT_EQ(c.CountBits(), 1);
    c.StopRumble();
    c.RumbleNop();
    ASSERT_EQ(h->DebugLines().size(), before + 1);
    EXPECT_EQ(h->DebugLines().back(), "0 rumble stop\n");
    EXPECT_EQ(h->Stdout(), "") << "a debugger line, not the log's";
}

TEST_F(ControllerStateTest, MaskBitsTakeTheirNumberModulo32)
{
    ControllerState c;
    // Bit 33 wraps to 33 - 32 = 1, giving 0x2; bit 0 then makes it 0x3, and clearing bit 1 leaves
    // 0x1. Each call returns the whole updated mask.
    EXPECT_EQ(c.SetMaskBit(33, true), 0x2u);
    EXPECT_EQ(c.SetMaskBit(0, true), 0x3u);
    EXPECT_EQ(c.SetMaskBit(1, false), 0x1u);
    EXPECT_EQ(c.SetMaskBBit(31, true), 0x80000000u);
    // The inverted setters clear the bit on true and set it on false.
    EXPECT_EQ(c.SetMaskBBitInverted(31, true), 0u);
    EXPECT_EQ(c.SetMaskBBitInverted(-1, false), 0x80000000u) << "-1 is bit 31";
    EXPECT_EQ(c.SetFlagBit(4, true), 0x10u);
    EXPECT_EQ(c.ClearFlagBitInverted(4, true), 0u);
    EXPECT_EQ(c.ClearFlagBitInverted(5, false), 0x20u);
    c.ResetMaskA();
    c.ResetMaskB();
    c.ResetMaskC();
    EXPECT_EQ(c.maskA & c.maskB & c.maskC, 0x7FFFFFFFu);
}

TEST_F(ControllerStateTest, OnlyPadZeroIsEverFound)
{
    ControllerState c;
    PadSearch none = c.FirstPad();
    EXPECT_EQ(none.index, 1);
    EXPECT_FALSE(none.found);
    c.SetMaskBit(0, true);
    EXPECT_EQ(c.FirstPad().index, 0);
    EXPECT_TRUE(c.FirstPad().found);
    // 0x6 has bits 1 and 2 set, so the index is 1, the same index an empty mask gives. Callers
    // must test found, which holds for index 0 alone.
    PadSearch high = LowestSetBit(0x6);
    EXPECT_EQ(high.index, 1);
    EXPECT_FALSE(high.found);
}

} // namespace
