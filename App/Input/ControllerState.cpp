/*
 * Changes one bit at a time in the three masks through WithBit, and asks GetPadState about pad 0
 * before it records the pad as present or stops its rumble.
 */
#include "App/Input/ControllerState.h"

#include <bit>

#include "App/Input/PadState.h"

namespace {

uint32_t WithBit(uint32_t mask, int n, bool on)
{
    // The cast and & 31 keep the shift within 0 to 31 for any n: 33 changes bit 1 and -1 changes
    // bit 31.
    const uint32_t bit = 1u << (unsigned(n) & 31u);
    return on ? mask | bit : mask & ~bit;
}

} // namespace

PadSearch LowestSetBit(uint32_t mask)
{
    return (mask & 1u) ? PadSearch{0, true} : PadSearch{1, false};
}

ControllerState::ControllerState()
    : padPresentMask(0)
    , maskA(0)
    , maskB(0)
    , maskC(0)
{
}

void ControllerState::Reset()
{
    padPresentMask = GetPadState(0).connected ? 1u : 0u;
}

int ControllerState::CountBits() const
{
    return std::popcount(padPresentMask);
}

uint32_t ControllerState::SetMaskBit(int n, bool on)
{
    return maskA = WithBit(maskA, n, on);
}

uint32_t ControllerState::SetMaskBBit(int n, bool on)
{
    return maskB = WithBit(maskB, n, on);
}

uint32_t ControllerState::SetMaskBBitInverted(int n, bool on)
{
    return maskB = WithBit(maskB, n, !on);
}

uint32_t ControllerState::SetFlagBit(int n, bool on)
{
    return maskC = WithBit(maskC, n, on);
}

uint32_t ControllerState::ClearFlagBitInverted(int n, bool on)
{
    return maskC = WithBit(maskC, n, !on);
}

void ControllerState::StopRumble()
{
    // The leading :: calls the free function; without it the name would find this member.
    if (GetPadState(0).connected)
        ::StopRumble(0);
}
