/*
 * Queues a video's 16-bit samples and feeds them to a PcmStream. Write appends to m_waiting under
 * m_lock, and Service, called by the sink's own thread or by its owner, moves that queue into the
 * ring and decides when playing starts and ends. EndOfStream closes the queue to further samples,
 * which lets Service finish once the rest has been heard.
 */
#include "Platform/Sound/PcmVideoAudioOutput.h"

#include <chrono>
#include <cstring>

namespace Platform {

namespace {

// How often a serviced sink feeds its ring.
constexpr auto kServicePeriod = std::chrono::milliseconds(5);

} // namespace

PcmVideoAudioSink::PcmVideoAudioSink(int sampleRate, int channels, uint32_t ringMilliseconds, bool serviced)
{
    if (sampleRate <= 0 || channels < 1 || channels > 2)
        return;
    if (!m_stream.Open(uint16_t(channels), uint32_t(sampleRate), 16, ringMilliseconds))
        return;
    m_frameBytes = size_t(channels) * sizeof(int16_t);
    // With a ring of 26460 bytes (300 ms of 22050 Hz stereo) playing starts at 13230 bytes.
    m_startBytes = m_stream.RingBytes() / 2;
    if (serviced)
        m_thread = std::thread([this] { ServiceLoop(); });
}

PcmVideoAudioSink::~PcmVideoAudioSink()
{
    if (m_thread.joinable()) {
        {
            // Set under the lock, so the loop cannot miss it between testing m_stop and going to
            // sleep.
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    m_stream.Close();
}

void PcmVideoAudioSink::Write(const int16_t* samples, int frames)
{
    if (!m_stream.IsOpen() || !samples || frames <= 0)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_ended)
        return;
    m_waiting.insert(m_waiting.end(), bytes, bytes + size_t(frames) * m_frameBytes);
}

void PcmVideoAudioSink::EndOfStream()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ended = true;
}

size_t PcmVideoAudioSink::WaitingBytes()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_waiting.size() - m_waitingStart;
}

void PcmVideoAudioSink::Service()
{
    if (!m_stream.IsOpen() || m_finished)
        return;
    bool ended;
    bool drained;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        size_t left = m_waiting.size() - m_waitingStart;
        if (left) {
            uint32_t taken = m_stream.Write(m_waiting.data() + m_waitingStart, uint32_t(left));
            m_waitingStart += taken;
            // Moved down once the taken part outweighs the rest.
            if (m_waitingStart == m_waiting.size()) {
                m_waiting.clear();
                m_waitingStart = 0;
            } else if (m_waitingStart > m_waiting.size() / 2) {
                // With 1000 bytes queued and 600 taken, 400 move down; fewer bytes are moved than
                // were taken.
                m_waiting.erase(m_waiting.begin(), m_waiting.begin() + std::ptrdiff_t(m_waitingStart));
                m_waitingStart = 0;
            }
        }
        // Both are read under one lock: after m_ended no samples are added, so ended and drained
        // together mean nothing more will come.
        ended = m_ended;
        drained = m_waiting.size() == m_waitingStart;
    }
    // An empty stream never starts, but still finishes below, as 0 played reaches 0 written.
    if (!m_playing && m_stream.WrittenBytes() > 0 && (m_stream.WrittenBytes() >= m_startBytes || ended)) {
        m_stream.Play();
        m_playing = true;
    }
    if (ended && drained && m_stream.PlayedBytes() >= m_stream.WrittenBytes()) {
        m_stream.Stop();
        m_playing = false;
        m_finished = true;
    }
}

void PcmVideoAudioSink::ServiceLoop()
{
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        // Service takes m_lock itself, and a std::mutex cannot be locked twice by one thread.
        hold.unlock();
        Service();
        hold.lock();
        m_wake.wait_for(hold, kServicePeriod, [this] { return m_stop; });
    }
}

VideoAudioSink* PcmVideoAudioOutput::OpenStream(int, int sampleRate, int channels)
{
    auto* sink = new PcmVideoAudioSink(sampleRate, channels, m_ringMilliseconds, m_serviced);
    if (!sink->IsOpen()) {
        delete sink;
        return nullptr;
    }
    return sink;
}

} // namespace Platform
