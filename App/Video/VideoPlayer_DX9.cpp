/*
 * Plays one video at a time through a DirectShow graph that is built in Open and torn down in
 * StopGraph, while the renderer and presenter live on between videos. Open renders the file,
 * pauses the game's rendering, picks an audio track and runs the graph. The end comes back as a
 * window message: RouteMessage passes it to OnGraphEvent, which posts the stop message, and that
 * returns through RouteMessage to Stop. m_eventsEnabled gates both the graph's events and the skip
 * keys, and m_renderingPaused pairs each pause with one resume.
 */
#include "App/Video/VideoPlayer_DX9.h"

#include "App/AppFramework_DX9.h"
#include "App/GameSettings.h"
#include "App/Video/Allocator.h"
#include "Platform/Win32/TextConversion.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidePath = 256;
// Stop and state reads until the graph says it stopped.
constexpr int kStopTries = 100;

// The index is the track number that ChooseAudioRenderer keeps: 0 English, 1 French, 2 German, 3
// Spanish.
const wchar_t* const kAudioRenderers[4] = {L"Default DirectSound Device", L"Default DirectSound Device 0002",
                                           L"Default DirectSound Device 0004", L"Default DirectSound Device 0006"};

// Accepts null and leaves null behind, so cleanup code may call it on every path and more than
// once.
template <typename T>
void ReleaseAndClear(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

void Widen(const char* path, wchar_t (&out)[kWidePath])
{
    // The length -1 includes the terminator, so at most 255 wide characters fit. A longer path
    // makes the call return 0 and gives an empty string, not a cut one.
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, out, kWidePath) == 0)
        out[0] = L'\0';
}

} // namespace

VideoPlayer_DX9::VideoPlayer_DX9(AppFramework_DX9* application)
    : m_application(application)
{
    // Read before CreateRenderer, which sets the window back to null when it fails.
    m_notifyWindow = application ? application->Window() : nullptr;
    CreateRenderer();
}

VideoPlayer_DX9::~VideoPlayer_DX9()
{
    // StopGraph also resumes the game's rendering if this player still holds the pause; releasing
    // the graph alone would not.
    if (m_graph) {
        m_eventsEnabled = false;
        StopGraph();
    }
    m_openHandle = nullptr;
    ReleaseGraph();
    // The renderer and the presenter hold each other: the renderer lets go first.
    if (m_renderer && m_presenter) {
        IVMRSurfaceAllocatorNotify9* notify = nullptr;
        if (SUCCEEDED(m_renderer->QueryInterface(IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify)))) {
            notify->AdviseSurfaceAllocator(0, nullptr);
            notify->Release();
        }
    }
    ReleaseAndClear(m_renderer);
    ReleaseAndClear(m_presenter);
}

bool VideoPlayer_DX9::CreateRenderer()
{
    IVMRFilterConfig9* config = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void**>(&m_renderer));
    if (SUCCEEDED(hr))
        hr = m_renderer->QueryInterface(IID_IVMRFilterConfig9, reinterpret_cast<void**>(&config));
    // Renderless mode leaves the surfaces to the presenter attached by AdvisePresenter, and it has
    // to be chosen before the renderer is connected in a graph.
    if (SUCCEEDED(hr))
        hr = config->SetRenderingMode(VMR9Mode_Renderless);
    ReleaseAndClear(config);
    if (SUCCEEDED(hr))
        return true;
    // Without a renderer the player never plays.
    m_notifyWindow = nullptr;
    // m_renderer stays null from here on, and Open, Stop and SetUpPresenter each test it first.
    ReleaseGraph();
    ReleaseAndClear(m_renderer);
    return false;
}

HRESULT VideoPlayer_DX9::AdvisePresenter()
{
    IVMRSurfaceAllocatorNotify9* notify = nullptr;
    HRESULT hr = m_renderer->QueryInterface(IID_IVMRSurfaceAllocatorNotify9, reinterpret_cast<void**>(&notify));
    if (FAILED(hr))
        return hr;
    // The id 0 is the same one the destructor passes with a null allocator to undo this. The
    // presenter gets the notify interface only after the renderer has accepted it.
    hr = notify->AdviseSurfaceAllocator(0, m_presenter);
    if (SUCCEEDED(hr))
        m_presenter->AdviseNotify(notify);
    notify->Release();
    return hr;
}

bool VideoPlayer_DX9::SetUpPresenter()
{
    // A refused presenter is remembered in m_presenterFailed, so neither this method nor Open
    // tries again for the life of the player.
    if (!m_renderer || m_presenterFailed)
        return false;
    m_presenter = new Allocator(m_application);
    m_presenter->UpdateDevice();
    if (SUCCEEDED(AdvisePresenter()))
        return true;
    ReleaseAndClear(m_presenter);
    m_presenterFailed = true;
    return false;
}

void VideoPlayer_DX9::OnDeviceCreated()
{
    if (!m_presenter) {
        SetUpPresenter();
        return;
    }
    // The device is updated before the renderer is advised again, the same order as in
    // SetUpPresenter.
    m_presenter->UpdateDevice();
    // The renderer makes its surfaces on the presenter's device.
    if (m_renderer)
        AdvisePresenter();
}

void VideoPlayer_DX9::OnDeviceLost()
{
    if (m_presenter)
        m_presenter->ReleaseSurfaces();
}

void VideoPlayer_DX9::ReleaseGraph()
{
    // Notification is switched off while m_events is still held, so the graph posts no further
    // messages to the window after its release.
    if (m_events)
        m_events->SetNotifyWindow(0, 0, 0);
    ReleaseAndClear(m_events);
    ReleaseAndClear(m_control);
    ReleaseAndClear(m_graph);
}

bool VideoPlayer_DX9::BuildGraph()
{
    // Any earlier graph goes first, since the calls below overwrite the three interface pointers.
    // On failure some of them may be set; Open then calls ReleaseGraph.
    ReleaseGraph();
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&m_graph));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_events));
    if (FAILED(hr))
        return false;
    // The renderer joins the graph before Open calls RenderFile, because graph building tries the
    // filters already present before it looks for others.
    if (SUCCEEDED(m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_notifyWindow), LONG(WM_VIDEO_GRAPH_EVENT), 0)))
        m_graph->AddFilter(m_renderer, L"Video Mixing Renderer 9");
    return true;
}

void* VideoPlayer_DX9::Open()
{
    if (!m_renderer || m_presenterFailed)
        return nullptr;
    // A new video ends the one playing.
    if (m_graph)
        Stop();
    if (!m_presenter && !SetUpPresenter())
        return nullptr;
    wchar_t primary[kWidePath], secondary[kWidePath];
    Widen(m_primaryPath, primary);
    Widen(m_secondaryPath, secondary);
    if (!BuildGraph()) {
        ReleaseGraph();
        return nullptr;
    }
    // The secondary path is tried only when the primary one fails. Success codes that report a
    // partly rendered file count as playable.
    if (FAILED(m_graph->RenderFile(primary, nullptr)) && FAILED(m_graph->RenderFile(secondary, nullptr))) {
        ReleaseGraph();
        return nullptr;
    }
    // Paused only after a file has rendered, so the failure returns above have no pause to undo.
    PauseRendering(true);
    m_renderingPaused = true;
    ChooseAudioRenderer();
    m_eventsEnabled = SUCCEEDED(m_control->Run());
    // A graph that will not run would keep the game paused for ever.
    if (!m_eventsEnabled)
        StopGraph();
    // Null on success too: the base's m_openHandle stays null here, and a playing video is known
    // by m_graph and m_eventsEnabled.
    return nullptr;
}

void VideoPlayer_DX9::ChooseAudioRenderer()
{
    // Filters are removed while the graph is stopped; Open calls Run only after this method
    // returns.
    m_control->Stop();
    IBaseFilter* found[4] = {};
    bool all = true;
    // The lookup stands first in the condition, so all four names are tried even after a miss. One
    // missing renderer leaves the whole graph as it was.
    for (int i = 0; i < 4; ++i)
        all = SUCCEEDED(m_graph->FindFilterByName(kAudioRenderers[i], &found[i])) && found[i] && all;
    if (all) {
        int keep = 0;
        switch (GameSettings::GetLanguage()) {
        case 1:
            keep = 1; // French
            break;
        case 2:
            keep = 2; // German
            break;
        case 4:
            keep = 3; // Spanish
            break;
        default:
            keep = 0; // English and every other language
            break;
        }
        // With German, keep is 2: renderers 0, 1 and 3 are removed and "0004" goes on playing.
        for (int i = 0; i < 4; ++i) {
            if (i != keep) {
                found[i]->Stop();
                m_graph->RemoveFilter(found[i]);
            }
        }
    }
    // FindFilterByName adds a reference to each filter it finds, so these are released whether or
    // not the filter was removed; entries not found are null.
    for (IBaseFilter*& f : found)
        ReleaseAndClear(f);
}

void VideoPlayer_DX9::StopGraph()
{
    if (m_control) {
        // Stopping may still be in progress when Stop returns, so the state is read back with no
        // wait. The limit keeps a graph that never reports stopped from hanging the game.
        for (int i = 0; i < kStopTries; ++i) {
            m_control->Stop();
            OAFilterState state = State_Running;
            if (SUCCEEDED(m_control->GetState(0, &state)) && state == State_Stopped)
                break;
        }
    }
    if (m_graph)
        m_graph->Abort();
    ReleaseGraph();
    // The flag makes the resume happen once per pause, however often StopGraph is called.
    if (m_renderingPaused) {
        m_renderingPaused = false;
        PauseRendering(false);
    }
}

bool VideoPlayer_DX9::Stop()
{
    if (!m_renderer)
        return false;
    // Cleared before the teardown, so graph messages still waiting in the queue are ignored by
    // OnGraphEvent.
    m_eventsEnabled = false;
    // Without a graph there is nothing to stop, and no pause to undo.
    if (m_graph)
        StopGraph();
    return true;
}

void VideoPlayer_DX9::OnGraphEvent()
{
    if (!m_eventsEnabled || !m_events)
        return;
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // The timeout 0 returns at once when no event is waiting, so the window's message handling
    // does not block.
    if (FAILED(m_events->GetEvent(&code, &param1, &param2, 0)))
        return;
    // Posted instead of stopping here: Stop releases m_events, which is still needed below to free
    // the event's parameters.
    if (code == EC_COMPLETE && m_application)
        PostMessageA(m_application->Window(), WM_VIDEO_STOP, 0, 0);
    m_events->FreeEventParams(code, param1, param2);
}

bool VideoPlayer_DX9::RouteMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (message == WM_KEYDOWN || message == WM_KEYUP) {
        // Escape going down stops the video and clears m_eventsEnabled, so its key-up is then
        // returned as not handled.
        bool skip = wParam == VK_SPACE || wParam == VK_ESCAPE || wParam == VK_RETURN || wParam == VK_TAB;
        if (!skip || !m_eventsEnabled)
            return false;
        Stop();
        *result = 0;
        return true;
    }
    if (message == WM_VIDEO_GRAPH_EVENT) {
        OnGraphEvent();
        *result = E_FAIL;
        return true;
    }
    if (message == WM_VIDEO_STOP) {
        Stop();
        *result = E_FAIL;
        return true;
    }
    return false;
}
