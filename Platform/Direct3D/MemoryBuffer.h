#pragma once
// A block of bytes handed back by the utility library.
#include <string>
#include <vector>

#include "Platform/Direct3D/D3DX9.h"

namespace Platform {

class MemoryBuffer : public ID3DXBuffer {
public:
    // A text with its terminating NUL.
    explicit MemoryBuffer(const std::string& text);

    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return DWORD(m_bytes.size()); }

private:
    std::vector<char> m_bytes;
};

} // namespace Platform
