#pragma once
// Reads the bit stream of one CED block: fields of up to 16 bits, least
// significant bit first. The reader stops at its bits: bits past the end
// read as 0 and are never loaded.
#include <cstdint>

class CedBitReader {
public:
    CedBitReader(const uint8_t* data, int32_t bits);

    // n from 0 to 16.
    uint32_t Read(int32_t n);
    uint32_t Peek(int32_t n) const;
    int32_t BitsLeft() const { return m_bitsLeft; }

private:
    int32_t m_bitOffset = 0;  // 0-7 within the current byte
    int32_t m_bitsLeft;
    int32_t m_byteCount;
    const uint8_t* m_current;
    const uint8_t* m_start;
};
