#pragma once
// Playing a sample level requested from the Meadow by its pad script: what
// the Grove's and the Wilds' recorded runs share.
#include <functional>
#include <string>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "GameFixture.h"
#include "Shared/World/Core/Game/Level.h"

namespace SampleLevelRun {

// What a run needs of the test's game: the data folder, its start and one
// frame.
struct Game {
    std::string data;
    std::function<void()> start;
    std::function<void()> frame;
};

inline Vec3 Horizontal(const Vec3& v)
{
    return Vec3{v.x, 0.0f, v.z};
}

// Frames until `done` holds, at most ten seconds of them.
template <class Done>
bool FramesUntil(const Game& game, Done done)
{
    for (int32_t i = 0; i < 600; ++i) {
        if (done())
            return true;
        game.frame();
        if (::testing::Test::HasFatalFailure())
            return false;
    }
    return done();
}

// Loads `padScript` into `script`, installs it and starts the game into the
// Meadow; the failure, or empty.
inline std::string StartInMeadow(const Game& game, PadScript& script, const char* padScript)
{
    std::string error;
    if (!script.LoadFile(game.data + "/" + padScript, &error))
        return error;
    CalibrateTimeStampClock();
    InstallPadScript(&script);
    game.start();
    if (!FramesUntil(game, [] { return TopLevelIs("Meadow"); }))
        return "no Meadow";
    return "";
}

// Leaves the Meadow for `level` and runs until it is up (`name`) and the
// script has reached its section; the failure, or empty.
inline std::string EnterLevel(const Game& game, const PadScript& script, const char* level, const char* name)
{
    g_game->UnloadAllLevels();
    g_game->RequestLevel(level, 0, 0, nullptr);
    if (!FramesUntil(game, [&] { return TopLevelIs(name) && script.RunningSection() >= 0; }))
        return std::string("no ") + name;
    return "";
}

} // namespace SampleLevelRun
