// The sample Grove as the game runs it headless, its instance file rewritten
// as a crowd: the ground, the player facing north, and N grazers in rows of
// 100, 0.5 apart, ahead of the player (`ahead` 1: updated and drawn) or
// behind it (0: updated, nearly all out of view), every one of them within
// the 60 units of the camera inside which an actor is always updated. The
// game runs in this process as the program runs it (the sample data written
// to a folder of its own, the menu passed, the Grove requested); once the
// crowd has stood 60 frames, 600 frames are timed.
//
// Figures: the frame's CPU time (user and system, the mean over the timed
// frames, in ms/frame) and the share of the grazers updated a frame
// (`updated`, counted after every timed frame by each grazer's own mark), so
// that the figure is known to be a crowd's frame and not a crowd left out
// of the update. GroveCrowd/0 is the Grove without grazers, whose frame the
// others' per-grazer cost is taken beside.
//
// Instructions: `valgrind --tool=callgrind --toggle-collect='*CrowdFrame*'
// bench_GroveCrowd --benchmark_filter=GroveCrowd/10000` (the timed frames
// alone, `frames` of them), with the copy of libhwy that
// benchmarks/callgrind-libhwy writes on the library path.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "App/AppFramework_DX9.h"
#include "App/Game/AppResources.h"
#include "App/Game/GameApplication.h"
#include "App/GameSettings.h"
#include "App/Input/PadScript.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/SmallBlockAllocator.h"
#include "Game/AI/Animals/GroupAnimalAI.h"
#include "Game/Shell/KavanGame.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Win32/RegistryStore.h"
#include "Platform/Win32/Win32.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleDataWriter.h"

namespace {

constexpr int64_t kFrameNanoseconds = 16666667;
constexpr int kSettleFrames = 60;
constexpr int kTimedFrames = 600;
constexpr float kFloor = -1.5f;
constexpr float kSpacing = 0.5f;
// The crowd on the floor (x -30 to 34, z -30 to 40), 50 units square; the
// player, facing north, south of it (the crowd ahead, from 4 units on) or
// north of it (the crowd behind, from 2.5 units back): its far corners 59
// and 58 away.
constexpr float kCrowdWest = -25.0f;
constexpr float kCrowdSouth = -24.0f;
constexpr float kPlayerSouthZ = -28.0f;
constexpr float kPlayerNorthZ = 28.0f;

int g_crowdFrames = 0;

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The sample data once for the process, the Grove's instances rewritten by
// each case.
const std::string& GameFolder()
{
    static const std::string folder = [] {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("kavan4-bench-grove-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::string error;
        if (!Tools::WriteSampleData(path.string(), &error))
            std::fprintf(stderr, "bench_GroveCrowd: the sample data: %s\n", error.c_str());
        return path.string();
    }();
    return folder;
}

struct RemoveFolder {
    ~RemoveFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(GameFolder(), ignored);
    }
};

bool WriteCrowd(int grazers, bool ahead)
{
    const float playerZ = ahead ? kPlayerSouthZ : kPlayerNorthZ;
    std::ofstream out(GameFolder() + "/Data/Levels/Grove/Grove.ati", std::ios::trunc);
    out << "* Actor = \"$/Data/Actors/Ground/Ground.atr\" { * Name = \"ground\" * Pos = { 0 " << kFloor
        << " 0 } * Id = 1 }\n";
    out << "* Actor = \"$/Data/Levels/Grove/Walker.atr\" { * Name = \"player\" * Pos = { 0 " << kFloor << ' '
        << playerZ << " } * Id = 2 * Rot = { 0 180 0 } }\n";
    for (int i = 0; i < grazers; ++i)
        out << "* Actor = \"$/Data/Levels/Grove/Grazer.atr\" { * Name = \"g" << i << "\" * Pos = { "
            << kCrowdWest + kSpacing * float(i % 100) << ' ' << kFloor << ' '
            << kCrowdSouth + kSpacing * float(i / 100) << " } * Id = " << 1000 + i << " * TurnOn = 1 }\n";
    return bool(out);
}

bool TopLevelIs(const char* name)
{
    const Level* level = g_game ? g_game->GetTopLevel() : nullptr;
    return level && PadScript::NamesLevel(name, level->GetName());
}

// The game program of one case, as Kavan4 makes it on the headless platform.
class Program {
public:
    Program()
        : h(Platform::UseHeadless())
    {
        AppFramework_DX9::ResetProcessState();
        GameSettings::ResetCaches();
        // Nothing reads the platform's records of a run.
        h.SetRecording(false);
        h.SetCallLog(false);
        h.Registry().SetValue(HKEY_LOCAL_MACHINE, Platform::kKavanRegistryKey, "Install Path", GameFolder());
        RegisterAppResources();
        app = std::make_unique<GameApplication>(nullptr);
        app->SetStartFullscreen(false);
    }

    ~Program()
    {
        InstallPadScript(nullptr);
        if (app && app->Window())
            SendMessageA(app->Window(), WM_CLOSE, 0, 0);
        app.reset();
        UninstallSmallBlockAllocator();
        SetEngineAllocator(nullptr);
    }

    // The menu passed by the sample's one select, then the Grove requested
    // as a level change makes it; false when it never came up.
    bool EnterGrove()
    {
        std::string error;
        if (!m_passMenu.LoadFile(GameFolder() + "/Data/PadScripts/PassMenu.txt", &error))
            return false;
        InstallPadScript(&m_passMenu);
        if (!app->Create("Kavan4_Class", "Kavan Dravimore", 640, 480))
            return false;
        MSG msg;
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT; ++i) {
            PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!app->Device() || !g_game)
            return false;
        if (!RunUntil([] { return TopLevelIs("Meadow"); }))
            return false;
        if (KavanGame* game = KavanGame::Get())
            game->SavePlayerState();
        g_game->UnloadAllLevels();
        g_game->RequestLevel("$/Data/Levels/Grove/Grove.atr", 0, 0, nullptr);
        return RunUntil([] { return TopLevelIs("Grove"); });
    }

    bool Frame()
    {
        h.AdvanceClock(kFrameNanoseconds);
        const bool drawn = app->RenderAndPresent() == S_OK;
        if (GetPadScript() == &m_passMenu && app->FrameCounter() >= 2)
            InstallPadScript(nullptr);
        return drawn;
    }

    // The grazers of the top level, and those of them updated in the last frame.
    void CountGrazers(int* all, int* updated) const
    {
        *all = *updated = 0;
        Level* level = g_game ? g_game->GetTopLevel() : nullptr;
        if (!level)
            return;
        for (Actor* actor = level->GetDirectory().GetHead(); actor; actor = actor->siblingNext) {
            if (AsGroupAnimalAI(actor)) {
                ++*all;
                *updated += actor->updated;
            }
        }
    }

private:
    template <typename Done>
    bool RunUntil(Done done)
    {
        for (int i = 0; i < 1200 && !done(); ++i)
            if (!Frame())
                return false;
        return done();
    }

    Platform::HeadlessBackend& h;
    std::unique_ptr<GameApplication> app;
    PadScript m_passMenu;
};

// A timed frame on its own, for callgrind's --toggle-collect.
[[gnu::noinline]] bool CrowdFrame(Program& program)
{
    const bool drawn = program.Frame();
    ++g_crowdFrames;
    return drawn;
}

void GroveCrowd(benchmark::State& state)
{
    static RemoveFolder removeAtExit;
    const int grazers = int(state.range(0));
    if (!WriteCrowd(grazers, state.range(1) != 0)) {
        state.SkipWithError("the Grove's instance file could not be written");
        return;
    }
    g_crowdFrames = 0;
    double seconds = 0.0;
    double updates = 0.0;
    int present = 0;
    for (auto _ : state) {
        Program program;
        if (!program.EnterGrove()) {
            state.SkipWithError("the Grove did not come up");
            return;
        }
        for (int i = 0; i < kSettleFrames; ++i)
            program.Frame();
        int updated = 0;
        double timed = 0.0;
        for (int i = 0; i < kTimedFrames; ++i) {
            const double start = ProcessSeconds();
            if (!CrowdFrame(program)) {
                state.SkipWithError("a frame was not drawn");
                return;
            }
            timed += ProcessSeconds() - start;
            program.CountGrazers(&present, &updated);
            updates += updated;
        }
        seconds += timed;
        state.SetIterationTime(timed);
    }
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["ms/frame"] = seconds * 1e3 / frames;
    state.counters["grazers"] = present;
    state.counters["updated"] = grazers ? updates / (frames * grazers) : 0.0;
    state.counters["frames"] = g_crowdFrames;
}

} // namespace

// Each iteration is a game program of its own: load, settle, 600 frames.
BENCHMARK(GroveCrowd)
    ->ArgNames({"", "ahead"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({10000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
