/*
 * Collects animations in memory and lays them out as a single pack buffer. Members keep the order
 * in which they were added, and the key table, header images and data all follow that order, so
 * position alone ties the three together. Build can be called repeatedly, since it leaves the
 * members untouched.
 */
#include "tools/AnimPackWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Engine/Core/Runtime/ByteOrder.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Files/NormalizePath.h"

namespace Tools {

void AnimPackWriter::Add(const std::string& name, const std::vector<uint8_t>& headerImage,
                         const std::vector<uint8_t>& data)
{
    AddKeyed(NameKey(name), headerImage, data);
}

void AnimPackWriter::AddKeyed(uint32_t key, const std::vector<uint8_t>& headerImage, const std::vector<uint8_t>& data)
{
    m_members.push_back(Member{key, headerImage, data});
}

uint32_t AnimPackWriter::NameKey(const std::string& name)
{
    char normalized[1024];
    if (!NormalizePath(name.c_str(), normalized, sizeof(normalized)))
        throw std::invalid_argument("AnimPackWriter: name too long");
    return Crc32(normalized, std::strlen(normalized));
}

std::vector<uint8_t> AnimPackWriter::Build() const
{
    std::vector<uint8_t> out(8 + 4 * m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i)
        StoreU32LE(out.data() + 8 + 4 * i, m_members[i].key);
    for (const Member& m : m_members)
        out.insert(out.end(), m.headerImage.begin(), m.headerImage.end());
    // Stored before any data is appended, so the size covers just the prefix, keys and header
    // images: two members with 100-byte images give 8 + 8 + 200 = 216, which is also where the
    // first data begins.
    StoreU32LE(out.data(), uint32_t(out.size()));
    StoreU32LE(out.data() + 4, uint32_t(m_members.size()));
    for (const Member& m : m_members)
        out.insert(out.end(), m.data.begin(), m.data.end());
    return out;
}

bool AnimPackWriter::WriteFile(const std::string& path) const
{
    std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace Tools
