/*
 * Works out a buffer's play cursor from a clock: an anchor holds a byte position, a time and a
 * frequency, and PlayCursor adds what has been played since. Starting, seeking and changing the
 * frequency set a new anchor, so time already played is not counted twice.
 */
#include "Platform/Headless/HeadlessDirectSound.h"

namespace Platform {

HeadlessSoundBuffer::HeadlessSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description,
                                         std::function<int64_t()> clock)
    : ShadowSoundBuffer(device, number, description), m_clock(std::move(clock))
{
}

void HeadlessSoundBuffer::Anchor(DWORD position)
{
    m_position = position;
    m_anchorNs = m_clock();
    m_anchorRate = Frequency();
}

DWORD HeadlessSoundBuffer::PlayCursor()
{
    if (!IsPlaying() || IsPrimary() || Size() == 0)
        return m_position;
    int64_t elapsed = m_clock() - m_anchorNs;
    // A clock that reads earlier than the anchor counts as no time passed.
    if (elapsed < 0)
        elapsed = 0;
    DWORD align = Format().nBlockAlign ? Format().nBlockAlign : 1;
    // Half a second at 22050 Hz with 4-byte blocks is 11025 frames, or 44100 bytes. Dividing down
    // to whole frames first keeps the advance on a block boundary, and 128 bits keep the product
    // from overflowing.
    unsigned __int128 frames = (unsigned __int128)elapsed * m_anchorRate / 1000000000u;
    unsigned __int128 position = (unsigned __int128)m_position + frames * align;
    if (IsLooping()) {
        m_lastCursor = DWORD(position % Size());
        return m_lastCursor;
    }
    if (position >= Size()) {
        // Played through once: stopped, and the next play starts at the beginning.
        Ended();
        m_position = 0;
        if (Device().Recording())
            Record(Name() + ".Ended()");
        return 0;
    }
    m_lastCursor = DWORD(position);
    return m_lastCursor;
}

HRESULT HeadlessSoundBuffer::OnPlay(bool wasPlaying)
{
    // A play on a playing buffer goes on from where the cursor is (read just
    // before, under the old looping flag), whatever the new flag.
    Anchor(wasPlaying ? m_lastCursor : m_position);
    return DS_OK;
}

void HeadlessSoundBuffer::OnStop()
{
    // The byte reached is kept, and the next OnPlay anchors there.
    m_position = PlayCursor();
}

void HeadlessSoundBuffer::OnSetPosition(DWORD position)
{
    Anchor(position);
}

void HeadlessSoundBuffer::OnParameters()
{
    // The time so far ran at the old rate, so the cursor is read with m_anchorRate before Anchor
    // takes the new frequency.
    if (IsPlaying() && Frequency() != m_anchorRate)
        Anchor(PlayCursor());
}

HeadlessDirectSound::HeadlessDirectSound(HeadlessSoundHooks hooks) : m_hooks(std::move(hooks)) {}

void HeadlessDirectSound::Record(const std::string& line)
{
    if (m_hooks.record)
        m_hooks.record(line);
}

bool HeadlessDirectSound::Recording() const
{
    return m_hooks.record && (!m_hooks.recording || m_hooks.recording());
}

HRESULT HeadlessDirectSound::Scripted(const char* call)
{
    return m_hooks.scripted ? m_hooks.scripted(call) : DS_OK;
}

ShadowSoundBuffer* HeadlessDirectSound::NewBuffer(DWORD number, const DSBUFFERDESC& description)
{
    return new HeadlessSoundBuffer(*this, number, description, m_hooks.clockNanoseconds);
}

} // namespace Platform
