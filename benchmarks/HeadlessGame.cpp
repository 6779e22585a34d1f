// The game program on its sample data, headless: the CPU time of a frame.
// Runs of a short and a long frame count alternate; a frame's cost is the
// difference of their CPU times over the difference of their frames, so
// start-up, level loading and shut-down drop out. Medians over the rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kShortFrames = 600;
constexpr int kLongFrames = 60600;

// The CPU seconds (user and system) of one headless run of `frames`
// frames, or a negative number when it did not end with 0.
double RunSeconds(int frames, const std::string& work)
{
    std::vector<std::string> settings = {"KAVAN4_PLATFORM=headless",
                                         "KAVAN4_FRAMES=" + std::to_string(frames), "XDG_RUNTIME_DIR=" + work,
                                         "KAVAN4_REGISTRY=" + work + "/registry.txt"};
    std::vector<char*> environment;
    for (std::string& s : settings)
        environment.push_back(s.data());
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        // The program's own switches come only from the list above.
        if (name.rfind("KAVAN4_", 0) != 0 && name != "XDG_RUNTIME_DIR")
            environment.push_back(*e);
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = KAVAN4_PROGRAM;
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void HeadlessFrame(benchmark::State& state)
{
    std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("kavan4-bench-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    std::vector<double> perFrame;
    for (auto _ : state) {
        double shortRun = RunSeconds(kShortFrames, work.string());
        double longRun = RunSeconds(kLongFrames, work.string());
        if (shortRun < 0.0 || longRun < 0.0) {
            state.SkipWithError("the game program did not end with 0");
            break;
        }
        perFrame.push_back((longRun - shortRun) / double(kLongFrames - kShortFrames));
    }
    std::filesystem::remove_all(work);
    if (perFrame.empty())
        return;
    std::vector<double> sorted = perFrame;
    std::sort(sorted.begin(), sorted.end());
    state.counters["us/frame"] = Median(perFrame) * 1e6;
    state.counters["us/frame min"] = sorted.front() * 1e6;
    state.counters["us/frame max"] = sorted.back() * 1e6;
}
// Each round is a pair of runs of the whole program.
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace
