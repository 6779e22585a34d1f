#pragma once
// What the benchmarks of the whole game program share: starting it with
// its switches, waiting for it, and pairs of a short and a long run a
// round, whose difference leaves start-up, loading and shut-down out.
#include <benchmark/benchmark.h>

#include "benchmarks/BenchFigures.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Starts the game program with its output dropped. The program's own
// switches come only from `settings` ("NAME=value"): the environment passes
// on but for KAVAN4_ names and the names `settings` gives. `program` is
// the built game unless a benchmark runs a copy. Returns 0 when it could
// not start.
inline pid_t StartProgram(std::vector<std::string> settings, std::string program = KAVAN4_PROGRAM)
{
    std::vector<std::string> names;
    for (const std::string& s : settings)
        names.push_back(s.substr(0, s.find('=')));
    std::vector<char*> environment;
    for (std::string& s : settings)
        environment.push_back(s.data());
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("KAVAN4_", 0) != 0 && std::find(names.begin(), names.end(), name) == names.end())
            environment.push_back(*e);
    }
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : child;
}

// Whether the program ended with 0; `usage` (may be null) gets its times.
inline bool EndedWithZero(pid_t child, rusage* usage)
{
    int status = 0;
    return wait4(child, &status, 0, usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A round is a run of `shortFrames` and one of `longFrames` in a scratch
// folder named after `name`; `run(frames, folder)` gives a run's seconds
// (negative when the program did not end with 0), `figure(shortRun,
// longRun)` the round's figure. The figure's median, least and most go to
// the counters `counter`, "`counter` min" and "`counter` max", times `scale`.
template <typename Run, typename Figure>
void PairedRuns(benchmark::State& state, const std::string& name, int shortFrames, int longFrames, Run run,
                Figure figure, const std::string& counter, double scale)
{
    std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("kavan4-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    std::vector<double> figures;
    for (auto _ : state) {
        double shortRun = run(shortFrames, work.string());
        double longRun = run(longFrames, work.string());
        if (shortRun < 0.0 || longRun < 0.0) {
            state.SkipWithError("the game program did not end with 0");
            break;
        }
        figures.push_back(figure(shortRun, longRun));
    }
    std::filesystem::remove_all(work);
    if (figures.empty())
        return;
    std::vector<double> sorted = figures;
    std::sort(sorted.begin(), sorted.end());
    state.counters[counter] = Median(figures) * scale;
    state.counters[counter + " min"] = sorted.front() * scale;
    state.counters[counter + " max"] = sorted.back() * scale;
}
