/*
 * Keeps text plus a NUL, so "abc" reports size 4.
 */
#include "Platform/Direct3D/MemoryBuffer.h"

namespace Platform {

MemoryBuffer::MemoryBuffer(const std::string& text) : m_bytes(text.begin(), text.end())
{
    m_bytes.push_back('\0');
}

} // namespace Platform
