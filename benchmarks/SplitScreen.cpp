// The sample arena's local match as the game program draws it on the egl
// platform (llvmpipe, one rasteriser thread, a 640 x 480 window): frames a
// second with one, two and four joined players, each a view with its HUD.
// Each setting runs from its own copy of the program whose data differs
// from the sample's only in the players joined (the rest of the data is
// linked, not copied). The pad script picks "Versus" on the menu and then
// leaves the players standing, so the match runs on to the frame count.
// A round runs a short and a long run of every setting in turn; a
// setting's frame rate is the difference of their frames over the
// difference of their CPU times (all the program's threads: on a shared
// machine the wall clock also counts other programs' turns on the core; the
// wall-clock rate is reported beside it), so start-up, loading and
// shut-down drop out. Medians over the rounds; the ratios are taken round
// by round.
#include "benchmarks/ProgramRuns.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/GameHistoryWriter.h"
#include "tools/PadScriptWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShortFrames = 60;
constexpr int kLongFrames = 900;

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// A copy of the program beside links to the sample's files and a data
// folder of links to the sample's, whose "MultiPlayerJoin.hst" joins players 1 to `players`, and the menu's
// pad script. Returns the program's path, or "" on failure.
std::string MakeSetting(const fs::path& folder, int players)
{
    const fs::path program = KAVAN4_PROGRAM;
    const fs::path data = program.parent_path() / "Data";
    std::error_code error;
    fs::create_directories(folder / "Data" / "History", error);
    if (error)
        return "";
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path()))
        if (entry.path().filename() != "Data" && entry.path() != program)
            fs::create_symlink(entry.path(), folder / entry.path().filename(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data))
        if (entry.path().filename() != "History")
            fs::create_directory_symlink(entry.path(), folder / "Data" / entry.path().filename(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data / "History"))
        if (entry.path().filename() != "MultiPlayerJoin.hst")
            fs::create_symlink(entry.path(), folder / "Data" / "History" / entry.path().filename(), error);
    if (error)
        return "";
    Tools::GameHistoryFile join = Tools::GameHistoryWriter::File("MultiPlayerJoin.hst");
    for (int n = 1; n <= 4; ++n)
        join.items[12 + n - 1] = "Player " + std::to_string(n) + " joined <" + (n <= players ? "1" : "0") + ">";
    if (!WriteText(folder / "Data" / "History" / "MultiPlayerJoin.hst", Tools::GameHistoryWriter::Table(join).Str()))
        return "";
    // Pad 0 picks "Versus" (one down from "Start"); nobody moves after that.
    Tools::PadScriptWriter script;
    script.Frame(1, {"kPadKeyDown"});
    script.Frame(3, {"kPadKeyConfirm"});
    if (!WriteText(folder / "Versus.txt", script.Str()))
        return "";
    fs::copy_file(program, folder / "Kavan4", fs::copy_options::overwrite_existing, error);
    fs::permissions(folder / "Kavan4", fs::perms::owner_all, fs::perm_options::add, error);
    return error ? "" : (folder / "Kavan4").string();
}

struct RunTimes {
    double wall = -1.0;
    double cpu = -1.0;  // the program's user and system time, all its threads
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; }

// The wall-clock and CPU seconds of one run of `frames` frames of
// `program`; negative when it did not end with 0.
RunTimes RunSeconds(const std::string& program, int frames, const fs::path& folder)
{
    std::vector<std::string> settings = {"KAVAN4_PLATFORM=egl", "KAVAN4_WINDOWED=1", "LP_NUM_THREADS=1",
                                         "KAVAN4_FRAMES=" + std::to_string(frames), "KAVAN4_SEED=4242",
                                         "XDG_RUNTIME_DIR=" + folder.string(),
                                         "KAVAN4_REGISTRY=" + (folder / "registry.txt").string(),
                                         "KAVAN4_PAD_SCRIPT=" + (folder / "Versus.txt").string()};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = StartProgram(settings, program);
    rusage usage{};
    if (!child || !EndedWithZero(child, &usage))
        return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

void SplitScreen(benchmark::State& state)
{
    const fs::path work = fs::temp_directory_path() / ("kavan4-bench-split-" + std::to_string(::getpid()));
    constexpr int kViews[3] = {1, 2, 4};
    std::string programs[3];
    for (int i = 0; i < 3; ++i) {
        programs[i] = MakeSetting(work / std::to_string(kViews[i]), kViews[i]);
        if (programs[i].empty()) {
            state.SkipWithError("could not make the settings' data folders");
            fs::remove_all(work);
            return;
        }
    }
    std::vector<double> rates[3], wallRates[3], twoRatios, fourRatios;
    for (auto _ : state) {
        double rate[3];
        for (int i = 0; i < 3; ++i) {
            const fs::path folder = work / std::to_string(kViews[i]);
            const RunTimes shortRun = RunSeconds(programs[i], kShortFrames, folder);
            const RunTimes longRun = RunSeconds(programs[i], kLongFrames, folder);
            if (shortRun.cpu < 0.0 || longRun.cpu < 0.0) {
                state.SkipWithError("the game program did not end with 0");
                fs::remove_all(work);
                return;
            }
            rate[i] = double(kLongFrames - kShortFrames) / (longRun.cpu - shortRun.cpu);
            rates[i].push_back(rate[i]);
            wallRates[i].push_back(double(kLongFrames - kShortFrames) / (longRun.wall - shortRun.wall));
        }
        twoRatios.push_back(rate[1] / rate[0]);
        fourRatios.push_back(rate[2] / rate[0]);
    }
    fs::remove_all(work);
    const char* names[3] = {"1 view", "2 views", "4 views"};
    for (int i = 0; i < 3; ++i) {
        std::vector<double> sorted = rates[i];
        std::sort(sorted.begin(), sorted.end());
        state.counters[std::string(names[i]) + " frames/s"] = Median(rates[i]);
        state.counters[std::string(names[i]) + " min"] = sorted.front();
        state.counters[std::string(names[i]) + " max"] = sorted.back();
        state.counters[std::string(names[i]) + " wall frames/s"] = Median(wallRates[i]);
    }
    for (auto* ratios : {&twoRatios, &fourRatios}) {
        std::vector<double> sorted = *ratios;
        std::sort(sorted.begin(), sorted.end());
        const std::string name = ratios == &twoRatios ? "2/1 ratio" : "4/1 ratio";
        state.counters[name] = Median(*ratios);
        state.counters[name + " min"] = sorted.front();
        state.counters[name + " max"] = sorted.back();
    }
}
// Each round is a pair of runs of the whole program for each setting.
BENCHMARK(SplitScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
