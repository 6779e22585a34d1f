/*
 * Reads the ".fx" files of the folder that KAVAN_SAMPLE_EFFECTS names when the program is built,
 * afresh on every call, and finds a single one by its file name.
 */
#include "tools/SampleEffects.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Tools {

std::vector<std::pair<std::string, std::string>> SampleEffects()
{
    std::vector<std::pair<std::string, std::string>> effects;
    std::error_code failure;
    // With the error code, a folder that cannot be opened gives an empty range, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(KAVAN_SAMPLE_EFFECTS, failure)) {
        if (entry.path().extension() != ".fx")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        effects.emplace_back(entry.path().filename().string(),
                             std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(effects.begin(), effects.end());
    return effects;
}

std::string SampleEffect(const std::string& name)
{
    for (auto& effect : SampleEffects())
        if (effect.first == name)
            return effect.second;
    return "";
}

} // namespace Tools
