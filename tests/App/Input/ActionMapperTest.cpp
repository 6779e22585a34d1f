// The action mapper: its format, the per-frame reading and merging of the
// devices into the ActionState, failed reads, the configuration screen and
// the action names by language.
#include <algorithm>
#include <cstring>
#include <string>

#include "FakeInputDevice.h"
#include "InputFixture.h"

namespace {

// Sends key, mouse and joystick events through a headless backend and checks the ActionState that
// each poll builds from them. SetWords reduces a state to the indexes of its nonzero words, and
// CountCalls counts identical lines in the backend's call record, which shows how the devices were
// set up. Scripted failures and bindings are placed before the call they are to affect.
// FakeInputDevice feeds action records straight into the device manager where no real control
// would produce them.
int CountCalls(const Platform::HeadlessBackend& h, const std::string& line)
{
    return int(std::count(h.Calls().begin(), h.Calls().end(), line));
}

// The words set in a state, other than the look values.
std::vector<int> SetWords(const ActionState& s)
{
    std::vector<int> out;
    // Words 0 and 1 hold the look values, so the scan starts at 2. The indexes come out in
    // ascending order, and expected lists have to be written that way.
    for (int w = 2; w < ActionState::kWords; ++w)
        if (s.words[w])
            out.push_back(w);
    return out;
}

using ActionMapperTest = InputFixture;

TEST_F(ActionMapperTest, TheFormatAndHowEveryDeviceIsSetUp)
{
    ASSERT_TRUE(InitInput(kInputWindow));
    ActionMapper* mapper = ActionMapper::Get();
    ASSERT_NE(mapper, nullptr);
    // This is a reference to the mapper's own format, so later changes to the action names show
    // through it.
    const DIACTIONFORMATA& f = mapper->Format();
    EXPECT_EQ(f.dwNumActions, 34u);
    // 34 actions at 4 bytes each make 136.
    EXPECT_EQ(f.dwDataSize, 136u);
    EXPECT_EQ(f.dwGenre, 0x09000000u);
    EXPECT_EQ(f.dwBufferSize, 16u);
    EXPECT_EQ(f.lAxisMin, -100);
    EXPECT_EQ(f.lAxisMax, 100);
    EXPECT_STREQ(f.tszActionMap, "Kavan");
    const GUID guid{0x12345432, 0x2940, 0x4857, {0x8A, 0x2E, 0xD9, 0x9D, 0xC2, 0xC8, 0x20, 0x68}};
    EXPECT_TRUE(f.guidActionMap == guid);
    // The first column is the action number a control reports, and it may repeat: numbers 2, 3 and
    // 4 each occur in two rows, so two controls can drive the same action.
    const struct {
        uintptr_t action;
        DWORD semantic;
    } rows[34] = {
        {0, 0x82000304},  {1, 0x82000300},  {2, 0x8200040C},  {3, 0x8200040D},  {4, 0x8200040E},
        {5, 0x81000411},  {6, 0x8100041F},  {7, 0x8100041E},  {8, 0x81000420},  {9, 0x8100044B},
        {10, 0x8100044D}, {11, 0x81000448}, {12, 0x81000450}, {13, 0x8100044C}, {14, 0x8100041D},
        {15, 0x81000439}, {16, 0x81000410}, {17, 0x81000412}, {18, 0x81000413}, {19, 0x81000402},
        {20, 0x81000403}, {21, 0x81000404}, {22, 0x81000405}, {23, 0x81000406}, {24, 0x81000407},
        {25, 0x8100041C}, {2, 0x8100040F},  {3, 0x8100042D},  {4, 0x8100042C},  {27, 0x81000446},
        {30, 0xFF00C201}, {31, 0xFF014201}, {32, 0xFF01C201}, {33, 0xFF024201},
    };
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(f.rgoAction[i].uAppData, rows[i].action) << "row " << i;
        EXPECT_EQ(f.rgoAction[i].dwSemantic, rows[i].semantic) << "row " << i;
        EXPECT_EQ(f.rgoAction[i].dwFlags, i == 29 ? 0x10u : 0u) << "row " << i;
    }
    // The axis rows carry a fixed name from the start, unlike the button rows, which stay null
    // until the configuration screen loads their names.
    EXPECT_STREQ(f.rgoAction[33].lptszActionName, "T Axis");
    EXPECT_EQ(f.rgoAction[5].lptszActionName, nullptr) << "named when the configuration screen opens";

    EXPECT_EQ(CountCalls(*h, "EnumDevicesBySemantics(KavanGame, Kavan, 0) = 00000000"), 1);
    // Both devices must get the same set-up calls, exactly once each.
    for (const char* device : {"Keyboard", "Mouse"}) {
        EXPECT_EQ(CountCalls(*h, std::string(device) + ".SetCooperativeLevel(16) = 00000000"), 1);
        EXPECT_EQ(CountCalls(*h, std::string(device) + ".SetProperty(dead zone 500) = 00000000"), 1);
    }
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    ASSERT_EQ(mapper->DeviceManager()->GetDevices(&devices, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_GE(mapper->DeviceManager()->Capacity(), 10u);
    // A null array pointer is refused even though the count pointer is valid.
    EXPECT_EQ(mapper->DeviceManager()->GetDevices(nullptr, &count), E_INVALIDARG);
    // A second InitInput succeeds but keeps the existing mapper, so pointers to it remain usable
    // until shutdown.
    EXPECT_TRUE(InitInput(kInputWindow));
    EXPECT_EQ(ActionMapper::Get(), mapper) << "made once";
}

TEST_F(ActionMapperTest, MouseMovementGivesLookValuesFromTheLastRecordOfTheFrame)
{
    Start();
    struct {
        std::vector<LONG> counts;
        float look;
    } const cases[] = {{{3}, 0.85f}, {{-1}, -0.55f}, {{}, 0.0f}, {{1, -2}, -0.7f}};
    for (const auto& c : cases) {
        for (LONG v : c.counts) {
            Mouse(InputEvent::Move(1, v));
            // The horizontal axis gets the opposite movement, so swapped axes would show as a
            // wrong sign.
            Mouse(InputEvent::Move(0, -v));
        }
        const ActionState& s = GetActionState();
        EXPECT_FLOAT_EQ(s.LookVertical(), c.look);
        EXPECT_FLOAT_EQ(s.LookHorizontal(), -c.look);
    }
}

TEST_F(ActionMapperTest, EveryDefaultControlHoldsItsWordUntilReleased)
{
    Start();
    struct {
        const char* device;
        int control;
        int word;
    } const cases[] = {
        {"Keyboard", DIK_W, kActionMoveForward},        {"Keyboard", DIK_S, kActionMoveBackward},
        {"Keyboard", DIK_A, kActionMoveLeft},           {"Keyboard", DIK_D, kActionMoveRight},
        {"Keyboard", DIK_LCONTROL, kActionDuck},        {"Keyboard", DIK_SPACE, kActionJump},
        {"Keyboard", DIK_Q, kActionUse},                {"Keyboard", DIK_E, kActionCycleWeaponsForward},
        {"Keyboard", DIK_R, kActionCycleWeaponsBackward}, {"Mouse", 0, kActionPrimaryFire},
        {"Mouse", 1, kActionSecondaryFire},             {"Mouse", 2, kActionWeaponZoom},
        {"Keyboard", DIK_TAB, kActionPrimaryFire},      {"Keyboard", DIK_X, kActionSecondaryFire},
        {"Keyboard", DIK_Z, kActionWeaponZoom},         {"Keyboard", DIK_1, kActionSelectMelee},
        {"Keyboard", DIK_6, kActionSelectMelee + 5},    {"Keyboard", DIK_RETURN, kActionPause},
        {"Keyboard", DIK_SCROLL, kActionDebugScreen},
    };
    for (const auto& c : cases) {
        // Each case starts and ends with nothing held, so exactly one word may be set. The second
        // poll has no new records and must still report it.
        In().Send(c.device, InputEvent::Button(c.control, true));
        EXPECT_EQ(SetWords(GetActionState()), std::vector<int>{c.word}) << c.device << " " << c.control;
        EXPECT_EQ(SetWords(GetActionState()), std::vector<int>{c.word}) << "held without new records";
        In().Send(c.device, InputEvent::Button(c.control, false));
        EXPECT_TRUE(SetWords(GetActionState()).empty());
    }
}

TEST_F(ActionMapperTest, LookKeysOverrideTheMouseAndLookCenterClearsBoth)
{
    Start();
    // The look keys give a full 1 or -1, more than the 0.85 that 3 mouse counts produce.
    Key(DIK_NUMPAD8, true);
    Key(DIK_NUMPAD4, true);
    Mouse(InputEvent::Move(1, 3));
    Mouse(InputEvent::Move(0, 3));
    const ActionState& s = GetActionState();
    EXPECT_FLOAT_EQ(s.LookVertical(), 1.0f) << "Look Up held and the mouse moved";
    EXPECT_FLOAT_EQ(s.LookHorizontal(), -1.0f) << "Look Left is larger than the mouse that comes after it";
    // Look Left stays down from before, so the horizontal check below has both directions held at
    // once.
    Key(DIK_NUMPAD8, false);
    Key(DIK_NUMPAD2, true);
    Key(DIK_NUMPAD6, true);
    EXPECT_FLOAT_EQ(GetActionState().LookVertical(), -1.0f);
    EXPECT_FLOAT_EQ(GetActionState().LookHorizontal(), 1.0f) << "Look Right before Look Left";
    // Look Down, Left and Right are all still held here; Look Center overrides them and sets both
    // axes to 0.
    Key(DIK_NUMPAD5, true);
    EXPECT_FLOAT_EQ(GetActionState().LookVertical(), 0.0f);
    EXPECT_FLOAT_EQ(GetActionState().LookHorizontal(), 0.0f);
    EXPECT_TRUE(SetWords(GetActionState()).empty()) << "the look keys have no words";
}

// The keyboard, the mouse and the first joystick merge into the first
// player's state; a second joystick is the second player's, apart.
TEST_F(ActionMapperTest, KeyboardMouseAndTheFirstJoystickMergeTheSecondIsTheSecondPlayers)
{
    // The order of attachment decides the player: the first joystick joins the keyboard and mouse,
    // the second stands apart.
    In().AttachJoystick("Pad 1");
    In().AttachJoystick("Pad 2");
    Start();
    In().Send("Pad 1", InputEvent::Stick(0, -0.5f));
    In().Send("Pad 1", InputEvent::Stick(1, 0.05f)); // inside the dead zone
    In().Send("Pad 2", InputEvent::Stick(1, 1.0f));
    In().Send("Pad 2", InputEvent::Stick(2, 0.5f));
    In().Send("Pad 2", InputEvent::Stick(3, -0.5f));
    Mouse(InputEvent::Button(1, true));
    Key(DIK_SPACE, true);
    const ActionState& s = GetActionState();
    EXPECT_EQ(SetWords(s), (std::vector<int>{kActionMoveLeft, kActionJump, kActionSecondaryFire}));
    EXPECT_FLOAT_EQ(s.LookHorizontal(), 0.0f) << "the second joystick's S axis is not the first player's";
    EXPECT_FLOAT_EQ(s.LookVertical(), 0.0f);
    const ActionState* second = GetSecondPlayerActionState();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SetWords(*second), (std::vector<int>{kActionMoveBackward}));
    // The dead zone takes 0.05 off and the rest is stretched over the full range: (0.5 - 0.05) /
    // 0.95 is about 0.474, which becomes 47 on the axis range of 100.
    EXPECT_FLOAT_EQ(second->LookHorizontal(), 0.47f) << "the S axis is the horizontal look";
    EXPECT_FLOAT_EQ(second->LookVertical(), 0.47f) << "the T axis, negated";

    // 0.08 leaves about 0.03 beyond the dead zone, too little to move, so Move Left ends. Jump and
    // Secondary Fire stay set because no release was sent.
    In().Send("Pad 1", InputEvent::Stick(0, 0.08f));
    // -0.2 leaves about -0.16 after the dead zone, enough to count as moving forward.
    In().Send("Pad 2", InputEvent::Stick(1, -0.2f));
    In().Send("Pad 2", InputEvent::Stick(2, 0.1f));
    In().Send("Pad 2", InputEvent::Stick(3, 0.0f));
    const ActionState& t = GetActionState();
    EXPECT_EQ(SetWords(t), (std::vector<int>{kActionJump, kActionSecondaryFire}))
        << "0.03 after the dead zone moves nothing";
    second = GetSecondPlayerActionState();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SetWords(*second), (std::vector<int>{kActionMoveForward})) << "-0.16 moves forward";
    EXPECT_FLOAT_EQ(second->LookHorizontal(), 0.0f) << "0.05 of the S axis is within 0.1";
}

TEST_F(ActionMapperTest, OneJoystickLeavesNoSecondPlayer)
{
    In().AttachJoystick("Pad 1");
    Start();
    GetActionState();
    // A single joystick belongs to the first player, so the pointer is null and callers have to
    // test it before use.
    EXPECT_EQ(GetSecondPlayerActionState(), nullptr);
}

// A standard pad's buttons do what the keys and mouse buttons they stand
// for do, unless the player's lines say otherwise; a plain joystick's
// buttons, whose layout nobody knows, do nothing until bound.
TEST_F(ActionMapperTest, AStandardPadsButtonsDoWhatTheirKeysDo)
{
    // The last argument makes this a standard pad. Being attached first, it feeds the first
    // player, and the plain joystick after it the second.
    In().AttachJoystick("Pad", 6, 15, true);
    In().AttachJoystick("Stick", 4, 15);
    // The bindings must be there before Start() sets up the devices. Number 18 is Cycle Weapons
    // Backward, and the line applies to the plain joystick as well, giving it its only working
    // button.
    In().SetBindings("[Kavan]\nJoystick Button 3 = none\nJoystick Button 4 = 18\n");
    Start();
    const struct {
        int button;
        int word; // -1: none
    } cases[] = {
        {0, kActionJump},          {1, kActionDuck},        {2, kActionUse},
        {3, -1},                   {4, kActionCycleWeaponsBackward},
        {5, -1},                   {6, kActionPause},       {9, kActionSecondaryFire},
        {10, kActionPrimaryFire},  {11, -1},
    };
    for (const auto& c : cases) {
        In().Send("Pad", InputEvent::Button(c.button, true));
        EXPECT_EQ(SetWords(GetActionState()), c.word < 0 ? std::vector<int>{} : std::vector<int>{c.word})
            << "button " << c.button;
        In().Send("Pad", InputEvent::Button(c.button, false));
        // This poll takes in the release, so the button is up before the other joystick is tried.
        GetActionState();
        In().Send("Stick", InputEvent::Button(c.button, true));
        const std::vector<int> plain = c.button == 4 ? std::vector<int>{kActionCycleWeaponsBackward} : std::vector<int>{};
        // The second joystick: the second player's.
        EXPECT_TRUE(SetWords(GetActionState()).empty()) << "a plain joystick's button " << c.button;
        ASSERT_NE(GetSecondPlayerActionState(), nullptr);
        EXPECT_EQ(SetWords(*GetSecondPlayerActionState()), plain) << "a plain joystick's button " << c.button;
        In().Send("Stick", InputEvent::Button(c.button, false));
        GetActionState();
    }
}

TEST_F(ActionMapperTest, TheLargerLookOfTwoDevicesWinsAndNumbersWithoutASlotAreIgnored)
{
    Start();
    auto* fake = new FakeInputDevice;
    DIDEVICEINSTANCEA instance{};
    ASSERT_EQ(ActionMapper::Get()->DeviceManager()->AddDevice(&instance, fake), S_OK);
    // Gives up the reference the test got from new; from here on the manager's own reference keeps
    // the object alive.
    fake->Release(); // the manager keeps it
    // The fake's -1 is a look of -0.55, which loses to the mouse's 0.85. Numbers 29, 34 and 200
    // set nothing, and 2 after them is still read as Primary Fire.
    fake->Frame({{0, -1}, {29, 0x80}, {34, 0x80}, {200, 0x80}, {2, 0x80}});
    Mouse(InputEvent::Move(1, 3));
    const ActionState& s = GetActionState();
    EXPECT_FLOAT_EQ(s.LookVertical(), 0.85f);
    EXPECT_EQ(SetWords(s), std::vector<int>{kActionPrimaryFire});
    fake->Frame({{0, -5}});
    Mouse(InputEvent::Move(1, 3));
    // -5 gives -0.4 - 0.75 = -1.15. It wins over 0.85 because magnitudes are compared, it keeps
    // its sign, and it is not limited to 1.
    EXPECT_FLOAT_EQ(GetActionState().LookVertical(), -1.15f);
}

TEST_F(ActionMapperTest, ADeviceThatCannotBeSetUpIsLeftOutAndTheListGrowsByTen)
{
    In().AttachJoystick("Pad");
    // Both failures are scripted before Start(), which is when the devices are enumerated and set
    // up. They hit different stages, before and after the dead zone is set.
    h->Script("Keyboard.SetCooperativeLevel", {E_FAIL});
    h->Script("Mouse.SetActionMap", {E_FAIL}); // after the callback made its state
    Start();
    InputDeviceManager* manager = ActionMapper::Get()->DeviceManager();
    ASSERT_NE(manager, nullptr);
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    manager->GetDevices(&devices, &count);
    ASSERT_EQ(count, 1u) << "the pad only";
    EXPECT_EQ(CountCalls(*h, "Keyboard.SetProperty(dead zone 500) = 00000000"), 0)
        << "no callback for a device whose cooperative level failed";
    EXPECT_EQ(CountCalls(*h, "Mouse.SetProperty(dead zone 500) = 00000000"), 1);
    In().Send("Pad", InputEvent::Stick(0, -0.5f));
    // The keyboard was left out of the list, so this key must not reach the state.
    Key(DIK_W, true);
    EXPECT_EQ(SetWords(GetActionState()), std::vector<int>{kActionMoveLeft});

    // The pad plus ten fakes make 11 devices, one more than the first capacity of 10, so the list
    // has to grow to 20.
    for (int i = 0; i < 10; ++i) {
        auto* fake = new FakeInputDevice;
        DIDEVICEINSTANCEA instance{};
        ASSERT_EQ(manager->AddDevice(&instance, fake), S_OK);
        fake->Release();
    }
    // The list is fetched again after the additions instead of relying on the pointer obtained
    // before it grew.
    manager->GetDevices(&devices, &count);
    EXPECT_EQ(count, 11u);
    EXPECT_EQ(manager->Capacity(), 20u);
    for (DWORD i = 0; i < count; ++i)
        EXPECT_NE(devices[i].state, nullptr) << i;
}

TEST_F(ActionMapperTest, ANewFormatWithoutEnumerationMapsTheDevicesThereAreAgain)
{
    Start();
    Key(DIK_W, true);
    GetActionState();
    InputDeviceManager* manager = ActionMapper::Get()->DeviceManager();
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    manager->GetDevices(&devices, &count);
    const InputDeviceState* keyboardState = devices[0].state;
    // Marks the end of the record so far, so that only the calls made by SetActionFormat are
    // examined.
    const size_t before = h->Calls().size();
    // A copy of the current format is handed back, so the mapping is redone with the same content.
    DIACTIONFORMATA format = manager->Format();
    EXPECT_EQ(manager->SetActionFormat(format, false), S_OK);
    const std::vector<std::string> calls(h->Calls().begin() + long(before), h->Calls().end());
    auto starts = [](const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
    std::vector<std::string> keyboard;
    for (const std::string& line : calls)
        if (starts(line, "Keyboard."))
            keyboard.push_back(line.substr(0, line.find('(')));
    // DirectInput does not accept a new action map on an acquired device, so Unacquire has to come
    // first. No Acquire follows here; that is left to the next poll.
    EXPECT_EQ(keyboard, (std::vector<std::string>{"Keyboard.Unacquire", "Keyboard.BuildActionMap",
                                                  "Keyboard.SetActionMap"}));
    EXPECT_EQ(CountCalls(*h, "EnumDevicesBySemantics(KavanGame, Kavan, 0) = 00000000"), 1) << "not enumerated";
    manager->GetDevices(&devices, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(devices[0].state, keyboardState) << "the states stay";
    // This poll also acquires the keyboard again, which has to happen before the release below can
    // be recorded.
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 1u) << "W is still held";
    Key(DIK_W, false);
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 0u) << "the device reads again once acquired";
}

TEST_F(ActionMapperTest, AFailedReadOrLostFocusKeepsTheButtonsHeld)
{
    Start();
    Key(DIK_W, true);
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 1u);
    // One read fails, but the release stays in the device's buffer. The first poll keeps the word
    // and the second finds the release.
    h->Script("Keyboard.GetDeviceData", {DIERR_INPUTLOST});
    Key(DIK_W, false);
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 1u) << "the read failed";
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 0u) << "the release read a frame later";

    Key(DIK_W, true);
    Mouse(InputEvent::Button(0, true));
    GetActionState();
    // Events sent while the window is in the background leave no records, so both buttons still
    // look held after the return.
    In().SetForeground(false);
    Key(DIK_W, false);
    Mouse(InputEvent::Button(0, false));
    EXPECT_EQ(SetWords(GetActionState()), (std::vector<int>{kActionMoveForward, kActionPrimaryFire}));
    In().SetForeground(true);
    EXPECT_EQ(SetWords(GetActionState()), (std::vector<int>{kActionMoveForward, kActionPrimaryFire}))
        << "the releases happened away; nothing tells the devices";
    // Only a new press and release of W clears its word. Primary Fire gets no new event and stays
    // set.
    Key(DIK_W, true);
    Key(DIK_W, false);
    EXPECT_EQ(SetWords(GetActionState()), std::vector<int>{kActionPrimaryFire});
}

TEST_F(ActionMapperTest, WithoutDirectInputEveryPollIsZero)
{
    EXPECT_EQ(GetActionState().words[kActionMoveForward], 0u) << "no mapper yet";
    // The mapper object exists even when DirectInput does not, so callers must test
    // DeviceManager() and not just the mapper.
    h->Script("DirectInput8Create", {E_FAIL});
    InitInput(kInputWindow);
    ASSERT_NE(ActionMapper::Get(), nullptr);
    EXPECT_EQ(ActionMapper::Get()->DeviceManager(), nullptr);
    Key(DIK_W, true);
    ActionState zero;
    zero.Clear();
    // Compares the whole state bit by bit, look values included.
    EXPECT_EQ(std::memcmp(&GetActionState(), &zero, sizeof zero), 0);
    // Opening the configuration screen without a device manager must simply return.
    ActionMapper::Get()->ConfigureDevices();
    // Since InitInput keeps an existing mapper, it has to be shut down before the second failure
    // can be tried.
    ShutdownInput();

    h->Script("EnumDevicesBySemantics", {E_FAIL});
    InitInput(kInputWindow);
    EXPECT_EQ(ActionMapper::Get()->DeviceManager(), nullptr);
}

TEST_F(ActionMapperTest, ConfigureMidPollEnumeratesAnewAndDropsTheRestOfTheFrame)
{
    Start();
    auto* fake = new FakeInputDevice;
    DIDEVICEINSTANCEA instance{};
    ASSERT_EQ(ActionMapper::Get()->DeviceManager()->AddDevice(&instance, fake), S_OK);
    fake->Release();
    // Number 28 opens the configuration screen in the middle of the poll; the record after it
    // belongs to a frame that is then dropped.
    fake->Frame({{28, 0x80}, {5, 0x80}});
    Key(DIK_SPACE, true); // read before the fake, then its device is enumerated anew
    Mouse(InputEvent::Button(0, true));
    const ActionState& s = GetActionState();
    EXPECT_TRUE(SetWords(s).empty()) << "every device starts again from nothing";
    EXPECT_EQ(CountCalls(*h, "ConfigureDevices(Kavan, 1 users, KavanGame, flags 1, no target) = 00000001"), 1);
    // One enumeration comes from Start() and one from closing the configuration screen. The fake
    // was added by hand, so the new list does not contain it.
    EXPECT_EQ(CountCalls(*h, "EnumDevicesBySemantics(KavanGame, Kavan, 0) = 00000000"), 2);
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    ActionMapper::Get()->DeviceManager()->GetDevices(&devices, &count);
    ASSERT_EQ(count, 2u) << "the fake device is not enumerated";
    EXPECT_NE(devices[0].state, nullptr);
    // A key sent before this poll would be lost, because a device records nothing until it is
    // acquired.
    GetActionState(); // the new devices are acquired
    Key(DIK_W, true);
    EXPECT_EQ(SetWords(GetActionState()), std::vector<int>{kActionMoveForward});
}

TEST_F(ActionMapperTest, TheConfigurationScreenPausesTheSoundsAndDrawsInFullScreen)
{
    CountingHost host;
    SetInputHost(&host);
    TestApplication app;
    // Has to be set before Create(), which makes the window.
    app.SetStartFullscreen(true);
    ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
    PumpMessages();
    ASSERT_NE(app.Device(), nullptr);
    InitInput(app.Window());
    // The screen draws once, which accounts for the single UpdateSurface call expected below.
    In().SetConfigurationScreenDraws(1);
    // The language is written before the screen opens because the action names are loaded at that
    // moment.
    h->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language", "German");
    ActionMapper::Get()->ConfigureDevices();
    // Pause and resume must balance, or the sounds would stay silent after the screen closes.
    EXPECT_EQ(host.pauses, 1);
    EXPECT_EQ(host.resumes, 1);
    EXPECT_EQ(CountCalls(*h, "Device.CreateOffscreenPlainSurface(640, 480, 22, 0)"), 1);
    EXPECT_EQ(CountCalls(*h, "ConfigureDevices(Kavan, 1 users, KavanGame, flags 1, target) = 00000001"), 1);
    EXPECT_EQ(CountCalls(*h, "Device.UpdateSurface(whole, origin)"), 1);
    const DIACTIONFORMATA& f = ActionMapper::Get()->Format();
    // Row 26 is the second control for action 2, so a name goes to each row that uses the action.
    // The escapes are single bytes of the Windows Western code page.
    EXPECT_STREQ(f.rgoAction[26].lptszActionName, "Prim\xE4rfeuer");
    EXPECT_STREQ(f.rgoAction[29].lptszActionName, "Debug-Men\xFC");
    EXPECT_STREQ(f.rgoAction[30].lptszActionName, "X Axis");
    EXPECT_STREQ(ActionMapper::Get()->ActionName(28).CStr(), "Konfiguration");
    // Opened again, the rows take the names loaded anew.
    h->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language", "Spanish");
    ActionMapper::Get()->ConfigureDevices();
    // Read through the same reference as the German names, so the format's rows were updated in
    // place.
    EXPECT_STREQ(f.rgoAction[25].lptszActionName, "Pausa");
    // Input is shut down while the host and the application, both locals of this test, still
    // exist.
    ShutdownInput();
}

TEST_F(ActionMapperTest, ActionNamesByTheRegistrysLanguage)
{
    struct {
        const char* language; // null: no value
        UINT id;
        WORD languageId;
        const char* name;
    } const cases[] = {
        {"German", 107, 1031, "Vorw\xE4rts\""},
        {"French", 103, 1036, "Regarder \xE0 gauche/droite"},
        {"Spanish", 127, 1034, "Pausa"},
        {"English", 130, 1033, "Configure"},
        {"Italian", 104, 1040, ""},
        {nullptr, 104, 1033, "Primary Fire"},
        {"german", 104, 1033, "Primary Fire"},
        {"German ", 104, 1033, "Primary Fire"},
        {"English", 131, 1033, ""},
    };
    for (const auto& c : cases) {
        // Clearing first makes sure the case without a language really finds no value, not the one
        // from the case before.
        h->Registry().Clear();
        if (c.language)
            h->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Language", c.language);
        EXPECT_EQ(GetInputLanguageId(), c.languageId) << (c.language ? c.language : "none");
        EXPECT_STREQ(LoadActionName(c.id).CStr(), c.name) << c.id;
    }
}

TEST_F(ActionMapperTest, LoadStringForLanguageFillsAtMostTheBuffer)
{
    // The marker text shows that the three calls returning 0 leave the buffer untouched.
    char buffer[8] = "unset";
    EXPECT_EQ(LoadStringForLanguage(nullptr, 104, nullptr, 8, 1033), 0);
    // A buffer of 1 has room for the terminator only and is treated as a failure.
    EXPECT_EQ(LoadStringForLanguage(nullptr, 104, buffer, 1, 1033), 0);
    EXPECT_EQ(LoadStringForLanguage(nullptr, 131, buffer, 8, 1033), 0);
    EXPECT_STREQ(buffer, "unset");
    // The result counts the terminator: 5 bytes hold "Prim" and its zero, and "Pause" below
    // returns 6.
    EXPECT_EQ(LoadStringForLanguage(nullptr, 104, buffer, 5, 1033), 5);
    EXPECT_STREQ(buffer, "Prim");
    EXPECT_EQ(LoadStringForLanguage(nullptr, 127, buffer, 8, 1031), 6);
    EXPECT_STREQ(buffer, "Pause");
}

TEST_F(ActionMapperTest, ThePlayersBindingsFileChangesTheControls)
{
    // Bindings name a control and an action number: 15 is Jump, now on F, and 17 is Cycle Weapons
    // Forward, on a mouse button outside the default controls tested above. They are set before
    // Start(), when the devices are mapped.
    In().SetBindings("[Kavan]\nKeyboard F = 15\nKeyboard Space = none\nMouse Button 3 = 17\n");
    Start();
    Key(DIK_SPACE, true);
    Key(DIK_F, true);
    Mouse(InputEvent::Button(3, true));
    EXPECT_EQ(SetWords(GetActionState()), (std::vector<int>{kActionJump, kActionCycleWeaponsForward}));
}

} // namespace
