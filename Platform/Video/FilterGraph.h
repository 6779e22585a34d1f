#pragma once
// The filter graph's plumbing shared by the backends' graphs: the filter
// list with its names, the media control's states and the media events with
// their notify window. A backend's graph opens files, adds the audio
// renderers and streams the pictures and the sound.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Video/DirectShow.h"

namespace Platform {

class VideoMixingRenderer9;
class WindowSystem;

class FilterGraph : public IGraphBuilder, public IMediaControl, public IMediaEventEx {
public:
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT AddFilter(IBaseFilter* filter, const WCHAR* name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT FindFilterByName(const WCHAR* name, IBaseFilter** filter) override;
    HRESULT RenderFile(const WCHAR* file, const WCHAR* playList) override;
    HRESULT Abort() override;

    HRESULT Run() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG timeoutMs, OAFilterState* state) override;

    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override;
    HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) override;

    // Read-back.
    std::vector<std::string> FilterNames() const;
    bool Aborted() const { return m_aborted; }
    OAFilterState State() const { return m_state; }
    // The file rendered (as it was given, in 8-bit text), empty before.
    const std::string& RenderedFile() const { return m_file; }

    // 8-bit text of a wide path (each character below 256 is that byte).
    static std::string NarrowPath(const WCHAR* path);

protected:
    FilterGraph() = default;
    ~FilterGraph() override;

    // Opens a file for playback; on success the number of its audio streams.
    virtual HRESULT OpenFile(const std::string& path, int* audioStreams) = 0;
    // Starts the picture and the sound of the audio streams `audio` (their
    // renderers are still in the graph) with the renderer in the graph, if any.
    virtual HRESULT StartStreaming(VideoMixingRenderer9* renderer, const std::vector<int>& audio) = 0;
    // Stops and waits for the streaming to end.
    virtual void StopStreaming() = 0;
    // One line per call (the headless graph records them).
    virtual void Trace(const std::string&) {}

    // Queues an event and posts the notify message; any thread.
    void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);
    // Stops a running graph; the most-derived destructor calls it.
    void Shutdown();

private:
    struct Entry {
        IBaseFilter* filter;
        std::wstring name;
    };
    struct Event {
        LONG code;
        LONG_PTR param1;
        LONG_PTR param2;
    };

    std::atomic<ULONG> m_references{1};
    std::vector<Entry> m_filters;
    std::string m_file;
    bool m_rendered = false;
    bool m_aborted = false;
    OAFilterState m_state = State_Stopped;
    std::mutex m_eventLock;
    std::deque<Event> m_events;
    WindowSystem* m_windows = nullptr;
    HWND m_notifyWindow = nullptr;
    LONG m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
};

} // namespace Platform
