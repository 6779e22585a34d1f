/*
 * Collects sound entries in id order and serializes them behind a 16-byte header. Build makes the
 * bytes from the current entries and header settings, and WriteFile saves that result.
 */
#include "tools/SoundBankWriter.h"

#include <cstring>
#include <fstream>

namespace Tools {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

int32_t SoundBankWriter::Add(uint16_t kind, uint32_t flags)
{
    m_entries.push_back({flags, kind});
    return int32_t(m_entries.size() - 1);
}

std::vector<uint8_t> SoundBankWriter::Build() const
{
    std::vector<uint8_t> out;
    PutU32(out, m_magic);
    // A negative m_count means unset; being 64-bit, it can still hold every 32-bit count a caller
    // sets.
    PutU32(out, m_count >= 0 ? uint32_t(m_count) : uint32_t(m_entries.size()));
    float word = 0.33f;
    uint32_t bits;
    std::memcpy(&bits, &word, sizeof bits);
    PutU32(out, bits);
    PutU32(out, uint32_t(m_groups));
    for (const Entry& e : m_entries) {
        // Fields are written one by one to give 6 bytes per entry, without the struct's padding.
        PutU32(out, e.flags);
        out.push_back(uint8_t(e.kind));
        out.push_back(uint8_t(e.kind >> 8));
    }
    return out;
}

bool SoundBankWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // False when the file could not be opened, since the write then fails too.
    return bool(out);
}

} // namespace Tools
