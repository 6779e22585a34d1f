/*
 * Runs a Direct3D 9 application from start-up to exit. Create or CreateDialog makes the Direct3D
 * object, enumerates adapters, opens the window and posts a start-up message; once Run dispatches
 * it, OnStartup picks display settings and builds the device. Run then alternates between
 * dispatching messages and drawing frames. Pauses, minimising, resizing and device loss meet in a
 * shared pause count and in ResetDevice, which wraps the reset in the application's lost and reset
 * handlers. Errors go through ShowErrorMessage, whose fatal path closes the window and frees the
 * device, enumeration and Direct3D object before it returns.
 */
#include "App/AppFramework_DX9.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Win32/Win32.h"

namespace {

// The one Direct3D reference held for the process. Whoever releases it also sets it to null,
// because OnClose, ReleaseDevice, the destructor and ResetProcessState can follow one another and
// each tests it first.
IDirect3D9* g_direct3D = nullptr;
// Lets the static caps callback, which is passed no instance, reach the current object.
AppFramework_DX9* g_framework = nullptr;
// Pauses nest through this count. Each PauseRendering(true) needs one matching
// PauseRendering(false), or drawing stays off.
int g_pauseCount = 0;
bool g_renderingActive = true;
// Set by the first fatal message; from then on ShowErrorMessage returns at once, so follow-up
// failures during shutdown open no more boxes.
bool g_fatalShown = false;

DWORD BehaviourFlagsFor(VertexProcessingType type)
{
    switch (type) {
    case SOFTWARE_VP:
        return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case MIXED_VP:
        return D3DCREATE_MIXED_VERTEXPROCESSING;
    case HARDWARE_VP:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    // A pure device is a variant of hardware processing, so both bits are set. InitDevice relies
    // on this when it tests for the pure case before the plain hardware one.
    case PURE_HARDWARE_VP:
        return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    default:
        return 0;
    }
}

const char* ErrorText(HRESULT code)
{
    // HRESULT is signed and the failure codes have the top bit set, so the cast lets them be
    // compared with unsigned case labels.
    switch (uint32_t(code)) {
    case 0x82000001u:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
               "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
               "match\nthe installed DirectX DLLs.";
    case 0x82000003u:
        return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000004u:
        return "This application cannot run in a desktop\nwindow with the current display settings.\nPlease change "
               "your desktop settings to a\n16- or 32-bit display mode and re-run this\napplication.";
    case 0x82000005u:
        return "No hardware-accelerated Direct3D devices\nwere found.";
    case 0x82000006u:
        return "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
    case 0x82000007u:
        return "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running to "
               "see a\nlist of available devices and modes.";
    case 0x82000008u:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case 0x82000009u:
        return "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator "
               "with the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of "
               "available devices and modes.";
    case 0x8200000Au:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case 0x8200000Bu:
    case 0x80070002u:
        return "Could not load required media.";
    case 0x8200000Cu:
        return "Could not reset the Direct3D device.";
    case 0x8200000Du:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer only "
               "has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the full\n"
               "reference device.\n";
    case 0x8200000Eu:
        return "This application requires the display be set to 32 bit color.";
    case 0x8007000Eu:
        return "Not enough memory.";
    case 0x8876017Cu:
        return "Not enough video memory.";
    case 0x88760827u:
        return "A serious problem occured inside the display driver.";
    default:
        return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

// A handler's result: negative means not handled.
LRESULT Handled(LRESULT result, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler that wants the default processing returns -1 or E_FAIL; E_FAIL is a negative
    // signed value and stays negative when widened to LRESULT. Zero and positive results go back
    // to Windows unchanged, without DefWindowProcA.
    return result < 0 ? DefWindowProcA(window, message, wParam, lParam) : result;
}

} // namespace

void PauseRendering(bool pause)
{
    // Nested pauses trace as follows: from 0, a first pause gives 1 and stops drawing, a second
    // gives 2, one resume gives 1 with drawing still off, and the last gives 0 and turns it on
    // again.
    g_pauseCount += pause ? 1 : -1;
    if (pause && g_pauseCount == 1)
        g_renderingActive = false;
    if (g_pauseCount == 0)
        g_renderingActive = true;
}

AppFramework_DX9::AppFramework_DX9(HINSTANCE instance)
    : AppWindow(instance)
{
    m_windowed = false;
    m_enumeration = new DisplayEnumeration;
    // The newest instance becomes the current one; the destructor checks for this before it
    // touches the shared Direct3D object.
    g_framework = this;
}

AppFramework_DX9::~AppFramework_DX9()
{
    // What a close did not free (a run that never opened or closed its window).
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    delete m_enumeration;
    m_enumeration = nullptr;
    // Only the current instance may release the shared Direct3D object. An older instance
    // destroyed later leaves both globals to its successor. The device has gone by this point,
    // ahead of the Direct3D object that created it.
    if (g_framework == this) {
        if (g_direct3D)
            g_direct3D->Release();
        g_direct3D = nullptr;
        g_framework = nullptr;
    }
}

IDirect3D9* AppFramework_DX9::Direct3D()
{
    return g_direct3D;
}

AppFramework_DX9* AppFramework_DX9::Instance()
{
    return g_framework;
}

int AppFramework_DX9::PauseCount()
{
    return g_pauseCount;
}

bool AppFramework_DX9::RenderingActive()
{
    return g_renderingActive;
}

bool AppFramework_DX9::FatalMessageShown()
{
    return g_fatalShown;
}

// Puts the process-wide state back to its starting values, so that a later run can draw and show a
// fatal message again. The current instance pointer is left as it is.
void AppFramework_DX9::ResetProcessState()
{
    if (g_direct3D)
        g_direct3D->Release();
    g_direct3D = nullptr;
    g_pauseCount = 0;
    g_renderingActive = true;
    g_fatalShown = false;
}

// The default leaves both outputs untouched. ChooseFullscreenSettings passes in zeros, so without
// an override no mode matches and the first mode of the right format is taken.
void AppFramework_DX9::GetPreferredResolution(int*, int*) {}

bool AppFramework_DX9::Create(const char* className, const char* title, int width, int height)
{
    // No message is needed here, since CreateDirect3D has already shown one for its own failure.
    if (FAILED(CreateDirect3D()))
        return false;
    bool created = AppWindow::Create(className, title, width, height);
    m_savedClientRect = m_clientRect;
    // Start-up is posted rather than called, so OnStartup runs from the message loop after window
    // creation has finished. If no window was made, nothing is posted.
    if (m_window)
        PostMessageA(m_window, WM_USER + 1, 0, 0);
    return created;
}

bool AppFramework_DX9::CreateDialog(int dialogId, const char* className)
{
    HRESULT hr = CreateDirect3D();
    if (SUCCEEDED(hr)) {
        if (!AppWindow::CreateDialog(dialogId, className))
            hr = E_FAIL;
        else
            PostMessageA(m_window, WM_USER + 1, 0, 0);
    }
    if (SUCCEEDED(hr))
        return true;
    // When CreateDirect3D failed, its fatal message has already been shown and this call returns
    // silently. A box appears here only when the dialog itself could not be created.
    ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
    return false;
}

// Creates the Direct3D object and fills the enumeration from it. On success the global holds the
// reference; on failure both the global and the enumeration's pointer are null again and the user
// has been told.
HRESULT AppFramework_DX9::CreateDirect3D()
{
    HRESULT hr = S_OK;
    g_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!g_direct3D) {
        hr = D3DAPPERR_NODIRECT3D;
    } else {
        m_enumeration->SetDirect3D(g_direct3D);
        // The callback has to be in place before Enumerate runs, so that the application can turn
        // down devices while the list is being built.
        m_enumeration->m_confirmDevice = CheckDeviceCapsCallback;
        hr = m_enumeration->Enumerate();
        // An enumeration that succeeds but finds no adapter counts as a failure, so the later
        // steps can expect at least one adapter.
        if (SUCCEEDED(hr) && m_enumeration->AdapterCount() == 0)
            hr = D3DAPPERR_HALNOTCOMPATIBLE;
        if (FAILED(hr)) {
            g_direct3D->Release();
            g_direct3D = nullptr;
            // The enumeration is told as well, so that it does not keep a pointer to the object
            // just released.
            m_enumeration->SetDirect3D(nullptr);
        }
    }
    if (FAILED(hr))
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
    return hr;
}

// Turns the enumeration's vertex processing type into creation flags and passes the question to
// the application's CheckDeviceCaps. A success code keeps the combination; with no current
// instance it is accepted.
bool AppFramework_DX9::CheckDeviceCapsCallback(D3DCAPS9* caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                                               D3DFORMAT backBufferFormat)
{
    if (!g_framework)
        return true;
    return SUCCEEDED(g_framework->CheckDeviceCaps(caps, BehaviourFlagsFor(type), adapterFormat, backBufferFormat));
}

// Handles the posted start-up message. It returns 0 even on failure, because errors are reported
// through ShowErrorMessage. Each failing step must return at once: the fatal message closes the
// window, and that frees the enumeration and the Direct3D object.
LRESULT AppFramework_DX9::OnStartup(HWND, UINT, WPARAM, LPARAM)
{
    if (!HasUsableDisplayMode()) {
        ShowErrorMessage(D3DAPPERR_DISPLAYNOT32BIT, MSGERR_APPMUSTEXIT);
        return 0;
    }
    HRESULT hr = InitApp();
    if (FAILED(hr)) {
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
        return 0;
    }
    hr = ChooseInitialSettings();
    if (FAILED(hr)) {
        // Direct3D is dropped and the enumeration detached before the message is shown, since the
        // close it triggers deletes the enumeration. OnClose then finds a null global and skips
        // its own release.
        if (g_direct3D)
            g_direct3D->Release();
        g_direct3D = nullptr;
        m_enumeration->SetDirect3D(nullptr);
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
        return 0;
    }
    hr = InitDevice();
    if (FAILED(hr))
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
    return 0;
}

int AppFramework_DX9::Run()
{
    MSG msg{};
    // The loop tests msg before anything has been removed from the queue, so it needs a defined
    // starting value. The peek below leaves the queue as it is, but does fill msg if a message is
    // waiting, so a WM_QUIT already there ends the run at once.
    msg.message = WM_NULL;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    while (msg.message != WM_QUIT) {
        // While running, the queue is polled so that idle time goes to drawing. Otherwise
        // GetMessageA blocks and uses no processor time. It returns 0 for WM_QUIT, which leads to
        // the idle branch; nothing is drawn there because m_running is false, and the loop
        // condition then ends the run.
        bool got = m_running ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE
                             : GetMessageA(&msg, nullptr, 0, 0) != 0;
        if (got) {
            if (m_accelerators && m_window && TranslateAcceleratorA(m_window, m_accelerators, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // A lost device cannot draw, so the loop waits a tenth of a second between attempts
            // instead of spinning.
            if (m_deviceLost)
                Sleep(100);
            // A failure here ends the application through the normal close path. A device that is
            // merely lost is reported as S_OK by RenderAndPresent, so it does not lead here.
            if (m_running && FAILED(RenderAndPresent()))
                SendMessageA(m_window, WM_CLOSE, 0, 0);
        }
    }
    return int(msg.wParam);
}

LRESULT AppFramework_DX9::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        return Handled(OnSize(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_ACTIVATE:
        // Losing activation adds a pause and gaining it removes one, using the same count as
        // minimising, menus and resizing.
        PauseRendering(LOBYTE(wParam) == WA_INACTIVE);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT:
        return Handled(OnPaint(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_CLOSE:
        return Handled(OnClose(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_SETCURSOR:
        return Handled(OnSetCursor(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{100, 100};
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCHITTEST:
        // In full screen every point counts as client area, so the mouse cannot pick up a border
        // or caption.
        if (!m_windowed)
            return HTCLIENT;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        return Handled(OnKey(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_COMMAND:
        return Handled(OnCommand(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_SYSCOMMAND:
        return Handled(OnSysCommand(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_MOUSEMOVE:
        return Handled(OnMouseMove(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        return Handled(OnLeftButtonDown(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_LBUTTONUP:
        return Handled(OnLeftButtonUp(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_RBUTTONDOWN:
        return Handled(OnRightButtonDown(window, message, wParam, lParam), window, message, wParam, lParam);
    // Menus and window dragging run their own modal loops inside Windows. The pause added here is
    // taken back by the matching exit message.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        PauseRendering(true);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_EXITMENULOOP:
        PauseRendering(false);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_EXITSIZEMOVE:
        PauseRendering(false);
        // The size is applied once, when the drag ends. OnSize ignores the steps in between, so
        // the device is not reset for each of them.
        OnWindowResized();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_POWERBROADCAST:
        return Handled(OnPowerBroadcast(window, message, wParam, lParam), window, message, wParam, lParam);
    case WM_USER + 1:
        return Handled(OnStartup(window, message, wParam, lParam), window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Redraws a window whose loop is not running; while it runs, RenderAndPresent does the drawing.
// Both object flags must be set, as the frame needs resources that exist only after creation and
// reset. The -1 sends the message on to DefWindowProcA, which validates the region; otherwise
// WM_PAINT would keep coming.
LRESULT AppFramework_DX9::OnPaint(HWND, UINT, WPARAM, LPARAM)
{
    if (m_device && !m_running && m_windowed && m_objectsInitialised && m_objectsRestored) {
        RenderFrame();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    return -1;
}

LRESULT AppFramework_DX9::OnPowerBroadcast(HWND, UINT, WPARAM wParam, LPARAM)
{
    // Agrees to a suspend query and acknowledges a resume. Other power events return a negative
    // value and so get the default handling.
    if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND)
        return 1;
    return E_FAIL;
}

LRESULT AppFramework_DX9::OnSetCursor(HWND, UINT, WPARAM, LPARAM)
{
    if (!m_running)
        return 0;
    if (m_windowed) {
        SetCursor(m_cursor);
        ShowCursor(TRUE);
        return 0;
    }
    // The Windows cursor is removed in full screen, and the device draws its own if the
    // application wants one. Returning 1 tells Windows the cursor has been dealt with, so the
    // class cursor is not put back.
    SetCursor(nullptr);
    if (m_showCursorWhenFullscreen && m_device)
        m_device->ShowCursor(TRUE);
    return 1;
}

LRESULT AppFramework_DX9::OnMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    if (m_running && m_device) {
        POINT p{};
        GetCursorPos(&p);
        if (!m_windowed)
            ScreenToClient(m_window, &p);
        m_device->SetCursorPosition(p.x, p.y, 0);
    }
    return 0;
}

LRESULT AppFramework_DX9::OnSysCommand(HWND, UINT, WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case SC_SIZE:
    case SC_MOVE:
    case SC_MAXIMIZE:
    case SC_KEYMENU:
    case SC_MONITORPOWER:
        // In full screen the result 1 swallows the command, so DefWindowProcA does not act on it.
        // A window returns a negative value and gets the normal behaviour.
        return m_windowed ? E_FAIL : 1;
    default:
        return E_FAIL;
    }
}

LRESULT AppFramework_DX9::OnCommand(HWND, UINT, WPARAM, LPARAM)
{
    // Zero counts as handled, so by default a command is consumed without effect.
    return 0;
}

LRESULT AppFramework_DX9::OnClose(HWND, UINT, WPARAM, LPARAM)
{
    // The device goes first, while its window still exists. ReleaseDevice also clears the Direct3D
    // global, so the test after it prevents a second release.
    ReleaseDevice();
    if (g_direct3D)
        g_direct3D->Release();
    g_direct3D = nullptr;
    ShutdownApp();
    if (HMENU menu = GetMenu(m_window))
        DestroyMenu(menu);
    // The window is destroyed here, and the 0 returned below keeps DefWindowProcA from doing it
    // again. PostQuitMessage then supplies the WM_QUIT that ends Run.
    DestroyWindow(m_window);
    PostQuitMessage(0);
    m_window = nullptr;
    return 0;
}

void AppFramework_DX9::ReleaseDevice()
{
    // Cleared first so that Run stops drawing: its idle branch tests this flag again before it
    // renders.
    m_running = false;
    if (m_enumeration) {
        // The adapter, device and combination pointers in both settings blocks come from this
        // enumeration and must not be followed after this point.
        m_enumeration->Clear();
        delete m_enumeration;
        m_enumeration = nullptr;
    }
    if (m_device)
        m_device->Release();
    m_device = nullptr;
    if (g_direct3D)
        g_direct3D->Release();
    g_direct3D = nullptr;
}

// Shows the text for a code and returns that code unchanged. Once a fatal message has been shown,
// later calls do nothing. After a fatal call the caller must not use the window, device or
// enumeration, because the close has already run.
HRESULT AppFramework_DX9::ShowErrorMessage(HRESULT code, AppMessageKind kind)
{
    if (g_fatalShown)
        return code;
    // Where the platform knows what it lacks (a display, OpenGL 3.3), that
    // says more than the text about DirectX.
    const char* missing = Direct3DMissingText();
    std::string text = missing ? missing : ErrorText(code);
    // Two codes are fatal whatever kind the caller passes: the wrong colour depth and an internal
    // driver error.
    bool fatal = kind == MSGERR_APPMUSTEXIT || code == D3DAPPERR_DISPLAYNOT32BIT || code == D3DERR_DRIVERINTERNALERROR;
    if (fatal) {
        g_fatalShown = true;
        text += "\n\nThis application will now exit.";
        MessageBoxA(m_window, text.c_str(), m_title, MB_ICONERROR);
        // SendMessageA waits for OnClose to finish, so the clean-up is complete when this returns.
        // Before the window exists there is nothing to close, and the caller's return value ends
        // start-up.
        if (m_window)
            SendMessageA(m_window, WM_CLOSE, 0, 0);
    } else if (kind == MSGWARN_SWITCHEDTOREF) {
        text += "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D "
                "feature set, but runs very slowly.";
        MessageBoxA(m_window, text.c_str(), m_title, MB_ICONWARNING);
    } else {
        MessageBoxA(m_window, text.c_str(), m_title, MB_ICONWARNING);
    }
    return code;
}

// Counts one frame per call and rebuilds the text only when more than a second has passed. For
// example, 90 frames over 1.5 seconds give 60.00 fps; the count and the start time then begin
// afresh.
void AppFramework_DX9::UpdateStatsText()
{
    ++m_statsFrames;
    double now = FrameTimer(TIMER_GETABSOLUTETIME);
    if (now - m_statsLastTime <= 1.0)
        return;
    m_framesPerSecond = float(m_statsFrames / (now - m_statsLastTime));
    m_statsLastTime = now;
    m_statsFrames = 0;

    const DisplaySettings& s = CurrentSettings();
    D3DFORMAT adapterFormat = s.deviceCombo ? s.deviceCombo->adapterFormat : m_backBufferDesc.Format;
    char formats[96];
    // One name is enough when the back buffer and the adapter share a format; otherwise both are
    // shown.
    if (adapterFormat == m_backBufferDesc.Format)
        std::snprintf(formats, sizeof formats, "%s", FormatToString(adapterFormat, false));
    else
        std::snprintf(formats, sizeof formats, "backbuf %s, adapter %s", FormatToString(m_backBufferDesc.Format, false),
                      FormatToString(adapterFormat, false));
    char depth[32] = "";
    if (m_enumeration && m_enumeration->m_usesDepthBuffer)
        std::snprintf(depth, sizeof depth, " (%s)", FormatToString(s.depthStencilFormat, false));
    char multiSample[32] = "";
    // Maskable types have the sample count as their value, so 4 prints as "4x". The nonmaskable
    // type has no such count and gets its own text; with no multisampling the string stays empty.
    if (s.multiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        std::snprintf(multiSample, sizeof multiSample, " (Nonmaskable Multisample)");
    else if (s.multiSampleType >= 2 && s.multiSampleType <= 16)
        std::snprintf(multiSample, sizeof multiSample, " (%ux Multisample)", unsigned(s.multiSampleType));
    std::string stats = std::string(formats) + depth + multiSample;
    std::snprintf(m_frameStats, sizeof m_frameStats, "%.02f fps (%dx%d), %s", double(m_framesPerSecond),
                  int(m_backBufferDesc.Width), int(m_backBufferDesc.Height), stats.c_str());
}

// ---------------------------------------------------------------------------
// Display settings.

bool AppFramework_DX9::ChooseWindowedSettings(bool requireHal, bool requireReference)
{
    if (!g_direct3D || !m_enumeration)
        return false;
    D3DDISPLAYMODE desktop{};
    g_direct3D->GetAdapterDisplayMode(0, &desktop);
    const char* preferredName = GetPreferredAdapterName();
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* bestCombo = nullptr;
    UINT count = m_enumeration->AdapterCount();
    for (UINT i = 0; i < count; ++i) {
        UINT preferredIndex = UINT(GetPreferredAdapterIndex());
        // The preferred index filters only when it names an existing adapter. A negative value
        // such as -1 becomes a huge unsigned number, fails the first test, and all adapters are
        // considered.
        if (preferredIndex < count && i != preferredIndex)
            continue;
        AdapterInfo* adapter = m_enumeration->Adapter(i);
        if (preferredName && *preferredName && bestCombo &&
            std::strcmp(adapter->identifier.Description, preferredName) != 0)
            continue;
        for (UINT d = 0; d < adapter->deviceInfos.Count(); ++d) {
            DeviceInfo* device = adapter->deviceInfos.GetPointer<DeviceInfo>(d);
            if ((requireHal && device->deviceType != D3DDEVTYPE_HAL) ||
                (requireReference && device->deviceType != D3DDEVTYPE_REF))
                continue;
            for (UINT c = 0; c < device->deviceCombos.Count(); ++c) {
                DeviceCombo* combo = device->deviceCombos.GetPointer<DeviceCombo>(c);
                // A window shares the desktop's display mode, so only combinations with the
                // desktop's format can be used.
                if (!combo->windowed || combo->adapterFormat != desktop.Format)
                    continue;
                bool hal = device->deviceType == D3DDEVTYPE_HAL;
                bool matchesBackBuffer = combo->backBufferFormat == combo->adapterFormat;
                // The first candidate is taken whatever it is. A hardware device then replaces one
                // that is not, and a hardware device whose back buffer format equals the adapter
                // format is as good as it gets and ends the search across all three loops.
                if (!bestCombo || (bestCombo->deviceType != D3DDEVTYPE_HAL && hal) || (hal && matchesBackBuffer)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    bestCombo = combo;
                    if (hal && matchesBackBuffer)
                        goto found;
                }
            }
        }
    }
found:
    if (!bestCombo)
        return false;
    DisplaySettings& s = m_windowedSettings;
    s.adapterInfo = bestAdapter;
    s.deviceInfo = bestDevice;
    s.deviceCombo = bestCombo;
    s.displayMode = desktop;
    RECT client = m_clientRect;
    if (m_window)
        GetClientRect(m_window, &client);
    s.windowWidth = client.right - client.left;
    s.windowHeight = client.bottom - client.top;
    s.depthStencilFormat = m_enumeration->m_usesDepthBuffer && bestCombo->depthStencilFormats.Count()
                               ? bestCombo->depthStencilFormats.GetValue<D3DFORMAT>(0)
                               : D3DFMT_UNKNOWN;
    // Entry 0 is taken from these lists without a count check, so a combination must carry at
    // least one entry in each. Only the depth format list may be empty.
    s.multiSampleType = bestCombo->multiSampleTypes.GetValue<D3DMULTISAMPLE_TYPE>(0);
    s.multiSampleQuality = 0;
    s.vertexProcessingType = bestCombo->vertexProcessingTypes.GetValue<VertexProcessingType>(0);
    s.presentInterval =
        m_windowAtDisplayRate ? D3DPRESENT_INTERVAL_DEFAULT : bestCombo->presentIntervals.GetValue<UINT>(0);
    m_windowedCurrent = true;
    return true;
}

// Works like the windowed search but also chooses a display mode, and on success clears
// m_windowedCurrent. Callers that run both searches must therefore set the flag themselves
// afterwards.
bool AppFramework_DX9::ChooseFullscreenSettings(bool requireHal, bool requireReference)
{
    if (!g_direct3D || !m_enumeration)
        return false;
    const char* preferredName = GetPreferredAdapterName();
    AdapterInfo* bestAdapter = nullptr;
    DeviceInfo* bestDevice = nullptr;
    DeviceCombo* bestCombo = nullptr;
    D3DDISPLAYMODE bestDesktop{};
    UINT count = m_enumeration->AdapterCount();
    for (UINT i = 0; i < count; ++i) {
        UINT preferredIndex = UINT(GetPreferredAdapterIndex());
        if (preferredIndex < count && i != preferredIndex)
            continue;
        AdapterInfo* adapter = m_enumeration->Adapter(i);
        if (preferredName && *preferredName && bestCombo &&
            std::strcmp(adapter->identifier.Description, preferredName) != 0)
            continue;
        D3DDISPLAYMODE desktop{};
        g_direct3D->GetAdapterDisplayMode(adapter->adapterOrdinal, &desktop);
        for (UINT d = 0; d < adapter->deviceInfos.Count(); ++d) {
            DeviceInfo* device = adapter->deviceInfos.GetPointer<DeviceInfo>(d);
            if ((requireHal && device->deviceType != D3DDEVTYPE_HAL) ||
                (requireReference && device->deviceType != D3DDEVTYPE_REF))
                continue;
            for (UINT c = 0; c < device->deviceCombos.Count(); ++c) {
                DeviceCombo* combo = device->deviceCombos.GetPointer<DeviceCombo>(c);
                if (combo->windowed)
                    continue;
                bool hal = device->deviceType == D3DDEVTYPE_HAL;
                bool matchesDesktop = combo->adapterFormat == desktop.Format;
                bool matchesBackBuffer = combo->backBufferFormat == combo->adapterFormat;
                // Candidates improve in steps: any combination, then a hardware device, then one
                // using the desktop's format, and finally one whose back buffer matches as well,
                // which ends the search.
                if (!bestCombo || (bestCombo->deviceType != D3DDEVTYPE_HAL && hal) ||
                    (hal && bestCombo->adapterFormat != desktop.Format && matchesDesktop) ||
                    (hal && matchesDesktop && matchesBackBuffer)) {
                    bestAdapter = adapter;
                    bestDevice = device;
                    bestCombo = combo;
                    // The desktop mode is kept with the winner because its refresh rate is used to
                    // choose the display mode below.
                    bestDesktop = desktop;
                    if (hal && matchesDesktop && matchesBackBuffer)
                        goto found;
                }
            }
        }
    }
found:
    if (!bestCombo)
        return false;
    int preferredWidth = 0, preferredHeight = 0;
    GetPreferredResolution(&preferredWidth, &preferredHeight);
    D3DDISPLAYMODE chosen{};
    bool haveMode = false;
    for (UINT m = 0; m < bestAdapter->displayModes.Count(); ++m) {
        const D3DDISPLAYMODE& mode = bestAdapter->displayModes.GetValue<D3DDISPLAYMODE>(m);
        if (mode.Format != bestCombo->adapterFormat)
            continue;
        // An exact size at the desktop's refresh rate wins at once. With 1024x768 preferred and a
        // 60 Hz desktop, the list 640x480 at 60, 1024x768 at 75, 1024x768 at 60 selects each in
        // turn and stops at the last.
        if (int(mode.Width) == preferredWidth && int(mode.Height) == preferredHeight &&
            mode.RefreshRate == bestDesktop.RefreshRate) {
            chosen = mode;
            haveMode = true;
            break;
        }
        // Without an exact match, the last mode of the preferred width is kept, or else the first
        // mode of the right format.
        if (int(mode.Width) == preferredWidth || !haveMode) {
            chosen = mode;
            haveMode = true;
        }
    }
    DisplaySettings& s = m_fullscreenSettings;
    s.adapterInfo = bestAdapter;
    s.deviceInfo = bestDevice;
    s.deviceCombo = bestCombo;
    s.displayMode = chosen;
    s.depthStencilFormat = m_enumeration->m_usesDepthBuffer && bestCombo->depthStencilFormats.Count()
                               ? bestCombo->depthStencilFormats.GetValue<D3DFORMAT>(0)
                               : D3DFMT_UNKNOWN;
    s.multiSampleType = bestCombo->multiSampleTypes.GetValue<D3DMULTISAMPLE_TYPE>(0);
    s.multiSampleQuality = 0;
    s.vertexProcessingType = bestCombo->vertexProcessingTypes.GetValue<VertexProcessingType>(0);
    s.presentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    m_windowedCurrent = false;
    return true;
}

HRESULT AppFramework_DX9::ChooseInitialSettings()
{
    // Both searches run so that both settings blocks are filled where possible. Each sets
    // m_windowedCurrent on success, so the flag is decided again below: if both succeed,
    // m_startFullscreen chooses; if only one does, that one is used.
    bool fullscreen = ChooseFullscreenSettings(false, false);
    bool windowed = ChooseWindowedSettings(false, false);
    if (windowed && !(m_startFullscreen && fullscreen))
        m_windowedCurrent = true;
    else if (fullscreen)
        m_windowedCurrent = false;
    if (!fullscreen && !windowed)
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    return S_OK;
}

// ---------------------------------------------------------------------------
// The device.

void AppFramework_DX9::FillPresentParameters()
{
    const DisplaySettings& s = CurrentSettings();
    D3DPRESENT_PARAMETERS& p = m_presentParameters;
    // Starts from zeros so that nothing is carried over from an earlier device. Later resets reuse
    // this structure, and a resize changes only its width and height.
    p = D3DPRESENT_PARAMETERS{};
    p.Windowed = m_windowedCurrent ? TRUE : FALSE;
    p.BackBufferCount = 1;
    p.MultiSampleType = s.multiSampleType;
    p.MultiSampleQuality = s.multiSampleQuality;
    // Direct3D 9 allows multisampling only with this swap effect. It also leaves the back buffer
    // undefined after Present, so a frame cannot build on the one before.
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = m_enumeration && m_enumeration->m_usesDepthBuffer ? TRUE : FALSE;
    p.hDeviceWindow = m_window;
    if (p.EnableAutoDepthStencil) {
        p.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        p.AutoDepthStencilFormat = s.depthStencilFormat;
    } else {
        p.Flags = 0;
    }
    p.BackBufferFormat = s.deviceCombo ? s.deviceCombo->backBufferFormat : D3DFMT_UNKNOWN;
    if (m_windowedCurrent) {
        p.BackBufferWidth = UINT(m_clientRect.right - m_clientRect.left);
        p.BackBufferHeight = UINT(m_clientRect.bottom - m_clientRect.top);
        // Direct3D requires a zero refresh rate for a window, which follows the desktop's rate.
        p.FullScreen_RefreshRateInHz = 0;
    } else {
        p.BackBufferWidth = s.displayMode.Width;
        p.BackBufferHeight = s.displayMode.Height;
        p.FullScreen_RefreshRateInHz = s.displayMode.RefreshRate;
    }
    p.PresentationInterval = s.presentInterval;
}

// Follows m_windowed, so that flag must be set before the call. The windowed style is the one
// OnSize last recorded.
void AppFramework_DX9::ApplyWindowStyle()
{
    if (m_windowed) {
        SetWindowLongA(m_window, GWL_STYLE, LONG(m_style));
        if (m_savedMenu)
            SetMenu(m_window, m_savedMenu);
    } else {
        SetWindowLongA(m_window, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
        // Saved only when a menu is attached, so a second call in full screen does not overwrite
        // the saved handle with null. Detaching a menu does not destroy it, so it can be attached
        // again later.
        if (HMENU menu = GetMenu(m_window))
            m_savedMenu = menu;
        SetMenu(m_window, nullptr);
    }
}

void AppFramework_DX9::ReadBackBufferDesc()
{
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        back->GetDesc(&m_backBufferDesc);
        // GetBackBuffer adds a reference. If it were kept, a later Reset would fail because the
        // back buffer was still in use.
        back->Release();
    }
}

void AppFramework_DX9::SetCursorForFullscreen()
{
    if (!m_windowed && m_showCursorWhenFullscreen) {
        SetDeviceCursorFromIcon(m_device, m_classCursor, true);
        m_device->ShowCursor(TRUE);
    }
    // Full screen confines the cursor to the window. The windowed case has to lift that limit
    // explicitly, as clipping belongs to the desktop and not to this window.
    if (m_clipCursorWhenFullscreen) {
        if (!m_windowed) {
            RECT r{};
            GetWindowRect(m_window, &r);
            ClipCursor(&r);
        } else {
            ClipCursor(nullptr);
        }
    }
}

void AppFramework_DX9::ApplyGammaRamp()
{
    if (!(m_caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA))
        return;
    float gamma = GetGamma();
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i) {
        // A malformed setting may give a negative gamma: the entry stays 0.
        float level = std::clamp(float(i) * gamma, 0.0f, 255.0f);
        // The level is at most 255, so the largest entry is 255 * 255 = 65025, which fits in a
        // WORD. With gamma 2.0, entry 100 gives 200 and 51000, while entry 128 gives 256, is
        // limited to 255 and yields 65025.
        WORD value = WORD(level * 255.0f);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    DWORD flags = (m_caps.Caps2 & D3DCAPS2_CANCALIBRATEGAMMA) ? D3DSGR_CALIBRATE : D3DSGR_NO_CALIBRATION;
    m_device->SetGammaRamp(0, flags, &ramp);
}

// Creates the device for the current settings, then calls the application's created and reset
// handlers. If a hardware device fails at any of these steps, it retries once with a windowed
// reference device. On failure m_device is null and the enumeration is kept.
HRESULT AppFramework_DX9::InitDevice()
{
    const DisplaySettings& s = CurrentSettings();
    if (!g_direct3D || !s.deviceCombo || !s.deviceInfo)
        return D3DAPPERR_NOCOMPATIBLEDEVICES;
    const D3DDEVTYPE deviceType = s.deviceInfo->deviceType;
    // From here the window follows the chosen settings. ApplyWindowStyle reads m_windowed, so this
    // assignment has to come first.
    m_windowed = m_windowedCurrent;
    ApplyWindowStyle();
    FillPresentParameters();
    if (s.deviceInfo->caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE)
        ShowErrorMessage(D3DAPPERR_NULLREFDEVICE, MSG_NONE);

    // The multithreaded flag makes Direct3D take a lock around its calls, so that more than one
    // thread may use the device.
    DWORD flags = BehaviourFlagsFor(s.vertexProcessingType) | D3DCREATE_MULTITHREADED;
    HRESULT hr = g_direct3D->CreateDevice(s.deviceCombo->adapterOrdinal, deviceType, m_window, flags,
                                          &m_presentParameters, &m_device);
    if (SUCCEEDED(hr)) {
        if (m_windowed)
            SetWindowPos(m_window, HWND_NOTOPMOST, m_windowRect.left, m_windowRect.top,
                         m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top,
                         SWP_SHOWWINDOW);
        m_device->GetDeviceCaps(&m_caps);
        m_behaviourFlags = flags;

        std::string stats = deviceType == D3DDEVTYPE_REF ? "REF" : deviceType == D3DDEVTYPE_HAL ? "HAL" : "SW";
        bool simulated = deviceType != D3DDEVTYPE_HAL;
        // A pure device has the hardware bit too, so it must be tested first. On a hardware device
        // it gives "HAL (pure hw vp): " followed by the adapter's description; other device types
        // say "simulated".
        if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (flags & D3DCREATE_PUREDEVICE))
            stats += simulated ? " (simulated pure hw vp)" : " (pure hw vp)";
        else if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
            stats += simulated ? " (simulated hw vp)" : " (hw vp)";
        else if (flags & D3DCREATE_MIXED_VERTEXPROCESSING)
            stats += simulated ? " (simulated mixed vp)" : " (mixed vp)";
        else if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
            stats += " (sw vp)";
        if (deviceType == D3DDEVTYPE_HAL) {
            stats += ": ";
            stats += s.adapterInfo->identifier.Description;
        }
        std::snprintf(m_deviceStats, sizeof m_deviceStats, "%s", stats.c_str());

        ReadBackBufferDesc();
        SetCursorForFullscreen();
        ApplyGammaRamp();

        hr = OnDeviceCreated();
        // A failed handler is followed by its counterpart, so OnDeviceDestroyed and OnDeviceLost
        // must cope with resources that were only partly made.
        if (FAILED(hr)) {
            OnDeviceDestroyed();
        } else {
            m_objectsInitialised = true;
            hr = OnDeviceReset();
            if (FAILED(hr)) {
                OnDeviceLost();
            } else {
                m_objectsRestored = true;
                return S_OK;
            }
        }
        // Only the device goes: the enumeration and Direct3D stay for the
        // fallback below (and for the close that a fatal error brings).
        m_device->Release();
        m_device = nullptr;
    }

    // A missing media file would be just as missing on another device, so it skips the fallback.
    // The device type test also limits the recursion: the second call uses the reference type and
    // cannot enter this branch.
    if (hr != D3DAPPERR_MEDIANOTFOUND && hr != HRESULT_FILE_NOT_FOUND && deviceType == D3DDEVTYPE_HAL &&
        ChooseWindowedSettings(false, true)) {
        m_windowed = true;
        ApplyWindowStyle();
        SetWindowPos(m_window, HWND_NOTOPMOST, m_windowRect.left, m_windowRect.top,
                     m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top, SWP_SHOWWINDOW);
        // This is normally a warning, but an internal driver error is fatal here too and closes
        // the window. The call below then stops at its Direct3D check.
        ShowErrorMessage(hr, MSGWARN_SWITCHEDTOREF);
        return InitDevice();
    }
    return hr;
}

// Resets the device with m_presentParameters, which the caller must have brought up to date. It
// returns S_OK only when the application's resources have been restored as well.
HRESULT AppFramework_DX9::ResetDevice()
{
    if (m_objectsRestored) {
        // Reset fails while resources in the default pool exist, so OnDeviceLost has to run first.
        // Clearing the flag keeps a retry after a failed reset from calling it again and stops
        // OnPaint from drawing in the meantime.
        m_objectsRestored = false;
        OnDeviceLost();
    }
    HRESULT hr = m_device->Reset(&m_presentParameters);
    if (FAILED(hr))
        return hr;
    ReadBackBufferDesc();
    SetCursorForFullscreen();
    hr = OnDeviceReset();
    if (FAILED(hr)) {
        OnDeviceLost();
        return hr;
    }
    m_objectsRestored = true;
    return S_OK;
}

HRESULT AppFramework_DX9::RenderAndPresent()
{
    if (!m_device)
        return S_OK; // nothing to draw on before start-up made the device
    // Recovery takes several calls. While the device is still lost, nothing happens; when it can
    // be reset, this call resets it and draws nothing; the next call finds it working, clears the
    // flag and draws.
    if (m_deviceLost) {
        HRESULT hr = m_device->TestCooperativeLevel();
        if (FAILED(hr)) {
            if (hr == D3DERR_DEVICELOST)
                return S_OK;
            if (hr != D3DERR_DEVICENOTRESET)
                return hr;
            // The desktop format may have changed while the device was lost, and a windowed back
            // buffer takes the current one before the reset.
            if (m_windowed && m_windowedSettings.adapterInfo) {
                D3DDISPLAYMODE mode{};
                g_direct3D->GetAdapterDisplayMode(m_windowedSettings.adapterInfo->adapterOrdinal, &mode);
                m_windowedSettings.displayMode = mode;
                m_presentParameters.BackBufferFormat = mode.Format;
            }
            return ResetDevice();
        }
        m_deviceLost = false;
    }
    // Tested after the recovery steps, so a lost device can be restored even while drawing is
    // paused.
    if (!g_renderingActive)
        return S_OK;
    HRESULT hr = RenderFrame();
    if (FAILED(hr))
        return hr;
    if (m_device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST)
        m_deviceLost = true;
    return S_OK;
}

LRESULT AppFramework_DX9::OnSize(HWND, UINT, WPARAM wParam, LPARAM)
{
    // Remembers the style, including a maximised state, so ApplyWindowStyle can put it back. It is
    // skipped in full screen, where the popup style would overwrite it.
    if (m_windowed)
        m_style = DWORD(GetWindowLongA(m_window, GWL_STYLE));
    switch (wParam) {
    case SIZE_MINIMIZED:
        if (m_clipCursorWhenFullscreen && !m_windowed)
            ClipCursor(nullptr);
        PauseRendering(true);
        m_minimised = true;
        m_maximised = false;
        return 0;
    case SIZE_MAXIMIZED:
        // Minimising added one pause, and only a window coming back from that state may remove it.
        // A direct change from normal to maximised must leave the count alone.
        if (m_minimised)
            PauseRendering(false);
        m_maximised = true;
        m_minimised = false;
        OnWindowResized();
        break;
    case SIZE_RESTORED:
        // With neither flag set, this is an ordinary size change, such as a step of a drag, and
        // nothing is done here. WM_EXITSIZEMOVE applies the final size.
        if (m_maximised) {
            m_maximised = false;
            OnWindowResized();
        } else if (m_minimised) {
            PauseRendering(false);
            m_minimised = false;
            OnWindowResized();
        }
        break;
    default:
        break;
    }
    return 0;
}

// Takes over the window's new position and size and resets the device if the client area changed.
// The outer rectangle is stored even after a plain move, because InitDevice uses it to place the
// window.
HRESULT AppFramework_DX9::OnWindowResized()
{
    RECT old = m_clientRect;
    GetWindowRect(m_window, &m_windowRect);
    GetClientRect(m_window, &m_clientRect);
    // Only width and height count: going from 800x600 to 800x600 elsewhere on the screen needs no
    // reset. This return comes before the pause, so the count stays balanced.
    if (old.right - old.left == m_clientRect.right - m_clientRect.left &&
        old.bottom - old.top == m_clientRect.bottom - m_clientRect.top)
        return S_OK;
    PauseRendering(true);
    m_presentParameters.BackBufferWidth = UINT(m_clientRect.right - m_clientRect.left);
    m_presentParameters.BackBufferHeight = UINT(m_clientRect.bottom - m_clientRect.top);
    HRESULT hr = S_OK;
    if (m_device) {
        hr = ResetDevice();
        if (FAILED(hr)) {
            // Lack of video memory keeps its own message; any other failure is reported as a
            // failed reset.
            if (hr != D3DERR_OUTOFVIDEOMEMORY)
                hr = D3DAPPERR_RESETFAILED;
            ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
        }
    }
    // Reached on failure too, so the pause above is taken back in either case. After a fatal
    // message only the shared count and the local result are used here.
    PauseRendering(false);
    return hr;
}
