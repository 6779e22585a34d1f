#pragma once
// Video of the headless backend: a scripted filter graph that renders the
// files a test describes (a size, one colour per frame, a number of audio
// streams) and streams them on the test's own thread, one frame a step, then
// completion. Every graph call is recorded with the backend's calls. A test
// may serve another factory's graphs instead (the FFmpeg graph).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Video/FilterGraphFactory.h"

namespace Platform {

class HeadlessBackend;
class HeadlessGraph;

struct HeadlessVideoFile {
    UINT width = 64;
    UINT height = 48;
    // One X8R8G8B8 colour per frame.
    std::vector<DWORD> frames{0xFF2040C0u, 0xFF40C020u, 0xFFC02040u};
    int audioStreams = 0;
    // A failure makes RenderFile give it.
    HRESULT renderResult = S_OK;
};

class HeadlessVideo : public FilterGraphFactory, public std::enable_shared_from_this<HeadlessVideo> {
public:
    explicit HeadlessVideo(HeadlessBackend& backend);
    ~HeadlessVideo() override;

    HRESULT CreateFilterGraph(IUnknown** graph) override;
    HRESULT CreateVideoRenderer(IUnknown** renderer) override;

    // A file the graphs render, by the path RenderFile receives.
    void AddFile(const std::string& path, HeadlessVideoFile file);
    // Makes the creation of graphs or of the renderer fail with the result.
    void SetGraphResult(HRESULT result) { m_graphResult = result; }
    void SetRendererResult(HRESULT result) { m_rendererResult = result; }
    // The surface format the renderer asks the allocator for.
    void SetFrameFormat(D3DFORMAT format) { m_frameFormat = format; }
    // Another factory's graphs and renderer (null: the scripted ones again).
    void UseGraphs(FilterGraphFactory* other) { m_other = other; }

    // Each running scripted graph delivers its next frame, or, after the
    // last, queues EC_COMPLETE once. The number of frames delivered.
    int Step();
    // Steps until no running graph has anything left (at most `limit` steps).
    int RunToEnd(int limit = 1000);
    // Scripted graphs alive.
    size_t LiveGraphs() const { return m_graphs.size(); }

private:
    friend class HeadlessGraph;
    HeadlessBackend& m_backend;
    std::map<std::string, HeadlessVideoFile> m_files;
    std::vector<HeadlessGraph*> m_graphs;
    HRESULT m_graphResult = S_OK;
    HRESULT m_rendererResult = S_OK;
    D3DFORMAT m_frameFormat = D3DFMT_X8R8G8B8;
    FilterGraphFactory* m_other = nullptr;
};

} // namespace Platform
