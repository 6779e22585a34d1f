/*
 * Plays a media file on its own thread. OpenFile keeps the disk path, StartStreaming opens the
 * sinks and starts Stream, and the Step calls there come back into OnPicture, which waits for the
 * picture's time, and OnSound, which does not wait. m_lock and m_wake serve m_stop, the flag that
 * breaks those waits. The renderer and sinks are set before the thread starts and released after
 * it is joined, so the thread uses them without a lock.
 */
#include "Platform/Ffmpeg/FfmpegGraph.h"

#include <algorithm>
#include <sys/stat.h>

#include "Platform/Files/PlatformFile.h"
#include "Platform/Video/VideoMixingRenderer9.h"

namespace Platform {

namespace {

REFERENCE_TIME ToReferenceTime(double seconds)
{
    // REFERENCE_TIME counts 100 ns units: 0.04 s becomes 400000.
    return REFERENCE_TIME(seconds * 1.0e7);
}

} // namespace

FfmpegGraph::FfmpegGraph(VideoAudioOutput* audio, bool paced)
    : m_audio(audio)
    , m_paced(paced)
{
}

FfmpegGraph::~FfmpegGraph()
{
    Shutdown();
}

HRESULT FfmpegGraph::OpenFile(const std::string& path, int* audioStreams)
{
    std::string disk = MapDiskPath(path.c_str());
    struct stat st;
    if (::stat(disk.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return HRESULT_FILE_NOT_FOUND;
    if (!m_media.OpenFile(disk))
        return VFW_E_UNKNOWN_FILE_TYPE;
    m_diskPath = disk;
    *audioStreams = m_media.AudioStreams();
    return S_OK;
}

HRESULT FfmpegGraph::StartStreaming(VideoMixingRenderer9* renderer, const std::vector<int>& audio)
{
    // A graph run again plays from the start.
    if (m_used && !m_media.OpenFile(m_diskPath))
        return VFW_E_UNKNOWN_FILE_TYPE;
    // Stepping uses the open media up, so a later run opens the file again from the path.
    m_used = true;
    m_media.SelectAudio(audio);
    for (int stream : audio) {
        int rate = m_media.AudioRate(stream);
        if (m_audio && rate > 0) {
            if (VideoAudioSink* sink = m_audio->OpenStream(stream, rate, m_media.AudioChannels(stream)))
                m_sinks[stream].reset(sink);
        }
    }
    if (renderer && m_media.HasVideo()) {
        renderer->AddRef();
        m_renderer = renderer;
    }
    m_stop = false;
    m_end = 0.0;
    m_soundFrames.clear();
    m_start = std::chrono::steady_clock::now();
    m_thread = std::thread([this] { Stream(); });
    return S_OK;
}

void FfmpegGraph::StopStreaming()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Set under the lock so that a waiter can't miss it between testing the flag and going to
        // sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_renderer) {
        m_renderer->EndStream();
        m_renderer->Release();
        m_renderer = nullptr;
    }
    m_sinks.clear();
}

// Without pacing, or for a time already past such as 0.0, this only tests the stop flag.
bool FfmpegGraph::WaitUntil(double seconds)
{
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_paced) {
        auto at = m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(seconds));
        m_wake.wait_until(hold, at, [this] { return m_stop; });
    }
    return !m_stop;
}

void FfmpegGraph::Stream()
{
    if (m_renderer)
        m_renderer->BeginStream(UINT(m_media.Width()), UINT(m_media.Height()), D3DFMT_X8R8G8B8);
    while (WaitUntil(0.0) && m_media.Step(*this)) {
    }
    // The loop also ends on a stop, and then neither the sinks nor the graph are told of an end.
    if (!WaitUntil(0.0))
        return;
    for (auto& entry : m_sinks)
        entry.second->EndOfStream();
    // The last picture stays its time on the screen before the video ends.
    if (WaitUntil(m_end))
        Notify(EC_COMPLETE, 0, 0);
}

void FfmpegGraph::OnPicture(const uint8_t* pixels, int pitch, double start, double duration)
{
    if (!WaitUntil(start))
        return;
    m_end = std::max(m_end, start + duration);
    if (m_renderer)
        m_renderer->DeliverFrame(pixels, pitch, ToReferenceTime(start), ToReferenceTime(start + duration));
    ++m_pictures;
}

void FfmpegGraph::OnSound(int stream, const int16_t* samples, int frames)
{
    // A video without pictures ends when its sound does.
    int64_t total = m_soundFrames[stream] += frames;
    // At 48000 Hz, 96000 frames so far put the end at 2 s or later.
    if (int rate = m_media.AudioRate(stream); rate > 0)
        m_end = std::max(m_end, double(total) / rate);
    auto it = m_sinks.find(stream);
    if (it != m_sinks.end())
        it->second->Write(samples, frames);
}

} // namespace Platform
