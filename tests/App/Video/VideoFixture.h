#pragma once
// A started test application with its device, the engine with a drawing
// part that keeps what the presenter drew, a path resolver, and the video
// player routed through the application's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "App/Video/Allocator.h"
#include "App/Video/VideoPlayer_DX9.h"
#include "App/Video/VideoTestParts.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Headless/HeadlessVideo.h"
#include "App/TestApplication.h"

class VideoApplication : public TestApplication {
public:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (player && player->RouteMessage(message, wParam, lParam, &result))
            return result;
        return TestApplication::HandleMessage(window, message, wParam, lParam);
    }
    VideoPlayer_DX9* player = nullptr;
};

// "$/" names under c:\kavan\, lower case, '\' separators (as the game object resolves them).
inline const char* ResolveForTest(const char* name)
{
    static std::string out;
    out = name;
    if (out.rfind("$/", 0) == 0)
        out = "c:\\kavan\\" + out.substr(2);
    for (char& c : out)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return out.c_str();
}

class VideoFixture : public ::testing::Test {
protected:
    static constexpr const char* kPrimary = "c:\\kavan\\data\\video\\intro.avi";
    static constexpr const char* kSecondary = "D:\\CD\\Data\\Video\\Intro.avi";

    void SetUp() override
    {
        headless = &FreshRun();
        headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Installed From",
                                      "D:\\CD\\");
        Customise();
        // As the program's entry does: paused until the window is first activated.
        PauseRendering(true);
        ASSERT_TRUE(app.Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        PumpMessages();
        ASSERT_NE(app.Device(), nullptr);
        SetGamePathResolver(&ResolveForTest);
        SetEnginePartFactory(&parts);
        ASSERT_TRUE(engine.Init(app.Window(), AppFramework_DX9::Direct3D()));
        // The engine's start puts the small-block allocator under the strings;
        // this test process keeps the one it had.
        SetEngineAllocator(GetSmallBlockAllocator());
        UninstallSmallBlockAllocator();
        engine.InitDeviceObjects(app.Device());
        engine.SetScreenSize(640, 480);
        player = new VideoPlayer_DX9(&app);
        app.player = player;
        player->InitDeviceObjects();
        headless->Video().AddFile(kSecondary, file);
        pausesBefore = AppFramework_DX9::PauseCount();
    }

    void TearDown() override
    {
        app.player = nullptr;
        delete player;
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        SetGamePathResolver(nullptr);
    }

    // Scripts the backend before the application starts.
    virtual void Customise() {}

    bool Playing() const { return player->EventsEnabled(); }
    int Pauses() const { return AppFramework_DX9::PauseCount() - pausesBefore; }
    bool Recorded(const std::string& call) const
    {
        return std::find(headless->Calls().begin(), headless->Calls().end(), call) != headless->Calls().end();
    }
    int Presents() const { return headless->Device() ? headless->Device()->Presents() : 0; }

    Platform::HeadlessBackend* headless = nullptr;
    Platform::HeadlessVideoFile file;
    VideoApplication app;
    VideoTestParts parts;
    Win32DX8_Engine engine;
    VideoPlayer_DX9* player = nullptr;
    int pausesBefore = 0;
};
