#pragma once
// Writes the game's 256-byte save buffers: a game save (1, the level path,
// 0, one byte per "SaveFile.hst" item), the options (the "Options.hst"
// bytes, then the "ControlSetup.hst" bytes) and the multiplayer options
// (the "MultiAdvancedOptions.hst" bytes, then the "MultiArsenal.hst"
// bytes), each zero-filled to 256 bytes. Values are cut to their low byte
// as the game cuts them; a layout longer than 256 bytes is cut there, so
// tests and seeds can make buffers the game must refuse.
#include <cstdint>
#include <string>
#include <vector>

namespace Tools {

class SaveBufferWriter {
public:
    static constexpr size_t kSize = 256;

    static std::vector<uint8_t> GameSave(const std::string& levelPath, const std::vector<int32_t>& saveItems);
    static std::vector<uint8_t> Options(const std::vector<int32_t>& options, const std::vector<int32_t>& controls);
    static std::vector<uint8_t> MultiplayerOptions(const std::vector<int32_t>& advanced,
                                                   const std::vector<int32_t>& arsenal);
    // Two lists of bytes back to back: the options layouts.
    static std::vector<uint8_t> Pair(const std::vector<int32_t>& first, const std::vector<int32_t>& second);
};

} // namespace Tools
