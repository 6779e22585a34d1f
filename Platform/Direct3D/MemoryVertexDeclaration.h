#pragma once
// A vertex declaration: its elements as given and the layout they make.
#include <vector>

#include "Platform/Direct3D/D3D9.h"
#include "Platform/Direct3D/VertexLayout.h"

namespace Platform {

class MemoryVertexDeclaration : public IDirect3DVertexDeclaration9 {
public:
    MemoryVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout layout);

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    const VertexLayout& Layout() const { return m_layout; }

private:
    std::vector<D3DVERTEXELEMENT9> m_elements;
    VertexLayout m_layout;
};

} // namespace Platform
