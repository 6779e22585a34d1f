#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tools {

// An ambient light volume file ("FILE" > "HEAD", "AMBI", "BHVO" or the
// octree "LVNO" forms).
struct AmbientVolumeWriter {
    struct OctreeNode {
        std::vector<uint8_t> block = std::vector<uint8_t>(32, 0);
        // Empty for a leaf, else eight children in octant order.
        std::vector<OctreeNode> children;
    };
    int32_t kind = 1;
    float minimum[3] = {0, 0, 0};
    float maximum[3] = {1, 1, 1};
    int32_t n[3] = {4, 4, 4};
    std::optional<std::vector<float>> ambient;
    // BHVO bytes; filled with `fill` for the grid's size when not given.
    std::optional<std::vector<uint8_t>> samples;
    uint8_t fill = 0xFF;
    std::optional<OctreeNode> octree;

    std::vector<uint8_t> Build() const;
    // Bytes of BHVO the header asks for.
    size_t ExpectedBytes() const;
};

} // namespace Tools
