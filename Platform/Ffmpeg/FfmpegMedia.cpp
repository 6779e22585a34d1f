/*
 * Decodes an AVI from disk or memory into BGRX pictures and 16-bit sound. OpenFile and OpenMemory
 * build a fresh State and share Open, which picks the streams; SelectAudio then opens the audio
 * decoders wanted, and each Step sends one packet through Decode to Picture or Sound, which
 * convert the frame and call the sink. One packet, one frame and the output buffers are reused
 * throughout, so a State serves one thread at a time and what a sink receives is valid only during
 * the call.
 */
#include "Platform/Ffmpeg/FfmpegMedia.h"

#include <algorithm>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace Platform {

namespace {

constexpr int kIoBufferSize = 4096;
constexpr int kMaxRate = 384000;

// One audio stream of the file. SelectAudio opens the codec when the stream is first chosen, and
// Sound makes the resampler from the first decoded frame, so both are null until then.
struct AudioDecoder {
    int index = -1;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    // Output rate; 0 marks a stream whose rate is unusable, which is never opened.
    int rate = 0;
    int channels = 0;
    bool selected = false;
    // The input the resampler was made for.
    int inFormat = -1;
    int inRate = 0;
    AVChannelLayout inLayout{};
    std::vector<int16_t> buffer;
};

void QuietFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

AVCodecContext* OpenDecoder(const AVStream* stream)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (!codec)
        return nullptr;
    codec->thread_count = 1;
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        return nullptr;
    }
    return codec;
}

} // namespace

// Owns the FFmpeg objects of one open file, while memory stays the caller's. The I/O callbacks
// hold its address, so it must not move while open.
struct FfmpegMedia::State {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
    size_t memoryPosition = 0;
    int videoIndex = -1;
    AVCodecContext* video = nullptr;
    SwsContext* scaler = nullptr;
    int width = 0;
    int height = 0;
    // 25 pictures a second, kept when the file gives no believable rate.
    double frameDuration = 0.04;
    int64_t pictures = 0;
    std::vector<uint8_t> picture;
    std::vector<AudioDecoder> audio;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool done = false;

    ~State()
    {
        for (AudioDecoder& a : audio) {
            avcodec_free_context(&a.codec);
            swr_free(&a.resampler);
            av_channel_layout_uninit(&a.inLayout);
        }
        avcodec_free_context(&video);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avformat_close_input(&format);
        // A custom I/O context is not closed with the format, so it is freed here, after the
        // format that reads through it. The buffer is taken from io because FFmpeg may have
        // replaced the one first given.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    static int Read(void* opaque, uint8_t* buffer, int size)
    {
        auto* s = static_cast<State*>(opaque);
        size_t left = s->memorySize - s->memoryPosition;
        // FFmpeg expects AVERROR_EOF at the end, not a count of 0.
        if (left == 0)
            return AVERROR_EOF;
        size_t n = std::min(left, size_t(size));
        std::memcpy(buffer, s->memory + s->memoryPosition, n);
        s->memoryPosition += n;
        return int(n);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* s = static_cast<State*>(opaque);
        if (whence & AVSEEK_SIZE)
            return int64_t(s->memorySize);
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = int64_t(s->memoryPosition);
            break;
        case SEEK_END:
            base = int64_t(s->memorySize);
            break;
        default:
            return AVERROR(EINVAL);
        }
        // Bounds the offset before adding, so the sum can't overflow. With 100 bytes, SEEK_END and
        // -101 is refused here, while SEEK_CUR at 60 with 50 passes and is refused below as 110.
        if (offset > int64_t(s->memorySize) || offset < -base)
            return AVERROR(EINVAL);
        int64_t at = base + offset;
        if (at < 0 || at > int64_t(s->memorySize))
            return AVERROR(EINVAL);
        s->memoryPosition = size_t(at);
        return at;
    }

    void Picture(Sink& sink)
    {
        AVFrame* f = frame;
        // A decoded frame can differ from the size in the header that Open checked, so it is
        // checked again.
        if (f->width <= 0 || f->height <= 0 || f->width > kMaxSide || f->height > kMaxSide || f->format < 0)
            return;
        // A picture of another size mid-stream is scaled to the stream's size.
        scaler = sws_getCachedContext(scaler, f->width, f->height, AVPixelFormat(f->format), width, height,
                                      AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // sws_getCachedContext reuses the scaler while the input stays the same and replaces it
        // otherwise; null means this picture is dropped.
        if (!scaler)
            return;
        uint8_t* planes[4] = {picture.data(), nullptr, nullptr, nullptr};
        int pitches[4] = {width * 4, 0, 0, 0};
        if (sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, pitches) <= 0)
            return;
        const AVStream* stream = format->streams[videoIndex];
        // Without a usable timestamp the start comes from the count of pictures handed out: after
        // 10 pictures of 0.04 s it is 0.4 s.
        double start = double(pictures) * frameDuration;
        if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
            // Timestamps count time base units: 50 at 1/25 is 2 s. Negative or huge results keep
            // the counted start.
            double t = double(f->best_effort_timestamp) * av_q2d(stream->time_base);
            if (t >= 0.0 && t < 1.0e7)
                start = t;
        }
        ++pictures;
        sink.OnPicture(picture.data(), width * 4, start, frameDuration);
    }

    void Sound(Sink& sink, int stream, AudioDecoder& a)
    {
        AVFrame* f = frame;
        if (f->nb_samples <= 0 || f->sample_rate <= 0 || f->sample_rate > kMaxRate || f->format < 0)
            return;
        AVChannelLayout in{};
        if (f->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&in, &f->ch_layout);
        else
            av_channel_layout_default(&in, a.codec->ch_layout.nb_channels > 0 ? a.codec->ch_layout.nb_channels : 1);
        // The resampler is kept while the input format is unchanged, as it can hold samples over
        // from one frame to the next.
        bool same = a.resampler && a.inFormat == f->format && a.inRate == f->sample_rate &&
                    av_channel_layout_compare(&a.inLayout, &in) == 0;
        if (!same) {
            swr_free(&a.resampler);
            AVChannelLayout out{};
            av_channel_layout_default(&out, a.channels);
            if (swr_alloc_set_opts2(&a.resampler, &out, AV_SAMPLE_FMT_S16, a.rate, &in, AVSampleFormat(f->format),
                                    f->sample_rate, 0, nullptr) < 0 ||
                swr_init(a.resampler) < 0) {
                swr_free(&a.resampler);
                av_channel_layout_uninit(&out);
                av_channel_layout_uninit(&in);
                return;
            }
            av_channel_layout_uninit(&out);
            av_channel_layout_uninit(&a.inLayout);
            av_channel_layout_copy(&a.inLayout, &in);
            a.inFormat = f->format;
            a.inRate = f->sample_rate;
        }
        av_channel_layout_uninit(&in);
        // An upper bound that includes samples the resampler still holds. Room for 1024 stereo
        // frames takes 2048 values in the buffer.
        int room = swr_get_out_samples(a.resampler, f->nb_samples);
        if (room <= 0)
            return;
        a.buffer.resize(size_t(room) * size_t(a.channels));
        auto* out = reinterpret_cast<uint8_t*>(a.buffer.data());
        int made = swr_convert(a.resampler, &out, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (made > 0)
            sink.OnSound(stream, a.buffer.data(), made);
    }

    // Sends a packet (null: the end) and hands out every frame it gives.
    void Decode(AVCodecContext* codec, const AVPacket* p, Sink& sink, int audioStream)
    {
        // A packet the decoder refuses is skipped and decoding goes on with the next. A null
        // packet starts draining, and the frames held are collected whatever the call returns.
        if (avcodec_send_packet(codec, p) < 0 && p)
            return;
        // One packet may give no frame or several; taking them all lets the decoder accept the
        // next packet.
        while (avcodec_receive_frame(codec, frame) >= 0) {
            if (audioStream < 0)
                Picture(sink);
            else
                Sound(sink, audioStream, audio[size_t(audioStream)]);
            av_frame_unref(frame);
        }
    }
};

FfmpegMedia::FfmpegMedia() = default;

FfmpegMedia::~FfmpegMedia() = default;

void FfmpegMedia::Close()
{
    m_state.reset();
}

bool FfmpegMedia::OpenFile(const std::string& diskPath)
{
    Close();
    m_state = std::make_unique<State>();
    AVDictionary* options = nullptr;
    // Keeps FFmpeg to local files and the AVI demuxer, whatever the file's content suggests.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi", 0);
    // The prefix stops a colon in the path from being read as a protocol name.
    std::string url = "file:" + diskPath;
    QuietFfmpeg();
    int r = avformat_open_input(&m_state->format, url.c_str(), av_find_input_format("avi"), &options);
    av_dict_free(&options);
    if (r < 0 || !Open()) {
        Close();
        return false;
    }
    return true;
}

bool FfmpegMedia::OpenMemory(const uint8_t* data, size_t size)
{
    Close();
    if (!data && size)
        return false;
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.memory = data;
    s.memorySize = size;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    s.format = avformat_alloc_context();
    if (buffer)
        s.io = avio_alloc_context(buffer, kIoBufferSize, 0, &s, &State::Read, nullptr, &State::Seek);
    if (!s.io || !s.format) {
        // Once made, io owns the buffer and ~State frees it; until then it must be freed here.
        if (!s.io)
            av_free(buffer);
        Close();
        return false;
    }
    s.format->pb = s.io;
    // Tells FFmpeg that pb is ours, so it doesn't close it.
    s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "avi", 0);
    QuietFfmpeg();
    int r = avformat_open_input(&s.format, "", av_find_input_format("avi"), &options);
    av_dict_free(&options);
    // A failed avformat_open_input has already freed the format and nulled it, so Close doesn't
    // free it twice.
    if (r < 0 || !Open()) {
        Close();
        return false;
    }
    return true;
}

bool FfmpegMedia::Open()
{
    State& s = *m_state;
    if (avformat_find_stream_info(s.format, nullptr) < 0)
        return false;
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        const AVStream* stream = s.format->streams[i];
        AVMediaType type = stream->codecpar->codec_type;
        // The first video stream with an accepted size and a working decoder wins; later ones are
        // ignored.
        if (type == AVMEDIA_TYPE_VIDEO && s.videoIndex < 0) {
            int w = stream->codecpar->width, h = stream->codecpar->height;
            if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
                continue;
            s.video = OpenDecoder(stream);
            if (!s.video)
                continue;
            s.videoIndex = int(i);
            s.width = w;
            s.height = h;
            AVRational rate = av_guess_frame_rate(s.format, const_cast<AVStream*>(stream), nullptr);
            // 30 pictures a second gives about 0.033 s each; rates outside 0.5 to 1000 keep the
            // default.
            if (rate.num > 0 && rate.den > 0 && av_q2d(rate) > 0.5 && av_q2d(rate) < 1000.0)
                s.frameDuration = 1.0 / av_q2d(rate);
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            AudioDecoder a;
            a.index = int(i);
            int rate = stream->codecpar->sample_rate;
            a.rate = rate > 0 && rate <= kMaxRate ? rate : 0;
            a.channels = stream->codecpar->ch_layout.nb_channels >= 2 ? 2 : 1;
            // Streams that can't be decoded are listed too, so the numbers match file order.
            s.audio.push_back(std::move(a));
        }
    }
    bool decodableAudio = false;
    for (const AudioDecoder& a : s.audio)
        decodableAudio = decodableAudio || (a.rate && avcodec_find_decoder(s.format->streams[a.index]->codecpar->codec_id));
    if (s.videoIndex < 0 && !decodableAudio)
        return false;
    s.packet = av_packet_alloc();
    s.frame = av_frame_alloc();
    if (!s.packet || !s.frame)
        return false;
    if (s.videoIndex >= 0)
        s.picture.assign(size_t(s.width) * size_t(s.height) * 4, 0);
    return true;
}

bool FfmpegMedia::HasVideo() const
{
    return m_state && m_state->videoIndex >= 0;
}

int FfmpegMedia::Width() const
{
    return m_state ? m_state->width : 0;
}

int FfmpegMedia::Height() const
{
    return m_state ? m_state->height : 0;
}

int FfmpegMedia::AudioStreams() const
{
    return m_state ? int(m_state->audio.size()) : 0;
}

int FfmpegMedia::AudioRate(int stream) const
{
    return m_state && stream >= 0 && stream < AudioStreams() ? m_state->audio[size_t(stream)].rate : 0;
}

int FfmpegMedia::AudioChannels(int stream) const
{
    return m_state && stream >= 0 && stream < AudioStreams() ? m_state->audio[size_t(stream)].channels : 0;
}

bool FfmpegMedia::SelectAudio(const std::vector<int>& streams)
{
    if (!m_state)
        return false;
    bool all = true;
    // The list replaces the earlier choice; codecs already open are kept for a stream chosen
    // again.
    for (AudioDecoder& a : m_state->audio)
        a.selected = false;
    for (int k : streams) {
        // A bad number makes the result false, but the other streams are still selected.
        if (k < 0 || k >= AudioStreams()) {
            all = false;
            continue;
        }
        AudioDecoder& a = m_state->audio[size_t(k)];
        if (!a.codec && a.rate)
            a.codec = OpenDecoder(m_state->format->streams[a.index]);
        a.selected = a.codec != nullptr;
        all = all && a.selected;
    }
    return all;
}

bool FfmpegMedia::Step(Sink& sink)
{
    if (!m_state || m_state->done)
        return false;
    State& s = *m_state;
    // True means a packet was read, even if it gave the sink nothing.
    if (av_read_frame(s.format, s.packet) >= 0) {
        if (s.packet->stream_index == s.videoIndex && s.video) {
            s.Decode(s.video, s.packet, sink, -1);
        } else {
            for (size_t k = 0; k < s.audio.size(); ++k) {
                if (s.audio[k].index == s.packet->stream_index && s.audio[k].selected)
                    s.Decode(s.audio[k].codec, s.packet, sink, int(k));
            }
        }
        av_packet_unref(s.packet);
        return true;
    }
    // The end (or a read error): what the decoders hold comes out.
    if (s.video)
        s.Decode(s.video, nullptr, sink, -1);
    // The last frames come out during the call that returns false.
    for (size_t k = 0; k < s.audio.size(); ++k) {
        if (s.audio[k].selected)
            s.Decode(s.audio[k].codec, nullptr, sink, int(k));
    }
    // A drained decoder takes no more packets, so later calls stop at the top.
    s.done = true;
    return false;
}

} // namespace Platform
