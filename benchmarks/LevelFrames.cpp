// The sample level as the game program draws it on the egl platform
// (llvmpipe, one rasteriser thread, a 640 x 480 window): frames a second.
// Runs of a short and a long frame count alternate; the frame rate is the
// difference of their frames over the difference of their wall-clock times,
// so start-up, level loading and shut-down drop out. Both runs pass the menu
// by one select on frame 1 and stay in the Meadow (its script leaves
// for the Grotto at frame 540). Medians over the rounds.
#include "benchmarks/ProgramRuns.h"

#include <chrono>
#include <string>

namespace {

constexpr int kShortFrames = 60;
constexpr int kLongFrames = 480;

// The wall-clock seconds of one run of `frames` frames, or a negative
// number when it did not end with 0.
double RunSeconds(int frames, const std::string& work)
{
    const std::string program = KAVAN4_PROGRAM;
    const std::string passMenu = program.substr(0, program.rfind('/')) + "/Data/PadScripts/PassMenu.txt";
    const auto start = std::chrono::steady_clock::now();
    pid_t child = StartProgram({"KAVAN4_PLATFORM=egl", "KAVAN4_WINDOWED=1", "LP_NUM_THREADS=1",
                                "KAVAN4_FRAMES=" + std::to_string(frames), "XDG_RUNTIME_DIR=" + work,
                                "KAVAN4_REGISTRY=" + work + "/registry.txt", "KAVAN4_PAD_SCRIPT=" + passMenu});
    if (!child || !EndedWithZero(child, nullptr))
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void LevelFrames(benchmark::State& state)
{
    PairedRuns(
        state, "level", kShortFrames, kLongFrames, RunSeconds,
        [](double shortRun, double longRun) { return double(kLongFrames - kShortFrames) / (longRun - shortRun); },
        "frames/s", 1.0);
}
// Each round is a pair of runs of the whole program.
BENCHMARK(LevelFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
