// The game application of the window tests: every frame ends with a look by
// the test, which reads the top level, its focus and its players.
#pragma once

#include <SDL2/SDL.h>
#include <functional>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "App/AppFramework_DX9.h"
#include "App/Game/AppResources.h"
#include "App/Game/GameApplication.h"
#include "App/GameSettings.h"
#include "App/Input/PadScript.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Screen/ScoreboardScreen.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TempDir.h"
#include "tools/SampleDataWriter.h"

namespace WindowTest {

// The sample game written into the test's folder and the SDL backend
// installed for it, as the program sets itself up. The game's clock is
// calibrated once, as the program's start does: uncalibrated, every frame
// would count a thousandth of a second and the game would crawl behind the
// real time the tests wait in.
inline void SetUpSampleGame(TestSupport::TempDir& dir, TestSupport::ScopedEnvironment& environment,
                            Platform::SdlBackend& sdl)
{
    static const bool calibrated = (CalibrateTimeStampClock(), GetSecondsPerTick() > 0.0);
    ASSERT_TRUE(calibrated);
    std::string error;
    ASSERT_TRUE(Tools::WriteSampleData(dir.Path(), &error)) << error;
    environment.Set("KAVAN4_REGISTRY", (dir / "registry.txt").c_str());
    Platform::Install(&sdl);
    ASSERT_TRUE(sdl.VideoAvailable());
    AppFramework_DX9::ResetProcessState();
    GameSettings::ResetCaches();
    sdl.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path", dir.Path());
    RegisterAppResources();
}

// A window test of the sample game: the game written into its folder and
// the SDL backend installed; Key sends the window a key as a person's
// comes (m_id is the window's, once made).
class SampleGameWindow : public ::testing::Test {
protected:
    void SetUp() override { SetUpSampleGame(m_dir, m_environment, m_sdl); }

    void TearDown() override
    {
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
        Platform::Install(nullptr);
    }

    void Key(SDL_Scancode key, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = m_id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        SDL_PushEvent(&e);
    }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
    Uint32 m_id = 0;
};

class WatchedGame : public GameApplication {
public:
    WatchedGame()
        : GameApplication(nullptr)
    {
    }
    HRESULT RenderFrame() override
    {
        HRESULT result = GameApplication::RenderFrame();
        if (afterFrame)
            afterFrame();
        return result;
    }
    std::function<void()> afterFrame;
};

inline Level* Top()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

inline bool TopIs(const char* name)
{
    return Top() && PadScript::NamesLevel(name, Top()->GetName());
}

// The widget with the focus and pad 0 on the top level.
inline bool FocusIs(const char* name)
{
    Actor* focus = Top() ? Top()->GetFocus(0) : nullptr;
    return focus && std::string(focus->GetName()) == name && focus->IsControllerActive();
}

// The player the pad steers on the top level.
inline Player* PlayerOfPad(int pad)
{
    for (Player* player = Top() ? Player::FindFirstInLevel(Top()) : nullptr; player; player = player->GetNextPlayer())
        if (player->level == Top() && player->GetPadIndex() == pad)
            return player;
    return nullptr;
}

// The scoreboard alive on the top level, or null.
inline ScoreboardScreen* Scoreboard()
{
    ScoreboardScreen* found = nullptr;
    if (Level* top = Top())
        top->ForEachActor([&](Actor* actor) {
            if (!found && !actor->deletePending && actor->IsAlive())
                found = dynamic_cast<ScoreboardScreen*>(actor);
        });
    return found;
}

// Real seconds since SDL started.
inline float Seconds()
{
    return float(SDL_GetTicks()) / 1000.0f;
}

// A key of the window `id` down or up, as SDL's event of a person's key.
inline void PushKey(Uint32 id, SDL_Scancode key, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

// Without a window manager a window may never be given the focus: SDL's
// event says it has it.
inline void PushFocus(Uint32 id)
{
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
}

// A test (or a parameterised one, `Base`) on the sample game: written into
// the test's folder with the SDL backend installed before it, the engine's
// allocators and the backend taken out after it.
template <class Base = ::testing::Test>
class SampleGameTest : public Base {
protected:
    void SetUp() override { SetUpSampleGame(m_dir, m_environment, m_sdl); }

    void TearDown() override
    {
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
        Platform::Install(nullptr);
    }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
};

} // namespace WindowTest
