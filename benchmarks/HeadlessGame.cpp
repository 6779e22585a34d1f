// The game program on its sample data, headless: the CPU time of a frame.
// Runs of a short and a long frame count alternate; a frame's cost is the
// difference of their CPU times over the difference of their frames, so
// start-up, level loading and shut-down drop out. Medians over the rounds.
#include "benchmarks/ProgramRuns.h"

#include <string>

#include <sys/resource.h>

namespace {

constexpr int kShortFrames = 600;
constexpr int kLongFrames = 60600;

// The CPU seconds (user and system) of one headless run of `frames`
// frames, or a negative number when it did not end with 0.
double RunSeconds(int frames, const std::string& work)
{
    pid_t child = StartProgram({"KAVAN4_PLATFORM=headless", "KAVAN4_FRAMES=" + std::to_string(frames),
                                "XDG_RUNTIME_DIR=" + work, "KAVAN4_REGISTRY=" + work + "/registry.txt"});
    rusage usage{};
    if (!child || !EndedWithZero(child, &usage))
        return -1.0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void HeadlessFrame(benchmark::State& state)
{
    PairedRuns(
        state, "headless", kShortFrames, kLongFrames, RunSeconds,
        [](double shortRun, double longRun) { return (longRun - shortRun) / double(kLongFrames - kShortFrames); },
        "us/frame", 1e6);
}
// Each round is a pair of runs of the whole program.
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
