// The FFmpeg graph's reading of untrusted bytes: an AVI opened from memory
// as RenderFile opens a file, every audio stream chosen and the packets
// decoded (within a budget). Broken bytes are refused or played without
// harm; every picture and sound handed out lies inside its buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Ffmpeg/FfmpegMedia.h"

namespace {

struct Toucher : Platform::FfmpegMedia::Sink {
    int height = 0;
    uint32_t sum = 0;
    void OnPicture(const uint8_t* pixels, int pitch, double, double) override
    {
        for (size_t i = 0; i < size_t(pitch) * size_t(height); ++i)
            sum += pixels[i];
    }
    void OnSound(int, const int16_t* samples, int frames) override
    {
        for (int i = 0; i < frames; ++i)
            sum += uint16_t(samples[i]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so that reading past it is caught.
    std::vector<uint8_t> block(data, data + size);
    Platform::FfmpegMedia media;
    if (!media.OpenMemory(block.data(), block.size()))
        return 0;
    std::vector<int> streams;
    for (int k = 0; k < media.AudioStreams(); ++k)
        streams.push_back(k);
    media.SelectAudio(streams);
    Toucher sink;
    sink.height = media.Height();
    for (int packets = 0; packets < 400 && media.Step(sink); ++packets) {
    }
    return sink.sum == 0xFFFFFFFFu ? 1 : 0;
}
