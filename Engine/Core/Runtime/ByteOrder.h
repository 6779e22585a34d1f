#pragma once
// Little-endian stores into and loads from byte buffers, independent of the
// host order.
#include <cstdint>

inline void StoreU32LE(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}

inline uint32_t LoadU32LE(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

inline int32_t LoadI32LE(const uint8_t* bytes)
{
    return int32_t(LoadU32LE(bytes));
}
