// Feeds every file of the given corpus folders (or files) to one fuzz
// target's entry once, so that an ordinary build replays the seed corpora
// (and any crash file) as tests: fuzz_replay <Target> <folder or file>...
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/ReplayTargets.h"

namespace {

void RunFile(const ReplayTarget& target, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.entry(bytes.data(), bytes.size());
}

const ReplayTarget* FindTarget(const char* name)
{
    for (size_t i = 0; i < kReplayTargetCount; ++i)
        if (std::strcmp(kReplayTargets[i].name, name) == 0)
            return &kReplayTargets[i];
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const ReplayTarget* target = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <corpus folder or file>...\ntargets:");
        for (size_t i = 0; i < kReplayTargetCount; ++i)
            std::fprintf(stderr, " %s", kReplayTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int files = 0;
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    RunFile(*target, entry.path());
                    ++files;
                }
            }
        } else if (std::filesystem::is_regular_file(path)) {
            RunFile(*target, path);
            ++files;
        }
    }
    std::printf("%s: replayed %d corpus files\n", target->name, files);
    return files > 0 ? 0 : 1;
}
