#pragma once
// Plays a full-screen video by name: the name's last part (from its last
// '\') under "Data\Video" of the data root, else of the "Installed From"
// folder, with the extension "avi"; a completion callback follows the end of
// a video the player reports open. VideoPlayer_DX9 plays through the
// platform's filter graph.
#include <cstdint>

#include "App/RenderManager.h"

using VideoCompletionCallback = void (*)(void* argument);

class VideoPlayer : public RenderManager {
public:
    // A resolved name's room (the game's path buffers).
    static constexpr int kPathCapacity = 512;

    VideoPlayer();
    ~VideoPlayer() override;
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Two words nothing reads.
    virtual void SetSpare1(int32_t value) { m_spare1 = value; }
    virtual void SetSpare2(int32_t value) { m_spare2 = value; }
    // The device hooks of this base do nothing.
    void RestoreDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}
    // Starts playing the two paths; the open handle (null: none kept).
    virtual void* Open() = 0;
    // True when something was stopped.
    virtual bool Stop() = 0;
    virtual void* IsOpen() = 0;

    // Stops what is open (calling back), makes the paths and opens them; the open handle.
    void* Play(const char* name, float playValue);
    // True when no handle is left (after stopping and calling back).
    bool PollFinished();
    // The same, by the name the script's video event and the video actor use.
    bool StopAndNotify() { return PollFinished(); }
    // 0 without a handle; else IsOpen when non-zero, else PollFinished's
    // work and whether a handle is left. Called from the game's tick.
    intptr_t Update();

    // Callers set it after a Play that gave a handle.
    void SetCompletion(VideoCompletionCallback callback, void* argument)
    {
        m_callback = callback;
        m_callbackArgument = argument;
    }

    void* CompletionArgument() const { return m_callbackArgument; }
    const char* PrimaryPath() const { return m_primaryPath; }
    const char* SecondaryPath() const { return m_secondaryPath; }
    float PlayValue() const { return m_playValue; }
    void* OpenHandle() const { return m_openHandle; }

protected:
    int32_t m_spare1 = 0;
    int32_t m_spare2 = 0;
    VideoCompletionCallback m_callback = nullptr;
    void* m_callbackArgument = nullptr;
    void* m_openHandle = nullptr;
    float m_playValue = 1.0f;
    char m_primaryPath[kPathCapacity] = {};
    char m_secondaryPath[kPathCapacity] = {};

private:
    void Finished();
};
