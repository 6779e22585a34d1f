#pragma once
// Little-endian fields of mesh files beyond the engine's 32-bit helpers.
#include <cstdint>
#include <cstring>

#include "Engine/Core/Runtime/ByteOrder.h"

namespace MeshBytes {

inline float F32(const uint8_t* bytes)
{
    const uint32_t word = LoadU32LE(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

inline uint16_t U16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

inline int16_t I16(const uint8_t* bytes)
{
    return int16_t(U16(bytes));
}

} // namespace MeshBytes
