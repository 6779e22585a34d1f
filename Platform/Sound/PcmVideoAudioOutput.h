#pragma once
// A playing video's sound through the sound device: each audio stream of the
// video gets a PcmStream of its own. The graph's streaming thread writes
// ahead of the picture; what does not fit the stream's ring yet waits in the
// sink and goes in as the ring frees. The ring starts playing once it holds
// half of its length (or the stream ended sooner), and stops when the last
// of the sound has played.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Sound/PcmStream.h"
#include "Platform/Video/VideoAudioOutput.h"

namespace Platform {

class PcmVideoAudioSink : public VideoAudioSink {
public:
    // With `serviced` a thread of the sink's own feeds the ring every few
    // milliseconds; without, the owner calls Service.
    PcmVideoAudioSink(int sampleRate, int channels, uint32_t ringMilliseconds, bool serviced);
    ~PcmVideoAudioSink() override;
    PcmVideoAudioSink(const PcmVideoAudioSink&) = delete;
    PcmVideoAudioSink& operator=(const PcmVideoAudioSink&) = delete;

    // False when the sound device refused the stream (the sound is dropped).
    bool IsOpen() const { return m_stream.IsOpen(); }

    void Write(const int16_t* samples, int frames) override;
    void EndOfStream() override;

    // Moves waiting sound into the ring, starts and stops the playing.
    void Service();

    // Read-back.
    size_t WaitingBytes();
    bool Playing() const { return m_playing; }
    bool Finished() const { return m_finished; }
    uint64_t WrittenBytes() const { return m_stream.WrittenBytes(); }

private:
    void ServiceLoop();

    PcmStream m_stream;
    size_t m_frameBytes = 2;
    uint32_t m_startBytes = 0;
    std::mutex m_lock;
    std::vector<uint8_t> m_waiting;  // guarded by m_lock, from m_waitingStart on
    size_t m_waitingStart = 0;
    bool m_ended = false;            // guarded by m_lock
    // The service's own state.
    bool m_playing = false;
    bool m_finished = false;
    std::thread m_thread;
    std::condition_variable m_wake;
    bool m_stop = false;             // guarded by m_lock
};

class PcmVideoAudioOutput : public VideoAudioOutput {
public:
    // A ring of `ringMilliseconds` per stream; `serviced` as for the sinks.
    explicit PcmVideoAudioOutput(uint32_t ringMilliseconds = 300, bool serviced = true)
        : m_ringMilliseconds(ringMilliseconds)
        , m_serviced(serviced)
    {
    }

    // Null (the stream's sound dropped) when the device refuses the format.
    VideoAudioSink* OpenStream(int stream, int sampleRate, int channels) override;

private:
    uint32_t m_ringMilliseconds;
    bool m_serviced;
};

} // namespace Platform
