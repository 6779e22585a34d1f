/*
 * Lays out byte lists in memory and returns them as fixed-size buffers. The public builders append
 * their parts to a growing vector and pass it through Finish, which alone sets the final size.
 */
#include "tools/SaveBufferWriter.h"

namespace Tools {

namespace {

std::vector<uint8_t> Finish(std::vector<uint8_t> bytes)
{
    bytes.resize(SaveBufferWriter::kSize, 0);
    return bytes;
}

void Append(std::vector<uint8_t>& bytes, const std::vector<int32_t>& values)
{
    // Negative values wrap too: 300 is stored as 44 and -1 as 255.
    for (int32_t value : values)
        bytes.push_back(uint8_t(value & 0xFF));
}

} // namespace

std::vector<uint8_t> SaveBufferWriter::GameSave(const std::string& levelPath, const std::vector<int32_t>& saveItems)
{
    std::vector<uint8_t> bytes{1};
    bytes.insert(bytes.end(), levelPath.begin(), levelPath.end());
    // The zero ends the path, so the items' place depends on its length: a 30-character path puts
    // the first item at offset 32.
    bytes.push_back(0);
    Append(bytes, saveItems);
    return Finish(bytes);
}

std::vector<uint8_t> SaveBufferWriter::Pair(const std::vector<int32_t>& first, const std::vector<int32_t>& second)
{
    std::vector<uint8_t> bytes;
    Append(bytes, first);
    Append(bytes, second);
    return Finish(bytes);
}

std::vector<uint8_t> SaveBufferWriter::Options(const std::vector<int32_t>& options, const std::vector<int32_t>& controls)
{
    return Pair(options, controls);
}

std::vector<uint8_t> SaveBufferWriter::MultiplayerOptions(const std::vector<int32_t>& advanced,
                                                           const std::vector<int32_t>& arsenal)
{
    return Pair(advanced, arsenal);
}

} // namespace Tools
