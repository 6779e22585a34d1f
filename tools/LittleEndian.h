#pragma once
// Little-endian values appended to a byte buffer, for the writers that
// build a chunk's bytes before they hand them to the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Tools {

inline void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutI16(std::vector<uint8_t>& out, int16_t v) { PutU16(out, uint16_t(v)); }

inline void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

inline void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t word;
    std::memcpy(&word, &v, 4);
    PutI32(out, int32_t(word));
}

} // namespace Tools
