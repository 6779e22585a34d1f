#pragma once
// Writes the sound bank "sound.ad6": the magic 0x20020531, the entry count,
// a float word, the group count, then {u32 flags, u16 kind} per sound id.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class SoundBankWriter {
public:
    // The next sound id (its index); returns the id.
    int32_t Add(uint16_t kind, uint32_t flags = 0);
    void SetGroupCount(int32_t groups) { m_groups = groups; }
    void SetMagic(uint32_t magic) { m_magic = magic; }
    // The count written in the header (the number of entries unless set).
    void SetCountWord(uint32_t count) { m_count = int64_t(count); }
    size_t Count() const { return m_entries.size(); }

    std::vector<uint8_t> Build() const;
    bool WriteFile(const std::string& path) const;

private:
    struct Entry {
        uint32_t flags;
        uint16_t kind;
    };
    std::vector<Entry> m_entries;
    int32_t m_groups = 4;
    uint32_t m_magic = 0x20020531u;
    int64_t m_count = -1;
};

} // namespace Tools
