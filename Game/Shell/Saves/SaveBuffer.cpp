/*
 * Keeps one static block of bytes and turns a level path and a list of values into bytes there and
 * back. Packing a game save clears the block, writes the marker, path and terminator, then leaves
 * the values to the item packer; unpacking checks that same layout before it touches the caller's
 * path or list. As the block is shared, a new pack overwrites what the last one left.
 */
#include "Game/Shell/Saves/SaveBuffer.h"

#include <cstring>

#include "Engine/Core/Data/NameList.h"

namespace {

uint8_t g_buffer[SaveBuffer::kSize];

} // namespace

uint8_t* SaveBuffer::Data()
{
    return g_buffer;
}

void SaveBuffer::Clear()
{
    std::memset(g_buffer, 0, sizeof g_buffer);
}

bool SaveBuffer::PackItems(const NameList& items, int32_t offset, int32_t limit)
{
    const int32_t count = items.Count();
    // The sum is made in 64 bits so a large offset cannot overflow and slip past the test.
    if (offset < 0 || limit > kSize || int64_t(offset) + count > limit)
        return false;
    for (int32_t i = 1; i <= count; ++i)
        g_buffer[offset + i - 1] = uint8_t(items.GetValue(i));
    return true;
}

bool SaveBuffer::UnpackItems(NameList& items, int32_t offset, int32_t limit)
{
    const int32_t count = items.Count();
    if (offset < 0 || limit > kSize || int64_t(offset) + count > limit)
        return false;
    for (int32_t i = 1; i <= count; ++i)
        items.SetValue(i, int32_t(g_buffer[offset + i - 1]));
    return true;
}

bool SaveBuffer::PackGameSave(const char* levelPath, const NameList& items, int32_t limit)
{
    Clear();
    const size_t length = levelPath ? std::strlen(levelPath) : 0;
    if (limit > kSize || 2 + int64_t(length) + items.Count() > limit)
        return false;
    g_buffer[0] = 1;
    if (length)
        std::memcpy(g_buffer + 1, levelPath, length);
    // With a 5-character path the 0 lands in byte 6 and the items start at byte 7.
    g_buffer[1 + length] = 0;
    if (!PackItems(items, int32_t(2 + length), limit)) {
        Clear();
        return false;
    }
    return true;
}

bool SaveBuffer::UnpackGameSave(char* path, NameList& items, int32_t limit, const char** reason)
{
    if (limit > kSize)
        limit = kSize;
    if (limit < 2 || g_buffer[0] != 1) {
        *reason = "it is not a game save (its first byte is not 1)";
        return false;
    }
    const void* end = std::memchr(g_buffer + 1, 0, size_t(limit - 1));
    if (!end) {
        *reason = "its level name has no end";
        return false;
    }
    const int32_t length = int32_t(static_cast<const uint8_t*>(end) - (g_buffer + 1));
    if (2 + int64_t(length) + items.Count() > limit) {
        *reason = "its values do not fit after the level name";
        return false;
    }
    std::memcpy(path, g_buffer + 1, size_t(length) + 1);
    // The fit was tested above, so the result needs no check.
    UnpackItems(items, 2 + length, limit);
    return true;
}
