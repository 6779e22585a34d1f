#pragma once
// Little-endian stores into byte buffers, independent of the host order.
#include <cstdint>

inline void StoreU32LE(uint8_t* bytes, uint32_t value)
{
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}
