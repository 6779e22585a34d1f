#pragma once
// Where a playing video's sound goes: one sink per audio stream whose
// renderer is still in the graph when it runs. The sound layer implements it
// over its streaming buffers; tests record what arrives.
#include <cstdint>

namespace Platform {

class VideoAudioSink {
public:
    virtual ~VideoAudioSink() = default;
    // Signed 16-bit frames, channels interleaved, in playing order. Called
    // on the graph's streaming thread, ahead of the picture: the sink keeps
    // what it cannot play yet.
    virtual void Write(const int16_t* samples, int frames) = 0;
    // The stream reached its end: what was written plays out.
    virtual void EndOfStream() {}
};

class VideoAudioOutput {
public:
    virtual ~VideoAudioOutput() = default;
    // A sink for audio stream `stream` (0 = the file's first audio stream),
    // owned by the caller and deleted when the graph stops; null drops the
    // stream's sound.
    virtual VideoAudioSink* OpenStream(int stream, int sampleRate, int channels) = 0;
};

} // namespace Platform
