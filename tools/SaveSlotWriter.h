#pragma once
// Slot files of the save device: exactly the slot's size, a 28-byte header
// (data length, checksum, five reserved words, little-endian) followed by the
// first slot-size-minus-28 bytes of the saved data.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tools {

constexpr int32_t kGameSaveSlotBytes = 250;
constexpr int32_t kOptionsSlotBytes = 100;
// The game's checksum seed.
constexpr uint32_t kSaveChecksumSeed = 0x4B415634u;

// The seed plus every whole little-endian 32-bit word and each trailing byte as signed.
uint32_t SaveChecksum(const std::vector<uint8_t>& data);

// The file the game writes for `data` (padded with zeros or cut to the slot size).
std::vector<uint8_t> SaveSlotFile(std::vector<uint8_t> data, int32_t slotSize);
// The same with the header's length and checksum given (damaged files).
std::vector<uint8_t> SaveSlotFile(std::vector<uint8_t> data, int32_t slotSize, uint32_t length, uint32_t checksum);

} // namespace Tools
