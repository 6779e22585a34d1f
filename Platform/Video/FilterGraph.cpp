/*
 * Keeps a graph's named filters, playback state and event queue, and leaves opening and streaming
 * to the derived class. RenderFile must succeed before Run; it adds an AudioRendererFilter per
 * audio stream, and Run hands the streams whose filters remain, with the first video renderer
 * found, to StartStreaming. Events travel the other way: Notify queues them and posts a window
 * message, and GetEvent takes them out in order. m_eventLock guards the queue and the notify
 * settings, which Notify may use from another thread.
 */
#include "Platform/Video/FilterGraph.h"

#include <cstdio>

#include "Platform/Backend.h"
#include "Platform/Video/AudioRendererFilter.h"
#include "Platform/Video/VideoMixingRenderer9.h"
#include "Platform/Win32/WindowSystem.h"

namespace Platform {

namespace {

std::string Narrow(const std::wstring& text)
{
    return FilterGraph::NarrowPath(text.c_str());
}

} // namespace

std::string FilterGraph::NarrowPath(const WCHAR* path)
{
    std::string out;
    // The cast to unsigned turns a negative wchar_t into a large value, so that becomes '?' too:
    // 0xE9 stays one byte, 0x416 gives '?'. A null path gives an empty string.
    for (const WCHAR* c = path; c && *c; ++c)
        out += static_cast<unsigned>(*c) < 256 ? char(static_cast<unsigned char>(*c)) : '?';
    return out;
}

FilterGraph::~FilterGraph()
{
    for (Entry& e : m_filters)
        e.filter->Release();
}

// Must run while the derived object still exists: StopStreaming is pure virtual here, so
// ~FilterGraph can no longer reach the backend's version.
void FilterGraph::Shutdown()
{
    if (m_state != State_Stopped)
        StopStreaming();
    m_state = State_Stopped;
}

ULONG FilterGraph::AddRef()
{
    return ++m_references;
}

ULONG FilterGraph::Release()
{
    // The count is kept in a local because m_references is gone after the delete.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder)
        *object = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl)
        *object = static_cast<IMediaControl*>(this);
    else if (iid == IID_IMediaEventEx)
        *object = static_cast<IMediaEventEx*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, const WCHAR* name)
{
    if (!filter)
        return E_POINTER;
    for (const Entry& e : m_filters) {
        if (e.filter == filter)
            return E_INVALIDARG;
    }
    std::wstring base = name && *name ? name : L"Filter";
    std::wstring unique = base;
    // The null filter makes this a pure name test that adds no reference. With "Video" and "Video
    // 0001" taken, n = 2 gives "Video 0002"; each try restarts from the base, so suffixes don't
    // pile up.
    for (int n = 1; FindFilterByName(unique.c_str(), nullptr) == S_OK; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %04d", n);
        unique = base;
        for (const char* c = suffix; *c; ++c)
            unique += wchar_t(*c);
    }
    filter->AddRef();
    m_filters.push_back({filter, unique});
    Trace("Graph.AddFilter(" + Narrow(unique) + ")");
    return unique == base ? S_OK : VFW_S_DUPLICATE_NAME;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it) {
        if (it->filter == filter) {
            Trace("Graph.RemoveFilter(" + Narrow(it->name) + ")");
            it->filter->Release();
            m_filters.erase(it);
            return S_OK;
        }
    }
    return VFW_E_NOT_IN_GRAPH;
}

HRESULT FilterGraph::FindFilterByName(const WCHAR* name, IBaseFilter** filter)
{
    if (!name)
        return E_POINTER;
    for (const Entry& e : m_filters) {
        if (e.name == name) {
            if (filter) {
                e.filter->AddRef();
                *filter = e.filter;
            }
            return S_OK;
        }
    }
    if (filter)
        *filter = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::RenderFile(const WCHAR* file, const WCHAR*)
{
    if (!file)
        return E_POINTER;
    std::string path = NarrowPath(file);
    if (m_rendered) {
        Trace("Graph.RenderFile(" + path + ") refused");
        return VFW_E_WRONG_STATE;
    }
    int audio = 0;
    // An empty path never reaches OpenFile. A failure leaves m_rendered false, so the graph may
    // try another file; after a success a second call is refused.
    HRESULT hr = path.empty() ? HRESULT_FILE_NOT_FOUND : OpenFile(path, &audio);
    char result[16];
    std::snprintf(result, sizeof result, "%08x", unsigned(hr));
    Trace("Graph.RenderFile(" + path + ") = " + result);
    if (FAILED(hr))
        return hr;
    m_rendered = true;
    m_file = path;
    for (int stream = 0; stream < audio; ++stream) {
        auto* renderer = new AudioRendererFilter(stream);
        AddFilter(renderer, AudioRendererFilter::NameFor(stream).c_str());
        // AddFilter took the graph's own reference; dropping this one leaves the filter's life to
        // RemoveFilter or the destructor.
        renderer->Release();
    }
    return S_OK;
}

HRESULT FilterGraph::Abort()
{
    Trace("Graph.Abort()");
    m_aborted = true;
    return S_OK;
}

HRESULT FilterGraph::Run()
{
    if (!m_rendered) {
        Trace("Graph.Run() refused");
        return VFW_E_WRONG_STATE;
    }
    if (m_state == State_Running)
        return S_OK;
    VideoMixingRenderer9* renderer = nullptr;
    std::vector<int> audio;
    // The list is read at each start, so an AudioRendererFilter removed beforehand leaves its
    // stream out of `audio`; a change made while running counts only at the next start after a
    // Stop.
    for (const Entry& e : m_filters) {
        if (auto* vmr = dynamic_cast<VideoMixingRenderer9*>(e.filter); vmr && !renderer)
            renderer = vmr;
        if (auto* sound = dynamic_cast<AudioRendererFilter*>(e.filter))
            audio.push_back(sound->Stream());
    }
    std::string streams;
    for (int s : audio)
        streams += (streams.empty() ? "" : " ") + std::to_string(s);
    Trace("Graph.Run(audio " + (streams.empty() ? std::string("none") : streams) + ")");
    HRESULT hr = StartStreaming(renderer, audio);
    // The state stays stopped here, so neither Stop nor Shutdown will call StopStreaming after a
    // failed start.
    if (FAILED(hr))
        return hr;
    m_state = State_Running;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    Trace("Graph.Stop()");
    if (m_state != State_Stopped)
        StopStreaming();
    m_state = State_Stopped;
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, OAFilterState* state)
{
    if (!state)
        return E_POINTER;
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG)
{
    if (!code || !param1 || !param2)
        return E_POINTER;
    std::lock_guard<std::mutex> hold(m_eventLock);
    // The timeout is not used: an empty queue gives E_ABORT at once.
    if (m_events.empty())
        return E_ABORT;
    Event e = m_events.front();
    m_events.pop_front();
    *code = e.code;
    *param1 = e.param1;
    *param2 = e.param2;
    return S_OK;
}

HRESULT FilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR)
{
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance)
{
    std::lock_guard<std::mutex> hold(m_eventLock);
    m_notifyWindow = reinterpret_cast<HWND>(window);
    m_notifyMessage = message;
    m_notifyInstance = instance;
    // A null window turns posting off, while events still queue for GetEvent.
    m_windows = window ? &Current().Windows() : nullptr;
    return S_OK;
}

void FilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2)
{
    std::lock_guard<std::mutex> hold(m_eventLock);
    // Queued before posting, so that whoever receives the message can already fetch the event with
    // GetEvent.
    m_events.push_back({code, param1, param2});
    if (m_windows && m_notifyWindow)
        m_windows->PostFromAnyThread(m_notifyWindow, UINT(m_notifyMessage), 0, m_notifyInstance);
}

std::vector<std::string> FilterGraph::FilterNames() const
{
    std::vector<std::string> names;
    for (const Entry& e : m_filters)
        names.push_back(Narrow(e.name));
    return names;
}

} // namespace Platform
