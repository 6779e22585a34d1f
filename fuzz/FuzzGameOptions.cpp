// libFuzzer's defaults for the game targets (linked into their libFuzzer
// programs only, not the replay program). An input of these targets covers
// 10,000 to 40,000 features, and a few inputs (a firing tree at its budget,
// a soldier whose weapons are soldiers) take a hundred times as long as the
// rest:
// - a feature counts as rare up to 4 hits, not 255: libFuzzer searches its
//   list of rare features for every feature of every input that is not yet
//   common, and with the default that search took a third of the time;
// - an input's share of the mutations is scaled by its time, so that the
//   slow ones do not take most of the run.
// Flags given on the command line come after these and win.
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static const char* const kDefaults[] = {"-entropic_feature_frequency_threshold=4",
                                            "-entropic_scale_per_exec_time=1"};
    constexpr int kCount = int(sizeof kDefaults / sizeof kDefaults[0]);
    if (!argc || !argv || *argc < 1)
        return 0;
    // Kept for the process: libFuzzer keeps pointers into it.
    char** args = static_cast<char**>(std::calloc(size_t(*argc + kCount + 1), sizeof(char*)));
    if (!args)
        return 0;
    args[0] = (*argv)[0];
    for (int i = 0; i < kCount; ++i)
        args[1 + i] = const_cast<char*>(kDefaults[i]);
    for (int i = 1; i < *argc; ++i)
        args[kCount + i] = (*argv)[i];
    *argc += kCount;
    *argv = args;
    return 0;
}
