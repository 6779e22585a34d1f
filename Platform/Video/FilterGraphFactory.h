#pragma once
// What a backend offers for video: the filter graphs CoCreateInstance makes
// (CLSID_FilterGraph) and the Video Mixing Renderer 9 they render to.
#include "Platform/Video/DirectShow.h"

namespace Platform {

class FilterGraphFactory {
public:
    virtual ~FilterGraphFactory() = default;
    // A new graph with one reference; a failure result leaves *graph null.
    virtual HRESULT CreateFilterGraph(IUnknown** graph) = 0;
    // A new renderer with one reference (the layer's VideoMixingRenderer9).
    virtual HRESULT CreateVideoRenderer(IUnknown** renderer);
};

} // namespace Platform
