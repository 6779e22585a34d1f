#pragma once
// The Direct3D 9 application framework: Direct3D and the display
// enumeration, deferred start-up, device creation, reset and lost-device
// recovery, the message loop with idle rendering, the pause counter and the
// framework's failure messages. Applications derive and override.
#include "App/AppWindow.h"
#include "App/DeviceObjectCallbacks.h"
#include "App/DisplayEnumeration.h"
#include "App/DisplaySettings.h"
#include "Platform/Direct3D/D3D9.h"

// The framework's own failure codes.
constexpr HRESULT D3DAPPERR_NODIRECT3D = HRESULT(0x82000001u);
constexpr HRESULT D3DAPPERR_NOWINDOW = HRESULT(0x82000002u);
constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = HRESULT(0x82000003u);
constexpr HRESULT D3DAPPERR_NOWINDOWABLEDEVICES = HRESULT(0x82000004u);
constexpr HRESULT D3DAPPERR_NOHARDWAREDEVICE = HRESULT(0x82000005u);
constexpr HRESULT D3DAPPERR_HALNOTCOMPATIBLE = HRESULT(0x82000006u);
constexpr HRESULT D3DAPPERR_NOWINDOWEDHAL = HRESULT(0x82000007u);
constexpr HRESULT D3DAPPERR_NODESKTOPHAL = HRESULT(0x82000008u);
constexpr HRESULT D3DAPPERR_NOHALTHISMODE = HRESULT(0x82000009u);
constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = HRESULT(0x8200000Au);
constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = HRESULT(0x8200000Bu);
constexpr HRESULT D3DAPPERR_RESETFAILED = HRESULT(0x8200000Cu);
constexpr HRESULT D3DAPPERR_NULLREFDEVICE = HRESULT(0x8200000Du);
constexpr HRESULT D3DAPPERR_DISPLAYNOT32BIT = HRESULT(0x8200000Eu);

// How ShowErrorMessage shows a failure.
enum AppMessageKind {
    MSG_NONE = 0,          // a warning
    MSGERR_APPMUSTEXIT = 1, // fatal: the window closes
    MSGWARN_SWITCHEDTOREF = 2,
};

class AppFramework_DX9 : public AppWindow, public DeviceObjectCallbacks {
public:
    explicit AppFramework_DX9(HINSTANCE instance);
    ~AppFramework_DX9() override;

    bool Create(const char* className, const char* title, int width, int height) override;
    bool CreateDialog(int dialogId, const char* className) override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual int Run();
    virtual HRESULT InitApp() { return S_OK; }
    virtual void ShutdownApp() {}
    virtual int GetPreferredAdapterIndex() { return 0; }
    virtual const char* GetPreferredAdapterName() { return nullptr; }
    virtual float GetGamma() { return 0.0f; }
    virtual void GetPreferredResolution(int* width, int* height);
    virtual bool HasUsableDisplayMode() { return true; }
    virtual HRESULT InitDevice();
    virtual void ReleaseDevice();
    virtual void UpdateStatsText();
    virtual LRESULT OnClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnPowerBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSetCursor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnSysCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnReserved28(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnReserved29(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnLeftButtonDown(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnRightButtonDown(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnLeftButtonUp(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnReserved33(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnKey(HWND, UINT, WPARAM, LPARAM) { return E_FAIL; }
    virtual LRESULT OnStartup(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual HRESULT CheckDeviceCaps(D3DCAPS9*, DWORD, D3DFORMAT, D3DFORMAT) { return S_OK; }
    virtual HRESULT OnReserved37(void*) { return S_OK; }
    virtual HRESULT RenderFrame() { return S_OK; }

    // Display settings.
    bool ChooseWindowedSettings(bool requireHal, bool requireReference);
    bool ChooseFullscreenSettings(bool requireHal, bool requireReference);
    HRESULT ChooseInitialSettings();
    // Device life.
    void FillPresentParameters();
    void ApplyWindowStyle();
    HRESULT ResetDevice();
    HRESULT RenderAndPresent();
    HRESULT OnWindowResized();
    HRESULT ShowErrorMessage(HRESULT code, AppMessageKind kind);

    // Read-back.
    IDirect3DDevice9* Device() const { return m_device; }
    bool IsWindowed() const { return m_windowed; }
    bool IsRunning() const { return m_running; }
    bool IsDeviceLost() const { return m_deviceLost; }
    bool ObjectsInitialised() const { return m_objectsInitialised; }
    bool ObjectsRestored() const { return m_objectsRestored; }
    const DisplaySettings& CurrentSettings() const
    {
        return m_windowedCurrent ? m_windowedSettings : m_fullscreenSettings;
    }
    const DisplaySettings& WindowedSettings() const { return m_windowedSettings; }
    const DisplaySettings& FullscreenSettings() const { return m_fullscreenSettings; }
    bool IsWindowedSettingsCurrent() const { return m_windowedCurrent; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_presentParameters; }
    const D3DSURFACE_DESC& BackBufferDesc() const { return m_backBufferDesc; }
    DWORD BehaviourFlags() const { return m_behaviourFlags; }
    const char* DeviceStats() const { return m_deviceStats; }
    const char* FrameStats() const { return m_frameStats; }
    DisplayEnumeration* Enumeration() const { return m_enumeration; }

    // Process-wide state: the Direct3D object, the framework object, the
    // pause counter with the rendering-active flag, the fatal-message flag.
    static IDirect3D9* Direct3D();
    static AppFramework_DX9* Instance();
    static int PauseCount();
    static bool RenderingActive();
    static bool FatalMessageShown();
    // Puts the process-wide state back as at start (a new run in tests).
    static void ResetProcessState();

protected:
    HRESULT CreateDirect3D();
    static bool CheckDeviceCapsCallback(D3DCAPS9* caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                                        D3DFORMAT backBufferFormat);
    void ReadBackBufferDesc();
    void SetCursorForFullscreen();
    void ApplyGammaRamp();

    RECT m_savedClientRect{};
    DisplayEnumeration* m_enumeration = nullptr;
    DisplaySettings m_windowedSettings;
    DisplaySettings m_fullscreenSettings;
    bool m_windowedCurrent = true;
    IDirect3DDevice9* m_device = nullptr;
    D3DCAPS9 m_caps{};
    D3DSURFACE_DESC m_backBufferDesc{};
    DWORD m_behaviourFlags = 0;
    D3DPRESENT_PARAMETERS m_presentParameters{};
    bool m_startFullscreen = false;
    // A window presents at the display's rate (D3DPRESENT_INTERVAL_DEFAULT)
    // instead of the first interval its device combination offers
    // (IMMEDIATE where the device has it), which draws as fast as it can.
    bool m_windowAtDisplayRate = false;
    bool m_windowed = true;
    bool m_running = false;
    bool m_showCursorWhenFullscreen = false;
    bool m_clipCursorWhenFullscreen = true;
    bool m_deviceLost = false;
    bool m_minimised = false;
    bool m_maximised = false;
    bool m_objectsInitialised = false;
    bool m_objectsRestored = false;
    float m_framesPerSecond = 0.0f;
    char m_deviceStats[128] = {};
    char m_frameStats[128] = {};
    const char* m_statsFontFace = "Tunga";
    int m_statsFontHeight = 24;
    HMENU m_savedMenu = nullptr;
    // The statistics' frame count and the time of their last update.
    int m_statsFrames = 0;
    double m_statsLastTime = 0.0;
};

// Counts a pause (true) or a resume (false) of rendering.
void PauseRendering(bool pause);

// Makes the device cursor from a cursor or icon handle.
HRESULT SetDeviceCursorFromIcon(IDirect3DDevice9* device, HCURSOR cursor, bool addWatermark);

// The enumerator name of a format ("D3DFMT_A8R8G8B8"), or "Unknown format";
// without the prefix the leading "D3DFMT_" is skipped.
const char* FormatToString(D3DFORMAT format, bool withPrefix);

// The framework's timer commands.
enum TimerCommand {
    TIMER_RESET = 0,
    TIMER_START = 1,
    TIMER_STOP = 2,
    TIMER_ADVANCE = 3,
    TIMER_GETABSOLUTETIME = 4,
    TIMER_GETAPPTIME = 5,
    TIMER_GETELAPSEDTIME = 6,
};
// Seconds for the command; -1 for an unknown command.
double FrameTimer(int command);
