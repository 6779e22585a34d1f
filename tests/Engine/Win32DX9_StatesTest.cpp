/*
 * Checks how Win32DX9_States turns small index codes into Direct3D 9 render state values. A setter
 * records its argument, looks the code up and passes the result to the device; a code outside its
 * table sends nothing. The fixture reads results in two ways: State asks the device for the
 * current value, and Calls counts logged calls, which also shows calls that change nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"

namespace {

class StatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &Platform::UseHeadless();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x54, &p, &device), D3D_OK);
        // Takes a device reference of its own. The tests that expect a count of 0 also rely on
        // this step sending no z func, source blend or fill mode.
        states.RefreshDevice(device);
    }
    void TearDown() override
    {
        // Returns the cache's reference before the fixture drops its own.
        states.ReleaseDevice();
        device->Release();
        d3d->Release();
    }
    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
    int Calls(D3DRENDERSTATETYPE state)
    {
        // The comma closes the number: D3DRS_ZENABLE is 7, and without the comma the prefix would
        // also match states such as 77.
        std::string prefix = "Device.SetRenderState(" + std::to_string(unsigned(state)) + ",";
        return int(std::count_if(h->Calls().begin(), h->Calls().end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    Platform::HeadlessBackend* h = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Win32DX9_States states{nullptr};
};

} // namespace

TEST_F(StatesTest, IndexCodesMapToDeviceValues)
{
    // Pairs a setter and its code with the device state it should change. The comparison codes are
    // no plain offset: 4 gives D3DCMP_GREATER, which is 5, but 5 gives D3DCMP_GREATEREQUAL, which
    // is 7, so D3DCMP_NOTEQUAL is passed over.
    struct Case {
        const char* what;
        void (Win32DX9_States::*set)(int32_t);
        int32_t code;
        D3DRENDERSTATETYPE state;
        DWORD value;
    } cases[] = {
        {"z func less-or-equal", &Win32DX9_States::SetZFunc, 3, D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {"z func always", &Win32DX9_States::SetZFunc, 6, D3DRS_ZFUNC, D3DCMP_ALWAYS},
        {"alpha func greater", &Win32DX9_States::SetAlphaFunc, 4, D3DRS_ALPHAFUNC, D3DCMP_GREATER},
        {"alpha func greater-or-equal", &Win32DX9_States::SetAlphaFunc, 5, D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
        {"alpha ref keeps the low byte", &Win32DX9_States::SetAlphaRef, 0x17F, D3DRS_ALPHAREF, 0x7F},
        {"source blend zero", &Win32DX9_States::SetSrcBlend, 0, D3DRS_SRCBLEND, D3DBLEND_ZERO},
        {"dest blend saturated", &Win32DX9_States::SetDestBlend, 10, D3DRS_DESTBLEND, D3DBLEND_SRCALPHASAT},
        {"fill point", &Win32DX9_States::SetFillMode, 0, D3DRS_FILLMODE, D3DFILL_POINT},
        {"fill solid", &Win32DX9_States::SetFillMode, 2, D3DRS_FILLMODE, D3DFILL_SOLID},
        {"cull none", &Win32DX9_States::SetCullMode, 0, D3DRS_CULLMODE, D3DCULL_NONE},
        {"cull counter-clockwise", &Win32DX9_States::SetCullMode, 2, D3DRS_CULLMODE, D3DCULL_CCW},
        {"z enable", &Win32DX9_States::SetZEnable, 1, D3DRS_ZENABLE, 1},
        {"z writes off", &Win32DX9_States::SetZWriteEnable, 0, D3DRS_ZWRITEENABLE, 0},
        {"alpha test", &Win32DX9_States::SetAlphaTestEnable, 1, D3DRS_ALPHATESTENABLE, 1},
        {"blending", &Win32DX9_States::SetAlphaBlendEnable, 1, D3DRS_ALPHABLENDENABLE, 1},
    };
    for (const Case& c : cases) {
        (states.*c.set)(c.code);
        EXPECT_EQ(State(c.state), c.value) << c.what;
    }
    // The device got 0x17F & 0xFF = 0x7F, while the record holds the full value. Recorded needs no
    // instance, so the record belongs to the class.
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaRef), 0x17F) << "the record keeps the argument";
}

TEST_F(StatesTest, CodesOutsideTheirTablesSetNothing)
{
    // A valid code first, so the rejected ones have a known value to leave alone. The codes 7, 11
    // and 3 below lie one past the last valid entry; -1 covers the negative side.
    states.SetCullMode(1);
    int before = Calls(D3DRS_CULLMODE);
    states.SetCullMode(3);
    states.SetCullMode(-1);
    states.SetZFunc(7);
    states.SetSrcBlend(11);
    states.SetFillMode(3);
    EXPECT_EQ(Calls(D3DRS_CULLMODE), before);
    EXPECT_EQ(State(D3DRS_CULLMODE), D3DCULL_CW);
    EXPECT_EQ(Calls(D3DRS_ZFUNC), 0);
    EXPECT_EQ(Calls(D3DRS_SRCBLEND), 0);
    EXPECT_EQ(Calls(D3DRS_FILLMODE), 0);
}

TEST_F(StatesTest, EveryCallReachesTheDevice)
{
    // Equal values are not filtered out, so a caller that sets the same state twice pays for two
    // device calls.
    states.SetZEnable(1);
    states.SetZEnable(1);
    EXPECT_EQ(Calls(D3DRS_ZENABLE), 2);
}

TEST_F(StatesTest, BlendPresets)
{
    // With the add operation, preset 0 sums source and destination, 1 multiplies them, 2 gives
    // twice their product, so 0.5 and 0.5 make 0.5, and 3 mixes by source alpha.
    struct Case {
        int32_t preset;
        DWORD source, dest;
    } cases[] = {{0, D3DBLEND_ONE, D3DBLEND_ONE},
                 {1, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                 {2, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
                 {3, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
    for (const Case& c : cases) {
        states.SetBlendPreset(c.preset);
        EXPECT_EQ(State(D3DRS_SRCBLEND), c.source) << c.preset;
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.dest) << c.preset;
        EXPECT_EQ(State(D3DRS_BLENDOP), D3DBLENDOP_ADD);
    }
    int before = Calls(D3DRS_SRCBLEND);
    states.SetBlendPreset(4);
    EXPECT_EQ(Calls(D3DRS_SRCBLEND), before);
}

TEST_F(StatesTest, TheDefaultCullModeIsClockwise)
{
    // The default is a code for SetCullMode, not a D3DCULL value, so it can be passed straight
    // back in below.
    EXPECT_EQ(Win32DX9_States::GetDefaultCullMode(), Win32DX9_States::kCullClockwise);
    states.SetCullMode(Win32DX9_States::kCullNone);
    states.SetCullMode(Win32DX9_States::GetDefaultCullMode());
    EXPECT_EQ(State(D3DRS_CULLMODE), D3DCULL_CW) << "a single-sided material after a two-sided one culls again";
}

TEST_F(StatesTest, TheDeviceIsHeldWithItsOwnReference)
{
    // Includes the reference taken in SetUp, so releasing gives one less and refreshing brings it
    // back to this count.
    ULONG held = device->References();
    EXPECT_EQ(states.ReleaseDevice(), 1);
    EXPECT_EQ(device->References(), held - 1);
    EXPECT_EQ(states.Device(), nullptr);
    states.SetZEnable(1); // without a device: recorded only
    // Takes the device again, which leaves the fixture in the state TearDown expects.
    EXPECT_TRUE(states.RefreshDevice(device));
    EXPECT_EQ(device->References(), held);
}
