#pragma once
// A stream of PCM data played through the sound device: a looping ring
// buffer written behind the play cursor as it frees, silence where nothing
// was written yet, and a count of the bytes played (the clock of the sound,
// e.g. for a video's pictures).
#include <cstdint>

#include "Platform/Sound/DirectSound.h"

namespace Platform {

class PcmStream {
public:
    PcmStream() = default;
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // 8 or 16 bits, 1 or 2 channels, a ring of about `ringMilliseconds`;
    // false when there is no sound device or it refuses the format.
    bool Open(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t ringMilliseconds);
    void Close();
    bool IsOpen() const { return m_buffer != nullptr; }
    uint32_t RingBytes() const { return m_ring; }

    // Copies as many whole frames as fit ahead of the play cursor; returns the bytes taken.
    uint32_t Write(const void* data, uint32_t bytes);
    void Play();
    void Stop();
    // Hundredths of a decibel, 0 (full) to -10000.
    void SetVolume(LONG volume);
    // Bytes played since Open, never more than were written.
    uint64_t PlayedBytes();
    uint64_t WrittenBytes() const { return m_written; }

private:
    void Track();
    void Fill(uint32_t offset, const uint8_t* data, uint32_t bytes);

    IDirectSound8* m_device = nullptr;
    IDirectSoundBuffer8* m_buffer = nullptr;
    uint32_t m_ring = 0;
    uint32_t m_align = 1;
    uint8_t m_silence = 0;
    uint64_t m_written = 0;
    uint64_t m_played = 0;
    DWORD m_lastCursor = 0;
    uint32_t m_writeOffset = 0;
    bool m_playing = false;
    bool m_drained = true;
};

} // namespace Platform
