#pragma once
// One AVI file opened with FFmpeg: its first video stream decoded to 32-bit
// pictures of the stream's size, and the audio streams chosen decoded to
// signed 16-bit sound, packet by packet. Only the AVI demuxer reads the file,
// so nothing else in FFmpeg sees its bytes before the codecs do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class FfmpegMedia {
public:
    // What decoding hands out, in file order.
    class Sink {
    public:
        virtual ~Sink() = default;
        // B, G, R, X bytes, rows top first, the stream's size; times in seconds.
        virtual void OnPicture(const uint8_t* pixels, int pitch, double start, double duration) = 0;
        // Interleaved frames of audio stream `stream` at its rate and channel count.
        virtual void OnSound(int stream, const int16_t* samples, int frames) = 0;
    };

    FfmpegMedia();
    ~FfmpegMedia();
    FfmpegMedia(const FfmpegMedia&) = delete;
    FfmpegMedia& operator=(const FfmpegMedia&) = delete;

    // False when the bytes are no AVI that FFmpeg can read with a video or an
    // audio stream it decodes. The memory stays the caller's while open.
    bool OpenFile(const std::string& diskPath);
    bool OpenMemory(const uint8_t* data, size_t size);
    void Close();

    bool HasVideo() const;
    int Width() const;
    int Height() const;
    // The file's audio streams, numbered from 0 in file order.
    int AudioStreams() const;
    int AudioRate(int stream) const;
    // 1 or 2: more channels are mixed down to two.
    int AudioChannels(int stream) const;
    // Decodes these audio streams from now on (the others are skipped);
    // false when one of them has no decoder.
    bool SelectAudio(const std::vector<int>& streams);

    // Reads and decodes the next packet; false once the file is done (the
    // decoders then have given everything they held).
    bool Step(Sink& sink);

    // The largest picture the reader accepts, a side each.
    static constexpr int kMaxSide = 4096;

private:
    struct State;
    bool Open();
    std::unique_ptr<State> m_state;
};

} // namespace Platform
