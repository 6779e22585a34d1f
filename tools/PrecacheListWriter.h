#pragma once
// Writes precache lists (".pcl"): property text whose first entry is "PF",
// then "PR" files, "SITEM" sound items ("<sample>_*sound") and "PRSL" packs
// with their "SI" members, each followed by an "ST" flag entry.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/PropertyTextWriter.h"

namespace Tools {

class PrecacheListWriter {
public:
    // The header; a list written without one is read as empty.
    void Header(const std::string& value = "precache");
    // A single file.
    void File(const std::string& name, bool flag = true);
    // A sound item of a sample number, or of any name.
    void Sound(int32_t sample, bool flag = true);
    void SoundItem(const std::string& name, bool flag = true);
    // A pack and its members; `count` (default: the members given) is
    // written as the pack's index.
    void Pack(const std::string& name, const std::vector<std::string>& members, int32_t count = -1);
    // Any entry (malformed lists).
    void Entry(const std::string& key, const std::string& value, int32_t index = 0);

    const std::string& Str() const { return m_text.Str(); }
    std::vector<uint8_t> Bytes() const { return m_text.Bytes(); }
    bool WriteFile(const std::string& path) const { return m_text.WriteFile(path); }

    static std::string SoundName(int32_t sample) { return std::to_string(sample) + "_*sound"; }

private:
    void Flag(bool flag);

    PropertyTextWriter m_text;
};

} // namespace Tools
