/*
 * Gives up a chunk's buffer references once; a second call finds nulls.
 */
#include "Shared/System/Win32DX8/Render/StaticChunk.h"

void StaticChunk::Release()
{
    if (vertexBuffer)
        vertexBuffer->Release();
    if (indexBuffer)
        indexBuffer->Release();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
}
