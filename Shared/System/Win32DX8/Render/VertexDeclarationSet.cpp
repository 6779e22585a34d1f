/*
 * Describes seven vertex layouts as constant element tables and turns them into Direct3D
 * declaration objects. RefreshDevice has to run before Restore, which creates on the stored device
 * and gives up without one. Invalidate drops the declarations but keeps the device reference,
 * which goes at the next RefreshDevice or in the destructor. The tables need no device, so
 * Elements works at any time.
 */
#include "Shared/System/Win32DX8/Render/VertexDeclarationSet.h"

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

namespace {

constexpr D3DVERTEXELEMENT9 Element(WORD offset, D3DDECLTYPE type, D3DDECLUSAGE usage, BYTE index)
{
    return D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index};
}

// These four fields fill bytes 0 to 35 (12 + 12 + 4 + 8), which is why the formats built on them
// continue at offset 36.
#define KAVAN_BASE_ELEMENTS                                                                                           \
    Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0), Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0), \
        Element(24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0), Element(28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0)

const D3DVERTEXELEMENT9 kFormat0[] = {KAVAN_BASE_ELEMENTS, D3DDECL_END()};
const D3DVERTEXELEMENT9 kFormat1[] = {KAVAN_BASE_ELEMENTS, Element(36, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 1),
                                      Element(48, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 2),
                                      Element(60, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 3), D3DDECL_END()};
// The second coordinate pair takes bytes 36 to 43, so the three extra vectors start 8 bytes later
// than in kFormat1 and end at 80 instead of 72.
const D3DVERTEXELEMENT9 kFormat2[] = {KAVAN_BASE_ELEMENTS, Element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                      Element(44, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 1),
                                      Element(56, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 2),
                                      Element(68, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 3), D3DDECL_END()};
const D3DVERTEXELEMENT9 kFormat3[] = {KAVAN_BASE_ELEMENTS, Element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                      D3DDECL_END()};
const D3DVERTEXELEMENT9 kFormat4[] = {KAVAN_BASE_ELEMENTS, Element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                      Element(44, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2), D3DDECL_END()};
const D3DVERTEXELEMENT9 kFormat5[] = {KAVAN_BASE_ELEMENTS, Element(36, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                      Element(44, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 2),
                                      Element(52, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 3), D3DDECL_END()};
// Without the colour the coordinates move up from 28 to 24, and the vertex ends at 32 bytes.
const D3DVERTEXELEMENT9 kFormat6[] = {Element(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                      Element(12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
                                      Element(24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), D3DDECL_END()};

#undef KAVAN_BASE_ELEMENTS

// The position here is the format index that Get and Elements take, and Restore fills
// m_declarations in the same order.
const D3DVERTEXELEMENT9* const kFormats[VertexDeclarationSet::kCount] = {kFormat0, kFormat1, kFormat2, kFormat3,
                                                                          kFormat4, kFormat5, kFormat6};

HRESULT Check(HRESULT result, int line)
{
    return CheckDXResult(result, "Effect_DX9", line);
}

} // namespace

VertexDeclarationSet::~VertexDeclarationSet()
{
    Invalidate();
    if (m_device)
        m_device->Release();
}

void VertexDeclarationSet::RefreshDevice()
{
    // Existing declarations are not touched here. Restore skips filled slots, so call Invalidate
    // before changing device or the old device's declarations stay in use.
    if (m_device)
        m_device->Release();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (m_device)
        m_device->AddRef();
}

bool VertexDeclarationSet::Restore()
{
    if (!m_device)
        return false;
    bool all = true;
    for (int i = 0; i < kCount; ++i) {
        // Overwriting a filled slot would lose its reference; a repeated Restore makes just the
        // missing ones.
        if (m_declarations[i])
            continue;
        // The &= does not cut the loop short: if index 2 fails, 3 to 6 are still tried.
        all &= SUCCEEDED(Check(m_device->CreateVertexDeclaration(kFormats[i], &m_declarations[i]), __LINE__));
    }
    return all;
}

void VertexDeclarationSet::Invalidate()
{
    for (IDirect3DVertexDeclaration9*& d : m_declarations) {
        if (d)
            d->Release();
        // Null marks the slot for Restore to fill and makes a second Invalidate harmless.
        d = nullptr;
    }
}

IDirect3DVertexDeclaration9* VertexDeclarationSet::Get(int index) const
{
    // No reference is added for the caller, so the pointer is good only until Invalidate.
    return index >= 0 && index < kCount ? m_declarations[index] : nullptr;
}

const D3DVERTEXELEMENT9* VertexDeclarationSet::Elements(int index)
{
    return index >= 0 && index < kCount ? kFormats[index] : nullptr;
}
