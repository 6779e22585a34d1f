/*
 * Plays a PCM stream through a looping sound buffer used as a ring. m_written and m_played are
 * running byte totals since Open, and their difference is what is still queued. Write first has
 * Track bring m_played up to the play cursor, then copies in what fits and lays silence over the
 * rest. Track sees the cursor only within the ring, so while playing it must run more than once
 * per ring length, through Write or PlayedBytes, or whole laps go uncounted.
 */
#include "Platform/Sound/PcmStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform {

PcmStream::~PcmStream()
{
    Close();
}

bool PcmStream::Open(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t ringMilliseconds)
{
    Close();
    if (FAILED(DirectSoundCreate8(nullptr, &m_device, nullptr)) || !m_device)
        return false;
    m_device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    WAVEFORMATEX format{WAVE_FORMAT_PCM, channels, rate, 0, WORD(channels * bits / 8), bits, 0};
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    m_align = format.nBlockAlign ? format.nBlockAlign : 1;
    uint64_t frames = uint64_t(rate) * ringMilliseconds / 1000;
    // 100 ms at 44100 Hz is 4410 frames, or 17640 bytes at 4 bytes a frame. The ring is never
    // shorter than 16 frames.
    m_ring = uint32_t(std::max<uint64_t>(frames, 16) * m_align);
    // 8-bit PCM is unsigned with its middle at 0x80; wider samples are signed around zero.
    m_silence = bits == 8 ? 0x80 : 0x00;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    description.dwBufferBytes = m_ring;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* first = nullptr;
    if (FAILED(m_device->CreateSoundBuffer(&description, &first, nullptr)) || !first) {
        Close();
        return false;
    }
    HRESULT result = first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&m_buffer));
    first->Release();
    if (FAILED(result)) {
        m_buffer = nullptr;
        Close();
        return false;
    }
    Fill(0, nullptr, m_ring);
    m_written = m_played = 0;
    m_lastCursor = 0;
    m_writeOffset = 0;
    m_drained = true;
    return true;
}

// Copes with a half-opened stream, as Open's failure paths need, and with repeated calls.
void PcmStream::Close()
{
    if (m_buffer) {
        m_buffer->Stop();
        m_buffer->Release();
        m_buffer = nullptr;
    }
    if (m_device) {
        m_device->Release();
        m_device = nullptr;
    }
    m_playing = false;
}

void PcmStream::Fill(uint32_t offset, const uint8_t* data, uint32_t bytes)
{
    if (bytes == 0)
        return;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(m_buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0)))
        return;
    // When the range wraps round the ring's end, the second region carries on with the data at n1.
    if (data) {
        std::memcpy(p1, data, n1);
        if (p2)
            std::memcpy(p2, data + n1, n2);
    } else {
        std::memset(p1, m_silence, n1);
        if (p2)
            std::memset(p2, m_silence, n2);
    }
    m_buffer->Unlock(p1, n1, p2, n2);
}

void PcmStream::Track()
{
    if (!m_buffer || !m_playing)
        return;
    DWORD cursor = 0;
    m_buffer->GetCurrentPosition(&cursor, nullptr);
    // Adding m_ring first keeps the unsigned subtraction from wrapping: in a ring of 1000, going
    // from 900 to 100 gives 200.
    uint32_t moved = (cursor + m_ring - m_lastCursor) % m_ring;
    m_lastCursor = cursor;
    m_played += moved;
    if (m_played >= m_written) {
        // Drained: the ring plays silence, and what comes next goes where the cursor is.
        bool over = m_played > m_written;
        // Silence is not counted as played, and Write's subtraction relies on m_played not passing
        // m_written.
        m_played = m_written;
        if (over || !m_drained) {
            // Rounded down to a whole frame, so that samples and channels stay in step: cursor
            // 1003 with 4-byte frames gives 1000.
            m_writeOffset = cursor - cursor % m_align;
            if (!m_drained)
                Fill(0, nullptr, m_ring);
            m_drained = true;
        }
    }
}

uint32_t PcmStream::Write(const void* data, uint32_t bytes)
{
    if (!m_buffer)
        return 0;
    Track();
    uint64_t free = m_ring - (m_written - m_played);
    uint32_t n = uint32_t(std::min<uint64_t>(free, bytes));
    // Only whole frames are taken, so the count returned can be less than offered and the caller
    // keeps the remainder.
    n -= n % m_align;
    if (n == 0)
        return 0;
    Fill(m_writeOffset, static_cast<const uint8_t*>(data), n);
    m_writeOffset = (m_writeOffset + n) % m_ring;
    m_written += n;
    m_drained = false;
    // What is left ahead plays as silence should the data not come in time.
    Fill(m_writeOffset, nullptr, uint32_t(m_ring - (m_written - m_played)));
    return n;
}

void PcmStream::Play()
{
    if (!m_buffer || m_playing)
        return;
    m_buffer->Play(0, 0, DSBPLAY_LOOPING);
    m_playing = true;
}

void PcmStream::Stop()
{
    if (!m_buffer || !m_playing)
        return;
    // Must come before m_playing is cleared, as Track does nothing on a stopped stream and the
    // last stretch would be lost.
    Track();
    m_buffer->Stop();
    m_playing = false;
}

void PcmStream::SetVolume(LONG volume)
{
    if (m_buffer)
        m_buffer->SetVolume(volume);
}

uint64_t PcmStream::PlayedBytes()
{
    Track();
    return m_played;
}

} // namespace Platform
