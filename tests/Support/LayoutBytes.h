#pragma once
// Little-endian bytes appended one field at a time, for tests that lay a
// file out by hand from its format rather than through a tools/ writer.
#include <cstdint>
#include <cstring>
#include <vector>

namespace TestSupport {

using Bytes = std::vector<uint8_t>;

inline void PutU8(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
}

inline void PutU16(Bytes& out, uint32_t v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}

inline void PutU24(Bytes& out, uint32_t v)
{
    PutU16(out, v);
    PutU8(out, v >> 16);
}

inline void PutU32(Bytes& out, uint32_t v)
{
    PutU24(out, v);
    PutU8(out, v >> 24);
}

inline void PutF32(Bytes& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// The characters without their terminator.
inline void PutText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

} // namespace TestSupport
