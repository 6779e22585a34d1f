/*
 * Turns DirectInput's buffered device records into the ActionState words and look values the game
 * reads. The constructor copies the default controls into an action format and hands it to the
 * device manager, whose callback gives each added device its own state record. A poll works in two
 * passes: it first brings each device's state up to date from its new records, then merges the
 * states into one result for the first player and one for the second. The configuration screen
 * replaces the devices and their states, so a poll that opens it stops reading and fetches the
 * device list again before merging. The free functions at the end work on a single global mapper
 * and cope with its absence.
 */
#include "App/Input/ActionMapper.h"

#include <cmath>
#include <cstring>
#include <new>

#include "App/AppFramework_DX9.h"
#include "App/Input/InputHost.h"
#include "Engine/Win32DX8/CheckDXResult.h"

namespace {

// Set by InitInput only once the constructor has returned, so callbacks that run during
// construction can't rely on it.
ActionMapper* g_mapper = nullptr;

// {12345432-2940-4857-8A2E-D99DC2C82068}
constexpr GUID kActionMapGuid{0x12345432, 0x2940, 0x4857, {0x8A, 0x2E, 0xD9, 0x9D, 0xC2, 0xC8, 0x20, 0x68}};
constexpr const char* kUserName = "KavanGame";
// Used both as the device buffer size in the format and as the length of Poll's record array, so
// one read can empty a full buffer.
constexpr DWORD kBufferSize = 16;
constexpr DWORD kDeadZone = 500;

struct ActionRowDefault {
    // The number DirectInput hands back in a record's uAppData. Rows may share it.
    uintptr_t action;
    DWORD semantic;
    DWORD flags;
    const char* name;
};

// A row's position is not its action number: row 26 is action 2 again, so the left mouse button
// and Tab both fire. The two controls sit on different devices, so each keeps its own held flag
// and Merge combines them. Null names are filled in by ConfigureDevices. DIA_APPFIXED keeps the
// user from remapping Scroll Lock.
const ActionRowDefault kActionTable[ActionMapper::kActionCount] = {
    {0, DIMOUSE_YAXIS, 0, nullptr},
    {1, DIMOUSE_XAXIS, 0, nullptr},
    {2, DIMOUSE_BUTTON0, 0, nullptr},
    {3, DIMOUSE_BUTTON1, 0, nullptr},
    {4, DIMOUSE_BUTTON2, 0, nullptr},
    {5, DIKEYBOARD(DIK_W), 0, nullptr},
    {6, DIKEYBOARD(DIK_S), 0, nullptr},
    {7, DIKEYBOARD(DIK_A), 0, nullptr},
    {8, DIKEYBOARD(DIK_D), 0, nullptr},
    {9, DIKEYBOARD(DIK_NUMPAD4), 0, nullptr},
    {10, DIKEYBOARD(DIK_NUMPAD6), 0, nullptr},
    {11, DIKEYBOARD(DIK_NUMPAD8), 0, nullptr},
    {12, DIKEYBOARD(DIK_NUMPAD2), 0, nullptr},
    {13, DIKEYBOARD(DIK_NUMPAD5), 0, nullptr},
    {14, DIKEYBOARD(DIK_LCONTROL), 0, nullptr},
    {15, DIKEYBOARD(DIK_SPACE), 0, nullptr},
    {16, DIKEYBOARD(DIK_Q), 0, nullptr},
    {17, DIKEYBOARD(DIK_E), 0, nullptr},
    {18, DIKEYBOARD(DIK_R), 0, nullptr},
    {19, DIKEYBOARD(DIK_1), 0, nullptr},
    {20, DIKEYBOARD(DIK_2), 0, nullptr},
    {21, DIKEYBOARD(DIK_3), 0, nullptr},
    {22, DIKEYBOARD(DIK_4), 0, nullptr},
    {23, DIKEYBOARD(DIK_5), 0, nullptr},
    {24, DIKEYBOARD(DIK_6), 0, nullptr},
    {25, DIKEYBOARD(DIK_RETURN), 0, nullptr},
    {2, DIKEYBOARD(DIK_TAB), 0, nullptr},
    {3, DIKEYBOARD(DIK_X), 0, nullptr},
    {4, DIKEYBOARD(DIK_Z), 0, nullptr},
    {27, DIKEYBOARD(DIK_SCROLL), DIA_APPFIXED, nullptr},
    {30, DIAXIS_ANY_X_1, 0, "X Axis"},
    {31, DIAXIS_ANY_Y_1, 0, "Y Axis"},
    {32, DIAXIS_ANY_S_1, 0, "S Axis"},
    {33, DIAXIS_ANY_T_1, 0, "T Axis"},
};

// The ActionState word of each button action (-1: the look buttons, merged apart).
int ButtonWord(int action)
{
    switch (action) {
    case 2:
        return kActionPrimaryFire;
    case 3:
        return kActionSecondaryFire;
    case 4:
        return kActionWeaponZoom;
    case 5:
        return kActionMoveForward;
    case 6:
        return kActionMoveBackward;
    case 7:
        return kActionMoveLeft;
    case 8:
        return kActionMoveRight;
    case 14:
        return kActionDuck;
    case 15:
        return kActionJump;
    case 16:
        return kActionUse;
    case 17:
        return kActionCycleWeaponsForward;
    case 18:
        return kActionCycleWeaponsBackward;
    case 25:
        return kActionPause;
    case 26:
        return kActionFlyMode;
    case 27:
        return kActionDebugScreen;
    default:
        // Actions 19 to 24 rely on six consecutive words starting at kActionSelectMelee: action 21
        // gives kActionSelectMelee + 2.
        return action >= 19 && action <= 24 ? kActionSelectMelee + (action - 19) : -1;
    }
}

constexpr int kLookLeftAction = 9;
constexpr int kLookRightAction = 10;
constexpr int kLookUpAction = 11;
constexpr int kLookDownAction = 12;
constexpr int kLookCenterAction = 13;
// A stick counts only beyond a tenth of its range, 10 of the 100 units set in the format.
constexpr float kAxisThreshold = 0.1f;

IDirect3DDevice9* AppDevice()
{
    AppFramework_DX9* app = AppFramework_DX9::Instance();
    return app ? app->Device() : nullptr;
}

} // namespace

ActionMapper::ActionMapper(HWND window)
    : m_window(window)
{
    for (int i = 0; i < kActionCount; ++i) {
        m_actions[i] = DIACTIONA{};
        m_actions[i].uAppData = kActionTable[i].action;
        m_actions[i].dwSemantic = kActionTable[i].semantic;
        m_actions[i].dwFlags = kActionTable[i].flags;
        m_actions[i].lptszActionName = kActionTable[i].name;
    }
    m_format.dwSize = sizeof(DIACTIONFORMATA);
    m_format.dwActionSize = sizeof(DIACTIONA);
    // DirectInput expects four bytes of data per action, here 136.
    m_format.dwDataSize = kActionCount * 4;
    m_format.dwNumActions = kActionCount;
    // The format points into this object's own array, so the mapper must stay where it is while
    // the format is in use.
    m_format.rgoAction = m_actions;
    m_format.guidActionMap = kActionMapGuid;
    m_format.dwGenre = DIVIRTUAL_FIGHTING_FPS;
    m_format.dwBufferSize = kBufferSize;
    // ReadRecords scales by 0.01 to match this range; change both together.
    m_format.lAxisMin = -100;
    m_format.lAxisMax = 100;
    std::strcpy(m_format.tszActionMap, "Kavan");
    m_state.Clear();

    m_manager = new InputDeviceManager;
    // On failure the mapper lives on without a manager: Poll then returns zeros and
    // ConfigureDevices only loads the names.
    if (FAILED(m_manager->Create(window, kUserName, m_format, OnInputDeviceAdded, this))) {
        delete m_manager;
        m_manager = nullptr;
    }
}

ActionMapper::~ActionMapper()
{
    if (m_manager) {
        // The mapper owns the state records but reaches them through the manager's entries, so
        // they go before the manager does.
        InputDeviceEntry* devices = nullptr;
        DWORD count = 0;
        m_manager->GetDevices(&devices, &count);
        for (DWORD i = 0; i < count; ++i) {
            delete devices[i].state;
            devices[i].state = nullptr;
        }
    }
    delete m_manager;
    if (g_mapper == this)
        g_mapper = nullptr;
}

ActionMapper* ActionMapper::Get()
{
    return g_mapper;
}

void ActionMapper::ReadRecords(InputDeviceState& state, const DIDEVICEOBJECTDATA* records, DWORD count,
                               bool* configured)
{
    // Mouse motion is relative: with no new record the look must fall back to 0. Buttons and stick
    // axes report only changes, so their last values are kept.
    state.lookVertical = 0.0f;
    state.lookHorizontal = 0.0f;
    for (DWORD i = 0; i < count; ++i) {
        const int32_t v = int32_t(records[i].dwData);
        const uintptr_t a = records[i].uAppData;
        if (a == kLookVerticalAction || a == kLookHorizontalAction) {
            // The 0.4 step gives small motions a noticeable start: 10 units give 0.4 + 1.5 = 1.9,
            // and -10 give -1.9.
            float look = (v < 0 ? -1.0f : 1.0f) * 0.4f + float(v) * 0.15f;
            (a == kLookVerticalAction ? state.lookVertical : state.lookHorizontal) = look;
        } else if (a >= uintptr_t(InputDeviceState::kFirstButtonAction) &&
                   a <= uintptr_t(InputDeviceState::kLastButtonAction)) {
            state.Held(int(a)) = records[i].dwData == DI_BUTTON_DOWN ? 1 : 0;
        } else if (a == kConfigureAction) {
            // The screen enumerates the devices anew: this device and its
            // state are gone, and the rest of its records with them.
            ConfigureDevices();
            *configured = true;
            return;
        } else if (a >= uintptr_t(InputDeviceState::kFirstAxisAction) &&
                   a < uintptr_t(InputDeviceState::kFirstAxisAction + InputDeviceState::kAxisActions)) {
            state.axes[a - InputDeviceState::kFirstAxisAction] = float(v) * 0.01f;
        }
        // Other numbers (29, 34 and above) have no slot in the state.
    }
}

// Adds one device to a result that the caller cleared before the first device. Button words are
// only ever set, so a button held on any merged device counts. For the look, order decides: the
// larger mouse motion wins, then the look keys override it, then the centre key zeroes it, and
// last a deflected stick replaces even that.
void ActionMapper::Merge(const InputDeviceState& s, ActionState& into)
{
    if (std::fabs(s.lookVertical) > std::fabs(into.LookVertical()))
        into.SetLookVertical(s.lookVertical);
    if (std::fabs(s.lookHorizontal) > std::fabs(into.LookHorizontal()))
        into.SetLookHorizontal(s.lookHorizontal);
    if (s.Held(kLookUpAction))
        into.SetLookVertical(1.0f);
    else if (s.Held(kLookDownAction))
        into.SetLookVertical(-1.0f);
    if (s.Held(kLookRightAction))
        into.SetLookHorizontal(1.0f);
    else if (s.Held(kLookLeftAction))
        into.SetLookHorizontal(-1.0f);
    if (s.Held(kLookCenterAction)) {
        into.SetLookVertical(0.0f);
        into.SetLookHorizontal(0.0f);
    }
    for (int a = InputDeviceState::kFirstButtonAction; a <= InputDeviceState::kLastButtonAction; ++a) {
        int word = ButtonWord(a);
        if (word >= 0 && s.Held(a))
            into.words[word] = 1;
    }
    const float x = s.axes[0], y = s.axes[1], sAxis = s.axes[2], t = s.axes[3];
    if (x < -kAxisThreshold)
        into.words[kActionMoveLeft] = 1;
    else if (x > kAxisThreshold)
        into.words[kActionMoveRight] = 1;
    if (y < -kAxisThreshold)
        into.words[kActionMoveForward] = 1;
    else if (y > kAxisThreshold)
        into.words[kActionMoveBackward] = 1;
    if (std::fabs(sAxis) > kAxisThreshold)
        into.SetLookHorizontal(sAxis);
    // The sign is turned to agree with the look keys: a reading of -0.5 gives 0.5, the same
    // direction as the look-up key's 1.0.
    if (std::fabs(t) > kAxisThreshold)
        into.SetLookVertical(-t);
}

const ActionState& ActionMapper::Poll()
{
    m_state.Clear();
    if (!m_manager)
        return m_state;
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    m_manager->GetDevices(&devices, &count);
    bool configured = false;
    // Stops once the configuration screen has run, as the array and count fetched above describe
    // the old devices.
    for (DWORD i = 0; i < count && !configured; ++i) {
        InputDeviceEntry& e = devices[i];
        if (!e.state)
            continue;
        // A device loses its acquisition when the window loses focus, so it is asked for every
        // frame. Failures here are ignored because the read below then fails too.
        e.device->Acquire();
        e.device->Poll();
        DIDEVICEOBJECTDATA records[kBufferSize];
        // Holds the array's capacity going in and the number of records read coming out.
        DWORD read = kBufferSize;
        // A failed read keeps the device's last state: held buttons stay held.
        if (FAILED(e.device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), records, &read, 0)))
            continue;
        ReadRecords(*e.state, records, read, &configured);
    }
    // The devices may be new ones now. The keyboard, the mouse and the first
    // controller are the first player's; a second controller is the second
    // player's (a split-screen match's pad 1).
    m_manager->GetDevices(&devices, &count);
    m_second.Clear();
    m_hasSecond = false;
    int controllers = 0;
    // Merges every device with a state, including those whose read failed above.
    for (DWORD i = 0; i < count; ++i) {
        if (!devices[i].state)
            continue;
        // Only the second controller in list order is split off; a third one joins the first
        // player's input again.
        const bool second = devices[i].controller && ++controllers == 2;
        Merge(*devices[i].state, second ? m_second : m_state);
        m_hasSecond = m_hasSecond || second;
    }
    return m_state;
}

void ActionMapper::ConfigureDevices()
{
    // The texts have consecutive ids, one per action number. They are loaded even without a
    // manager.
    for (int k = 0; k < kActionNameCount; ++k)
        m_names[k] = LoadActionName(UINT(kFirstActionNameId + k));
    // Every row of actions 0 to 28 (the axis rows keep their own names),
    // again each time, as the texts were just loaded anew.
    for (DIACTIONA& row : m_actions)
        if (row.uAppData < uintptr_t(kActionNameCount))
            row.lptszActionName = m_names[row.uAppData].CStr();
    if (!m_manager)
        return;
    InputDeviceEntry* devices = nullptr;
    DWORD count = 0;
    m_manager->GetDevices(&devices, &count);
    // The device-added callback allocates a fresh state for each device, so the old ones are freed
    // first. Clearing the pointers prevents a second delete.
    for (DWORD i = 0; i < count; ++i) {
        delete devices[i].state;
        devices[i].state = nullptr;
    }
    IDirect3DDevice9* device = AppDevice();
    AppFramework_DX9* app = AppFramework_DX9::Instance();
    IDirect3DSurface9* target = nullptr;
    LPDICONFIGUREDEVICESCALLBACK callback = nullptr;
    // In a window both target and callback stay null, which leaves the drawing to DirectInput.
    if (app && !app->IsWindowed() && device) {
        CheckDXResult(device->CreateOffscreenPlainSurface(640, 480, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
                      __FILE__, __LINE__);
        callback = ConfigureScreenCallback;
    }
    // The call below lasts until the user closes the screen, and sounds would play on meanwhile.
    InputHost* host = GetInputHost();
    if (host)
        host->PauseAllSounds();
    // The screen's callback presents frames, which Direct3D does not allow inside a scene. The
    // caller is thus expected to be within one, and it is reopened afterwards.
    if (device)
        device->EndScene();
    m_manager->ConfigureDevices(m_window, target, callback, DICD_EDIT, this);
    if (device)
        device->BeginScene();
    if (host)
        host->ResumeAllSounds();
    // A default-pool surface left alive would make a later device reset fail.
    if (target)
        target->Release();
}

bool InitInput(HWND window)
{
    // A second call keeps the first mapper and ignores its window. The result is true even when
    // DirectInput could not be set up; input then reads as zero.
    if (!g_mapper)
        g_mapper = new ActionMapper(window);
    return true;
}

void ShutdownInput()
{
    delete g_mapper;
    g_mapper = nullptr;
}

// Reflects the latest poll, so call GetActionState first in the frame. The next poll overwrites
// the record the pointer refers to.
const ActionState* GetSecondPlayerActionState()
{
    return g_mapper ? g_mapper->SecondPlayerState() : nullptr;
}

const ActionState& GetActionState()
{
    static ActionState none{};
    if (!g_mapper) {
        none.Clear();
        return none;
    }
    // Each call drains the device buffers, so a second call in the same frame would find the mouse
    // look back at 0 unless new motion arrived. Call it once a frame and share the result.
    return g_mapper->Poll();
}

HRESULT OnInputDeviceAdded(const DIDEVICEINSTANCEA* instance, InputDeviceEntry& entry, void*)
{
    // The low byte of dwDevType holds the main device type; the subtype above it is masked off.
    entry.controller = instance && (instance->dwDevType & 0xFF) == DI8DEVTYPE_JOYSTICK;
    DIPROPDWORD deadZone{};
    deadZone.diph.dwSize = sizeof(DIPROPDWORD);
    deadZone.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    deadZone.diph.dwObj = 0;
    deadZone.diph.dwHow = DIPH_DEVICE;
    deadZone.dwData = kDeadZone;
    // The result is not checked: a device that refuses the property is still used.
    entry.device->SetProperty(DIPROP_DEADZONE, &deadZone.diph);
    // Without memory this yields null rather than throwing through the enumeration, and Poll skips
    // entries without a state.
    entry.state = new (std::nothrow) InputDeviceState{};
    return entry.state ? S_OK : E_FAIL;
}

BOOL ConfigureScreenCallback(IUnknown* target, void*)
{
    static const char* const kFile = "ActionMapper_Callback";
    IDirect3DDevice9* device = AppDevice();
    auto* surface = dynamic_cast<IDirect3DSurface9*>(target);
    // Without a surface or a device nothing is drawn.
    if (CheckDXResult(surface ? S_OK : DIERR_NOINTERFACE, kFile, __LINE__) != S_OK || !device)
        return TRUE;
    surface->AddRef();
    D3DSURFACE_DESC targetDesc{}, backDesc{};
    CheckDXResult(surface->GetDesc(&targetDesc), kFile, __LINE__);
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(CheckDXResult(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), kFile, __LINE__))) {
        CheckDXResult(backBuffer->GetDesc(&backDesc), kFile, __LINE__);
        CheckDXResult(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), kFile, __LINE__);
        CheckDXResult(device->UpdateSurface(surface, nullptr, backBuffer, nullptr), kFile, __LINE__);
        CheckDXResult(device->Present(nullptr, nullptr, nullptr, nullptr), kFile, __LINE__);
        // GetBackBuffer added a reference; keeping it would block a later device reset.
        backBuffer->Release();
    }
    surface->Release();
    return TRUE;
}
