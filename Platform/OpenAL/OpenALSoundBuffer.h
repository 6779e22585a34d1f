#pragma once
// A DirectSound buffer played by OpenAL Soft. Its bytes stay a ring of our
// own, which OpenAL plays in one of two ways:
// - mapped (where OpenAL Soft maps buffers persistently): one AL buffer holds
//   the whole ring, rewritten in place where the ring is written or the pan
//   changes; the source loops it or plays it once, and the play cursor is
//   OpenAL's offset in it. Nothing is queued while it plays. The AL buffer
//   is the cheapest that sounds the same: the ring's own bytes for a 3D
//   buffer and an unpanned one (mono data then plays as a mono source straight
//   ahead, its gain raised by what OpenAL's panning takes, where the context
//   knows that; on an audio device only where the pan cannot change), floats
//   with the pan applied otherwise. OpenAL mixes a mono
//   source in half the time of a stereo one.
// - queued: while it plays, one AL source plays a queue of short AL buffers
//   cut from the ring ahead of the play cursor (about a tenth of a second),
//   so that what is written behind the cursor is heard on the next pass. The
//   play cursor is the ring offset of the oldest queued piece plus what
//   OpenAL has played of it.
// Either way the write cursor is that tenth of a second ahead of the play cursor.
//
// Volume and frequency are the source's gain and pitch. A buffer without 3D
// is played as stereo with DirectSound's pan law applied to each side; a 3D
// buffer is played as mono and placed by OpenAL (z turned round: DirectSound
// looks down +z, OpenAL down -z).
#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Platform/Sound/ShadowDirectSound.h"

namespace Platform {

class OpenALContext;

class OpenALSoundBuffer : public ShadowSoundBuffer {
public:
    OpenALSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description,
                      std::shared_ptr<OpenALContext> context);

    // Unqueues what was played and queues what comes next (hold the mutex).
    void Service();
    // Whether Service has anything to do: a mapped buffer that loops plays on
    // by itself, so OpenAL is not asked about it.
    bool NeedsService() const { return IsPlaying() && m_source && !(m_whole && IsLooping()); }
    // The listener's rolloff changed.
    void ApplyRolloff();

protected:
    ~OpenALSoundBuffer() override;

    DWORD PlayCursor() override;
    void NoticeEnd() override;
    bool LocksInPlace() const override;
    DWORD WriteCursor() override;
    HRESULT OnPlay(bool wasPlaying) override;
    void OnStop() override;
    void OnSetPosition(DWORD position) override;
    void OnWrite(DWORD offset, DWORD bytes) override;
    void OnParameters() override;
    void On3D() override;

private:
    // How the mapped AL buffer holds the ring: its bytes as they are, or
    // floats as Convert makes them.
    enum class Layout { OwnBytes, Floats };

    struct Piece {
        ALuint buffer;
        DWORD offset; // in the ring
        DWORD frames;
    };

    // Ring frames [first, first + frames) as floats: mono for a 3D buffer,
    // stereo with the pan applied otherwise.
    void Convert(DWORD first, DWORD frames, float* out) const;
    DWORD Frames() const { return Size() / Format().nBlockAlign; }
    DWORD OutChannels() const { return Is3D() ? 1 : 2; }
    // How far ahead of the play cursor the queue reaches, in frames.
    DWORD LeadFrames() const;
    Layout WantedLayout() const;
    // Mono data played as a mono source without 3D: its gain makes up OpenAL's panning.
    bool Centred() const;
    bool MakeWhole();
    void FreeWhole();
    // A playing mapped buffer's AL buffer made again in the layout it now needs.
    void Relayout();
    void ConvertWhole(DWORD first, DWORD frames);
    bool StartSource(DWORD position);
    void DropQueue();
    void ReleaseSource();
    void QueueAhead();
    void QueueNext();
    DWORD QueuedPosition();
    void ApplyGainAndPitch();
    void Apply3D();

    std::shared_ptr<OpenALContext> m_context;
    ALuint m_source = 0;
    std::deque<Piece> m_queue;
    std::vector<ALuint> m_spare;
    std::vector<int16_t> m_scratch;
    std::vector<float> m_float;
    // Mapped: the AL buffer holding the whole ring, its storage, its layout
    // and the pan it was converted with.
    ALuint m_whole = 0;
    void* m_mapped = nullptr;
    Layout m_layout = Layout::Floats;
    LONG m_mappedPan = 0;
    DWORD m_position = 0;  // the cursor while stopped
    DWORD m_next = 0;      // the ring offset queued next
    bool m_feeding = false;
    DWORD m_pieceFrames = 0;
};

} // namespace Platform
