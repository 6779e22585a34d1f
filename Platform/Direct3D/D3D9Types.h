/*
 * Declares the numbers, flags and plain structures that pass through the Direct3D interfaces, with
 * small constexpr helpers that pack colours, four-character codes, shader versions and results
 * into 32 bits. The enums have fixed underlying types, so a stored number or a sentinel can be
 * cast to one and back unchanged. State numbers stay below the matching count constants, while
 * usage, lock, clear and capability constants are single bits that can be combined. The structures
 * have no constructors, so a caller has to zero or fill them before use.
 */
#pragma once
// Direct3D 9 types, formats and constants that the game's code uses, written
// from what that code relies on. Format numbers keep Direct3D's numbering
// (stored data and tests rely on it); FOURCC formats are their four characters.
#include <cstdint>

#include "Platform/Win32/Win32Types.h"

using D3DCOLOR = DWORD;
using INT = int32_t;

// Each channel is masked to its low 8 bits, so 256 becomes 0 rather than spilling into the next
// channel. D3DCOLOR_ARGB(0xFF, 0x10, 0x20, 0x30) gives 0xFF102030.
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return D3DCOLOR(((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}
constexpr D3DCOLOR D3DCOLOR_XRGB(uint32_t r, uint32_t g, uint32_t b)
{
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

// The first character goes to the lowest byte, so the code reads in order in little-endian memory:
// 'D', 'X', 'T', '1' gives 0x31545844. The uint8_t casts keep a negative char from filling the
// higher bytes with ones.
constexpr DWORD MAKEFOURCC(char a, char b, char c, char d)
{
    return DWORD(uint8_t(a)) | (DWORD(uint8_t(b)) << 8) | (DWORD(uint8_t(c)) << 16) | (DWORD(uint8_t(d)) << 24);
}

// Channels are named from the highest bits to the lowest: in D3DFMT_A8R8G8B8 alpha is the top
// byte, and blue comes first in little-endian memory. D3DX_DEFAULT is also cast to this type as a
// request for the default, so a switch needs a default case.
enum D3DFORMAT : DWORD {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_L6V5U5 = 61,
    D3DFMT_X8L8V8U8 = 62,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_V16U16 = 64,
    D3DFMT_A2W10V10U10 = 67,
    D3DFMT_UYVY = MAKEFOURCC('U', 'Y', 'V', 'Y'),
    D3DFMT_R8G8_B8G8 = MAKEFOURCC('R', 'G', 'B', 'G'),
    D3DFMT_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2'),
    D3DFMT_G8R8_G8B8 = MAKEFOURCC('G', 'R', 'G', 'B'),
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_D32F_LOCKABLE = 82,
    D3DFMT_D24FS8 = 83,
    D3DFMT_L16 = 81,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_Q16W16V16U16 = 110,
    D3DFMT_MULTI2_ARGB8 = MAKEFOURCC('M', 'E', 'T', '1'),
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_CxV8U8 = 117,
};

enum D3DDEVTYPE : DWORD {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

// From 2 upwards the value is the number of samples itself, so counts without a name here can be
// cast.
enum D3DMULTISAMPLE_TYPE : DWORD {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

enum D3DSWAPEFFECT : DWORD {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DRESOURCETYPE : DWORD {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// In Direct3D 9 resources of the default pool are lost with the device and must be released before
// Reset; managed ones are restored from a system copy.
enum D3DPOOL : DWORD {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

enum D3DBACKBUFFER_TYPE : DWORD {
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Further texture matrices follow D3DTS_TEXTURE0 by stage, so stage 2 is 16 + 2 = 18.
enum D3DTRANSFORMSTATETYPE : DWORD {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256,
};

enum D3DRENDERSTATETYPE : DWORD {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_BLENDOP = 171,
};
// An array of this size can be indexed directly by state number; the highest one named above is
// D3DRS_BLENDOP, 171.
constexpr DWORD kD3DRenderStateCount = 256;

enum D3DTEXTURESTAGESTATETYPE : DWORD {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};
// State numbers run up to 32 within this count; the highest named above is 24.
constexpr DWORD kD3DTextureStageStateCount = 33;

enum D3DSAMPLERSTATETYPE : DWORD {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    // Direct3D passes this bias as the bits of a float held in the DWORD, not as a whole number.
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
};
// Counts from 0, so valid sampler state numbers are 0 to 13, and 0 itself has no name.
constexpr DWORD kD3DSamplerStateCount = 14;
constexpr DWORD kD3DStageCount = 8;

// Texture operations, arguments and filters.
constexpr DWORD D3DTOP_DISABLE = 1;
constexpr DWORD D3DTOP_SELECTARG1 = 2;
constexpr DWORD D3DTOP_SELECTARG2 = 3;
constexpr DWORD D3DTOP_MODULATE = 4;
// Doubles the product of the arguments and clamps it at 1: 0.5 times 0.75 gives 0.75.
constexpr DWORD D3DTOP_MODULATE2X = 5;
constexpr DWORD D3DTOP_SUBTRACT = 10;
// Mixes the arguments by the alpha of the previous stage: argument 1 times alpha plus argument 2
// times one minus alpha.
constexpr DWORD D3DTOP_BLENDCURRENTALPHA = 16;
constexpr DWORD D3DTA_DIFFUSE = 0;
// The result of the previous stage; at stage 0 there is none, and Direct3D takes the diffuse
// colour.
constexpr DWORD D3DTA_CURRENT = 1;
constexpr DWORD D3DTA_TEXTURE = 2;
// Reads the single colour set through D3DRS_TEXTUREFACTOR.
constexpr DWORD D3DTA_TFACTOR = 3;
constexpr DWORD D3DTEXF_NONE = 0;
constexpr DWORD D3DTEXF_POINT = 1;
constexpr DWORD D3DTEXF_LINEAR = 2;
constexpr DWORD D3DTEXF_ANISOTROPIC = 3;
constexpr DWORD D3DTTFF_DISABLE = 0;
constexpr DWORD D3DTADDRESS_WRAP = 1;
constexpr DWORD D3DTADDRESS_MIRROR = 2;
constexpr DWORD D3DTADDRESS_CLAMP = 3;

// Depth, fill, cull, blending and comparisons.
constexpr DWORD D3DZB_FALSE = 0;
constexpr DWORD D3DZB_TRUE = 1;
// Fill, cull, blend and comparison values start at 1, so a zeroed state is none of them and needs
// a real default.
constexpr DWORD D3DFILL_POINT = 1;
constexpr DWORD D3DFILL_WIREFRAME = 2;
constexpr DWORD D3DFILL_SOLID = 3;
constexpr DWORD D3DCULL_NONE = 1;
// Names the winding that is thrown away, not the one that is kept.
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_DESTALPHA = 7;
constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
constexpr DWORD D3DBLEND_DESTCOLOR = 9;
constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;
// The colour factor is the smaller of source alpha and one minus destination alpha; the alpha
// factor is 1.
constexpr DWORD D3DBLEND_SRCALPHASAT = 11;
constexpr DWORD D3DBLENDOP_ADD = 1;
// The new value stands on the left: D3DCMP_LESS passes a new depth below the stored one. One less
// than each value is a mask of 1 for less, 2 for equal and 4 for greater, so D3DCMP_LESSEQUAL is 1
// + 2 + 1 = 4.
constexpr DWORD D3DCMP_NEVER = 1;
constexpr DWORD D3DCMP_LESS = 2;
constexpr DWORD D3DCMP_EQUAL = 3;
constexpr DWORD D3DCMP_LESSEQUAL = 4;
constexpr DWORD D3DCMP_GREATER = 5;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_GREATEREQUAL = 7;

// Stencil operations and comparisons.
constexpr DWORD D3DSTENCILOP_KEEP = 1;
// Wraps from 0 to the highest stencil value instead of stopping at 0.
constexpr DWORD D3DSTENCILOP_DECR = 8;
constexpr DWORD D3DCMP_ALWAYS = 8;

// Clear flags.
constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DCLEAR_STENCIL = 4;

// Behaviour flags of CreateDevice.
constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;
// Direct3D expects one of the vertex processing flags to be chosen; D3DCREATE_PUREDEVICE goes with
// the hardware one.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Present parameters.
constexpr DWORD D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0x00000000u;
constexpr DWORD D3DPRESENT_INTERVAL_ONE = 0x00000001u;
constexpr DWORD D3DPRESENT_INTERVAL_TWO = 0x00000002u;
// Intervals are bits, not counts: three is 4 and four is 8. This lets PresentationIntervals in the
// capabilities hold several at once.
constexpr DWORD D3DPRESENT_INTERVAL_THREE = 0x00000004u;
constexpr DWORD D3DPRESENT_INTERVAL_FOUR = 0x00000008u;
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Usage.
constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;

// Lock flags.
constexpr DWORD D3DLOCK_READONLY = 0x10;
// The caller promises not to touch data that earlier draws may still read, so the lock need not
// wait for them.
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
// The caller gives up the whole old contents and must write again whatever it still needs.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Capabilities.
constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x00020000u;
constexpr DWORD D3DCAPS2_CANCALIBRATEGAMMA = 0x00100000u;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000u;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x00100000u;
constexpr DWORD D3DPMISCCAPS_NULLREFERENCE = 0x00001000u;
constexpr DWORD D3DPTEXTURECAPS_POW2 = 0x00000002u;

// Vertex formats and primitives of drawing from the caller's memory.
constexpr DWORD D3DFVF_XYZ = 0x002;
// Positions already in screen space, with the reciprocal of w as the fourth float; they skip
// transformation and lighting.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
// The number of texture coordinate sets is a field, not separate flags: (D3DFVF_TEX2 & 0xF00) >> 8
// gives 2, and D3DFVF_TEX3 equals D3DFVF_TEX1 | D3DFVF_TEX2.
constexpr DWORD D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr DWORD D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;
constexpr DWORD D3DFVF_TEX4 = 0x400;
// For n primitives a line list takes 2n vertices, a triangle list 3n and a triangle strip n + 2.
enum D3DPRIMITIVETYPE : DWORD {
    D3DPT_LINELIST = 2,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
};

// Vertex declarations: one element per attribute of stream 0.
enum D3DDECLTYPE : BYTE {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17,
};
constexpr BYTE D3DDECLMETHOD_DEFAULT = 0;
enum D3DDECLUSAGE : BYTE {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_COLOR = 10,
};
// Offset is in bytes from the start of the vertex. UsageIndex tells elements of one usage apart,
// such as two texture coordinate sets. D3DDECL_END fills the members by position, so their order
// must stay.
struct D3DVERTEXELEMENT9 {
    WORD Stream;
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};
// Stream 0xFF ends a declaration, so a reader has to test for it before it uses the other members.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() { return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}; }
// Longest declaration accepted, the end marker not counted.
constexpr UINT kD3DMaxVertexElements = 16;
// Filter bits follow the D3DTEXF numbers: the minifying bit is 0x100 << (filter - 1), so linear,
// 2, gives 0x200. Mipmap bits start at 0x10000 and magnifying bits at 0x1000000 in the same way.
constexpr DWORD D3DPTFILTERCAPS_MINFPOINT = 0x00000100u;
constexpr DWORD D3DPTFILTERCAPS_MINFLINEAR = 0x00000200u;
constexpr DWORD D3DPTFILTERCAPS_MINFANISOTROPIC = 0x00000400u;
constexpr DWORD D3DPTFILTERCAPS_MIPFPOINT = 0x00010000u;
constexpr DWORD D3DPTFILTERCAPS_MIPFLINEAR = 0x00020000u;
constexpr DWORD D3DPTFILTERCAPS_MAGFPOINT = 0x01000000u;
constexpr DWORD D3DPTFILTERCAPS_MAGFLINEAR = 0x02000000u;
constexpr DWORD D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x04000000u;
// Major and minor take a byte each, so versions of one kind compare as plain numbers: 1.1 is
// 0xFFFF0101 and 2.0 is 0xFFFF0200. Vertex shader versions have another upper half and must not be
// compared with these.
constexpr DWORD D3DPS_VERSION(DWORD major, DWORD minor) { return 0xFFFF0000u | (major << 8) | minor; }
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }

// Gamma.
constexpr DWORD D3DSGR_NO_CALIBRATION = 0x0;
constexpr DWORD D3DSGR_CALIBRATE = 0x1;

// Lights.
enum D3DLIGHTTYPE : DWORD {
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

// Direct3DCreate9 returns null for any other number.
constexpr UINT D3D_SDK_VERSION = 31;
constexpr UINT D3DADAPTER_DEFAULT = 0;
constexpr DWORD D3DCURSOR_IMMEDIATE_UPDATE = 0x1;
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;

// Results.
constexpr HRESULT D3D_OK = 0;
// The set top bit makes the result negative, which is what FAILED tests. Code 2156 is 0x86C, so
// D3DERR_INVALIDCALL is 0x8876086C; a code must fit in 16 bits.
constexpr HRESULT MAKE_D3DHRESULT(DWORD code) { return HRESULT(0x88760000u | code); }
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = MAKE_D3DHRESULT(2072);
constexpr HRESULT D3DERR_UNSUPPORTEDTEXTUREFILTER = MAKE_D3DHRESULT(2082);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = MAKE_D3DHRESULT(2087);
constexpr HRESULT D3DERR_NOTFOUND = MAKE_D3DHRESULT(2150);
constexpr HRESULT D3DERR_MOREDATA = MAKE_D3DHRESULT(2151);
constexpr HRESULT D3DERR_DEVICELOST = MAKE_D3DHRESULT(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MAKE_D3DHRESULT(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MAKE_D3DHRESULT(2154);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MAKE_D3DHRESULT(380);
constexpr HRESULT D3DERR_INVALIDDEVICE = MAKE_D3DHRESULT(2155);
constexpr HRESULT D3DERR_INVALIDCALL = MAKE_D3DHRESULT(2156);
// The top bit is clear, so this is a success that differs from D3D_OK; test with SUCCEEDED rather
// than against 0.
constexpr HRESULT D3DOK_NOAUTOGEN = HRESULT(0x0876086Fu);
constexpr HRESULT HRESULT_FILE_NOT_FOUND = HRESULT(0x80070002u);

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    DWORD WHQLLevel;
};

// The capabilities the game reads.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps;
    DWORD Caps2;
    DWORD Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD TextureFilterCaps;
    DWORD MaxSimultaneousTextures;
    DWORD VertexShaderVersion;
    DWORD PixelShaderVersion;
    DWORD TextureCaps;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

// Pitch is the distance in bytes between rows and may exceed the width times the pixel size, so
// rows have to be stepped by it.
struct D3DLOCKED_RECT {
    INT Pitch;
    void* pBits;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

// A texel row lies at pBits + z * SlicePitch + y * RowPitch, both pitches in bytes.
struct D3DLOCKED_BOX {
    INT RowPitch;
    INT SlicePitch;
    void* pBits;
};

// Right, Bottom and Back lie just outside the box, so its width is Right - Left. Front and Back
// come last, which matters when the members are filled by position.
struct D3DBOX {
    UINT Left;
    UINT Top;
    UINT Right;
    UINT Bottom;
    UINT Front;
    UINT Back;
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// Row vectors; the translation is in row 4 (_41, _42, _43).
struct D3DMATRIX {
    // Both views share the same 16 floats: names count from 1 and indices from 0, so _41 is
    // m[3][0].
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// Type decides which members count: Position for point and spot lights, Direction for spot and
// directional ones, Theta and Phi (cone angles in radians) for spots. Brightness at distance d is
// divided by Attenuation0 + Attenuation1 * d + Attenuation2 * d * d; with 1, 0.5 and 0 it is
// halved at 2.
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

// Each table is indexed by an 8-bit channel value and gives a 16-bit output; i * 257 spreads 0 to
// 255 evenly over 0 to 65535.
struct D3DGAMMARAMP {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

// Bits a pixel of the format takes (0 for block-compressed and unknown formats).
UINT D3DFormatBitsPerPixel(D3DFORMAT format);
// Bytes of one vertex of a flexible vertex format; 0 for a format the device
// does not draw (positions with or without w, a normal with untransformed
// positions, a colour, up to four 2D texture coordinate pairs).
UINT D3DFvfVertexSize(DWORD fvf);
