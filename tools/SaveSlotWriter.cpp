/*
 * Builds slot files in memory: the short SaveSlotFile pads or cuts the data, sums it and hands
 * both numbers to the long one, which lays out header and data.
 */
#include "tools/SaveSlotWriter.h"

namespace Tools {

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

uint32_t SaveChecksum(const std::vector<uint8_t>& data)
{
    uint32_t sum = kSaveChecksumSeed;
    size_t whole = data.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4)
        sum += uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16 |
               uint32_t(data[i + 3]) << 24;
    // For 250 bytes, 248 are summed as words and two singly; a trailing 0xFF takes 1 off the sum,
    // which wraps at 32 bits.
    for (size_t i = whole; i < data.size(); ++i)
        sum += uint32_t(int32_t(int8_t(data[i])));
    return sum;
}

std::vector<uint8_t> SaveSlotFile(std::vector<uint8_t> data, int32_t slotSize)
{
    data.resize(size_t(slotSize), 0);
    // The sum covers slotSize bytes, though the file holds 28 fewer of them.
    return SaveSlotFile(data, slotSize, uint32_t(slotSize), SaveChecksum(data));
}

std::vector<uint8_t> SaveSlotFile(std::vector<uint8_t> data, int32_t slotSize, uint32_t length, uint32_t checksum)
{
    std::vector<uint8_t> file(size_t(slotSize), 0);
    Put32(file, 0, length);
    Put32(file, 4, checksum);
    for (size_t i = 28; i < file.size() && i - 28 < data.size(); ++i)
        file[i] = data[i - 28];
    return file;
}

} // namespace Tools
