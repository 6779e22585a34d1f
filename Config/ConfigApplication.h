#pragma once
// The display configurator: one dialog over the application framework in
// which the user picks the adapter, the full-screen resolution, anisotropic
// filtering and gamma; OK stores them as the registry strings the game reads
// at start. It creates Direct3D only to enumerate; no device, no rendering.
#include "App/AppFramework_DX9.h"

class ConfigApplication : public AppFramework_DX9 {
public:
    explicit ConfigApplication(HINSTANCE instance);
    ~ConfigApplication() override;

    bool CreateDialog(int dialogId, const char* className) override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int Run() override;
    LRESULT OnMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    HRESULT CheckDeviceCaps(D3DCAPS9* caps, DWORD behaviourFlags, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat) override;

    void ReadSettings();
    void FillControls();
    void FillResolutions(int adapter);
    // The trackbar's gamma in the label beside "Gamma:", to three places:
    // at the start and whenever the trackbar moves.
    void ShowGamma();
    bool SupportsAnisotropy();
    // False when anything could not be stored (the error box was shown).
    bool WriteSettings();

    // Read-back.
    bool SettingsRead() const { return m_read; }
    const char* StoredAdapter() const { return m_adapter; }
    const char* StoredResolution() const { return m_resolution; }
    const char* StoredAnisotropicFilter() const { return m_anisotropicFilter; }
    const char* StoredGamma() const { return m_gamma; }
    int ListedAdapter() const { return m_listedAdapter; }

    static constexpr DWORD kTextSize = 260;

private:
    bool m_read = false;
    char m_adapter[kTextSize] = {};
    char m_resolution[kTextSize] = {};
    char m_anisotropicFilter[kTextSize] = {};
    char m_gamma[kTextSize] = {};
    int m_listedAdapter = 0;
};
