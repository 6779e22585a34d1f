#pragma once
// The game application on the headless platform with the sample data set
// written into a temporary install folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Game/AppResources.h"
#include "App/Game/GameApplication.h"
#include "App/Input/PadScript.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Game/Shell/Screen/Widget.h"
#include "Platform/Win32/RegistryStore.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/TempDir.h"
#include "tools/SampleDataWriter.h"
#include "../TestApplication.h"

// Whether a widget of the level (a popup of "DM:T" among them) shows the text.
inline bool Shows(Level* level, const std::string& text)
{
    bool shown = false;
    level->ForEachActor([&](Actor* actor) {
        Widget* widget = AsWidget(actor);
        const char* words = widget ? widget->GetText() : nullptr;
        shown = shown || (words && text == words);
    });
    return shown;
}

// Whether the game's top level is named `name`.
inline bool TopLevelIs(const char* name)
{
    const Level* level = g_game ? g_game->GetTopLevel() : nullptr;
    return level && PadScript::NamesLevel(name, level->GetName());
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Tools::WriteSampleData(dir.Path(), &error)) << error;
        NewProgram();
    }

    void TearDown() override { EndProgram(); }

    // The program ends as at the test's end and a new one is made on the
    // same install folder, its data and saves kept; Start runs it.
    void RunAgain()
    {
        EndProgram();
        NewProgram();
    }

    virtual void Customise() {}
    // The platform of the run: headless, drawing nothing (a golden's fixture
    // gives an egl one, which draws with OpenGL).
    virtual Platform::HeadlessBackend& Backend() { return FreshRun(); }

    // Creates the window and takes the start-up messages: InitApp, the
    // device, then the game's Init. Unless `passMenu` was cleared (or the
    // test installed a pad script of its own, which must pass the menu
    // itself), the sample's one select (Data/PadScripts/PassMenu.txt) leaves
    // the menu: Start runs the menu's first frame, the select comes on the
    // next, and the Meadow runs from the one after, as it did when the first
    // screen went on to it by itself.
    void Start()
    {
        if (passMenu && !GetPadScript()) {
            std::string error;
            ASSERT_TRUE(m_passMenu.LoadFile(dir.Path() + "/Data/PadScripts/PassMenu.txt", &error)) << error;
            InstallPadScript(&m_passMenu);
        }
        ASSERT_TRUE(app->Create("Kavan4_Class", "Kavan Dravimore", windowWidth, windowHeight));
        PumpMessages();
        ASSERT_NE(app->Device(), nullptr);
        ASSERT_NE(g_game, nullptr);
        if (GetPadScript() == &m_passMenu)
            Frame();
    }

    // One idle pass of the loop, a sixtieth of a second later.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            h->AdvanceClock(16666667);
            ASSERT_EQ(app->RenderAndPresent(), S_OK);
            // After the select, the pad is the devices' again.
            if (GetPadScript() == &m_passMenu && app->FrameCounter() >= 2)
                InstallPadScript(nullptr);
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

    // After Start: runs until the Meadow is up, leaves it for `level` and
    // runs until that is up (`name`) and, given a `script`, the script has
    // reached its section.
    ::testing::AssertionResult EnterFromMeadow(const char* level, const char* name, const PadScript* script = nullptr)
    {
        if (!RunUntil([] { return TopLevelIs("Meadow"); }, 10.0f))
            return ::testing::AssertionFailure() << "no Meadow";
        g_game->UnloadAllLevels();
        g_game->RequestLevel(level, 0, 0, nullptr);
        if (!RunUntil([&] { return TopLevelIs(name) && (!script || script->RunningSection() >= 0); }, 10.0f))
            return ::testing::AssertionFailure() << "no " << name;
        return ::testing::AssertionSuccess();
    }

    // Keeps the platform's calls in h->Calls() from here on (off in this
    // fixture: see SetUp). Call it just before the frames whose calls the
    // test reads, so that the rest of the run stays fast.
    void WatchCalls(bool on = true) { h->SetCallLog(on); }

    Platform::HeadlessBackend* h = nullptr;
    bool passMenu = true;
    // The window's client, which a windowed game draws at.
    int windowWidth = 640, windowHeight = 480;

private:
    void NewProgram()
    {
        h = &Backend();
        // A frame of the game is thousands of call lines: formatting and
        // keeping them would take most of a test's time (see WatchCalls).
        h->SetCallLog(false);
        h->Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path", dir.Path());
        RegisterAppResources();
        Customise();
        app = std::make_unique<GameApplication>(nullptr);
        app->SetStartFullscreen(false);
    }

    void EndProgram()
    {
        // Whatever script the test installed ends with it.
        InstallPadScript(nullptr);
        if (app && app->Window())
            SendMessageA(app->Window(), WM_CLOSE, 0, 0);
        app.reset();
        // The small-block allocator stays under the strings of this test
        // program only as long as the game's run.
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
    }

protected:
    PadScript m_passMenu;
    TestSupport::TempDir dir;
    std::unique_ptr<GameApplication> app;
};

// The sample world's tests, whatever part they check, share one suite.
class SampleWorld : public GameFixture {};
