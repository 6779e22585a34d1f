#pragma once
// The game application on the headless platform with the sample data set
// written into a temporary install folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Game/AppResources.h"
#include "App/Game/GameApplication.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Platform/Win32/RegistryStore.h"
#include "Shared/World/Core/Game/Game.h"
#include "Support/TempDir.h"
#include "tools/SampleDataWriter.h"
#include "../TestApplication.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        h = &FreshRun();
        // A frame of the game is thousands of call lines: formatting and
        // keeping them would take most of a test's time (see WatchCalls).
        h->SetCallLog(false);
        std::string error;
        ASSERT_TRUE(Tools::WriteSampleData(dir.Path(), &error)) << error;
        h->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path", dir.Path());
        RegisterAppResources();
        Customise();
        app = std::make_unique<GameApplication>(nullptr);
        app->SetStartFullscreen(false);
    }

    void TearDown() override
    {
        if (app && app->Window())
            SendMessageA(app->Window(), WM_CLOSE, 0, 0);
        app.reset();
        // The small-block allocator stays under the strings of this test
        // program only as long as the game's run.
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
    }

    virtual void Customise() {}

    // Creates the window and takes the start-up messages: InitApp, the
    // device, then the game's Init.
    void Start()
    {
        ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480));
        PumpMessages();
        ASSERT_NE(app->Device(), nullptr);
        ASSERT_NE(g_game, nullptr);
    }

    // One idle pass of the loop, a sixtieth of a second later.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            h->AdvanceClock(16666667);
            ASSERT_EQ(app->RenderAndPresent(), S_OK);
        }
    }

    // Runs frames until `done` holds, at most `seconds` of the platform's
    // clock (a sixtieth per frame, no waiting); false when it never held.
    template <typename Done>
    bool RunUntil(Done done, float seconds)
    {
        const int64_t end = h->NowNanoseconds() + int64_t(double(seconds) * 1e9);
        while (!done()) {
            if (h->NowNanoseconds() >= end || ::testing::Test::HasFatalFailure())
                return false;
            Frame();
        }
        return true;
    }

    // Keeps the platform's calls in h->Calls() from here on (off in this
    // fixture: see SetUp). Call it just before the frames whose calls the
    // test reads, so that the rest of the run stays fast.
    void WatchCalls(bool on = true) { h->SetCallLog(on); }

    Platform::HeadlessBackend* h = nullptr;
    TestSupport::TempDir dir;
    std::unique_ptr<GameApplication> app;
};

// The sample world's tests, whatever part they check, share one suite.
class SampleWorld : public GameFixture {};
