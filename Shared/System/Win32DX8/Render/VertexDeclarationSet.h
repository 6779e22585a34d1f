#pragma once
// The seven vertex declarations of the geometry formats, made when the
// device objects are restored and released when they are invalidated.
#include "Platform/Direct3D/D3D9.h"

class Win32DX8_Engine;

class VertexDeclarationSet {
public:
    static constexpr int kCount = 7;

    explicit VertexDeclarationSet(Win32DX8_Engine* engine) : m_engine(engine) {}
    ~VertexDeclarationSet();
    VertexDeclarationSet(const VertexDeclarationSet&) = delete;
    VertexDeclarationSet& operator=(const VertexDeclarationSet&) = delete;

    // Takes the engine's current device (counted).
    void RefreshDevice();
    // Creates the seven declarations; false when one fails (the others stay).
    bool Restore();
    void Invalidate();
    // Null outside 0-6 or before Restore.
    IDirect3DVertexDeclaration9* Get(int index) const;
    // The element list of a format, ended by the end marker.
    static const D3DVERTEXELEMENT9* Elements(int index);

private:
    Win32DX8_Engine* m_engine;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexDeclaration9* m_declarations[kCount] = {};
};
