/*
 * Reads an archive's member directory, from a file through the installed hooks or from a block in
 * memory, and finds members in it by CRC. Both sources hold a 4-byte count followed by 16-byte
 * entries, and a directory that does not fit is refused before room is made for it. Find hashes a
 * name and leaves the search to FindKey; the index it gives serves Entry and MemberData.
 * MemberData points into the block given to FromMemory, so the caller must keep that block alive.
 */
#include "Engine/Core/Files/TreeFile.h"

#include <cstring>

#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"

namespace {

// Assembled byte by byte, so neither the machine's byte order nor the pointer's alignment matters.
uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The directory is read as bytes into the entries' storage, then decoded
// field by field.
void DecodeEntries(Vector<TreeFileEntry>& directory)
{
    for (TreeFileEntry& e : directory) {
        uint8_t raw[16];
        // Copied aside first, as the decoded fields overwrite the very bytes they are read from.
        std::memcpy(raw, &e, sizeof raw);
        e.offset = LoadU32(raw);
        e.size = LoadU32(raw + 4);
        e.crc = LoadU32(raw + 8);
        e.reserved = LoadU32(raw + 12);
    }
}

} // namespace

bool TreeFile::LoadDirectory(const char* name)
{
    m_directory.Erase(0, m_directory.Count());
    FileHandleRef handle = g_fileHooks.Open(name, "rb");
    if (!handle)
        return false;
    uint8_t countBytes[4];
    bool ok = g_fileHooks.Read(handle, countBytes, 4) == 4;
    if (ok) {
        int64_t count = LoadU32(countBytes);
        int64_t length = g_fileHooks.Length(handle);
        // Worked in 64 bits, so that a huge count cannot wrap: 3 entries need 4 + 48 = 52 bytes.
        ok = 4 + 16 * count <= length;
        if (ok && count > 0) {
            m_directory.Resize(size_t(count), TreeFileEntry{});
            int32_t bytes = int32_t(16 * count);
            ok = g_fileHooks.Read(handle, m_directory.Begin(), bytes) == bytes;
            if (ok) {
                DecodeEntries(m_directory);
                // A cut archive still mounts (its members are served cut
                // short), but says so: its data is damaged.
                size_t past = 0;
                for (const TreeFileEntry& e : m_directory)
                    past += int64_t(e.offset) + int64_t(e.size) > length;
                if (past > 0)
                    LogPrintf("Treefile %s: %u of its %u members end past the end of the file (%lld bytes): the "
                              "archive is damaged.\n",
                              PathForMessage(name).CStr(), unsigned(past), unsigned(m_directory.Count()),
                              (long long)length);
            } else {
                // A short read leaves no half-filled entries for a search to hit.
                m_directory.Erase(0, m_directory.Count());
            }
        }
    }
    g_fileHooks.Close(handle);
    return ok;
}

bool TreeFile::FromMemory(const void* block, size_t size)
{
    // State is cleared before the checks, so a refused block leaves an empty directory and no
    // memory pointer.
    m_name = "Unnamed Memory Buffer";
    m_directory.Erase(0, m_directory.Count());
    m_memory = nullptr;
    m_memorySize = 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (!bytes || size < 4)
        return false;
    uint64_t count = LoadU32(bytes);
    if (4 + 16 * count > size)
        return false;
    m_directory.Resize(size_t(count), TreeFileEntry{});
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + 4 + 16 * i;
        m_directory[i] = TreeFileEntry{LoadU32(e), LoadU32(e + 4), LoadU32(e + 8), LoadU32(e + 12)};
    }
    m_memory = bytes;
    m_memorySize = size;
    return true;
}

bool TreeFile::FromMemory(const void* block)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    if (!bytes)
        return FromMemory(nullptr, 0);
    uint64_t count = LoadU32(bytes);
    // Starts at the directory's end, which stands when no member reaches further: one member at
    // offset 20 with size 100 gives 120. The reads below rely on the block really holding as many
    // entries as its count says.
    uint64_t end = 4 + 16 * count;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + 4 + 16 * i;
        uint64_t memberEnd = uint64_t(LoadU32(e)) + LoadU32(e + 4);
        if (memberEnd > end)
            end = memberEnd;
    }
    return FromMemory(block, size_t(end));
}

int32_t TreeFile::Find(const char* name) const
{
    int32_t index = FindKey(Crc32(name, std::strlen(name)));
    // A member may be named by its path under the data root: such an
    // archive does not depend on the folder it was written in.
    if (index < 0)
        if (const char* under = NameUnderGameDataRoot(name))
            index = FindKey(Crc32(under, std::strlen(under)));
    return index;
}

int32_t TreeFile::FindKey(uint32_t crc) const
{
    // Lower-bound search: entries must be in ascending CRC order, else members that are present
    // can be missed. Of equal CRCs the first is found, and an empty directory gives -1.
    size_t low = 0;
    size_t high = m_directory.Count();
    while (low < high) {
        size_t mid = low + (high - low) / 2;
        if (m_directory[mid].crc < crc)
            low = mid + 1;
        else
            high = mid;
    }
    return (low < m_directory.Count() && m_directory[low].crc == crc) ? int32_t(low) : -1;
}

const void* TreeFile::MemberData(int32_t index) const
{
    if (!m_memory || index < 0 || size_t(index) >= m_directory.Count())
        return nullptr;
    const TreeFileEntry& e = m_directory[size_t(index)];
    // Summed in 64 bits, since offset and size may together exceed 32; a member cut short gives
    // null rather than part of its data.
    if (uint64_t(e.offset) + e.size > m_memorySize)
        return nullptr;
    return m_memory + e.offset;
}
