/*
 * Keeps the audio it is sent in memory, by stream number. OpenStream notes the format and returns
 * a sink, whose writes go into that stream's entry, and readers get copies. One mutex guards the
 * entries, so a sink may write on another thread while a test reads. Sinks refer back to the
 * output, which must outlive them.
 */
#include "Platform/Headless/RecordingAudioOutput.h"

namespace Platform {

class RecordingAudioOutput::Sink : public VideoAudioSink {
public:
    Sink(RecordingAudioOutput& output, int stream)
        : m_output(output)
        , m_stream(stream)
    {
    }

    void Write(const int16_t* samples, int frames) override
    {
        std::lock_guard<std::mutex> hold(m_output.m_lock);
        Stream& s = m_output.m_streams[m_stream];
        // A frame holds one sample per channel: 100 stereo frames append 200 values.
        s.samples.insert(s.samples.end(), samples, samples + ptrdiff_t(frames) * s.channels);
    }

    void EndOfStream() override
    {
        std::lock_guard<std::mutex> hold(m_output.m_lock);
        m_output.m_streams[m_stream].ended = true;
    }

private:
    RecordingAudioOutput& m_output;
    int m_stream;
};

VideoAudioSink* RecordingAudioOutput::OpenStream(int stream, int sampleRate, int channels)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Opening a number again keeps the samples already received.
    Stream& s = m_streams[stream];
    s.sampleRate = sampleRate;
    s.channels = channels;
    ++s.opened;
    return new Sink(*this, stream);
}

RecordingAudioOutput::Stream RecordingAudioOutput::Received(int stream) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Looks up without creating an entry, so asking does not make a stream appear in Opened.
    auto it = m_streams.find(stream);
    return it == m_streams.end() ? Stream{} : it->second;
}

std::vector<int> RecordingAudioOutput::Opened() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<int> streams;
    for (const auto& entry : m_streams)
        streams.push_back(entry.first);
    return streams;
}

void RecordingAudioOutput::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_streams.clear();
}

} // namespace Platform
