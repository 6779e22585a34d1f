// The game application of the window tests: every frame ends with a look by
// the test, which reads the top level, its focus and its players, and plays
// its steps by SDL's events as a person's keys come.
#pragma once

#include <SDL2/SDL.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // Runs the game until a look closes its window (Close), then closes
    // what is left of it.
    void Play()
    {
        Run();
        afterFrame = nullptr;
        if (Window())
            SendMessageA(Window(), WM_CLOSE, 0, 0);
    }
    void Close() { PostMessageA(Window(), WM_CLOSE, 0, 0); }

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

// A step of a played test: it waits until `ready` holds (then `settle`
// frames more), does `act` once and holds `press` down for a few frames.
// A step that has not come in `mostSeconds` real seconds ends the play.
struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void(bool down)> press = nullptr;
    std::function<void()> act = nullptr;
    int settle = 0;
    float mostSeconds = 120.0f;
};

// The steps played one after the other, a look a frame.
class Steps {
public:
    static constexpr int kPressFrames = 4;

    explicit Steps(std::vector<Step> steps)
        : m_steps(std::move(steps))
        , m_since(Seconds())
    {
    }

    // One frame's look: true once every step is done or one never came.
    bool Look()
    {
        if (Over())
            return true;
        const Step& s = m_steps[m_step];
        if (m_heldFor >= 0) {
            if (++m_heldFor < kPressFrames)
                return false;
            s.press(false);
            m_heldFor = -1;
            Next();
            return Over();
        }
        if (m_readyFor < 0 && s.ready())
            m_readyFor = 0;
        if (m_readyFor >= 0 && m_readyFor++ >= s.settle) {
            if (s.act)
                s.act();
            if (s.press) {
                s.press(true);
                m_heldFor = 0;
                return false;
            }
            Next();
            return Over();
        }
        if (Seconds() - m_since > s.mostSeconds)
            m_stuck = s.what;
        return Over();
    }

    bool Over() const { return !m_stuck.empty() || m_step == m_steps.size(); }
    bool Finished() const { return m_stuck.empty() && m_step == m_steps.size(); }
    // The step that never came, or "".
    const std::string& Stuck() const { return m_stuck; }

private:
    void Next()
    {
        ++m_step;
        m_readyFor = -1;
        m_since = Seconds();
    }

    std::vector<Step> m_steps;
    size_t m_step = 0;
    int m_readyFor = -1, m_heldFor = -1;
    float m_since = 0.0f;
    std::string m_stuck;
};

// A test (or a parameterised one, `Base`) on the sample game: written into
// the test's folder with the SDL backend installed before it, as the
// program sets itself up, the engine's allocators and the backend taken
// out after it. The game's clock is calibrated once, as the program's start
// does: uncalibrated, every frame would count a thousandth of a second and
// the game would crawl behind the real time the tests wait in.
template <class Base = ::testing::Test>
class SampleGameTest : public Base {
protected:
    void SetUp() override
    {
        static const bool calibrated = (CalibrateTimeStampClock(), GetSecondsPerTick() > 0.0);
        ASSERT_TRUE(calibrated);
        std::string error;
        ASSERT_TRUE(Tools::WriteSampleData(m_dir.Path(), &error)) << error;
        m_environment.Set("KAVAN4_REGISTRY", (m_dir / "registry.txt").c_str());
        Platform::Install(&m_sdl);
        ASSERT_TRUE(m_sdl.VideoAvailable());
        AppFramework_DX9::ResetProcessState();
        GameSettings::ResetCaches();
        m_sdl.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path", m_dir.Path());
        RegisterAppResources();
    }

    void TearDown() override
    {
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
        Platform::Install(nullptr);
    }

    // The game's 640 x 480 window made and said to have the focus (m_window
    // and m_id are it); null without one.
    SDL_Window* OpenWindow(WatchedGame& game)
    {
        game.SetStartFullscreen(false);
        if (!game.Create("Kavan4_Class", "Kavan Dravimore", 640, 480))
            return nullptr;
        m_window = m_sdl.WindowOf(game.Window());
        if (m_window) {
            m_id = SDL_GetWindowID(m_window);
            PushFocus(m_id);
        }
        return m_window;
    }

    // The game played in its window until the steps are over; `eachFrame`
    // (if any) looks first at every frame.
    void PlaySteps(Steps& steps, const std::function<void()>& eachFrame = nullptr)
    {
        WatchedGame game;
        ASSERT_NE(OpenWindow(game), nullptr);
        game.afterFrame = [&] {
            if (eachFrame)
                eachFrame();
            if (steps.Look())
                game.Close();
        };
        game.Play();
    }

    void Key(SDL_Scancode key, bool down) { PushKey(m_id, key, down); }

    // A key of the game's window as a step's press.
    std::function<void(bool)> Press(SDL_Scancode key)
    {
        return [this, key](bool down) { Key(key, down); };
    }

    TestSupport::TempDir m_dir;
    TestSupport::ScopedEnvironment m_environment;
    Platform::SdlBackend m_sdl;
    SDL_Window* m_window = nullptr;
    Uint32 m_id = 0;
};

} // namespace WindowTest
