#pragma once
// A fresh configurator run on the headless platform: the program's
// resources, the common controls, the registry key and the adapters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/AppFramework_DX9.h"
#include "Config/ConfigApplication.h"
#include "Config/ConfigResources.h"
#include "Platform/Dialog/Dialog.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/Win32.h"

inline constexpr const char* kKavanKey = "SOFTWARE\\Orvanne\\Kavan4\\1.0";
inline constexpr const char* kFirstAdapter = "0: Kavan Virtual Display Adapter";

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    void Fresh()
    {
        h = &Platform::UseHeadless();
        AppFramework_DX9::ResetProcessState();
        RegisterConfigResources();
        InitCommonControls();
    }

    void Store(const char* name, const std::string& value)
    {
        h->Registry().SetValue(HKEY_CURRENT_USER, kKavanKey, name, value);
    }

    // The stored text, or "<none>".
    std::string Stored(const char* name) const
    {
        const std::string* value = h->Registry().FindValue(HKEY_CURRENT_USER, kKavanKey, name);
        return value ? *value : "<none>";
    }

    std::string Shown(const ConfigApplication& app, int id) const
    {
        return h->DialogInput().ShownText(app.Window(), id);
    }

    std::vector<std::string> Entries(const ConfigApplication& app, int id) const
    {
        return h->DialogInput().Entries(app.Window(), id);
    }

    int GammaPosition(const ConfigApplication& app) const
    {
        return int(SendDlgItemMessageA(app.Window(), IDC_GAMMA_TRACKBAR, TBM_GETPOS, 0, 0));
    }

    // Acts on the dialog from inside its message loop, then runs the loop.
    template <class Act>
    int RunWith(ConfigApplication& app, Act act)
    {
        h->ScriptEvent(act);
        return app.Run();
    }

    Platform::HeadlessBackend* h = nullptr;
};

// An adapter like the default one with its own name, modes and filter caps.
inline Platform::AdapterDescription MakeAdapter(const std::string& name, std::vector<D3DDISPLAYMODE> modes = {},
                                                DWORD filterCaps = D3DPTFILTERCAPS_MINFLINEAR |
                                                                   D3DPTFILTERCAPS_MINFANISOTROPIC |
                                                                   D3DPTFILTERCAPS_MAGFANISOTROPIC)
{
    Platform::AdapterDescription a = Platform::DefaultAdapter();
    a.description = name;
    if (!modes.empty())
        a.modes = std::move(modes);
    a.deviceTypes[0].caps.TextureFilterCaps = filterCaps;
    return a;
}

inline D3DDISPLAYMODE Mode(UINT width, UINT height, UINT rate = 60, D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return D3DDISPLAYMODE{width, height, rate, format};
}
