#pragma once
// A DirectSound buffer played by OpenAL Soft. Its bytes stay a ring of our
// own; while it plays, one AL source plays a queue of short AL buffers cut
// from the ring ahead of the play cursor (about a tenth of a second), so that
// what is written behind the cursor is heard on the next pass, as with
// DirectSound. The play cursor is the ring offset of the oldest queued piece
// plus what OpenAL has played of it.
//
// Volume and frequency are the source's gain and pitch. A buffer without 3D
// is queued as stereo with DirectSound's pan law applied to each side; a 3D
// buffer is queued as mono and placed by OpenAL (z turned round: DirectSound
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
    // The listener's rolloff changed.
    void ApplyRolloff();

protected:
    ~OpenALSoundBuffer() override;

    DWORD PlayCursor() override;
    DWORD WriteCursor() override;
    HRESULT OnPlay(bool wasPlaying) override;
    void OnStop() override;
    void OnSetPosition(DWORD position) override;
    void OnParameters() override;
    void On3D() override;

private:
    struct Piece {
        ALuint buffer;
        DWORD offset; // in the ring
        DWORD frames;
    };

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
    std::vector<int16_t> m_convert;
    std::vector<float> m_float;
    DWORD m_position = 0;  // the cursor while stopped
    DWORD m_next = 0;      // the ring offset queued next
    bool m_feeding = false;
    DWORD m_pieceFrames = 0;
};

} // namespace Platform
