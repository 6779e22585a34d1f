/*
 * Checks how display adapters, modes and devices are enumerated, and which windowed and
 * full-screen settings the application then picks from them. Each test takes a headless backend
 * from FreshRun and edits its adapters, capabilities or registry values before anything enumerates
 * them. The first tests drive DisplayEnumeration directly through a Direct3D object; the later
 * ones go through TestApplication, whose Create must succeed before a choice is asked for. The
 * parameterized tests feed tables of registry strings through one body, so a new case needs only a
 * new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/DisplayEnumeration.h"
#include "TestApplication.h"

namespace {

// Starts from the default adapter and replaces just the name, the desktop mode and the mode list,
// so capabilities and depth formats keep their defaults. The desktop size is fixed at 1280 x 1024;
// callers vary only its refresh rate.
Platform::AdapterDescription Adapter(const char* name, UINT refresh, std::vector<D3DDISPLAYMODE> modes)
{
    Platform::AdapterDescription a = Platform::DefaultAdapter();
    a.description = name;
    a.desktop = D3DDISPLAYMODE{1280, 1024, refresh, D3DFMT_X8R8G8B8};
    a.modes = std::move(modes);
    return a;
}

TEST(DisplayEnumeration, GameMinimumsKeepA8R8G8B8AndStencilFormats)
{
    Platform::HeadlessBackend& h = FreshRun();
    // With the minimums below, D16, D24X8 and D32 fail for having no stencil bits, and D15S1 fails
    // with 15 depth bits and 1 stencil bit. D24S8 and D24X4S4 remain, the latter exactly at the
    // limit of 4.
    h.Adapters()[0].depthStencilFormats = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4,
                                           D3DFMT_D32};
    // Each added mode breaks one rule: the first is too small, the second is large enough but has
    // only 5 bits per color channel against a minimum of 8.
    h.Adapters()[0].modes.push_back(D3DDISPLAYMODE{320, 240, 60, D3DFMT_X8R8G8B8});
    h.Adapters()[0].modes.push_back(D3DDISPLAYMODE{800, 600, 60, D3DFMT_X1R5G5B5});
    // The longer intervals are added to the default capabilities, not put in their place, so the
    // immediate and single-refresh ones expected further down still come from the default adapter.
    h.Adapters()[0].deviceTypes[0].caps.PresentationIntervals |=
        D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE | D3DPRESENT_INTERVAL_FOUR;
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    DisplayEnumeration e;
    e.SetDirect3D(d3d);
    // The limits are set before Enumerate, which filters by them while it builds the lists.
    e.m_minColorChannelBits = 8;
    e.m_minAlphaChannelBits = 8;
    e.m_minDepthBits = 16;
    e.m_minStencilBits = 4;
    e.m_usesDepthBuffer = true;
    ASSERT_EQ(e.Enumerate(), S_OK);
    ASSERT_EQ(e.AdapterCount(), 1u);
    AdapterInfo* a = e.Adapter(0);
    // This has to stop the test on failure, because index 7 is read next.
    ASSERT_EQ(a->displayModes.Count(), 8u) << "R5G6B5 and X1R5G5B5 modes and modes under 640 x 480 are dropped";
    const D3DDISPLAYMODE& first = a->displayModes.GetValue<D3DDISPLAYMODE>(0);
    const D3DDISPLAYMODE& last = a->displayModes.GetValue<D3DDISPLAYMODE>(7);
    // Only the two ends are checked, which pins the order: narrowest mode first, widest last, with
    // the highest rate at the end.
    EXPECT_EQ(first.Width, 640u);
    EXPECT_EQ(first.RefreshRate, 60u);
    EXPECT_EQ(last.Width, 1280u);
    EXPECT_EQ(last.RefreshRate, 75u);
    ASSERT_EQ(a->deviceInfos.Count(), 1u);
    DeviceInfo* device = a->deviceInfos.GetPointer<DeviceInfo>(0);
    ASSERT_EQ(device->deviceCombos.Count(), 2u) << "full screen and windowed";
    for (UINT c = 0; c < 2; ++c) {
        DeviceCombo* combo = device->deviceCombos.GetPointer<DeviceCombo>(c);
        // The order of combinations is part of the expectation: index 0 is full screen, index 1
        // windowed.
        EXPECT_EQ(combo->windowed, c == 1);
        // X8R8G8B8 has no alpha bits, so the alpha minimum of 8 leaves A8R8G8B8 as the back buffer
        // even on an X8R8G8B8 desktop.
        EXPECT_EQ(combo->backBufferFormat, D3DFMT_A8R8G8B8);
        ASSERT_EQ(combo->depthStencilFormats.Count(), 2u);
        EXPECT_EQ(combo->depthStencilFormats.GetValue<D3DFORMAT>(0), D3DFMT_D24S8);
        EXPECT_EQ(combo->depthStencilFormats.GetValue<D3DFORMAT>(1), D3DFMT_D24X4S4);
        ASSERT_EQ(combo->vertexProcessingTypes.Count(), 3u);
        EXPECT_EQ(combo->vertexProcessingTypes.GetValue<VertexProcessingType>(0), PURE_HARDWARE_VP);
        // A window never waits for more than one refresh.
        std::vector<UINT> intervals;
        for (UINT i = 0; i < combo->presentIntervals.Count(); ++i)
            intervals.push_back(combo->presentIntervals.GetValue<UINT>(i));
        // The vectors are compared whole, so order counts as well as content; full screen extends
        // the same prefix with the longer intervals.
        std::vector<UINT> expected = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                      D3DPRESENT_INTERVAL_ONE};
        if (!combo->windowed)
            expected.insert(expected.end(),
                            {D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR});
        EXPECT_EQ(intervals, expected) << (combo->windowed ? "windowed" : "full screen");
    }
    d3d->Release();
}

TEST(DisplayEnumeration, AdaptersWithoutQualifyingDevicesAreDropped)
{
    Platform::HeadlessBackend& h = FreshRun();
    // D16 alone cannot give 4 stencil bits, so no device of this adapter qualifies.
    h.Adapters()[0].depthStencilFormats = {D3DFMT_D16};
    h.Adapters().push_back(Platform::DefaultAdapter());
    h.Adapters()[1].description = "Second";
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    DisplayEnumeration e;
    e.SetDirect3D(d3d);
    e.m_minStencilBits = 4;
    e.m_usesDepthBuffer = true;
    ASSERT_EQ(e.Enumerate(), S_OK);
    ASSERT_EQ(e.AdapterCount(), 1u) << "the first adapter has no stencil format";
    EXPECT_STREQ(e.Adapter(0)->identifier.Description, "Second");
    // The list index and the ordinal differ once an adapter is dropped: entry 0 still carries
    // Direct3D's number 1.
    EXPECT_EQ(e.Adapter(0)->adapterOrdinal, 1u);
    d3d->Release();

    // Enumerating without a prior SetDirect3D must report failure.
    DisplayEnumeration none;
    EXPECT_EQ(none.Enumerate(), E_FAIL);
}

TEST(DisplayEnumeration, WindowedChoiceComparesWithTheFirstAdaptersDesktop)
{
    Platform::HeadlessBackend& h = FreshRun();
    h.Adapters()[0].description = "First";
    h.Adapters()[0].desktop.Format = D3DFMT_R5G6B5; // 16-bit desktop: no windowed combination there
    h.Adapters().push_back(Platform::DefaultAdapter());
    h.Adapters()[1].description = "Second";
    SetUserValue(h, "Adapter", "1: Second");
    TestApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    // The 16-bit desktop costs the first adapter its windowed combinations only; full-screen ones
    // keep it in the list.
    ASSERT_EQ(app.Enumeration()->AdapterCount(), 2u);
    EXPECT_FALSE(app.ChooseWindowedSettings(false, false))
        << "the second adapter's 32-bit desktop is not compared: the first adapter's is";
    ASSERT_TRUE(app.ChooseFullscreenSettings(false, false));
    EXPECT_STREQ(app.FullscreenSettings().adapterInfo->identifier.Description, "Second");
    // One usable choice is enough for success, and the current settings then follow the one that
    // worked.
    EXPECT_EQ(app.ChooseInitialSettings(), S_OK);
    EXPECT_FALSE(app.IsWindowedSettingsCurrent()) << "only the full-screen choice succeeded";
}

// Fullscreen mode choice from the registry's "Resolution".
struct ModeCase {
    const char* resolution; // null: missing
    UINT desktopRefresh;
    // The mode expected to be chosen.
    UINT width, height, refresh;
};

class FullscreenModeChoice : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FullscreenModeChoice, PicksTheRegistryModeOrTheFallback)
{
    const ModeCase& c = GetParam();
    Platform::HeadlessBackend& h = FreshRun();
    // Three rates at 1024 x 768 let the cases tell an exact match with the desktop rate from the
    // fallback to the last mode.
    h.Adapters()[0] = Adapter("Only", c.desktopRefresh,
                              {{640, 480, 60, D3DFMT_X8R8G8B8},
                               {800, 600, 60, D3DFMT_X8R8G8B8},
                               {1024, 768, 60, D3DFMT_X8R8G8B8},
                               {1024, 768, 70, D3DFMT_X8R8G8B8},
                               {1024, 768, 75, D3DFMT_X8R8G8B8},
                               {1280, 1024, 75, D3DFMT_X8R8G8B8}});
    if (c.resolution)
        SetUserValue(h, "Resolution", c.resolution);
    TestApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    ASSERT_TRUE(app.ChooseFullscreenSettings(false, false));
    const D3DDISPLAYMODE& mode = app.FullscreenSettings().displayMode;
    EXPECT_EQ(mode.Width, c.width);
    EXPECT_EQ(mode.Height, c.height);
    EXPECT_EQ(mode.RefreshRate, c.refresh);
    EXPECT_EQ(app.FullscreenSettings().presentInterval, D3DPRESENT_INTERVAL_DEFAULT);
    EXPECT_EQ(app.FullscreenSettings().depthStencilFormat, D3DFMT_D24S8);
}

// Cases hold text pointers: name them by number, so that the names CTest
// registers at build time are the names the program has at run time.
const auto CaseNumber = [](const auto& info) { return "Case" + std::to_string(info.index); };

// The third case shows that width decides when the height has no match: 1280 x 960 yields 1280 x
// 1024.
INSTANTIATE_TEST_SUITE_P(
    Registry, FullscreenModeChoice,
    ::testing::Values(ModeCase{"1024 x 768", 70, 1024, 768, 70},  // exact mode at the desktop rate
                      ModeCase{"1024 x 768", 100, 1024, 768, 75}, // last mode of that width
                      ModeCase{"1280 x 960", 60, 1280, 1024, 75}, // width only
                      ModeCase{nullptr, 60, 640, 480, 60},        // missing: 640 x 480
                      ModeCase{"huge", 60, 640, 480, 60},         // malformed: the smallest mode
                      ModeCase{"2048 x 1536", 60, 640, 480, 60}),  // no such width: the smallest
    CaseNumber);

struct AdapterCase {
    const char* adapter; // null: missing
    const char* chosen;
};

class AdapterChoice : public ::testing::TestWithParam<AdapterCase> {};

// Windowed and full-screen choices are made separately, so both are checked against the same
// expected adapter.
TEST_P(AdapterChoice, FollowsTheRegistryAdapter)
{
    const AdapterCase& c = GetParam();
    Platform::HeadlessBackend& h = FreshRun();
    h.Adapters()[0].description = "First";
    h.Adapters().push_back(Platform::DefaultAdapter());
    h.Adapters()[1].description = "Second";
    if (c.adapter)
        SetUserValue(h, "Adapter", c.adapter);
    TestApplication app;
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    ASSERT_TRUE(app.ChooseWindowedSettings(false, false));
    EXPECT_STREQ(app.WindowedSettings().adapterInfo->identifier.Description, c.chosen);
    ASSERT_TRUE(app.ChooseFullscreenSettings(false, false));
    EXPECT_STREQ(app.FullscreenSettings().adapterInfo->identifier.Description, c.chosen);
}

// Both adapters offer equal devices here, so even when "7: Second" opens the search to all of
// them, the second is no better and the first is kept.
INSTANTIATE_TEST_SUITE_P(Registry, AdapterChoice,
                         ::testing::Values(AdapterCase{nullptr, "First"},       // missing: adapter 0
                                           AdapterCase{"1: Second", "Second"},  // by number
                                           AdapterCase{"7: Second", "First"},   // beyond the count: all
                                           AdapterCase{"x", "First"}),          // malformed: adapter 0
                         CaseNumber);

// The first adapter has only a reference device, the second a hardware one:
// considering every adapter finds the hardware device of the second.
TEST(DisplayEnumeration, OnlyAnIndexBeyondTheListConsidersEveryAdapter)
{
    // For "7: Second" the reference device becomes the candidate first, then the named adapter's
    // hardware device replaces it. For "7: Other" the second adapter's name does not match, so it
    // is skipped and the reference device stays.
    const struct {
        const char* adapter; // null: missing
        const char* chosen;
    } cases[] = {
        {nullptr, "First"},      // missing: index 0 and no name, only the first adapter
        {"0: Second", "First"},  // an index in the list: that adapter only
        {"7: Second", "Second"}, // beyond the count: every adapter, the hardware one wins
        {"7: Other", "First"},   // every adapter, but once a candidate exists only the named one
    };
    for (const auto& c : cases) {
        Platform::HeadlessBackend& h = FreshRun();
        h.Adapters()[0].description = "First";
        h.Adapters()[0].deviceTypes[0].type = D3DDEVTYPE_REF;
        h.Adapters().push_back(Platform::DefaultAdapter());
        h.Adapters()[1].description = "Second";
        if (c.adapter)
            SetUserValue(h, "Adapter", c.adapter);
        // A std::string must not be built from a null pointer, hence the substitute text.
        const std::string label = c.adapter ? c.adapter : "missing";
        TestApplication app;
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480)) << label;
        ASSERT_EQ(app.Enumeration()->AdapterCount(), 2u);
        ASSERT_TRUE(app.ChooseWindowedSettings(false, false)) << label;
        EXPECT_STREQ(app.WindowedSettings().adapterInfo->identifier.Description, c.chosen) << label;
        ASSERT_TRUE(app.ChooseFullscreenSettings(false, false)) << label;
        EXPECT_STREQ(app.FullscreenSettings().adapterInfo->identifier.Description, c.chosen) << label;
    }
}

TEST(DisplayEnumeration, AWindowPresentsImmediatelyOnlyWhenTheDeviceAllowsIt)
{
    for (bool immediate : {true, false}) {
        Platform::HeadlessBackend& h = FreshRun();
        // Assigned outright, unlike the OR in the first test, so the second pass really lacks the
        // immediate interval.
        h.Adapters()[0].deviceTypes[0].caps.PresentationIntervals =
            immediate ? (D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE) : D3DPRESENT_INTERVAL_ONE;
        TestApplication app;
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        ASSERT_TRUE(app.ChooseWindowedSettings(false, false));
        EXPECT_EQ(app.WindowedSettings().presentInterval,
                  UINT(immediate ? D3DPRESENT_INTERVAL_IMMEDIATE : D3DPRESENT_INTERVAL_DEFAULT));
        ASSERT_TRUE(app.ChooseFullscreenSettings(false, false));
        // Full screen stays at the default interval in both passes, even where immediate
        // presentation is available.
        EXPECT_EQ(app.FullscreenSettings().presentInterval, UINT(D3DPRESENT_INTERVAL_DEFAULT)) << immediate;
    }
}

} // namespace
