#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

// An animated texture file ("FILE" > "MTRL" > "ATXT").
struct AnimatedTextureWriter {
    float rate = 30.0f;
    int32_t playMode = 2;
    std::string name;
    std::vector<std::string> frames;
    // Written as the frame count when set.
    std::optional<int32_t> count;
    bool omitChunk = false;

    std::vector<uint8_t> Build() const;
};

} // namespace Tools
