/*
 * Writes an AVI file with a test pattern as video and one sine tone per audio stream, using
 * FFmpeg. WriteAvi opens the encoders, writes the header, then goes frame by frame, encoding a
 * picture and the sound up to that picture's end. Both kinds of data go through Writer::Encode,
 * which also drains the encoders before the trailer is written. Writer owns the FFmpeg objects and
 * frees them on every way out.
 */
#include "tools/Video/AviWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Tools {

namespace {

// Red is in the top byte and blue in the lowest; the pixel loop in WriteAvi depends on that order.
constexpr uint32_t kColours[8] = {0xE01010, 0x10E010, 0x1010E0, 0xE0E010,
                                  0xE010E0, 0x10E0E0, 0xE0E0E0, 0x606060};
constexpr int kAudioChunk = 1024;

// One tone's encoder and progress. It has no destructor: once in Writer::audio, its codec is freed
// by Writer. The written count is in samples and doubles as the next timestamp.
struct AudioOut {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    int tone = 0;
    int64_t written = 0;
};

struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    std::vector<AudioOut> audio;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::string error;

    ~Writer()
    {
        // Only the codec contexts are freed here; the streams belong to the format context and go
        // with it.
        for (AudioOut& a : audio)
            avcodec_free_context(&a.codec);
        avcodec_free_context(&video);
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (format) {
            // The file must be closed first, as freeing the format context does not close it.
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Returns false so that a caller can record the reason and return in one statement.
    bool Fail(const std::string& why)
    {
        error = why;
        return false;
    }

    // Sends a frame (null: the end) and writes every packet it gives.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* input)
    {
        if (avcodec_send_frame(codec, input) < 0)
            return Fail("encoder refused a frame");
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            // Neither code is an error: the first means the encoder needs more input, the second
            // that it is drained after a null frame.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return Fail("encoder failed");
            // Writing the header may change a stream's time base, so packet times are converted
            // from the encoder's units each time.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // can be used again.
            if (av_interleaved_write_frame(format, packet) < 0)
                return Fail("muxer refused a packet");
        }
    }

    // Gives back a context that is not yet open: the caller sets its format and then opens it.
    // Null means an unknown encoder or a failed allocation. The caller must see that the context
    // is freed.
    AVCodecContext* Open(const char* name, AVStream** stream)
    {
        const AVCodec* encoder = avcodec_find_encoder_by_name(name);
        if (!encoder)
            return nullptr;
        *stream = avformat_new_stream(format, nullptr);
        AVCodecContext* codec = avcodec_alloc_context3(encoder);
        if (!*stream || !codec) {
            avcodec_free_context(&codec);
            return nullptr;
        }
        return codec;
    }
};

} // namespace

// The quadrants are two colours apart, so they always differ from one another, and the pattern
// repeats after 8 frames. In a 64 by 64 picture, frame 1 at (40, 40) is in quadrant 3 and gets
// colour (1 + 6) % 8 = 7.
uint32_t AviPatternColour(int frame, int x, int y, int width, int height)
{
    int quadrant = (x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0);
    return kColours[(frame + quadrant * 2) % 8];
}

bool WriteAvi(const std::string& path, const AviSpec& spec, std::string* error)
{
    Writer w;
    // Every return from here on goes through this, so the caller's string is also emptied on
    // success.
    auto done = [&](bool ok) {
        if (error)
            *error = w.error;
        return ok;
    };
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_alloc_output_context2(&w.format, nullptr, "avi", path.c_str()) < 0 || !w.format)
        return done(w.Fail("no AVI muxer"));
    w.packet = av_packet_alloc();
    w.frame = av_frame_alloc();
    if (!w.packet || !w.frame)
        return done(w.Fail("out of memory"));

    bool raw = spec.videoCodec == "rawvideo";
    if (spec.video) {
        w.video = w.Open(spec.videoCodec.c_str(), &w.videoStream);
        if (!w.video)
            return done(w.Fail("no encoder " + spec.videoCodec));
        w.video->width = spec.width;
        w.video->height = spec.height;
        w.video->pix_fmt = raw ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
        w.video->time_base = AVRational{1, spec.framesPerSecond};
        w.videoStream->time_base = w.video->time_base;
        // Allows at most 4 pictures per group, so key frames come often.
        w.video->gop_size = 4;
        if (!raw) {
            // Asks for a constant quantiser of 2 instead of a target bit rate; the factor converts
            // it to FFmpeg's lambda units.
            w.video->flags |= AV_CODEC_FLAG_QSCALE;
            w.video->global_quality = FF_QP2LAMBDA * 2;
        }
        // This flag has to be set before the encoder is opened, because opening it produces the
        // headers.
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
            w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.video, nullptr, nullptr) < 0 ||
            avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0)
            return done(w.Fail("video encoder would not open"));
    }
    for (int tone : spec.toneHz) {
        AudioOut a;
        a.tone = tone;
        a.codec = w.Open("pcm_s16le", &a.stream);
        if (!a.codec)
            return done(w.Fail("no PCM encoder"));
        a.codec->sample_fmt = AV_SAMPLE_FMT_S16;
        a.codec->sample_rate = spec.sampleRate;
        av_channel_layout_default(&a.codec->ch_layout, 1);
        a.codec->time_base = AVRational{1, spec.sampleRate};
        a.stream->time_base = a.codec->time_base;
        if (avcodec_open2(a.codec, nullptr, nullptr) < 0 ||
            avcodec_parameters_from_context(a.stream->codecpar, a.codec) < 0) {
            // Not yet in w.audio, so Writer's destructor would not free it.
            avcodec_free_context(&a.codec);
            return done(w.Fail("PCM encoder would not open"));
        }
        w.audio.push_back(a);
    }
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return done(w.Fail("cannot create " + path));
    // Every stream must exist with its parameters copied by now, as the header describes them all.
    if (avformat_write_header(w.format, nullptr) < 0)
        return done(w.Fail("header refused"));

    std::vector<uint8_t> rgb(size_t(spec.width) * size_t(spec.height) * 3);
    // Ten frames at 15 per second with 22050 Hz give 14700 samples.
    int64_t samplesTotal = int64_t(spec.frames) * spec.sampleRate / spec.framesPerSecond;
    for (int f = 0; f < spec.frames; ++f) {
        // Without video the loop still runs, as the frame count also sets the length of the sound.
        if (w.video) {
            for (int y = 0; y < spec.height; ++y) {
                for (int x = 0; x < spec.width; ++x) {
                    uint32_t c = AviPatternColour(f, x, y, spec.width, spec.height);
                    uint8_t* p = &rgb[(size_t(y) * size_t(spec.width) + size_t(x)) * 3];
                    p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16); // B, G, R
                }
            }
            // One frame object serves both video and audio. Unreferencing it clears its fields, so
            // format and size must be set again before a buffer is requested.
            av_frame_unref(w.frame);
            w.frame->format = w.video->pix_fmt;
            w.frame->width = spec.width;
            w.frame->height = spec.height;
            if (av_frame_get_buffer(w.frame, 0) < 0)
                return done(w.Fail("out of memory"));
            const uint8_t* source[1] = {rgb.data()};
            int sourcePitch[1] = {spec.width * 3};
            if (raw) {
                // Copies row by row, since the frame's rows may be padded beyond width * 3 bytes.
                av_image_copy(w.frame->data, w.frame->linesize, source, sourcePitch, AV_PIX_FMT_BGR24, spec.width,
                              spec.height);
            } else {
                // Creates the converter on the first frame and returns the same one afterwards, as
                // the sizes and formats do not change.
                w.scaler = sws_getCachedContext(w.scaler, spec.width, spec.height, AV_PIX_FMT_BGR24, spec.width,
                                                spec.height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
                if (!w.scaler)
                    return done(w.Fail("no colour conversion"));
                sws_scale(w.scaler, source, sourcePitch, 0, spec.height, w.frame->data, w.frame->linesize);
            }
            w.frame->pts = f;
            if (!w.Encode(w.video, w.videoStream, w.frame))
                return done(false);
        }
        // The sound up to the end of this frame, in chunks.
        int64_t until = std::min(samplesTotal, int64_t(f + 1) * spec.sampleRate / spec.framesPerSecond);
        // The limit is computed from the start of the file, so rounding does not build up: 22050
        // Hz at 20 frames per second gives 1102, then 2205. The first frame's sound is sent as
        // 1024 and 78 samples.
        for (AudioOut& a : w.audio) {
            while (a.written < until) {
                int n = int(std::min<int64_t>(kAudioChunk, until - a.written));
                av_frame_unref(w.frame);
                w.frame->format = AV_SAMPLE_FMT_S16;
                w.frame->sample_rate = spec.sampleRate;
                av_channel_layout_default(&w.frame->ch_layout, 1);
                w.frame->nb_samples = n;
                if (av_frame_get_buffer(w.frame, 0) < 0)
                    return done(w.Fail("out of memory"));
                auto* samples = reinterpret_cast<int16_t*>(w.frame->data[0]);
                for (int i = 0; i < n; ++i) {
                    // Time counts from the start of the stream, not of the chunk, so the wave
                    // continues smoothly from one chunk to the next.
                    double t = double(a.written + i) / spec.sampleRate;
                    samples[i] = int16_t(std::lround(spec.amplitude * std::sin(2.0 * std::numbers::pi * a.tone * t)));
                }
                // The time base is one sample, so the timestamp is the index of the chunk's first
                // sample and must be taken before the count advances.
                w.frame->pts = a.written;
                a.written += n;
                if (!w.Encode(a.codec, a.stream, w.frame))
                    return done(false);
            }
        }
    }
    // A null frame makes the encoder release packets it still holds; this must happen before the
    // trailer closes the file.
    if (w.video && !w.Encode(w.video, w.videoStream, nullptr))
        return done(false);
    for (AudioOut& a : w.audio) {
        if (!w.Encode(a.codec, a.stream, nullptr))
            return done(false);
    }
    if (av_write_trailer(w.format) < 0)
        return done(w.Fail("trailer refused"));
    return done(true);
}

} // namespace Tools
