// The DDS loader over any bytes, into surfaces of both 32-bit formats, whole
// and through a rectangle, smaller and larger than the image.
#include <cstddef>
#include <cstdint>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemorySurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UINT length = size > 0x7FFFFFFF ? 0x7FFFFFFF : UINT(size);
    Platform::MemorySurface small(3, 5, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    D3DXLoadSurfaceFromFileInMemory(&small, nullptr, nullptr, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);
    Platform::MemorySurface large(64, 32, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM);
    RECT part{5, 3, 61, 30};
    D3DXLoadSurfaceFromFileInMemory(&large, nullptr, &part, data, length, nullptr, D3DX_DEFAULT, 0, nullptr);
    return 0;
}
