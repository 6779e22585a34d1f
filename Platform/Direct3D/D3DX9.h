#pragma once
// The part of the Direct3D utility library the platform shell uses.
#include "Platform/Direct3D/D3D9.h"

// Loads an image file (DDS: 32-, 24-bit and DXT1/3/5; uncompressed BMP and
// TGA, told by the contents as the library tells them) into a lockable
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

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// What a texture file holds (its own size, levels and format).
struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

constexpr DWORD D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_BOX = 5;

// Makes a texture from an image file (told by its contents: DDS, BMP or TGA). The
// texels are decoded to A8R8G8B8 (or X8R8G8B8); texels equal to a non-zero
// colour key become transparent black; the levels are the file's, or a
// 2 x 2 box chain made from the keyed image, down to `mipLevels` (0 or
// D3DX_DEFAULT: a full chain). Default sizes are the file's (rounded up to
// powers of two on a device that needs them); `srcInfo` gets the file's own
// size, levels and format. Palettes are not supported (pass null).
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* srcFile, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture);
// The same from a file's bytes in memory.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);

constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);

// Effects: a handle names a technique or parameter (the name itself is taken too).
using D3DXHANDLE = const char*;
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;

// A block of bytes the library hands back (the compiler's error text, NUL-terminated).
class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

class ID3DXEffect : public IUnknown {
public:
    // Null for a name the file lacks. Parameters are the file's globals (parent null).
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    // D3D_OK when the device can draw the technique.
    virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
    // Copies `bytes` into the parameter: more than it holds writes nothing and
    // fails; fewer fill its start.
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    // Begins the technique set last, giving its pass count; flags 0 save every
    // state it assigns, which End restores (D3DXFX_DONOTSAVESTATE saves none).
    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    // Applies one pass's states and shaders.
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
};

// Reads and compiles an effect file (no defines, include handler or pool:
// pass null). On failure `errors` (when given) gets the compiler's text.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, const char* srcFile, const void* defines, void* include,
                                  DWORD flags, void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);
