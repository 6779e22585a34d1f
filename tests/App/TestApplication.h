/*
 * Replaces the game on top of AppFramework_DX9: the device hooks append their names to a list and
 * return results the test has set, while the preference getters pass straight through to
 * GameSettings. FreshRun comes first, since it clears state that outlives a single application
 * object and returns the backend SetUserValue writes to. PumpMessages then delivers what the test
 * has queued for its windows.
 */
#pragma once
// A framework application for the tests: the game's enumeration minimums and
// settings readers, hooks that log their order and can be made to fail.
#include <string>
#include <vector>

#include "App/AppFramework_DX9.h"
#include "App/GameSettings.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Headless/HeadlessDirect3D.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/WindowSystem.h"

class TestApplication : public AppFramework_DX9 {
public:
    // Marks the application as running from the start, so a test need not go through the
    // framework's own startup first.
    TestApplication()
        : AppFramework_DX9(nullptr)
    {
        m_enumeration->m_minColorChannelBits = 8;
        m_enumeration->m_minAlphaChannelBits = 8;
        m_enumeration->m_minDepthBits = 16;
        m_enumeration->m_minStencilBits = 4;
        m_enumeration->m_usesDepthBuffer = true;
        m_running = true;
    }

    HRESULT OnDeviceCreated() override { return Hook("created", failCreated); }
    HRESULT OnDeviceReset() override { return Hook("reset", failReset); }
    HRESULT OnDeviceLost() override { return Hook("lost", S_OK); }
    HRESULT OnDeviceDestroyed() override { return Hook("destroyed", S_OK); }
    // Not logged, unlike the hooks around it: only its result can be set.
    HRESULT InitApp() override { return initApp; }
    void ShutdownApp() override { hooks.push_back("shutdown"); }
    int GetPreferredAdapterIndex() override { return GameSettings::GetAdapterNumber(); }
    const char* GetPreferredAdapterName() override { return GameSettings::GetAdapterName(); }
    float GetGamma() override { return GameSettings::GetGamma(); }
    void GetPreferredResolution(int* width, int* height) override { GameSettings::GetResolution(width, height); }
    bool HasUsableDisplayMode() override { return usableDisplay; }
    HRESULT RenderFrame() override
    {
        // Counts before returning, so a frame that is made to fail is counted as well.
        ++frames;
        return renderResult;
    }

    void SetStartFullscreen(bool on) { m_startFullscreen = on; }
    void SetRunning(bool on) { m_running = on; }
    void SetShowCursorWhenFullscreen(bool on) { m_showCursorWhenFullscreen = on; }

    std::vector<std::string> hooks;
    HRESULT failCreated = S_OK;
    HRESULT failReset = S_OK;
    HRESULT initApp = S_OK;
    HRESULT renderResult = S_OK;
    bool usableDisplay = true;
    int frames = 0;

private:
    HRESULT Hook(const char* name, HRESULT result)
    {
        // The name is logged before the result is returned, so a failing hook still shows up in
        // the order.
        hooks.push_back(name);
        return result;
    }
};

// A fresh run: headless platform, framework state and settings caches reset.
inline Platform::HeadlessBackend& FreshRun()
{
    Platform::HeadlessBackend& h = Platform::UseHeadless();
    AppFramework_DX9::ResetProcessState();
    GameSettings::ResetCaches();
    return h;
}

inline void SetUserValue(Platform::HeadlessBackend& h, const char* name, const char* value)
{
    h.Registry().SetValue(HKEY_CURRENT_USER, "SOFTWARE\\Orvanne\\Kavan4\\1.0", name, value);
}

// Takes and dispatches messages until none waits, leaving a WM_QUIT queued.
inline void PumpMessages()
{
    MSG msg;
    // Peeks without removing, so that WM_QUIT can be recognised and left in place. The limit of
    // 100 ends the loop even if handling a message keeps posting new ones.
    for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT; ++i) {
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
