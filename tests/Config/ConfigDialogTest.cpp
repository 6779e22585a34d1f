// The configurator's dialog on the headless platform: what it shows, what it
// preselects from the registry, and what OK, Cancel and closing store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "Platform/Dialog/DialogSystem.h"
#include "Platform/Win32/WindowSystem.h"

namespace {

using Strings = std::vector<std::string>;

// Drives ConfigApplication against the headless backend along one path: adapters and registry
// values go in first, CreateDialog reads them and fills the controls, scripted events act on the
// dialog while Run turns its message loop, and the registry is then compared with what should be
// stored. Tests of preselection stop after CreateDialog, because the controls are complete by
// then. The backend behind h is shared by the steps of a test and set up again by Fresh, so
// whatever a run should find has to be put in after Fresh. The first test pins the dialog's layout
// control by control.
TEST_F(ConfigTest, Dialog129HasTheControlsOfItsResource)
{
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, "KavanConfig"));
    EXPECT_STREQ(app.Title(), "Kavan Configuration");
    WNDCLASSEXA wc{};
    // Looked up by the name given to CreateDialog, which shows that the dialog's window class was
    // registered under that name.
    EXPECT_TRUE(GetClassInfoExA(nullptr, "KavanConfig", &wc));
    // 281 x 159 units (422 x 258 pixels), moved to half the screen less 150.
    RECT r{};
    GetWindowRect(app.Window(), &r);
    // 362 and 234 on the 1024 x 768 screen. The position depends on the screen size alone, not on
    // the size of the dialog, so the dialog is not centred.
    EXPECT_EQ(r.left, 1024 / 2 - 150);
    EXPECT_EQ(r.top, 768 / 2 - 150);
    EXPECT_EQ(r.right - r.left, 422);
    EXPECT_EQ(r.bottom - r.top, 258);
    EXPECT_GE(h->Windows().CursorCount(), 1) << "the cursor is shown";
    EXPECT_EQ(h->Device(), nullptr) << "the configurator makes no device";

    // One control as the resource defines it. The rectangle holds edges in dialog units, not a
    // width and height: {14, 17, 68, 25} is 54 wide and 8 high.
    struct Expected {
        int id;
        Platform::ControlKind kind;
        const char* text;
        RECT units;
        bool visible;
    };
    using K = Platform::ControlKind;
    // Compared by index, so the order of the rows is part of the check; the labels share
    // IDC_STATIC and could not be told apart by id. A drop-down list's rectangle includes its
    // opened part, which is why the one at 17 to 79 reaches past the next row at 41.
    const Expected expected[] = {
        {IDC_STATIC, K::Label, "Direct3D Device:", {14, 17, 68, 25}, true},
        {1000, K::DropDownList, "", {87, 17, 257, 79}, true},
        {IDC_STATIC, K::Label, "Resolution:", {14, 44, 51, 52}, true},
        {1001, K::DropDownList, "", {87, 41, 257, 108}, true},
        {IDC_STATIC, K::Label, "Anisotropic Filtering:", {14, 71, 80, 79}, true},
        {1002, K::DropDownList, "", {87, 68, 257, 123}, true},
        {IDC_STATIC, K::Label, "Gamma:", {14, 97, 41, 105}, true},
        {IDC_GAMMA_VALUE, K::Label, "1.000", {45, 97, 75, 105}, true},
        {1005, K::Trackbar, "", {87, 86, 257, 108}, true},
        {IDC_STATIC, K::Label, "0.5", {90, 108, 102, 116}, true},
        {IDC_STATIC, K::Label, "1.0", {168, 108, 180, 116}, true},
        {IDC_STATIC, K::Label, "1.5", {243, 108, 255, 116}, true},
        {1007, K::Label, "Language:", {14, 122, 49, 130}, false},
        {1006, K::DropDownList, "", {87, 120, 257, 187}, false},
        {IDOK, K::Button, "OK", {87, 139, 137, 153}, true},
        {IDCANCEL, K::Button, "Cancel", {153, 139, 203, 153}, true},
    };
    Platform::DialogWindow* dialog = h->Dialogs().FindDialog(app.Window());
    ASSERT_NE(dialog, nullptr);
    // Has to stop the test on a mismatch, because the loop below indexes dialog->controls by the
    // size of the expected table.
    ASSERT_EQ(dialog->controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Platform::DialogControl& c = *dialog->controls[i];
        const Expected& e = expected[i];
        // Adds the row number to a failure, since an id of IDC_STATIC would not say which label is
        // meant.
        SCOPED_TRACE(i);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.units.left, e.units.left);
        EXPECT_EQ(c.units.top, e.units.top);
        EXPECT_EQ(c.units.right, e.units.right);
        EXPECT_EQ(c.units.bottom, e.units.bottom);
        EXPECT_EQ(c.visible, e.visible);
    }
    // A sorted list means that an entry's place is not its adapter's number; the resolution list
    // keeps the order in which it was filled.
    EXPECT_TRUE(dialog->Find(IDC_ADAPTER_LIST)->IsSorted());
    EXPECT_FALSE(dialog->Find(IDC_RESOLUTION_LIST)->IsSorted());
    EXPECT_TRUE(dialog->Find(IDOK)->IsDefaultButton());
    EXPECT_TRUE(Entries(app, IDC_LANGUAGE_LIST).empty()) << "never filled";
}

// Nothing is stored after SetUp, so the key itself is missing. That differs from a key without
// values, for which SettingsRead is true although the controls look the same.
TEST_F(ConfigTest, WithoutTheKeyEveryControlTakesItsDefault)
{
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    EXPECT_FALSE(app.SettingsRead());
    EXPECT_EQ(Entries(app, IDC_ADAPTER_LIST), Strings{kFirstAdapter});
    EXPECT_EQ(Shown(app, IDC_ADAPTER_LIST), kFirstAdapter);
    EXPECT_EQ(Entries(app, IDC_RESOLUTION_LIST), (Strings{"640 x 480", "800 x 600", "1024 x 768", "1280 x 1024"}))
        << "32-bit modes once each, 16-bit ones left out";
    EXPECT_EQ(Shown(app, IDC_RESOLUTION_LIST), "640 x 480");
    EXPECT_EQ(Entries(app, IDC_FILTER_LIST), (Strings{"Enabled", "Disabled"}));
    // The filter's default is the second entry, unlike the resolution, which falls back to the
    // first.
    EXPECT_EQ(Shown(app, IDC_FILTER_LIST), "Disabled");
    EXPECT_TRUE(h->DialogInput().Control(app.Window(), IDC_FILTER_LIST)->enabled);
    const Platform::DialogControl* gamma = h->DialogInput().Control(app.Window(), IDC_GAMMA_TRACKBAR);
    EXPECT_EQ(gamma->rangeMin, 0);
    EXPECT_EQ(gamma->rangeMax, 1000);
    EXPECT_EQ(gamma->tickFrequency, 100);
    // The middle of 0 to 1000 stands for gamma 1.0: 0.5 + 500 * 0.001.
    EXPECT_EQ(GammaPosition(app), 500);
}

TEST_F(ConfigTest, StoredValuesPreselectTheControls)
{
    // The registry values of one run and what the controls show for them. The position is (gamma -
    // 0.5) * 1000 without its fraction, held within 0 to 1000: 1.25 gives 750.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> values;
        const char* adapter;
        const char* resolution;
        const char* filter;
        int position;
    };
    // Takes "0.75" to 304 characters. Cut to a buffer's length it would still read as about 0.7578
    // and give position 257, so the expected 500 proves that the value was dropped.
    const std::string longText(300, '7');
    // A value that cannot be used falls back alone to its default. An adapter counts only if both
    // its number and its name match, so "1: Old Card" and "0: Second Card" each select the first
    // adapter.
    const Case cases[] = {
        {"all four",
         {{"Adapter", "1: Second Card"},
          {"Resolution", "1024 x 768"},
          {"AnisotropicFilter", "TRUE"},
          {"Gamma", "1.25"}},
         "1: Second Card", "1024 x 768", "Enabled", 750},
        {"stale adapter name", {{"Adapter", "1: Old Card"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"adapter of another number", {{"Adapter", "0: Second Card"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"unknown resolution", {{"Resolution", "1600 x 1200"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"key without values", {}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"filter not exactly TRUE", {{"AnisotropicFilter", "true"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"gamma 0.75", {{"Gamma", "0.750000"}}, kFirstAdapter, "640 x 480", "Disabled", 250},
        {"gamma low end", {{"Gamma", "0.5"}}, kFirstAdapter, "640 x 480", "Disabled", 0},
        // Between two steps: the integer part, not the nearer step.
        {"gamma just under 500", {{"Gamma", "0.9996"}}, kFirstAdapter, "640 x 480", "Disabled", 499},
        {"gamma just over 250", {{"Gamma", "0.7509"}}, kFirstAdapter, "640 x 480", "Disabled", 250},
        {"gamma a millionth under 251", {{"Gamma", "0.750999"}}, kFirstAdapter, "640 x 480", "Disabled", 250},
        {"gamma above the range", {{"Gamma", "3.0"}}, kFirstAdapter, "640 x 480", "Disabled", 1000},
        {"gamma below the range", {{"Gamma", "-1"}}, kFirstAdapter, "640 x 480", "Disabled", 0},
        {"gamma not a number", {{"Gamma", "nan"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"gamma not a text of a number", {{"Gamma", "bright"}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        // Longer than the 260-byte buffers: missing, not cut short.
        {"over-long gamma", {{"Gamma", "0.75" + longText}}, kFirstAdapter, "640 x 480", "Disabled", 500},
        {"over-long resolution", {{"Resolution", "800 x 600" + longText}}, kFirstAdapter, "640 x 480", "Disabled",
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not once per case; without this the values of one
        // case would still be there for the next.
        Fresh();
        // Only the second card has 1024 x 768, so the first case passes only if the resolutions
        // are listed for the stored adapter.
        h->Adapters() = {MakeAdapter("Kavan Virtual Display Adapter", {Mode(640, 480), Mode(800, 600)}),
                         MakeAdapter("Second Card", {Mode(800, 600), Mode(1024, 768)})};
        // Needed for the case that stores no values: without the key, SettingsRead would be false
        // there.
        h->Registry().AddKey(HKEY_CURRENT_USER, kKavanKey);
        for (const auto& v : c.values)
            Store(v.first, v.second);
        ConfigApplication app(nullptr);
        ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
        EXPECT_TRUE(app.SettingsRead());
        EXPECT_EQ(Shown(app, IDC_ADAPTER_LIST), c.adapter);
        EXPECT_EQ(Shown(app, IDC_RESOLUTION_LIST), c.resolution);
        EXPECT_EQ(Shown(app, IDC_FILTER_LIST), c.filter);
        EXPECT_EQ(GammaPosition(app), c.position);
    }
}

TEST_F(ConfigTest, OkStoresTheFourValuesInTheirFormats)
{
    // Positions with the text OK stores for them, always six decimals: 1 gives 0.5 + 0.001,
    // written "0.501000". The two ends and their neighbours are included.
    const std::pair<int, const char*> gammas[] = {{0, "0.500000"}, {250, "0.750000"}, {500, "1.000000"},
                                                  {1000, "1.500000"}, {1, "0.501000"}, {999, "1.499000"}};
    for (const auto& [position, text] : gammas) {
        SCOPED_TRACE(position);
        Fresh();
        ConfigApplication app(nullptr);
        ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
        // Taken before Run, because the window is destroyed when the dialog ends.
        HWND dialog = app.Window();
        int result = RunWith(app, [&] {
            // The trackbar already stands at 500, so that case first goes to 0 and comes back,
            // which makes the second drag a real move. For the other positions both drags have the
            // same target.
            h->DialogInput().DragTrackbar(dialog, IDC_GAMMA_TRACKBAR, position == 500 ? 0 : position);
            h->DialogInput().DragTrackbar(dialog, IDC_GAMMA_TRACKBAR, position);
            h->DialogInput().PressButton(dialog, IDOK);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Stored("Adapter"), kFirstAdapter);
        EXPECT_EQ(Stored("Resolution"), "640 x 480");
        EXPECT_EQ(Stored("AnisotropicFilter"), "FALSE");
        EXPECT_EQ(Stored("Gamma"), text);
    }

    // The user's choices go in as the lists show them.
    Fresh();
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    HWND dialog = app.Window();
    EXPECT_EQ(RunWith(app,
                      [&] {
                          // The selections come before the button press, since OK stores what the
                          // lists show at that moment.
                          h->DialogInput().SelectEntry(dialog, IDC_RESOLUTION_LIST, "1280 x 1024");
                          h->DialogInput().SelectEntry(dialog, IDC_FILTER_LIST, "Enabled");
                          h->DialogInput().PressButton(dialog, IDOK);
                      }),
              0);
    EXPECT_EQ(Stored("Resolution"), "1280 x 1024");
    EXPECT_EQ(Stored("AnisotropicFilter"), "TRUE");
    // The trackbar was not touched in this run; OK stores its value all the same.
    EXPECT_EQ(Stored("Gamma"), "1.000000");
}

TEST_F(ConfigTest, TheGammaBesideItsNameFollowsTheTrackbar)
{
    // Stored 0.75: shown at the start; the trackbar dragged to its top and
    // then moved by the keys' line: shown as OK would store it.
    h->Registry().AddKey(HKEY_CURRENT_USER, kKavanKey);
    Store("Gamma", "0.750000");
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    HWND dialog = app.Window();
    // The label shows three decimals, while the registry text has six.
    EXPECT_EQ(Shown(app, IDC_GAMMA_VALUE), "0.750");
    // Filled from inside the message loop; both readings are compared after Run returns.
    std::vector<std::string> seen;
    // The events run in the order they are queued, with RunWith's last. Each drag is read back one
    // event later, when the loop has had a turn to update the label.
    h->ScriptEvent([&] { h->DialogInput().DragTrackbar(dialog, IDC_GAMMA_TRACKBAR, 1000); });
    h->ScriptEvent([&] {
        seen.push_back(Shown(app, IDC_GAMMA_VALUE));
        h->DialogInput().DragTrackbar(dialog, IDC_GAMMA_TRACKBAR, 251);
    });
    RunWith(app, [&] {
        seen.push_back(Shown(app, IDC_GAMMA_VALUE));
        h->DialogInput().PressButton(dialog, IDCANCEL);
    });
    // 0.5 + 1000 * 0.001 and 0.5 + 251 * 0.001. A missing event would show as a missing entry.
    EXPECT_EQ(seen, (Strings{"1.500", "0.751"}));
}

// Guards the rounding when stored text is turned into a position. A text such as "0.501000" has no
// exact binary form, so the computed position can fall a hair below a whole number, and simply
// dropping the fraction would then lose a step. Any allowance for this must stay under a
// thousandth of a step, because "0.750999" has to read as 250.
TEST_F(ConfigTest, GammaPositionsReadBackAsWritten)
{
    // Every position the dialog can store comes back to the same position.
    h->Registry().AddKey(HKEY_CURRENT_USER, kKavanKey);
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    int drifted = 0;
    for (int position = 0; position <= 1000; ++position) {
        char text[32];
        // The same mapping and format that OK uses: position 251 becomes "0.751000".
        std::snprintf(text, sizeof text, "%f", 0.5 + position * 0.001 * (1.5 - 0.5));
        Store("Gamma", text);
        // ReadSettings has to come before FillControls, which sets the controls from what was
        // read. The one dialog is refilled for all 1001 positions.
        app.ReadSettings();
        app.FillControls();
        // Counts each position that drifted but reports only the first four, so that a general
        // error does not flood the output.
        if (GammaPosition(app) != position && ++drifted < 5)
            ADD_FAILURE() << text << " read back as " << GammaPosition(app);
    }
    EXPECT_EQ(drifted, 0);
}

TEST_F(ConfigTest, CancelAndClosingStoreNothing)
{
    Store("Resolution", "800 x 600");
    Store("Gamma", "1.25");
    // The text of the whole registry, so that an added key or value would show too, not just a
    // change to the two stored ones.
    const std::string before = h->Registry().Format();
    {
        // Lives in its own block, so it is gone before the registry is compared and before Fresh
        // sets up the second run.
        ConfigApplication app(nullptr);
        ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
        HWND dialog = app.Window();
        // Cancel ends with 0 just as OK does; only the registry tells the two apart.
        EXPECT_EQ(RunWith(app,
                          [&] {
                              h->DialogInput().SelectEntry(dialog, IDC_RESOLUTION_LIST, "1024 x 768");
                              h->DialogInput().DragTrackbar(dialog, IDC_GAMMA_TRACKBAR, 100);
                              h->DialogInput().PressButton(dialog, IDCANCEL);
                          }),
                  0);
    }
    EXPECT_EQ(h->Registry().Format(), before);

    Fresh();
    Store("Resolution", "800 x 600");
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    HWND dialog = app.Window();
    EXPECT_EQ(RunWith(app,
                      [&] {
                          h->DialogInput().SelectEntry(dialog, IDC_RESOLUTION_LIST, "1024 x 768");
                          // Asks the window to close without pressing a button, which has to
                          // discard the new selection just as Cancel does.
                          h->Windows().OnCloseRequest(dialog);
                      }),
              0);
    EXPECT_EQ(Stored("Resolution"), "800 x 600");
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_NE(std::find(h->Calls().begin(), h->Calls().end(), "Dialog(129) closed"), h->Calls().end());
}

TEST_F(ConfigTest, AnotherAdapterSelectedLeavesTheListsAsTheDialogOpened)
{
    // The second card shares no mode with the first and has no filter caps. Had the lists been
    // refilled for it, they would show 1024 x 768, 1600 x 1200 and "Not Supported".
    h->Adapters() = {MakeAdapter("Kavan Virtual Display Adapter", {Mode(640, 480), Mode(800, 600)}),
                     MakeAdapter("Second Card", {Mode(1024, 768), Mode(1600, 1200)}, 0)};
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    HWND dialog = app.Window();
    EXPECT_EQ(RunWith(app,
                      [&] {
                          h->DialogInput().SelectEntry(dialog, IDC_ADAPTER_LIST, "1: Second Card");
                          h->DialogInput().PressButton(dialog, IDOK);
                      }),
              0);
    // Still the adapter the lists were filled for when the dialog opened, not the one now
    // selected.
    EXPECT_EQ(app.ListedAdapter(), 0);
    EXPECT_EQ(Entries(app, IDC_RESOLUTION_LIST), (Strings{"640 x 480", "800 x 600"}));
    EXPECT_EQ(Entries(app, IDC_FILTER_LIST), (Strings{"Enabled", "Disabled"}));
    // The adapter is stored as selected, while the resolution comes from the list filled for
    // adapter 0.
    EXPECT_EQ(Stored("Adapter"), "1: Second Card");
    EXPECT_EQ(Stored("Resolution"), "640 x 480");
}

TEST_F(ConfigTest, ResolutionsDifferingOnlyInRefreshRateAreListedOnce)
{
    // 800 x 600 comes before 640 x 480 here, but the list is expected in rising size, so it does
    // not simply follow the adapter's order.
    h->Adapters() = {MakeAdapter("Kavan Virtual Display Adapter",
                                 {Mode(800, 600, 60), Mode(800, 600, 75), Mode(800, 600, 85), Mode(640, 480, 60),
                                  Mode(800, 600, 60, D3DFMT_R5G6B5), Mode(1024, 768, 75), Mode(1024, 768, 60),
                                  Mode(512, 384, 60)})};
    Store("Resolution", "1024 x 768");
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    EXPECT_EQ(Entries(app, IDC_RESOLUTION_LIST), (Strings{"640 x 480", "800 x 600", "1024 x 768"}))
        << "below 640 x 480 and 16-bit modes are not enumerated";
    // The stored text holds no refresh rate, so it matches the single entry that stands for both
    // the 75 and the 60 Hz mode.
    EXPECT_EQ(Shown(app, IDC_RESOLUTION_LIST), "1024 x 768");
}

TEST_F(ConfigTest, AnisotropicFilteringFollowsTheFirstDevicesCaps)
{
    // Filter caps of the first device type, with the list they lead to and what OK then stores.
    // Either anisotropic bit is enough, for minifying or magnifying; linear filtering alone does
    // not count.
    struct Case {
        DWORD caps;
        Strings entries;
        bool enabled;
        const char* stored;
    };
    const Case cases[] = {
        {0, {"Not Supported"}, false, "FALSE"},
        {D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR, {"Not Supported"}, false, "FALSE"},
        {D3DPTFILTERCAPS_MINFANISOTROPIC, {"Enabled", "Disabled"}, true, "TRUE"},
        {D3DPTFILTERCAPS_MAGFANISOTROPIC, {"Enabled", "Disabled"}, true, "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caps);
        Fresh();
        h->Adapters() = {MakeAdapter("Kavan Virtual Display Adapter", {}, c.caps)};
        // TRUE is stored in every case, so a "FALSE" afterwards shows that OK replaced it where
        // the device lacks the filter.
        Store("AnisotropicFilter", "TRUE");
        ConfigApplication app(nullptr);
        ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
        EXPECT_EQ(Entries(app, IDC_FILTER_LIST), c.entries);
        // The first entry is right for both kinds of list: "Enabled" because of the stored TRUE,
        // or "Not Supported" as the only one.
        EXPECT_EQ(Shown(app, IDC_FILTER_LIST), c.entries.front());
        EXPECT_EQ(h->DialogInput().Control(app.Window(), IDC_FILTER_LIST)->enabled, c.enabled);
        EXPECT_EQ(app.SupportsAnisotropy(), c.enabled);
        HWND dialog = app.Window();
        EXPECT_EQ(RunWith(app, [&] { h->DialogInput().PressButton(dialog, IDOK); }), 0);
        EXPECT_EQ(Stored("AnisotropicFilter"), c.stored);
    }
}

TEST_F(ConfigTest, TheStoredAdapterIsSelectedInTheSortedListBeyondTenAdapters)
{
    // "10: " and "11: " sort before "2: ": the stored adapter's own entry is
    // selected, and the resolutions are that adapter's.
    h->Adapters().clear();
    // Each card gets a single mode with a width of its own, so the resolution list reveals which
    // adapter it was filled for: card 2 has 640 + 64 = 704.
    for (int i = 0; i < 12; ++i)
        h->Adapters().push_back(MakeAdapter("Card " + std::to_string(i), {Mode(640 + 32 * UINT(i), 480)}));
    Store("Adapter", "2: Card 2");
    ConfigApplication app(nullptr);
    ASSERT_TRUE(app.CreateDialog(IDD_CONFIGURATION, kConfigClassName));
    Strings entries = Entries(app, IDC_ADAPTER_LIST);
    ASSERT_EQ(entries.size(), 12u);
    // The entry's index, or 12 if the text is not in the list.
    auto at = [&](const char* text) { return std::find(entries.begin(), entries.end(), text) - entries.begin(); };
    // As text, the entries of adapters 0, 1, 10 and 11 all come before "2: Card 2", which puts it
    // at index 4. Selecting by adapter number would hit another card.
    EXPECT_LT(at("10: Card 10"), at("2: Card 2"));
    EXPECT_EQ(Shown(app, IDC_ADAPTER_LIST), "2: Card 2");
    EXPECT_EQ(Entries(app, IDC_RESOLUTION_LIST), Strings{"704 x 480"});
}

} // namespace
