// The configurator's application: its device test, its entry and exit codes,
// and what it does when the registry cannot take its values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Config/ConfigWinMain.h"
#include "ConfigTestSupport.h"
#include "Platform/Dialog/DialogSystem.h"

namespace {

// A std::string rather than a literal, so that the expected texts can be joined to it with +.
const std::string kExit = "\n\nThis application will now exit.";

// Each failing row changes one thing from the least that passes. Shaders must be 1.1 or later, but
// the vertex shader counts only when the hardware takes part in vertex processing. Four textures
// are needed, a 32-bit adapter format with or without alpha, and a back buffer of exactly
// A8R8G8B8.
TEST_F(ConfigTest, TheDeviceTestWantsShadersFourTexturesAnd32BitFormats)
{
    struct Case {
        const char* name;
        DWORD pixelShader;
        DWORD vertexShader;
        DWORD textures;
        DWORD behaviour;
        D3DFORMAT adapter;
        D3DFORMAT backBuffer;
        HRESULT expected;
    };
    const DWORD hw = D3DCREATE_HARDWARE_VERTEXPROCESSING, sw = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // These macros put the major number above the minor one, so versions compare as plain integers
    // and 2.0 ranks above 1.1.
    const DWORD ps11 = D3DPS_VERSION(1, 1), vs11 = D3DVS_VERSION(1, 1);
    const D3DFORMAT x8 = D3DFMT_X8R8G8B8, a8 = D3DFMT_A8R8G8B8;
    const Case cases[] = {
        {"the least that passes", ps11, vs11, 4, hw, x8, a8, S_OK},
        {"shader model 2", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 8, hw | D3DCREATE_PUREDEVICE, x8, a8, S_OK},
        {"pixel shader 1.0", D3DPS_VERSION(1, 0), vs11, 4, hw, x8, a8, E_FAIL},
        {"no pixel shader", 0, vs11, 4, hw, x8, a8, E_FAIL},
        {"vertex shader 1.0 in hardware", ps11, D3DVS_VERSION(1, 0), 4, hw, x8, a8, E_FAIL},
        {"vertex shader 1.0 in mixed processing", ps11, D3DVS_VERSION(1, 0), 4, D3DCREATE_MIXED_VERTEXPROCESSING,
         x8, a8, E_FAIL},
        {"no vertex shader in software", ps11, 0, 4, sw, x8, a8, S_OK},
        {"three textures", ps11, vs11, 3, hw, x8, a8, E_FAIL},
        {"alpha adapter format", ps11, vs11, 4, hw, a8, a8, S_OK},
        {"16-bit adapter format", ps11, vs11, 4, hw, D3DFMT_R5G6B5, a8, E_FAIL},
        {"back buffer without alpha", ps11, vs11, 4, hw, x8, x8, E_FAIL},
        {"10-bit back buffer", ps11, vs11, 4, hw, x8, D3DFMT_A2R10G10B10, E_FAIL},
    };
    ConfigApplication app(nullptr);
    for (const Case& c : cases) {
        // Cleared, so that nothing but the three fields set below can influence the answer.
        D3DCAPS9 caps{};
        caps.PixelShaderVersion = c.pixelShader;
        caps.VertexShaderVersion = c.vertexShader;
        caps.MaxSimultaneousTextures = c.textures;
        EXPECT_EQ(app.CheckDeviceCaps(&caps, c.behaviour, c.adapter, c.backBuffer), c.expected) << c.name;
    }
}

// D24X4S4 just has the 4 stencil bits, while D16, D24X8 and D32 have none. D15S1 misses both
// limits, with 15 bits of depth and 1 of stencil.
TEST_F(ConfigTest, AnAdapterNeedsADepthBufferOfSixteenBitsWithFourOfStencil)
{
    struct Case {
        std::vector<D3DFORMAT> depthFormats;
        bool opens;
    };
    const Case cases[] = {
        {{D3DFMT_D24X4S4}, true},
        {{D3DFMT_D24S8}, true},
        {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32}, false},
        {{D3DFMT_D15S1}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.depthFormats));
        // A new backend for each case keeps the message boxes of the case before out of the count.
        Fresh();
        // Has to come before CreateDialog, which is where the lack of a usable format shows.
        h->Adapters()[0].depthStencilFormats = c.depthFormats;
        ConfigApplication app(nullptr);
        EXPECT_EQ(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName), c.opens);
        EXPECT_EQ(h->MessageBoxes().size(), c.opens ? 0u : 1u);
    }
}

TEST_F(ConfigTest, TheEntryRunsTheDialogUntilOk)
{
    Store("Gamma", "1.25");
    // ConfigWinMain returns only when the dialog is closed, so the click is scripted beforehand.
    // The window isn't known yet either, and the event looks it up among the open dialogs when it
    // runs.
    h->ScriptEvent([this] {
        HWND dialog = h->Dialogs().OpenDialogs().front()->window;
        h->DialogInput().PressButton(dialog, IDOK);
    });
    EXPECT_EQ(ConfigWinMain(nullptr), 0);
    EXPECT_EQ(Stored("Adapter"), kFirstAdapter);
    EXPECT_EQ(Stored("Resolution"), "640 x 480");
    EXPECT_EQ(Stored("AnisotropicFilter"), "FALSE");
    // The stored 1.25 went through the dialog and comes back written with six decimals.
    EXPECT_EQ(Stored("Gamma"), "1.250000");
    EXPECT_TRUE(h->MessageBoxes().empty());
}

// Every failure ends with the same exit code, one error box and nothing written to the registry.
// Only the text differs, and an unfit device and a lack of 32-bit modes share theirs.
TEST_F(ConfigTest, WithoutDirect3DACompatibleDeviceOrAWindowTheEntryAnswers666)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the scripts capture nothing and get the backend
        // passed in.
        void (*script)(Platform::HeadlessBackend&);
        std::string text;
    };
    const Case cases[] = {
        {"no Direct3D", [](Platform::HeadlessBackend& b) { b.SetDirect3DAvailable(false); },
         "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
         "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
         "match\nthe installed DirectX DLLs." +
             kExit},
        {"no pixel shader",
         [](Platform::HeadlessBackend& b) { b.Adapters()[0].deviceTypes[0].caps.PixelShaderVersion = 0; },
         "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator." +
             kExit},
        {"16-bit modes only",
         [](Platform::HeadlessBackend& b) {
             b.Adapters()[0].modes = {Mode(800, 600, 60, D3DFMT_R5G6B5)};
             // The desktop is switched as well, so that no 32-bit mode is left anywhere on the
             // adapter.
             b.Adapters()[0].desktop = Mode(800, 600, 60, D3DFMT_R5G6B5);
         },
         "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator." +
             kExit},
        {"no window", [](Platform::HeadlessBackend& b) { b.SetWindowCreationFails(true); },
         "Generic application error. Enable\ndebug output for detailed information." + kExit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.script(*h);
        EXPECT_EQ(ConfigWinMain(nullptr), -666);
        ASSERT_EQ(h->MessageBoxes().size(), 1u);
        EXPECT_EQ(h->MessageBoxes()[0].text, c.text);
        EXPECT_EQ(h->MessageBoxes()[0].type, MB_ICONERROR);
        EXPECT_EQ(h->Registry().FindValue(HKEY_CURRENT_USER, kKavanKey, "Adapter"), nullptr);
    }
}

// The dialog still opens with a registry that refuses writes; the failure shows only after OK, as
// one box for the whole save and exit status 1.
TEST_F(ConfigTest, ARegistryThatTakesNothingIsShownAndTheExitStatusSaysSo)
{
    h->Registry().SetReadOnly(true);
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    // Fetched before the run so that the scripted click has the window at hand.
    HWND dialog = app.Window();
    EXPECT_EQ(RunWith(app, [&] { h->DialogInput().PressButton(dialog, IDOK); }), 1);
    EXPECT_FALSE(h->Registry().HasKey(HKEY_CURRENT_USER, kKavanKey));
    ASSERT_EQ(h->MessageBoxes().size(), 1u);
    EXPECT_EQ(h->MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(h->MessageBoxes()[0].type, MB_OK | MB_ICONINFORMATION);
}

// One refused value must not end the save: the adapter is missing afterwards, but the resolution,
// the filter and the gamma are there. The exit status is still 1.
TEST_F(ConfigTest, AFailedAdapterWriteIsShownAndTheOtherValuesStillStored)
{
    h->Registry().FailWritesOf("Adapter");
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    HWND dialog = app.Window();
    EXPECT_EQ(RunWith(app, [&] { h->DialogInput().PressButton(dialog, IDOK); }), 1);
    ASSERT_EQ(h->MessageBoxes().size(), 1u);
    EXPECT_EQ(h->MessageBoxes()[0].caption, "Error");
    // The system's own text for the error, with the line break that such texts end in.
    EXPECT_EQ(h->MessageBoxes()[0].text, "Access is denied.\r\n");
    EXPECT_EQ(h->MessageBoxes()[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(h->MessageBoxes()[0].owner, nullptr);
    // What Stored answers for a value that isn't there.
    EXPECT_EQ(Stored("Adapter"), "<none>");
    EXPECT_EQ(Stored("Resolution"), "640 x 480");
    EXPECT_EQ(Stored("AnisotropicFilter"), "FALSE");
    // Nothing was stored beforehand, so this is the dialog's default.
    EXPECT_EQ(Stored("Gamma"), "1.000000");
}

} // namespace
