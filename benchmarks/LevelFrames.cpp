// The sample level as the game program draws it on the egl platform
// (llvmpipe, one rasteriser thread, a 640 x 480 window): frames a second.
// Runs of a short and a long frame count alternate; the frame rate is the
// difference of their frames over the difference of their wall-clock times,
// so start-up, level loading and shut-down drop out. Both runs stay in the
// Meadow (its script leaves for the Grotto at frame 540). Medians over the
// rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kShortFrames = 60;
constexpr int kLongFrames = 480;

// The wall-clock seconds of one run of `frames` frames, or a negative
// number when it did not end with 0.
double RunSeconds(int frames, const std::string& work)
{
    std::vector<std::string> settings = {"KAVAN4_PLATFORM=egl", "KAVAN4_WINDOWED=1", "LP_NUM_THREADS=1",
                                         "KAVAN4_FRAMES=" + std::to_string(frames), "XDG_RUNTIME_DIR=" + work,
                                         "KAVAN4_REGISTRY=" + work + "/registry.txt"};
    std::vector<char*> environment;
    for (std::string& s : settings)
        environment.push_back(s.data());
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("KAVAN4_", 0) != 0 && name != "XDG_RUNTIME_DIR" && name != "LP_NUM_THREADS")
            environment.push_back(*e);
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = KAVAN4_PROGRAM;
    char* arguments[] = {program.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void LevelFrames(benchmark::State& state)
{
    std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("kavan4-bench-level-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    std::vector<double> rates;
    for (auto _ : state) {
        double shortRun = RunSeconds(kShortFrames, work.string());
        double longRun = RunSeconds(kLongFrames, work.string());
        if (shortRun < 0.0 || longRun < 0.0) {
            state.SkipWithError("the game program did not end with 0");
            break;
        }
        rates.push_back(double(kLongFrames - kShortFrames) / (longRun - shortRun));
    }
    std::filesystem::remove_all(work);
    if (rates.empty())
        return;
    std::vector<double> sorted = rates;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frames/s"] = Median(rates);
    state.counters["frames/s min"] = sorted.front();
    state.counters["frames/s max"] = sorted.back();
}
// Each round is a pair of runs of the whole program.
BENCHMARK(LevelFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
