// The DirectInput-shaped layer on the headless backend: enumeration, action
// maps from semantics and the player's bindings, buffered records, dead
// zone, acquisition and lost input, and the configuration screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Input/ActionMappedDevice.h"
#include "Platform/Input/DInput8.h"

namespace {

using Platform::InputEvent;

// A small action format: look, fire, jump, a fixed key and two stick axes.
struct TestFormat {
    // format.rgoAction points into this array, so a copied TestFormat would still refer to the
    // rows of the one it was copied from. The tests build it in place and pass its address.
    DIACTIONA rows[7];
    DIACTIONFORMATA format{};

    TestFormat()
    {
        // Two rows share action 2, the left mouse button and Tab. Records carry the action number,
        // not the row, so a reader can't tell from the number which control was used.
        const struct {
            uintptr_t action;
            DWORD semantic;
            DWORD flags;
        } table[7] = {
            {0, DIMOUSE_YAXIS, 0},          {2, DIMOUSE_BUTTON0, 0},       {2, DIKEYBOARD(DIK_TAB), 0},
            {15, DIKEYBOARD(DIK_SPACE), 0}, {27, DIKEYBOARD(DIK_SCROLL), DIA_APPFIXED},
            {30, DIAXIS_ANY_X_1, 0},        {33, DIAXIS_ANY_T_1, 0},
        };
        // The zeroed tail of each row is what BuildActionMap fills in: the device's GUID, the
        // object and how the row was mapped.
        for (int i = 0; i < 7; ++i)
            rows[i] = DIACTIONA{table[i].action, table[i].semantic, table[i].flags, nullptr, {}, 0, 0};
        format.dwSize = sizeof format;
        format.dwActionSize = sizeof(DIACTIONA);
        format.dwNumActions = 7;
        format.dwDataSize = 7 * 4;
        format.rgoAction = rows;
        // Room for 16 records per device. Read asks for the same number, and the overflow test
        // depends on 20 events not fitting.
        format.dwBufferSize = 16;
        // Stick positions are scaled to this range, so the full deflection 1.0 arrives as 100.
        // Mouse movement is not: a wheel step of 120 stays 120.
        format.lAxisMin = -100;
        format.lAxisMax = 100;
        std::strcpy(format.tszActionMap, "Kavan");
    }
};

// A made-up handle. It has to be non-null, because SetCooperativeLevel refuses a null window.
const HWND kWindow = reinterpret_cast<HWND>(uintptr_t(0x100));

// Each test attaches joysticks and sets bindings first, then calls Enumerate, which leaves the
// devices acquired. After that it sends events through In() and looks at the records with Read.
class InputDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &Platform::UseHeadless();
        void* out = nullptr;
        // If creation fails, the assertion leaves SetUp with input still null, which is why
        // TearDown checks it.
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), DI_OK);
        input = static_cast<IDirectInput8A*>(out);
    }
    void TearDown() override
    {
        // Gives back the references that Keep took.
        for (IDirectInputDevice8A* d : devices)
            d->Release();
        if (input)
            input->Release();
    }

    // The enumeration callback. It is static to fit the callback type, so the fixture travels
    // through ref. The device pointer is kept beyond the call, hence the AddRef. Device and name
    // are pushed together, so that the same index serves both vectors.
    static BOOL Keep(const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A* device, DWORD, DWORD, void* ref)
    {
        auto* self = static_cast<InputDevices*>(ref);
        device->AddRef();
        self->devices.push_back(device);
        self->names.push_back(instance->tszInstanceName);
        return DIENUM_CONTINUE;
    }

    // Enumerates, and sets up every device as the game does.
    void Enumerate(DWORD deadZone = 500)
    {
        ASSERT_EQ(input->EnumDevicesBySemantics("KavanGame", &f.format, Keep, this, 0), DI_OK);
        for (IDirectInputDevice8A* d : devices) {
            // The cooperative level and the action map have to be set before Acquire: an acquired
            // device answers both with DIERR_ACQUIRED.
            ASSERT_EQ(d->SetCooperativeLevel(kWindow, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY), DI_OK);
            // The dead zone is in ten-thousandths of the axis' travel: 500 is 5%, and 10000 is the
            // highest value accepted. DIPH_DEVICE with object 0 applies it to the whole device.
            DIPROPDWORD p{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, deadZone};
            ASSERT_EQ(d->SetProperty(DIPROP_DEADZONE, &p.diph), DI_OK);
            // All devices share f, and each build writes its results into the same rows.
            // SetActionMap must therefore follow for the same device before the next one is built.
            ASSERT_TRUE(SUCCEEDED(d->BuildActionMap(&f.format, "KavanGame", 0)));
            ASSERT_EQ(d->SetActionMap(&f.format, "KavanGame", 0), DI_OK);
            ASSERT_EQ(d->Acquire(), DI_OK);
        }
    }

    // Null for a name that was not enumerated. Read uses the result unchecked, so its name must be
    // that of an enumerated device.
    IDirectInputDevice8A* Device(const std::string& name)
    {
        auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? nullptr : devices[size_t(it - names.begin())];
    }

    // What the device buffered: {action, data} pairs.
    std::vector<std::pair<int, int>> Read(const std::string& name, HRESULT* result = nullptr)
    {
        DIDEVICEOBJECTDATA records[16];
        // The capacity going in, the number of records coming out. The loop below runs even after
        // a failed call, so the tests of lost input count on it coming back as 0.
        DWORD count = 16;
        HRESULT hr = Device(name)->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &count, 0);
        if (result)
            *result = hr;
        std::vector<std::pair<int, int>> out;
        // dwData is unsigned. Going through int32_t restores the sign: a mouse move of -7 is
        // stored as 0xFFFFFFF9 and read as -7 again.
        for (DWORD i = 0; i < count; ++i)
            out.push_back({int(records[i].uAppData), int(int32_t(records[i].dwData))});
        return out;
    }

    Platform::HeadlessInput& In() { return h->InputDevices(); }

    Platform::HeadlessBackend* h = nullptr;
    IDirectInput8A* input = nullptr;
    TestFormat f;
    std::vector<IDirectInputDevice8A*> devices;
    // names[i] belongs to devices[i].
    std::vector<std::string> names;
};

TEST_F(InputDevices, CreationFailsForOtherVersionsAndWhenScripted)
{
    // Starts as a non-null value, so the null found afterwards shows that a failed creation clears
    // the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8A, &out, nullptr), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, GUID_NULL, &out, nullptr), DIERR_NOINTERFACE);
    h->Script("DirectInput8Create", {E_FAIL});
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), E_FAIL);
    EXPECT_EQ(out, nullptr);
    // The log holds the version in hexadecimal and the result, here E_FAIL.
    EXPECT_EQ(h->Calls().back(), "DirectInput8Create(0800) = 80004005");
}

TEST_F(InputDevices, EnumerationGivesKeyboardMouseAndJoysticksAndRecordsTheCalls)
{
    In().AttachJoystick("Pad A");
    In().AttachJoystick("Pad B", 2, 4);
    Enumerate();
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard", "Mouse", "Pad A", "Pad B"}));
    const auto& calls = h->Calls();
    // The lines are looked up anywhere in the log, so their order is not tested. The 16 is
    // hexadecimal: nonexclusive 2, foreground 4 and no Windows key 0x10.
    for (const char* line : {"EnumDevicesBySemantics(KavanGame, Kavan, 0) = 00000000",
                             "Keyboard.SetCooperativeLevel(16) = 00000000",
                             "Mouse.SetProperty(dead zone 500) = 00000000", "Pad B.Acquire() = 00000000"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
    // The defaults: each semantic finds its control on its kind of device only.
    auto* pad = static_cast<Platform::ActionMappedDevice*>(Device("Pad B"));
    // Asserted rather than expected, because the next line indexes the first binding.
    ASSERT_EQ(pad->Bindings().size(), 1u) << "two axes: X, but no T axis";
    EXPECT_EQ(pad->Bindings()[0].action, 30u);
    // Tab, Space and Scroll Lock; the other four rows name mouse or stick controls.
    EXPECT_EQ(static_cast<Platform::ActionMappedDevice*>(Device("Keyboard"))->Bindings().size(), 3u);
}

TEST_F(InputDevices, ButtonsAxesAndStickPositionsBecomeRecords)
{
    In().AttachJoystick("Pad");
    Enumerate();
    In().Send("Keyboard", InputEvent::Key(DIK_SPACE, true));
    In().Send("Keyboard", InputEvent::Key(DIK_F, true)); // not mapped: no record
    In().Send("Keyboard", InputEvent::Key(DIK_SPACE, false));
    // Axis 1 is the mouse's Y axis, which the format gives to action 0.
    In().Send("Mouse", InputEvent::Move(1, -7));
    In().Send("Mouse", InputEvent::Move(0, 5)); // X: not mapped in this format
    In().Send("Mouse", InputEvent::Button(0, true));
    // A press is recorded as 0x80 and a release as 0.
    EXPECT_EQ(Read("Keyboard"), (std::vector<std::pair<int, int>>{{15, 0x80}, {15, 0}}));
    EXPECT_EQ(Read("Mouse"), (std::vector<std::pair<int, int>>{{0, -7}, {2, 0x80}}));
    EXPECT_TRUE(Read("Keyboard").empty()) << "read records are gone";

    // Stick positions after the dead zone of 5%, scaled to -100..100; only changes are records.
    struct {
        float position;
        // What lies beyond the dead zone is stretched over the full range: for -0.5, (0.5 - 0.05)
        // / 0.95 is 0.4737, which gives -47. A position of exactly 0.05 is still 0.
        int value;
    } const cases[] = {{0.04f, 0}, {0.05f, 0}, {-0.5f, -47}, {-0.5f, -47}, {1.0f, 100}, {-1.0f, -100}, {0.0f, 0}};
    std::vector<std::pair<int, int>> expected;
    // The stick rests at 0, so the first two cases expect no record, and neither does the repeated
    // -0.5. Four records remain: -47, 100, -100 and 0.
    int last = 0;
    for (const auto& c : cases) {
        In().Send("Pad", InputEvent::Stick(0, c.position));
        if (c.value != last)
            expected.push_back({30, c.value});
        last = c.value;
    }
    EXPECT_EQ(Read("Pad"), expected);
}

TEST_F(InputDevices, AFullBufferKeepsTheNewestRecordsAndSaysItOverflowed)
{
    Enumerate();
    // Twenty presses for 16 places, with no releases between: a repeated press is a record too.
    // The last one sent is Tab, so the newest record kept must be action 2.
    for (int i = 0; i < 10; ++i) {
        In().Send("Keyboard", InputEvent::Key(DIK_SPACE, true));
        In().Send("Keyboard", InputEvent::Key(DIK_TAB, true));
    }
    HRESULT hr = DI_OK;
    auto records = Read("Keyboard", &hr);
    // DI_BUFFEROVERFLOW is a success code that comes along with the records. The read also clears
    // the condition, as the second read shows.
    EXPECT_EQ(hr, DI_BUFFEROVERFLOW);
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records.back(), std::make_pair(2, 0x80));
    Read("Keyboard", &hr);
    EXPECT_EQ(hr, DI_OK);
}

// Loss is reported once, as DIERR_INPUTLOST; after that the device simply counts as not acquired.
// Records still buffered at the loss are dropped, so neither the press before it nor the release
// during it turns up later.
TEST_F(InputDevices, LostForegroundLosesTheInputUntilAcquiredAgain)
{
    In().AttachJoystick("Pad");
    Enumerate();
    In().Send("Keyboard", InputEvent::Key(DIK_SPACE, true));
    In().SetForeground(false);
    HRESULT hr = DI_OK;
    EXPECT_TRUE(Read("Keyboard", &hr).empty());
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    Read("Keyboard", &hr);
    EXPECT_EQ(hr, DIERR_NOTACQUIRED);
    // The devices were set up with DISCL_FOREGROUND, so they can't be acquired while another
    // application is in front.
    EXPECT_EQ(Device("Keyboard")->Acquire(), DIERR_OTHERAPPHASPRIO);
    In().Send("Keyboard", InputEvent::Key(DIK_SPACE, false)); // happens while away: never seen
    In().SetForeground(true);
    EXPECT_EQ(Device("Keyboard")->Acquire(), DI_OK);
    EXPECT_EQ(Device("Keyboard")->Acquire(), DI_NOEFFECT);
    EXPECT_TRUE(Read("Keyboard", &hr).empty());
    EXPECT_EQ(hr, DI_OK);

    // The joystick lost its acquisition along with the foreground. It is acquired again first, so
    // that the next DIERR_INPUTLOST can be put down to the unplugging.
    EXPECT_EQ(Device("Pad")->Acquire(), DI_OK);
    In().Unplug("Pad");
    Read("Pad", &hr);
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    EXPECT_EQ(Device("Pad")->Acquire(), DIERR_UNPLUGGED);
}

TEST_F(InputDevices, ScriptedFramesArriveOnePerPollAndScriptedFailuresKeepTheRecords)
{
    Enumerate();
    // Unlike Send, ScriptFrame holds its events back until a Poll, and each Poll releases one
    // frame.
    In().ScriptFrame("Keyboard", {InputEvent::Key(DIK_SPACE, true)});
    In().ScriptFrame("Keyboard", {InputEvent::Key(DIK_SPACE, false)});
    EXPECT_TRUE(Read("Keyboard").empty()) << "nothing before the poll";
    EXPECT_EQ(Device("Keyboard")->Poll(), DI_NOEFFECT);
    // Makes one GetDeviceData call fail without touching the buffer. The press from the first poll
    // is still there, and is read together with the release from the second.
    h->Script("Keyboard.GetDeviceData", {DIERR_INPUTLOST});
    HRESULT hr = DI_OK;
    Read("Keyboard", &hr);
    EXPECT_EQ(hr, DIERR_INPUTLOST);
    Device("Keyboard")->Poll();
    EXPECT_EQ(Read("Keyboard"), (std::vector<std::pair<int, int>>{{15, 0x80}, {15, 0}}));
    EXPECT_EQ(In().PendingFrames("Keyboard"), 0u);
}

TEST_F(InputDevices, CallsWithBadArgumentsFail)
{
    Enumerate();
    IDirectInputDevice8A* k = Device("Keyboard");
    DIDEVICEOBJECTDATA record;
    DWORD count = 1;
    // Four DWORDs and a 4-byte uAppData would make 20 bytes; with an 8-byte uAppData the record
    // has 24.
    EXPECT_EQ(k->GetDeviceData(20, &record, &count, 0), DIERR_INVALIDPARAM) << "the record is pointer-sized here";
    EXPECT_EQ(k->GetDeviceData(sizeof record, &record, nullptr, 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(k->SetCooperativeLevel(kWindow, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_ACQUIRED);
    EXPECT_EQ(k->SetActionMap(&f.format, nullptr, 0), DIERR_ACQUIRED);
    // The calls below must get past the DIERR_ACQUIRED check for their arguments to be looked at.
    k->Unacquire();
    EXPECT_EQ(k->Unacquire(), DI_NOEFFECT);
    EXPECT_EQ(k->SetCooperativeLevel(kWindow, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(k->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
    // One more than the largest dead zone.
    DIPROPDWORD p{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 10001};
    EXPECT_EQ(k->SetProperty(DIPROP_DEADZONE, &p.diph), DIERR_INVALIDPARAM);
    EXPECT_EQ(k->SetProperty(DIPROP_RANGE, &p.diph), DIERR_UNSUPPORTED);
    // A separate format, so that the wrong row size does not spoil the fixture's own.
    TestFormat broken;
    broken.format.dwActionSize = 40;
    EXPECT_EQ(k->BuildActionMap(&broken.format, "KavanGame", 0), DIERR_INVALIDPARAM);
    EXPECT_EQ(input->EnumDevicesBySemantics("KavanGame", &broken.format, Keep, this, 0), DIERR_INVALIDPARAM);
}

TEST_F(InputDevices, ThePlayersBindingsChangeTheDefaults)
{
    In().AttachJoystick("Pad", 4, 12);
    In().SetBindings("; mine\n"
                     "[kavan]\n"
                     "Keyboard F = 15\n"
                     "Keyboard Space = none\n"
                     "Keyboard Scroll Lock = 2\n"  // fixed: stays
                     "Keyboard Q = 30\n"           // a key cannot do an axis
                     "Mouse Y Axis = 2\n"          // nor an axis a button
                     "Joystick Button 3 = 2\n"
                     "Joystick Button 40 = 2\n"    // no such button
                     "Mouse Wheel = 0\n"
                     "[Other]\n"
                     "Keyboard G = 15\n");
    Enumerate();
    In().Send("Keyboard", InputEvent::Key(DIK_F, true));
    In().Send("Keyboard", InputEvent::Key(DIK_SPACE, true));
    In().Send("Keyboard", InputEvent::Key(0x22 /* G */, true));
    In().Send("Keyboard", InputEvent::Key(DIK_SCROLL, true));
    In().Send("Pad", InputEvent::Button(3, true));
    In().Send("Mouse", InputEvent::Move(2, 120));
    In().Send("Mouse", InputEvent::Move(1, 2));
    EXPECT_EQ(Read("Keyboard"), (std::vector<std::pair<int, int>>{{15, 0x80}, {27, 0x80}}));
    EXPECT_EQ(Read("Pad"), (std::vector<std::pair<int, int>>{{2, 0x80}}));
    EXPECT_EQ(Read("Mouse"), (std::vector<std::pair<int, int>>{{0, 120}, {0, 2}}));

    std::vector<std::string> reports = h->ErrorLines();
    // Compared in order: the unknown control comes before the lines refused for the keyboard and
    // the mouse, although it stands after them in the text.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "input bindings, line 9: unknown control 'Button 40'\n",
                           "input bindings, line 5: Keyboard Scroll Lock cannot be changed\n",
                           "input bindings, line 6: Keyboard Q cannot do action 30\n",
                           "input bindings, line 7: Mouse Y Axis cannot do action 2\n",
                       }));

    // BuildActionMap tells where each row went for one device.
    IDirectInputDevice8A* k = Device("Keyboard");
    k->Unacquire();
    // Enumerate built the map for the joystick last, so the shared rows have to be built again to
    // show the keyboard's results.
    EXPECT_EQ(k->BuildActionMap(&f.format, "KavanGame", 0), DI_OK);
    EXPECT_EQ(f.rows[3].dwHow, DIAH_USERCONFIG) << "Jump: F, given by the player";
    EXPECT_EQ(f.rows[3].dwObjID, Platform::KeyControl(DIK_F));
    EXPECT_EQ(f.rows[2].dwHow, DIAH_DEFAULT);
    EXPECT_TRUE(f.rows[2].guidInstance == Platform::InputDeviceGuid(Platform::InputDeviceKind::Keyboard, 0));
    EXPECT_EQ(f.rows[0].dwHow, DIAH_UNMAPPED) << "a mouse row";
}

TEST_F(InputDevices, LinesForAbsentDevicesWithUnknownActionsAreReported)
{
    In().SetBindings("[kavan]\n"
                     "Joystick Button 0 = 99\n"  // no joystick, no such action
                     "Joystick Button 1 = 2\n"   // no joystick, a known action: kept quietly
                     "Keyboard F = 99\n");       // the keyboard reports its own
    Enumerate();
    EXPECT_EQ(h->ErrorLines(), (std::vector<std::string>{
                                   "input bindings, line 2: Joystick Button 0 cannot do action 99\n",
                                   "input bindings, line 4: Keyboard F cannot do action 99\n",
                               }));
}

TEST_F(InputDevices, TheConfigurationScreenChangesNothingAndDrawsThroughItsCallback)
{
    void* out = nullptr;
    EXPECT_EQ(CoCreateInstance(GUID_NULL, nullptr, CLSCTX_INPROC_SERVER, IID_IDirectInputActionFramework, &out),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(CoCreateInstance(CLSID_CDirectInputActionFramework, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IDirectInputActionFramework, &out),
              S_OK);
    auto* screen = static_cast<IDirectInputActionFramework*>(out);
    DICONFIGUREDEVICESPARAMSA p{};
    p.dwSize = sizeof p;
    p.dwcUsers = 1;
    // A list of names ended by an empty one: the explicit null ends the name, and the literal's
    // own null ends the list.
    p.lptszUserNames = "KavanGame\0";
    p.dwcFormats = 1;
    p.lprgFormats = &f.format;
    EXPECT_EQ(screen->ConfigureDevices(nullptr, nullptr, DICD_EDIT, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(screen->ConfigureDevices(nullptr, &p, DICD_EDIT, nullptr), DI_NOEFFECT);
    // Static so that the lambda can count without a capture, which it needs to convert to a plain
    // callback pointer. It is reset because it would keep its value if the test were repeated in
    // one process.
    static int draws;
    draws = 0;
    auto draw = [](IUnknown*, void*) -> BOOL { return ++draws, TRUE; };
    In().SetConfigurationScreenDraws(2);
    p.lpUnkDDSTarget = screen; // any object stands for the surface here
    EXPECT_EQ(screen->ConfigureDevices(draw, &p, DICD_EDIT, nullptr), DI_NOEFFECT);
    EXPECT_EQ(draws, 2);
    // The log shows DICD_EDIT as flags 1, notes that a target was given, and ends with
    // DI_NOEFFECT, which is 1.
    EXPECT_EQ(h->Calls().back(), "ConfigureDevices(Kavan, 1 users, KavanGame, flags 1, target) = 00000001");
    screen->Release();
}

} // namespace
