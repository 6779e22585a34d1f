/*
 * Makes a new FfmpegGraph per request, passing on the factory's audio output and pacing choice.
 */
#include "Platform/Ffmpeg/FfmpegGraphFactory.h"

#include "Platform/Ffmpeg/FfmpegGraph.h"

namespace Platform {

HRESULT FfmpegGraphFactory::CreateFilterGraph(IUnknown** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = static_cast<IGraphBuilder*>(new FfmpegGraph(m_audio, m_paced));
    return S_OK;
}

} // namespace Platform
