#pragma once
// The filter graph over FFmpeg: RenderFile opens the AVI, Run starts a
// streaming thread that decodes it, hands each picture to the renderer in
// the graph at its time (or at once when not paced) and the sound of each
// audio stream still rendered to the audio output, then queues EC_COMPLETE.
// Stop ends the thread and waits for it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Ffmpeg/FfmpegMedia.h"
#include "Platform/Video/FilterGraph.h"
#include "Platform/Video/VideoAudioOutput.h"

namespace Platform {

class FfmpegGraph : public FilterGraph, private FfmpegMedia::Sink {
public:
    FfmpegGraph(VideoAudioOutput* audio, bool paced);

    // Pictures handed to the renderer so far (read-back for tests).
    int PicturesDelivered() const { return m_pictures; }

protected:
    ~FfmpegGraph() override;
    HRESULT OpenFile(const std::string& path, int* audioStreams) override;
    HRESULT StartStreaming(VideoMixingRenderer9* renderer, const std::vector<int>& audio) override;
    void StopStreaming() override;

private:
    void Stream();
    // Waits until `seconds` after the start; false when stopped meanwhile.
    bool WaitUntil(double seconds);
    void OnPicture(const uint8_t* pixels, int pitch, double start, double duration) override;
    void OnSound(int stream, const int16_t* samples, int frames) override;

    VideoAudioOutput* m_audio;
    bool m_paced;
    std::string m_diskPath;
    FfmpegMedia m_media;
    bool m_used = false;
    VideoMixingRenderer9* m_renderer = nullptr;
    std::map<int, std::unique_ptr<VideoAudioSink>> m_sinks;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    double m_end = 0.0;
    std::chrono::steady_clock::time_point m_start;
    std::atomic<int> m_pictures{0};
    std::map<int, int64_t> m_soundFrames;
};

} // namespace Platform
