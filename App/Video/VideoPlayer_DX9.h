#pragma once
// The video player over the platform's filter graph: one graph per video
// with the Video Mixing Renderer 9 in renderless mode and the program's own
// allocator-presenter, the game's rendering paused while a video plays, the
// audio track chosen by the registry's language, the graph's completion
// turned into the stop message.
#include "App/Video/VideoPlayer.h"
#include "Platform/Video/DirectShow.h"
#include "Platform/Win32/Win32Types.h"

class Allocator;
class AppFramework_DX9;

// The graph's notifications, and the stop at a video's end.
constexpr UINT WM_VIDEO_GRAPH_EVENT = WM_USER + 10;
constexpr UINT WM_VIDEO_STOP = WM_USER + 11;

class VideoPlayer_DX9 : public VideoPlayer {
public:
    explicit VideoPlayer_DX9(AppFramework_DX9* application);
    ~VideoPlayer_DX9() override;

    // Plays the primary path, else the secondary one; always null.
    void* Open() override;
    bool Stop() override;
    void* IsOpen() override { return m_openHandle; }
    // The render-manager set's device hooks.
    void InitDeviceObjects() override { OnDeviceCreated(); }
    void InvalidateDeviceObjects() override { OnDeviceLost(); }

    // WM_VIDEO_GRAPH_EVENT: reads one event while events are enabled; the
    // end of the video posts WM_VIDEO_STOP to the application's window.
    void OnGraphEvent();
    // Makes the presenter when missing, then gives it the current device.
    void OnDeviceCreated();
    // The presenter releases its surfaces (device lost or destroyed).
    void OnDeviceLost();

    // The game window's part in playback: the skip keys (Space, Escape,
    // Enter, Tab, down or up) stop a playing video and are handled (0); the
    // graph's notifications and the stop message are handled (E_FAIL).
    // False for every other message.
    bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Read-back.
    bool EventsEnabled() const { return m_eventsEnabled; }
    bool HasGraph() const { return m_graph != nullptr; }
    bool HasRenderer() const { return m_renderer != nullptr; }
    IGraphBuilder* Graph() const { return m_graph; }
    Allocator* Presenter() const { return m_presenter; }
    HWND NotifyWindow() const { return m_notifyWindow; }

private:
    bool CreateRenderer();
    bool SetUpPresenter();
    bool BuildGraph();
    void StopGraph();
    void ReleaseGraph();
    void ChooseAudioRenderer();
    // Gives the renderer the presenter and its device.
    HRESULT AdvisePresenter();

    bool m_eventsEnabled = false;
    HWND m_notifyWindow = nullptr;
    AppFramework_DX9* m_application;
    IGraphBuilder* m_graph = nullptr;
    IBaseFilter* m_renderer = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_events = nullptr;
    Allocator* m_presenter = nullptr;
    bool m_presenterFailed = false;
    // Set while this player holds one pause of the game's rendering.
    bool m_renderingPaused = false;
};
