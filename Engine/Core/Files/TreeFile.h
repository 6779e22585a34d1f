#pragma once
// One mounted archive: its name and its directory of members keyed by the
// CRC-32 of their normalised names.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Engine/Core/Containers/Vector.h"

// 16 bytes in the file and in memory, little-endian.
struct TreeFileEntry {
    uint32_t offset;  // from the start of the archive
    uint32_t size;
    uint32_t crc;     // Crc32 of the normalised member name
    uint32_t reserved;
};

class TreeFile {
public:
    // Reads the count and the directory through the installed file hooks.
    // False (and an empty directory) when the archive does not open, or its
    // directory does not fit it or reads short.
    bool LoadDirectory(const char* name);
    // Over a block that begins with the count and the directory; the block
    // stays the caller's. False when the directory does not fit the size.
    bool FromMemory(const void* block, size_t size);
    // For a block known to hold the whole archive: its size is where the
    // directory or the furthest member ends.
    bool FromMemory(const void* block);

    // The entry whose CRC is that of `name` exactly as given (the caller
    // normalises), else that of its part under the game's data root, or -1.
    int32_t Find(const char* name) const;
    // The entry of that CRC, or -1.
    int32_t FindKey(uint32_t crc) const;

    const String& GetName() const { return m_name; }
    size_t Count() const { return m_directory.Count(); }
    const TreeFileEntry& Entry(int32_t index) const { return m_directory[size_t(index)]; }
    // For an archive in memory: a member's bytes, null when they lie
    // outside the block.
    const void* MemberData(int32_t index) const;

    String m_name;
    Vector<TreeFileEntry> m_directory;
    const uint8_t* m_memory = nullptr;
    size_t m_memorySize = 0;
};
