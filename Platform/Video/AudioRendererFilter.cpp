/*
 * Answers IBaseFilter queries itself, leaves others to the base class, and builds the names under
 * which a graph lists its sound renderers.
 */
#include "Platform/Video/AudioRendererFilter.h"

#include <cstdio>

namespace Platform {

HRESULT AudioRendererFilter::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IBaseFilter) {
        AddRef();
        *object = static_cast<IBaseFilter*>(this);
        return S_OK;
    }
    return IBaseFilter::QueryInterface(iid, object);
}

HRESULT AudioRendererFilter::Stop()
{
    m_stopped = true;
    return S_OK;
}

std::wstring AudioRendererFilter::NameFor(int stream)
{
    std::wstring name = L"Default DirectSound Device";
    if (stream > 0) {
        char number[16];
        // Stream 1 gives " 0002" and stream 3 gives " 0006"; stream 0 keeps the bare name.
        std::snprintf(number, sizeof number, " %04d", stream * 2);
        for (const char* c = number; *c; ++c)
            name += wchar_t(*c);
    }
    return name;
}

} // namespace Platform
