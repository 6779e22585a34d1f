/*
 * Walks a bit stream with a byte pointer and a bit offset inside that byte. Peek extracts a field
 * without moving, and Read is Peek followed by the advance.
 */
#include "Shared/World/Anim/CedBitReader.h"

CedBitReader::CedBitReader(const uint8_t* data, int32_t bits)
    : m_bitsLeft(bits > 0 ? bits : 0), m_byteCount(int32_t((int64_t(m_bitsLeft) + 7) / 8)), m_current(data), m_start(data)
{
}

uint32_t CedBitReader::Peek(int32_t n) const
{
    if (n <= 0 || m_bitsLeft <= 0)
        return 0;
    // The little-endian word at the current byte, of the bytes that exist.
    int64_t available = int64_t(m_byteCount) - (m_current - m_start);
    // Four bytes are enough, since an offset of 7 plus 16 bits needs 23.
    uint32_t word = 0;
    for (int32_t i = 0; i < 4 && i < available; ++i)
        word |= uint32_t(m_current[i]) << (8 * i);
    uint32_t value = (word >> m_bitOffset) & ((1u << n) - 1u);
    // Clears what follows the stream in its last byte: with 3 bits left, a request for 8 keeps the
    // low 3.
    if (n > m_bitsLeft)
        value &= (1u << m_bitsLeft) - 1u;
    return value;
}

uint32_t CedBitReader::Read(int32_t n)
{
    uint32_t value = Peek(n);
    if (n <= 0)
        return value;
    if (n >= m_bitsLeft) {
        m_current = m_start + m_byteCount;
        m_bitOffset = 0;
        m_bitsLeft = 0;
        return value;
    }
    // From offset 6, reading 5 bits gives 11: one byte on, offset 3.
    m_bitOffset += n;
    m_current += m_bitOffset / 8;
    m_bitOffset %= 8;
    m_bitsLeft -= n;
    return value;
}
