#pragma once
// A video audio output that keeps everything written to it, per stream, for
// tests to inspect after the graph stopped (or while it runs: it locks).
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "Platform/Video/VideoAudioOutput.h"

namespace Platform {

class RecordingAudioOutput : public VideoAudioOutput {
public:
    struct Stream {
        int sampleRate = 0;
        int channels = 0;
        std::vector<int16_t> samples;
        bool ended = false;
        int opened = 0;
    };

    VideoAudioSink* OpenStream(int stream, int sampleRate, int channels) override;

    // A copy of what stream `stream` received (empty when never opened).
    Stream Received(int stream) const;
    // The streams opened, in stream order.
    std::vector<int> Opened() const;
    void Clear();

private:
    class Sink;
    mutable std::mutex m_lock;
    std::map<int, Stream> m_streams;
};

} // namespace Platform
