#pragma once
// The part of the Direct3D utility library the platform shell uses.
#include "Platform/Direct3D/D3D9.h"

// Loads an image file (DDS: 32-, 24-bit and DXT1/3/5) into a lockable
// surface, scaled to the destination. The path may use '\' separators and any
// case. Palettes, colour keys and source rectangles are not supported (pass
// null / 0).
HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* destSurface, const void* destPalette, const RECT* destRect,
                                 const char* srcFile, const RECT* srcRect, DWORD filter, D3DCOLOR colorKey,
                                 void* srcInfo);
// The same from an image already in memory.
HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* destSurface, const void* destPalette, const RECT* destRect,
                                        const void* srcData, UINT srcDataSize, const RECT* srcRect, DWORD filter,
                                        D3DCOLOR colorKey, void* srcInfo);

constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);
