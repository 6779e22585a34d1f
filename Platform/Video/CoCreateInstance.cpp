/*
 * Creates COM objects by class id: the two video classes come from the installed backend's
 * factory, other ids go to DirectInput. A new video object is asked for the wanted interface, then
 * its creation reference is dropped.
 */
#include "Platform/Backend.h"
#include "Platform/Input/DInput8.h"
#include "Platform/Video/DirectShow.h"
#include "Platform/Video/FilterGraphFactory.h"
#include "Platform/Video/VideoMixingRenderer9.h"

namespace Platform {

// Null by default, which makes CoCreateInstance report both video classes as not registered.
FilterGraphFactory* Backend::VideoGraphs()
{
    return nullptr;
}

HRESULT FilterGraphFactory::CreateVideoRenderer(IUnknown** renderer)
{
    if (!renderer)
        return E_POINTER;
    *renderer = static_cast<IBaseFilter*>(new VideoMixingRenderer9);
    return S_OK;
}

} // namespace Platform

// The program's in-process classes: the video's here, the rest are input's.
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD, REFIID iid, void** object)
{
    if (!(classId == CLSID_FilterGraph) && !(classId == CLSID_VideoMixingRenderer9))
        return CreateDirectInputClass(classId, outer, iid, object);
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    Platform::FilterGraphFactory* factory = Platform::Current().VideoGraphs();
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    IUnknown* made = nullptr;
    HRESULT hr = REGDB_E_CLASSNOTREG;
    if (classId == CLSID_FilterGraph)
        hr = factory->CreateFilterGraph(&made);
    else if (classId == CLSID_VideoMixingRenderer9)
        hr = factory->CreateVideoRenderer(&made);
    // A factory success without an object becomes E_OUTOFMEMORY, so the query below never runs on
    // null.
    if (FAILED(hr) || !made)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    hr = made->QueryInterface(iid, object);
    // The caller's reference came from QueryInterface; if that failed, this gives up the object
    // just made.
    made->Release();
    return hr;
}
