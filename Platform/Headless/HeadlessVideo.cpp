/*
 * Streams the files a test describes without decoder or thread. The factory creates graphs, each
 * graph enters itself in the factory's list, and a step of the factory makes each running graph
 * push one frame to its renderer or report completion. A graph holds the factory by shared
 * pointer, so the list it must leave in its destructor still exists then.
 */
#include "Platform/Headless/HeadlessVideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/Video/FilterGraph.h"
#include "Platform/Video/VideoMixingRenderer9.h"

namespace Platform {

namespace {

// Reference times count units of 100 nanoseconds, so this is 40 milliseconds.
constexpr REFERENCE_TIME kFrameTime = 400000; // 25 frames a second

} // namespace

class HeadlessGraph : public FilterGraph {
public:
    explicit HeadlessGraph(std::shared_ptr<HeadlessVideo> video)
        : m_video(std::move(video))
    {
        m_video->m_graphs.push_back(this);
    }

    ~HeadlessGraph() override
    {
        // Called here because virtual calls made from the base destructor would no longer reach
        // this class's overrides.
        Shutdown();
        auto& graphs = m_video->m_graphs;
        graphs.erase(std::remove(graphs.begin(), graphs.end(), this), graphs.end());
    }

    // One frame, or the completion after the last; true when something happened.
    bool Step(int* frames)
    {
        if (!m_running || m_completed)
            return false;
        // A file with no frames completes on its first step. Without a renderer, frames still
        // count, so the graph reaches its end all the same.
        if (m_next < m_file.frames.size()) {
            if (m_renderer) {
                if (m_next == 0)
                    m_renderer->BeginStream(m_file.width, m_file.height, m_video->m_frameFormat);
                // The whole picture has the frame's one colour, 4 bytes a pixel: a width of 64
                // gives a pitch of 256. The frame with index 2 lasts from 800000 to 1200000.
                std::vector<uint32_t> pixels(size_t(m_file.width) * m_file.height, m_file.frames[m_next]);
                m_renderer->DeliverFrame(reinterpret_cast<const uint8_t*>(pixels.data()), int(m_file.width * 4),
                                         REFERENCE_TIME(m_next) * kFrameTime,
                                         REFERENCE_TIME(m_next + 1) * kFrameTime);
            }
            ++m_next;
            ++*frames;
            return true;
        }
        // Keeps later steps from sending EC_COMPLETE again until StartStreaming resets it.
        m_completed = true;
        Trace("Graph.Complete()");
        Notify(EC_COMPLETE, 0, 0);
        return true;
    }

protected:
    HRESULT OpenFile(const std::string& path, int* audioStreams) override
    {
        auto it = m_video->m_files.find(path);
        if (it == m_video->m_files.end())
            return HRESULT_FILE_NOT_FOUND;
        if (FAILED(it->second.renderResult))
            return it->second.renderResult;
        // A copy, so a later AddFile for the same path does not change a graph that has already
        // opened it.
        m_file = it->second;
        *audioStreams = m_file.audioStreams;
        return S_OK;
    }

    HRESULT StartStreaming(VideoMixingRenderer9* renderer, const std::vector<int>&) override
    {
        // This reference is given back in StopStreaming, which must run before another start
        // replaces m_renderer.
        if (renderer)
            renderer->AddRef();
        m_renderer = renderer;
        m_running = true;
        m_completed = false;
        m_next = 0;
        return S_OK;
    }

    void StopStreaming() override
    {
        if (m_renderer) {
            m_renderer->EndStream();
            m_renderer->Release();
        }
        m_renderer = nullptr;
        m_running = false;
    }

    void Trace(const std::string& line) override { m_video->m_backend.Record(line); }

private:
    std::shared_ptr<HeadlessVideo> m_video;
    HeadlessVideoFile m_file;
    VideoMixingRenderer9* m_renderer = nullptr;
    bool m_running = false;
    bool m_completed = false;
    size_t m_next = 0;
};

HeadlessVideo::HeadlessVideo(HeadlessBackend& backend)
    : m_backend(backend)
{
}

HeadlessVideo::~HeadlessVideo() = default;

// With another factory set, the call goes there and nothing is recorded here. Otherwise the
// attempt is recorded even when the scripted result is a failure. The factory must be owned by a
// shared pointer, since the new graph takes a share in it.
HRESULT HeadlessVideo::CreateFilterGraph(IUnknown** graph)
{
    if (!graph)
        return E_POINTER;
    *graph = nullptr;
    if (m_other)
        return m_other->CreateFilterGraph(graph);
    char line[64];
    std::snprintf(line, sizeof line, "CoCreateInstance(FilterGraph) = %08x", unsigned(m_graphResult));
    m_backend.Record(line);
    if (FAILED(m_graphResult))
        return m_graphResult;
    *graph = static_cast<IGraphBuilder*>(new HeadlessGraph(shared_from_this()));
    return S_OK;
}

HRESULT HeadlessVideo::CreateVideoRenderer(IUnknown** renderer)
{
    if (!renderer)
        return E_POINTER;
    *renderer = nullptr;
    if (m_other)
        return m_other->CreateVideoRenderer(renderer);
    char line[64];
    std::snprintf(line, sizeof line, "CoCreateInstance(VideoMixingRenderer9) = %08x", unsigned(m_rendererResult));
    m_backend.Record(line);
    if (FAILED(m_rendererResult))
        return m_rendererResult;
    return FilterGraphFactory::CreateVideoRenderer(renderer);
}

void HeadlessVideo::AddFile(const std::string& path, HeadlessVideoFile file)
{
    m_files[path] = std::move(file);
}

int HeadlessVideo::Step()
{
    int frames = 0;
    // A graph may go while another one's frame is presented: walk a copy.
    std::vector<HeadlessGraph*> graphs = m_graphs;
    for (HeadlessGraph* g : graphs) {
        // Compares the pointer only; a graph destroyed during this pass is no longer in the list
        // and must not be touched.
        if (std::find(m_graphs.begin(), m_graphs.end(), g) != m_graphs.end())
            g->Step(&frames);
    }
    return frames;
}

// A single graph with three frames delivers on passes one to three, completes on the fourth and
// has nothing on the fifth, so the result is 3.
int HeadlessVideo::RunToEnd(int limit)
{
    int frames = 0;
    for (int i = 0; i < limit; ++i) {
        bool any = false;
        std::vector<HeadlessGraph*> graphs = m_graphs;
        for (HeadlessGraph* g : graphs) {
            // Step stands before the "or", so a graph is stepped even when an earlier one has
            // already set the flag.
            if (std::find(m_graphs.begin(), m_graphs.end(), g) != m_graphs.end())
                any = g->Step(&frames) || any;
        }
        if (!any)
            break;
    }
    return frames;
}

} // namespace Platform
