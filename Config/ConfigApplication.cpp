/*
 * Runs the settings dialog from creation to exit status. CreateDialog creates Direct3D, reads the
 * stored texts and then fills the controls, which compare their own entries with those texts to
 * restore the selection. Run pumps messages until OnCommand or the window's destruction posts the
 * quit message. The controls hold the user's choices: OK makes WriteSettings read them back and
 * store them in the same text forms that the filling code looks for, so a change of format on one
 * side must be made on the other.
 */
#include "Config/ConfigApplication.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Config/ConfigResources.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr const char* kKey = "SOFTWARE\\Orvanne\\Kavan4\\1.0";
// With 1000 trackbar steps over this range, one step is 0.001 of gamma.
constexpr double kGammaLow = 0.5;
constexpr double kGammaHigh = 1.5;
constexpr int kTrackbarMax = 1000;

// Reads one string value into its buffer, always terminated. A value that is
// missing, not a string or longer than the buffer leaves it empty.
void ReadValue(HKEY key, const char* name, char (&buffer)[ConfigApplication::kTextSize])
{
    // Goes in as the buffer's capacity and comes back as the number of bytes stored, counting a
    // terminator only if the value was written with one.
    DWORD type = 0, size = sizeof buffer;
    LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    // Of 260 bytes, the last must be the terminator. An unterminated value of 259 bytes still
    // fits, because the end is added below.
    bool fits = size < sizeof buffer || (size == sizeof buffer && buffer[size - 1] == '\0');
    if (result != ERROR_SUCCESS || type != REG_SZ || !fits) {
        buffer[0] = '\0';
        return;
    }
    // Writes just past the data, or over the existing terminator when the buffer is full.
    buffer[size < sizeof buffer ? size : sizeof buffer - 1] = '\0';
}

// Stores one string value with its terminator; answers the registry's result.
LONG WriteValue(HKEY key, const char* name, const char* text)
{
    // A REG_SZ size has to count the terminating null, hence the + 1.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1));
}

// The trackbar position of a gamma value: the integer part of its place on
// the scale. The text is read into a float, which may fall short of the step
// the dialog wrote ("0.501000" reads as 0.50099999): a shortfall below the
// float's precision still counts as that step, so stored positions read back
// unchanged, while a text between two steps ("0.7509") takes the lower one.
int PositionOfGamma(float gamma)
{
    constexpr double kFloatShortfall = 1e-4; // of a step; a float of 0.5 to 1.5 is within 6e-5
    double position = (double(gamma) - kGammaLow) / (kGammaHigh - kGammaLow) * kTrackbarMax;
    // Stored values outside the scale go to its ends: "0.2" gives 0 and "3" gives 1000.
    if (position < 0.0)
        return 0;
    if (position > kTrackbarMax)
        return kTrackbarMax;
    // "0.501000" comes out near 0.99999, and the allowance lifts it past 1, so floor gives 1.
    // "0.7509" gives 250.9 and stays at 250.
    return int(std::floor(position + kFloatShortfall));
}

// The gamma a trackbar position stands for, as OK stores it.
double GammaOfPosition(LRESULT position)
{
    // The inverse of PositionOfGamma: 0 gives 0.5, 500 gives 1.0 and 1000 gives 1.5.
    return kGammaLow + double(position) * 0.001 * (kGammaHigh - kGammaLow);
}

} // namespace

ConfigApplication::ConfigApplication(HINSTANCE instance)
    : AppFramework_DX9(instance)
{
    // The limits are set in the constructor so that they stand before CreateDialog creates
    // Direct3D.
    m_enumeration->m_minFullscreenWidth = 640;
    m_enumeration->m_minFullscreenHeight = 480;
    m_enumeration->m_minColorChannelBits = 8;
    m_enumeration->m_minAlphaChannelBits = 8;
    m_enumeration->m_minDepthBits = 16;
    m_enumeration->m_minStencilBits = 4;
    m_enumeration->m_usesDepthBuffer = true;
    m_startFullscreen = false;
    // False makes Run wait in GetMessageA instead of polling with PeekMessageA.
    m_running = false;
}

ConfigApplication::~ConfigApplication() = default;

bool ConfigApplication::CreateDialog(int dialogId, const char* className)
{
    HRESULT hr = CreateDirect3D();
    if (FAILED(hr)) {
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
    } else if (!AppWindow::CreateDialog(dialogId, className)) {
        hr = E_FAIL;
        ShowErrorMessage(hr, MSGERR_APPMUSTEXIT);
    }
    // Places the top left corner 150 pixels left of and above the centre: a width of 1920 gives x
    // = 810. SWP_NOSIZE makes the two zeros for the size ignored.
    SetWindowPos(m_window, nullptr, GetSystemMetrics(SM_CXFULLSCREEN) / 2 - 150,
                 GetSystemMetrics(SM_CYFULLSCREEN) / 2 - 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowCursor(TRUE);
    // Must come before FillControls, which picks the selected entries from the texts read here.
    ReadSettings();
    FillControls();
    return hr == S_OK;
}

int ConfigApplication::Run()
{
    MSG msg{};
    msg.message = WM_NULL;
    while (msg.message != WM_QUIT) {
        ShowCursor(TRUE);
        BOOL got = m_running ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) : GetMessageA(&msg, nullptr, 0, 0);
        // GetMessageA answers 0 for WM_QUIT; continue goes back to the loop's test, which then
        // ends it.
        if (!got || msg.message == WM_QUIT)
            continue;
        if (m_accelerators && TranslateAcceleratorA(m_window, m_accelerators, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The value given to PostQuitMessage, so 1 after a failed save and 0 after a good save, Cancel
    // or closing.
    return int(msg.wParam);
}

LRESULT ConfigApplication::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each message handled here still goes on to DefWindowProcA. The horizontal trackbar reports
    // its movement to the parent window as WM_HSCROLL.
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    else if (message == WM_COMMAND)
        OnCommand(window, message, wParam, lParam);
    else if (message == WM_HSCROLL)
        ShowGamma();
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ConfigApplication::OnMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    SetCursor(m_classCursor);
    ShowCursor(TRUE);
    return 0;
}

LRESULT ConfigApplication::OnCommand(HWND, UINT, WPARAM wParam, LPARAM)
{
    // The low word is the control and the high word its notification, so one comparison checks
    // both.
    if (wParam == MAKEWPARAM(IDOK, BN_CLICKED)) {
        // The exit status tells a failed save from a saved one.
        PostQuitMessage(WriteSettings() ? 0 : 1);
    } else if (wParam == MAKEWPARAM(IDCANCEL, BN_CLICKED)) {
        PostQuitMessage(0);
    }
    return 0;
}

HRESULT ConfigApplication::CheckDeviceCaps(D3DCAPS9* caps, DWORD behaviourFlags, D3DFORMAT adapterFormat,
                                           D3DFORMAT backBufferFormat)
{
    if (!caps || caps->PixelShaderVersion < D3DPS_VERSION(1, 1))
        return E_FAIL;
    // Software vertex processing runs vertex shaders on the processor, so the device's own vertex
    // shader version matters only for the other modes.
    if (!(behaviourFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) && caps->VertexShaderVersion < D3DVS_VERSION(1, 1))
        return E_FAIL;
    if (caps->MaxSimultaneousTextures < 4)
        return E_FAIL;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_A8R8G8B8)
        return E_FAIL;
    // The back buffer must have an alpha channel, whereas the adapter format above may do without
    // one.
    if (backBufferFormat != D3DFMT_A8R8G8B8)
        return E_FAIL;
    return S_OK;
}

void ConfigApplication::ReadSettings()
{
    HKEY key = nullptr;
    // Without the key m_read stays false and the texts stay empty, so FillControls uses its
    // defaults: first adapter, first resolution, filtering disabled, gamma 1.0.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    // Means only that the key was opened; a single value may still be missing and is then an empty
    // text.
    m_read = true;
    ReadValue(key, "Adapter", m_adapter);
    ReadValue(key, "Resolution", m_resolution);
    ReadValue(key, "AnisotropicFilter", m_anisotropicFilter);
    ReadValue(key, "Gamma", m_gamma);
    RegCloseKey(key);
}

void ConfigApplication::FillControls()
{
    SendDlgItemMessageA(m_window, IDC_ADAPTER_LIST, CB_RESETCONTENT, 0, 0);
    int remembered = 0;
    char text[600];
    char rememberedText[600] = {};
    UINT count = m_enumeration ? m_enumeration->AdapterCount() : 0;
    for (UINT i = 0; i < count; ++i) {
        // The index keeps two identical cards apart, as in "0: Card" and "1: Card". WriteSettings
        // stores this text as it appears in the list.
        std::snprintf(text, sizeof text, "%d: %s", int(i), m_enumeration->Adapter(i)->identifier.Description);
        SendDlgItemMessageA(m_window, IDC_ADAPTER_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (m_read && std::strcmp(text, m_adapter) == 0) {
            remembered = int(i);
            std::memcpy(rememberedText, text, sizeof text);
        }
    }
    // The list is sorted ("10: " before "2: "): select the remembered
    // adapter's own entry, the first one when none was remembered.
    LRESULT entry = 0;
    if (rememberedText[0]) {
        // Starting at -1 searches the list from its top. The copy is used because text holds the
        // last adapter's name by now.
        entry = SendDlgItemMessageA(m_window, IDC_ADAPTER_LIST, CB_FINDSTRINGEXACT, WPARAM(-1),
                                    reinterpret_cast<LPARAM>(rememberedText));
        if (entry == CB_ERR)
            entry = 0;
    }
    SendDlgItemMessageA(m_window, IDC_ADAPTER_LIST, CB_SETCURSEL, WPARAM(entry), 0);

    // Takes the adapter's index in the enumeration, not its place in the sorted list: with eleven
    // adapters, adapter 2 is not at entry 2.
    FillResolutions(remembered);

    // Set before the position, which the trackbar would otherwise limit to its default range of 0
    // to 100.
    SendDlgItemMessageA(m_window, IDC_GAMMA_TRACKBAR, TBM_SETRANGE, TRUE, MAKELONG(0, kTrackbarMax));
    SendDlgItemMessageA(m_window, IDC_GAMMA_TRACKBAR, TBM_SETTICFREQ, 100, 0);
    float gamma = 1.0f;
    // "%f" also accepts "nan" and "inf"; the finite test turns them into 1.0, since a NaN would
    // pass both range tests in PositionOfGamma and reach the conversion to int.
    if (m_read && (std::sscanf(m_gamma, "%f", &gamma) != 1 || !std::isfinite(gamma)))
        gamma = 1.0f;
    SendDlgItemMessageA(m_window, IDC_GAMMA_TRACKBAR, TBM_SETPOS, TRUE, PositionOfGamma(gamma));
    // Setting the position from code sends no WM_HSCROLL, so the label is filled here.
    ShowGamma();
}

void ConfigApplication::ShowGamma()
{
    const LRESULT position = SendDlgItemMessageA(m_window, IDC_GAMMA_TRACKBAR, TBM_GETPOS, 0, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", GammaOfPosition(position));
    SendDlgItemMessageA(m_window, IDC_GAMMA_VALUE, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void ConfigApplication::FillResolutions(int adapter)
{
    // Stored first because SupportsAnisotropy, called further down, reads it.
    m_listedAdapter = adapter;
    SendDlgItemMessageA(m_window, IDC_RESOLUTION_LIST, CB_RESETCONTENT, 0, 0);
    // An index out of range gives null: the resolution list stays empty and the filter list shows
    // "Not Supported".
    AdapterInfo* info = m_enumeration && adapter >= 0 && UINT(adapter) < m_enumeration->AdapterCount()
                            ? m_enumeration->Adapter(UINT(adapter))
                            : nullptr;
    int remembered = 0;
    int added = 0;
    char previous[64] = {};
    for (UINT m = 0; info && m < info->displayModes.Count(); ++m) {
        const D3DDISPLAYMODE& mode = info->displayModes.GetValue<D3DDISPLAYMODE>(m);
        if (mode.Format != D3DFMT_X8R8G8B8)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%d x %d", int(mode.Width), int(mode.Height));
        // Modes that differ only in refresh rate follow each other.
        if (std::strcmp(text, previous) == 0)
            continue;
        SendDlgItemMessageA(m_window, IDC_RESOLUTION_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        std::memcpy(previous, text, sizeof text);
        // added is the entry's place in the list, not the mode's number m, since skipped modes
        // take no entry. This relies on the resolution list being unsorted.
        if (m_read && std::strcmp(text, m_resolution) == 0)
            remembered = added;
        ++added;
    }
    SendDlgItemMessageA(m_window, IDC_RESOLUTION_LIST, CB_SETCURSEL, WPARAM(remembered), 0);

    SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_RESETCONTENT, 0, 0);
    HWND filter = GetDlgItem(m_window, IDC_FILTER_LIST);
    if (!SupportsAnisotropy()) {
        EnableWindow(filter, FALSE);
        SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Not Supported"));
        SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_SETCURSEL, 0, 0);
    } else {
        EnableWindow(filter, TRUE);
        SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Enabled"));
        SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Disabled"));
        // Anything but a stored "TRUE" selects "Disabled", also when nothing has been read.
        bool enabled = m_read && std::strcmp(m_anisotropicFilter, "TRUE") == 0;
        SendDlgItemMessageA(m_window, IDC_FILTER_LIST, CB_SETCURSEL, enabled ? 0 : 1, 0);
    }
}

bool ConfigApplication::SupportsAnisotropy()
{
    if (!m_enumeration || m_listedAdapter < 0 || UINT(m_listedAdapter) >= m_enumeration->AdapterCount())
        return false;
    AdapterInfo* adapter = m_enumeration->Adapter(UINT(m_listedAdapter));
    if (adapter->deviceInfos.Count() == 0)
        return false;
    // Only the adapter's first device is asked, and either the minifying or the magnifying flag is
    // enough.
    const D3DCAPS9& caps = adapter->deviceInfos.GetPointer<DeviceInfo>(0)->caps;
    return (caps.TextureFilterCaps & (D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC)) != 0;
}

namespace {

// The text of a registry call's own result (they set no last error), or,
// when the registry file itself could not be written, what failed and where.
void ShowWriteError(LONG result)
{
    const std::string where = Platform::RegistryWriteFailure();
    if (!where.empty()) {
        MessageBoxA(nullptr, where.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
        return;
    }
    char message[256] = {};
    // Inserts are ignored because no arguments are passed for placeholders in the system's text.
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, DWORD(result), 0, message,
                   sizeof message, nullptr);
    MessageBoxA(nullptr, message, "Error", MB_OK | MB_ICONINFORMATION);
}

} // namespace

bool ConfigApplication::WriteSettings()
{
    HKEY key = nullptr;
    // Creating the key is the fallback for a first save, or whenever the existing key cannot be
    // opened.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        DWORD disposition = 0;
        LONG created = RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                       nullptr, &key, &disposition);
        if (created != ERROR_SUCCESS) {
            // Nothing can be stored: said, not passed over in silence.
            ShowWriteError(created);
            return false;
        }
    }

    // One failed value turns this false, but the remaining values are still written.
    bool stored = true;
    char text[512];
    // For a drop-down list the control's text is the selected entry, for example "0: Card".
    GetDlgItemTextA(m_window, IDC_ADAPTER_LIST, text, sizeof text);
    if (LONG result = WriteValue(key, "Adapter", text); result != ERROR_SUCCESS) {
        ShowWriteError(result);
        stored = false;
    }

    GetDlgItemTextA(m_window, IDC_RESOLUTION_LIST, text, sizeof text);
    stored &= WriteValue(key, "Resolution", text) == ERROR_SUCCESS;

    GetDlgItemTextA(m_window, IDC_FILTER_LIST, text, sizeof text);
    // A disabled list showing "Not Supported" is stored as "FALSE" as well.
    stored &= WriteValue(key, "AnisotropicFilter", std::strcmp(text, "Enabled") == 0 ? "TRUE" : "FALSE") ==
              ERROR_SUCCESS;

    LRESULT position = SendDlgItemMessageA(m_window, IDC_GAMMA_TRACKBAR, TBM_GETPOS, 0, 0);
    // Position 501 is stored as "1.001000", which PositionOfGamma turns back into 501.
    std::snprintf(text, sizeof text, "%f", GammaOfPosition(position));
    stored &= WriteValue(key, "Gamma", text) == ERROR_SUCCESS;

    RegCloseKey(key);
    return stored;
}
