/*
 * Lays out a whole archive in one buffer. Add stores a copy of each member's bytes with its name
 * key, Build works out the offsets, sorts the directory and fills the buffer, and WriteFile saves
 * the result.
 */
#include "tools/TreeFileBuilder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Files/NormalizePath.h"

namespace Tools {

namespace {

// Overwrites four bytes in place, lowest first; the buffer must already reach at + 4.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

} // namespace

// Names that normalise to the same path share a key. The name itself is not stored.
uint32_t TreeFileBuilder::NameKey(const std::string& name)
{
    char normalized[kNormalizedNameCapacity];
    if (!NormalizePath(name.c_str(), normalized, sizeof normalized))
        throw std::invalid_argument("member name too long: " + name);
    return Crc32(normalized, std::char_traits<char>::length(normalized));
}

void TreeFileBuilder::Add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    m_members.push_back(Member{NameKey(name), bytes});
}

void TreeFileBuilder::Add(const std::string& name, const std::string& text)
{
    Add(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TreeFileBuilder::Build() const
{
    // Data starts right after the directory: with two members, at 4 + 32 = 36.
    size_t directoryEnd = 4 + 16 * m_members.size();
    size_t total = directoryEnd;
    for (const Member& m : m_members)
        total += m.bytes.size();
    // Checked before any offset is computed, so the casts to 32 bits below lose nothing.
    if (total > 0xFFFFFFFFu)
        throw std::length_error("archive larger than 4 GB");

    // Data in the order added; the directory sorted by key (ties keep that
    // order, so the first added of two equal keys is found).
    std::vector<size_t> order(m_members.size());
    // Indexed by member, not by directory slot, so sorting the order leaves the offsets valid.
    std::vector<uint32_t> offsets(m_members.size());
    size_t at = directoryEnd;
    for (size_t i = 0; i < m_members.size(); ++i) {
        order[i] = i;
        offsets[i] = uint32_t(at);
        at += m_members[i].bytes.size();
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_members[a].key < m_members[b].key; });

    // The zero fill also supplies the last word of each directory entry, which is never written
    // below.
    std::vector<uint8_t> out(total, 0);
    PutU32(out, 0, uint32_t(m_members.size()));
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const Member& m = m_members[order[slot]];
        size_t entry = 4 + 16 * slot;
        PutU32(out, entry, offsets[order[slot]]);
        PutU32(out, entry + 4, uint32_t(m.bytes.size()));
        PutU32(out, entry + 8, m.key);
    }
    for (size_t i = 0; i < m_members.size(); ++i)
        std::copy(m_members[i].bytes.begin(), m_members[i].bytes.end(), out.begin() + std::ptrdiff_t(offsets[i]));
    return out;
}

bool TreeFileBuilder::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace Tools
