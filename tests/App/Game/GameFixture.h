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

    Platform::HeadlessBackend* h = nullptr;
    TestSupport::TempDir dir;
    std::unique_ptr<GameApplication> app;
};

// The sample world's tests, whatever part they check, share one suite.
class SampleWorld : public GameFixture {};
