/*
 * Keeps a copy of a vertex element list, end marker included, beside its layout.
 */
#include "Platform/Direct3D/MemoryVertexDeclaration.h"

#include <algorithm>

namespace Platform {

MemoryVertexDeclaration::MemoryVertexDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout layout)
    : m_layout(std::move(layout))
{
    // The input must contain the end marker, the loop's only stop.
    for (UINT i = 0; !(elements[i].Stream == 0xFF && elements[i].Type == D3DDECLTYPE_UNUSED); ++i)
        m_elements.push_back(elements[i]);
    m_elements.push_back(D3DDECL_END());
}

HRESULT MemoryVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    // Null elements asks for the count alone; three elements report 4, counting the marker.
    if (elements)
        std::copy(m_elements.begin(), m_elements.end(), elements);
    *count = UINT(m_elements.size());
    return D3D_OK;
}

} // namespace Platform
