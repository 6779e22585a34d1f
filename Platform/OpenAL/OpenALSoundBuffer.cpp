/*
 * Plays a DirectSound-style ring of samples through one AL source, in one of two ways. Where AL
 * storage can be mapped, the entire ring is copied into a single AL buffer that later writes
 * update in place; otherwise short converted pieces are queued ahead of the play position and
 * recycled as they finish. StartSource picks the way, Service refills the queue and notices the
 * end of a play, and the On... methods carry the caller's changes to the source. The source exists
 * only from a start to a stop or end, while the mapped buffer is kept for the next play.
 */
#include "Platform/OpenAL/OpenALSoundBuffer.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/OpenAL/OpenALContext.h"

namespace Platform {

namespace {

// Hundredths of a decibel as a gain; the bottom of the range is silence.
float Gain(LONG hundredths)
{
    if (hundredths <= DSBVOLUME_MIN)
        return 0.0f;
    // 2000 hundredths make a factor of ten in amplitude: -600 gives 10^-0.3, about 0.5.
    return std::pow(10.0f, float(hundredths) / 2000.0f);
}

int16_t Clamp16(float v)
{
    // Clamping comes before the cast because converting an out-of-range float to an integer is
    // undefined; full scale, 32768, becomes 32767.
    return int16_t(std::clamp(v, -32768.0f, 32767.0f));
}

// A queue this long (in time at the buffer's frequency) survives a late
// service without running dry.
constexpr float kQueueSeconds = 0.1f;

} // namespace

OpenALSoundBuffer::OpenALSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description,
                                     std::shared_ptr<OpenALContext> context)
    : ShadowSoundBuffer(device, number, description), m_context(std::move(context))
{
    // A piece lasts 20 ms at the format's own rate, but is at least 256 frames: 44100 Hz gives
    // 882, while 8000 Hz would give 160 and gets 256.
    m_pieceFrames = std::max<DWORD>(256, Format().nSamplesPerSec / 50);
    m_context->Add(this);
}

OpenALSoundBuffer::~OpenALSoundBuffer()
{
    // Held to the end of the body, so no other holder of the mutex meets a half-dismantled buffer.
    // ReleaseSource comes first: it moves the queued AL buffers to m_spare for the deletion below,
    // and AL refuses to delete a buffer still attached to a source.
    std::lock_guard<std::recursive_mutex> lock(m_context->Mutex());
    m_context->Use();
    ReleaseSource();
    if (!m_spare.empty())
        alDeleteBuffers(ALsizei(m_spare.size()), m_spare.data());
    FreeWhole();
    m_context->Remove(this);
}

void OpenALSoundBuffer::DropQueue()
{
    if (m_source) {
        // AL rejects a change of AL_BUFFER on a playing source, so it is stopped first. Setting
        // buffer 0 then detaches the entire queue at once, played or not, and the AL buffers can
        // be refilled.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
    }
    for (const Piece& piece : m_queue)
        m_spare.push_back(piece.buffer);
    m_queue.clear();
}

void OpenALSoundBuffer::ReleaseSource()
{
    // m_whole is left alone, so the next play can reuse the mapped copy without converting the
    // ring again.
    DropQueue();
    if (m_source) {
        alDeleteSources(1, &m_source);
        m_source = 0;
    }
}

void OpenALSoundBuffer::Convert(DWORD first, DWORD frames, float* out) const
{
    const WAVEFORMATEX& f = Format();
    const uint8_t* p = Bytes().data() + size_t(first) * f.nBlockAlign;
    const size_t n = frames;
    constexpr float kScale = 1.0f / 32768.0f;
    // DirectSound's pan attenuates the far side only.
    const LONG pan = Pan();
    // A pan of 600 leaves the right side at 1 and takes the left to Gain(-600), about 0.5. The
    // scale to floats within ±1 is folded into the same factor.
    const float left = (pan > 0 ? Gain(-pan) : 1.0f) * kScale;
    const float right = (pan < 0 ? Gain(pan) : 1.0f) * kScale;
    // Written for the compiler to vectorise: 16-bit data is read where it lies
    // (little-endian, as the format is), 8-bit data is centred and widened.
    auto run = [&](auto sample) {
        // A 3D buffer gives one float per frame and ignores the pan, as AL places it itself. The
        // other branches write two floats per frame, so `out` must have room for frames *
        // OutChannels().
        if (Is3D()) {
            for (size_t i = 0; i < n; ++i)
                out[i] = sample(i) * kScale;
        } else if (f.nChannels == 2) {
            for (size_t i = 0; i < n; ++i) {
                out[2 * i] = sample(2 * i) * left;
                out[2 * i + 1] = sample(2 * i + 1) * right;
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const float v = sample(i);
                out[2 * i] = v * left;
                out[2 * i + 1] = v * right;
            }
        }
    };
    if (f.wBitsPerSample == 16) {
        const int16_t* in = reinterpret_cast<const int16_t*>(p);
        run([in](size_t i) { return float(in[i]); });
    } else {
        // 8-bit samples are unsigned with silence at 128. Multiplying by 256 brings them to the
        // 16-bit range, 0 to -32768 and 255 to 32512, so both widths share one scale.
        run([p](size_t i) { return float((int(p[i]) - 128) * 256); });
    }
}

DWORD OpenALSoundBuffer::LeadFrames() const
{
    // The lead grows with the playback frequency because AL then eats frames faster: a 44100 Hz
    // format needs 4410 frames at normal speed and 8820 at double speed. Slow playback still keeps
    // two pieces queued.
    const float seconds = kQueueSeconds * float(Frequency()) / float(Format().nSamplesPerSec);
    return std::max<DWORD>(2 * m_pieceFrames, DWORD(seconds * float(Format().nSamplesPerSec)));
}

OpenALSoundBuffer::Layout OpenALSoundBuffer::WantedLayout() const
{
    // The answer depends on the current pan and can change during a play, so callers compare it
    // with m_layout, the form the mapped buffer really has. A 3D buffer is settled before the pan
    // is looked at, since the pan does not affect it.
    if (!m_context->CheapFormats())
        return Layout::Floats;
    if (Is3D())
        return Layout::OwnBytes;
    if (Pan() != 0)
        return Layout::Floats;
    // A pan moving a playing buffer out of its own bytes rebuilds its AL
    // buffer, seamless only where the mix waits for the caller (a loopback).
    if ((Flags() & DSBCAPS_CTRLPAN) && !m_context->IsLoopback())
        return Layout::Floats;
    // Stereo data goes to the two sides as it is; mono data only where the
    // centred source's level can be made up exactly.
    return Format().nChannels == 2 || m_context->CentreGain() > 0.0f ? Layout::OwnBytes : Layout::Floats;
}

bool OpenALSoundBuffer::Centred() const
{
    // Tells whether the source plays raw mono bytes and so needs its gain made up. It reads
    // m_layout, which MakeWhole sets, so gains must be applied after the buffer is in place.
    return m_whole && m_layout == Layout::OwnBytes && !Is3D() && Format().nChannels == 1;
}

bool OpenALSoundBuffer::MakeWhole()
{
    // An existing buffer is accepted as it is, even in an outdated layout or pan; callers must
    // free or reconvert it themselves. A false return means playing from a queue of pieces
    // instead.
    if (m_whole)
        return true;
    const OpenALMapping* mapping = m_context->Mapping();
    if (!mapping || Frames() == 0)
        return false;
    const WAVEFORMATEX& f = Format();
    const Layout layout = WantedLayout();
    ALsizei bytes = 0;
    ALenum format = 0;
    if (layout == Layout::OwnBytes) {
        bytes = ALsizei(size_t(Frames()) * f.nBlockAlign);
        const bool wide = f.wBitsPerSample == 16;
        if (f.nChannels == 1)
            format = wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
        else
            format = wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    } else {
        bytes = ALsizei(size_t(Frames()) * OutChannels() * sizeof(float));
        format = Is3D() ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    }
    const ALbitfieldSOFT access = AL_MAP_WRITE_BIT_SOFT | AL_MAP_PERSISTENT_BIT_SOFT;
    // AL keeps the first error until it is read, so an old one is cleared here; otherwise it would
    // be blamed on the calls below.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return false;
    // The storage is created without data and filled through the mapping by ConvertWhole.
    mapping->storage(buffer, format, nullptr, bytes, ALsizei(f.nSamplesPerSec), access);
    void* mapped = alGetError() == AL_NO_ERROR ? mapping->map(buffer, 0, bytes, access) : nullptr;
    if (!mapped) {
        alDeleteBuffers(1, &buffer);
        return false;
    }
    m_whole = buffer;
    m_mapped = mapped;
    // Must be set before ConvertWhole, which chooses between copying bytes and converting to
    // floats by it.
    m_layout = layout;
    ConvertWhole(0, Frames());
    return true;
}

void OpenALSoundBuffer::FreeWhole()
{
    if (!m_whole)
        return;
    // The source lets go of the buffer before it is unmapped and deleted, as AL will not delete
    // one in use. The source itself survives, so Relayout can attach a new buffer to it.
    if (m_source) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
    }
    m_context->Mapping()->unmap(m_whole);
    alDeleteBuffers(1, &m_whole);
    m_whole = 0;
    m_mapped = nullptr;
}

void OpenALSoundBuffer::Relayout()
{
    // Read before FreeWhole, which stops the source and so loses its offset.
    const double offset = m_context->ExactOffset(m_source);
    FreeWhole();
    if (!MakeWhole()) {
        // StartSource takes a byte position on a frame boundary, so the fraction of a frame is
        // dropped on this path.
        StartSource(DWORD(offset) * Format().nBlockAlign); // from a queue of pieces
        return;
    }
    alSourcei(m_source, AL_BUFFER, ALint(m_whole));
    alSourcei(m_source, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
    // The gain is set again because a mono buffer entering or leaving its own bytes gains or loses
    // the centre correction.
    ApplyGainAndPitch();
    // The offset given before playing would fade the source in; given after, it goes on seamlessly.
    alSourcePlay(m_source);
    m_context->SetExactOffset(m_source, offset, int(Format().nSamplesPerSec));
}

void OpenALSoundBuffer::ConvertWhole(DWORD first, DWORD frames)
{
    // Remembers the pan worked into the float samples, so that a later change of pan shows they
    // are out of date.
    m_mappedPan = Pan();
    if (m_layout == Layout::OwnBytes) {
        const size_t align = Format().nBlockAlign;
        std::memcpy(static_cast<uint8_t*>(m_mapped) + first * align, Bytes().data() + first * align, frames * align);
        return;
    }
    Convert(first, frames, static_cast<float*>(m_mapped) + size_t(first) * OutChannels());
}

// Starts or restarts at a byte position; a playing source is reused for a seek. Settings that last
// as long as the source are made only when it is created, while contents, gain and pitch are set
// on each start.
bool OpenALSoundBuffer::StartSource(DWORD position)
{
    m_context->Use();
    if (!m_source) {
        alGetError();
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR) {
            m_source = 0;
            return false;
        }
        if (Is3D()) {
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, m_context->Rolloff());
            Apply3D();
        } else {
            // Fixed to the listener at distance zero and without rolloff, the source is untouched
            // by listener movement.
            alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(m_source, AL_POSITION, 0, 0, 0);
            alSourcef(m_source, AL_ROLLOFF_FACTOR, 0);
            if (m_context->HasDirectChannels())
                alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            // A centred mono source is raised above gain 1 (AL_MAX_GAIN's default).
            if (m_context->CentreGain() > 0.0f)
                alSourcef(m_source, AL_MAX_GAIN, std::max(1.0f, 1.0f / m_context->CentreGain()));
        }
    }
    // Stops and empties the source before anything else is attached, which AL demands, and leaves
    // m_queue empty so that QueueAhead starts its count from nothing.
    DropQueue();
    if (m_whole && WantedLayout() != m_layout)
        FreeWhole();
    if (MakeWhole()) {
        if (m_layout == Layout::Floats && !Is3D() && m_mappedPan != Pan())
            ConvertWhole(0, Frames());
        alSourcei(m_source, AL_BUFFER, ALint(m_whole));
        alSourcei(m_source, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
        // A position past the last full frame is held to that frame. Frames() - 1 cannot wrap,
        // because MakeWhole refuses a buffer without frames.
        alSourcei(m_source, AL_SAMPLE_OFFSET, ALint(std::min(position / Format().nBlockAlign, Frames() - 1)));
    } else {
        // m_next is the byte in the ring where the next piece begins. Feeding must be on before
        // QueueAhead, which otherwise returns at once, and pieces must be queued before the source
        // is told to play.
        m_next = position;
        m_feeding = true;
        QueueAhead();
    }
    ApplyGainAndPitch();
    alSourcePlay(m_source);
    return true;
}

void OpenALSoundBuffer::ApplyGainAndPitch()
{
    float gain = Gain(Volume());
    // A centre gain of 0.707 raises the source to about 1.41, so each side ends at the level asked
    // for. The divisor is above 0, since WantedLayout gives plain mono its own bytes only then.
    if (Centred())
        gain /= m_context->CentreGain();
    alSourcef(m_source, AL_GAIN, gain);
    // A 44100 Hz format played at 22050 gets a pitch of 0.5.
    alSourcef(m_source, AL_PITCH, float(Frequency()) / float(Format().nSamplesPerSec));
}

void OpenALSoundBuffer::Apply3D()
{
    Sound3DParameters defaults;
    const Sound3DParameters& p = ThreeD() ? ThreeD()->Current() : defaults;
    alSource3f(m_source, AL_POSITION, p.position[0], p.position[1], -p.position[2]);
    alSource3f(m_source, AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(m_source, AL_MAX_DISTANCE, p.maxDistance);
    bool cone = p.insideConeAngle < DS3D_MAXCONEANGLE || p.outsideConeAngle < DS3D_MAXCONEANGLE;
    alSourcef(m_source, AL_CONE_INNER_ANGLE, float(p.insideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_ANGLE, float(p.outsideConeAngle));
    alSourcef(m_source, AL_CONE_OUTER_GAIN, Gain(p.coneOutsideVolume));
    // A zero direction makes an AL source radiate equally all round, so the cone angles and outer
    // gain set above have no effect when both angles are full.
    if (cone)
        alSource3f(m_source, AL_DIRECTION, p.coneOrientation[0], p.coneOrientation[1], -p.coneOrientation[2]);
    else
        alSource3f(m_source, AL_DIRECTION, 0, 0, 0);
}

void OpenALSoundBuffer::ApplyRolloff()
{
    // Without a source nothing is lost: StartSource reads the context's rolloff when it creates
    // one.
    if (m_source && Is3D()) {
        m_context->Use();
        alSourcef(m_source, AL_ROLLOFF_FACTOR, m_context->Rolloff());
    }
}

// Converts and queues at most one piece from m_next on, and may queue none at the end of the ring.
// It clears m_feeding once a play that does not loop has nothing more to queue.
void OpenALSoundBuffer::QueueNext()
{
    const DWORD size = Size();
    const WAVEFORMATEX& f = Format();
    const DWORD align = f.nBlockAlign;
    if (m_next >= size) {
        if (!IsLooping()) {
            m_feeding = false;
            return;
        }
        m_next = 0;
    }
    // A piece never crosses the end of the ring. With 10000 bytes, 4-byte frames and 882-frame
    // pieces, the pieces are 3528, 3528 and 2944 bytes, and a looping play then starts again at 0.
    DWORD bytes = std::min(m_pieceFrames * align, size - m_next);
    bytes -= bytes % align;
    if (bytes == 0) { // a tail shorter than one frame
        // Skips the tail, so the next call wraps to 0 when looping.
        m_next = size;
        if (!IsLooping())
            m_feeding = false;
        return;
    }
    const DWORD frames = bytes / align;
    // Queued as floats: OpenAL Soft then mixes them without converting each pass.
    const bool mono = Is3D();
    const DWORD outSamples = frames * OutChannels();
    m_float.resize(outSamples);
    float* out = m_float.data();
    Convert(m_next / align, frames, out);
    const void* data = out;
    ALsizei dataBytes = ALsizei(outSamples * sizeof(float));
    ALenum format = mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    // Without float support the same mix goes out as 16-bit samples, with pan already applied.
    if (!m_context->HasFloat()) {
        m_scratch.resize(outSamples);
        for (DWORD i = 0; i < outSamples; ++i)
            m_scratch[i] = Clamp16(out[i] * 32768.0f);
        data = m_scratch.data();
        dataBytes = ALsizei(outSamples * sizeof(int16_t));
        format = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    }
    ALuint buffer = 0;
    if (!m_spare.empty()) {
        buffer = m_spare.back();
        m_spare.pop_back();
    } else {
        alGenBuffers(1, &buffer);
    }
    alBufferData(buffer, format, data, dataBytes, ALsizei(f.nSamplesPerSec));
    alSourceQueueBuffers(m_source, 1, &buffer);
    // Entries stand in the order AL plays them; Service and QueuedPosition depend on the front
    // being the oldest piece still attached.
    m_queue.push_back({buffer, m_next, frames});
    m_next += bytes;
    // Cleared with the last piece, not a call later, so Service can tell a finished play from a
    // queue that ran dry.
    if (m_next >= size && !IsLooping())
        m_feeding = false;
}

void OpenALSoundBuffer::QueueAhead()
{
    // A buffer that stopped being mapped while a caller writes its ring in
    // place waits for the Unlock before the service thread reads the ring.
    if (!m_feeding || (LockedInPlace() && !m_context->IsLoopback()))
        return;
    const DWORD target = LeadFrames();
    ALint played = 0;
    // The offset counts from the start of the oldest attached piece, finished ones included, so it
    // is subtracted from the sum of the queue. Three pieces of 882 with 1000 frames played leave
    // 1646 ahead; a target of 4410 takes four more.
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &played);
    int64_t ahead = -int64_t(played);
    for (const Piece& piece : m_queue)
        ahead += piece.frames;
    while (m_feeding && ahead < int64_t(target)) {
        size_t before = m_queue.size();
        QueueNext();
        // Only a grown queue counts, since a call may merely skip a tail or end the feeding.
        if (m_queue.size() != before)
            ahead += m_queue.back().frames;
    }
}

void OpenALSoundBuffer::Service()
{
    if (!NeedsService())
        return;
    if (m_whole) {
        // The buffer itself plays; only the end of a play once needs noticing.
        ALint state = AL_STOPPED;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // The source goes and the position returns to the start before Ended() is called, so
            // the buffer is already in its stopped state by then.
            ReleaseSource();
            m_position = 0;
            Ended();
        }
        return;
    }
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // AL hands back finished buffers oldest first, matching the front of m_queue.
    while (processed-- > 0 && !m_queue.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_spare.push_back(buffer);
        m_queue.pop_front();
    }
    // Refilled before the state is read, so a source that ran dry has fresh pieces to restart
    // with.
    QueueAhead();
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return;
    if (!m_queue.empty()) {
        alSourcePlay(m_source); // ran dry while nobody serviced it
    } else if (!m_feeding) {
        // Reached only when nothing is queued and nothing more will come. An empty queue with
        // m_feeding still set, as while a lock holds back QueueAhead, is left waiting instead.
        ReleaseSource();
        m_position = 0;
        Ended();
    }
}

DWORD OpenALSoundBuffer::QueuedPosition()
{
    const DWORD size = Size();
    if (m_whole && m_source) {
        ALint played = 0;
        alGetSourcei(m_source, AL_SAMPLE_OFFSET, &played);
        return DWORD(uint64_t(played) * Format().nBlockAlign % size);
    }
    if (m_queue.empty() || !m_source)
        return m_next >= size ? 0 : m_next;
    ALint played = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &played);
    // Queued pieces follow one another around the ring, so counting from the front one works
    // across the loop point: offset 7056 plus 1000 frames of 4 bytes is 11056, which in a
    // 10000-byte ring is 1056.
    uint64_t position = uint64_t(m_queue.front().offset) + uint64_t(played) * Format().nBlockAlign;
    return DWORD(position % size);
}

DWORD OpenALSoundBuffer::PlayCursor()
{
    if (!IsPlaying())
        return m_position;
    m_context->Use();
    // Service may find that the play has ended, hence the second check; m_position is then 0.
    Service();
    if (!IsPlaying())
        return m_position;
    return QueuedPosition();
}

void OpenALSoundBuffer::NoticeEnd()
{
    if (!NeedsService())
        return;
    m_context->Use();
    Service();
}

bool OpenALSoundBuffer::LocksInPlace() const
{
    // Nothing reads the ring behind the caller's back: a loopback mixes only
    // in the caller's Render, and a mapped buffer is read from its AL copy.
    // Else the service thread converts queued pieces from it.
    return m_context->IsLoopback() || m_whole;
}

DWORD OpenALSoundBuffer::WriteCursor()
{
    if (!IsPlaying())
        return m_position;
    if (m_whole && m_source) {
        // A mapped buffer has no queue to show what is committed, so the cursor is put the queue's
        // lead ahead of the play position. From byte 8000 with a lead of 17640, a looping
        // 20000-byte ring gives 5640.
        const uint64_t ahead = QueuedPosition() + uint64_t(LeadFrames()) * Format().nBlockAlign;
        if (ahead < Size())
            return DWORD(ahead);
        return IsLooping() ? DWORD(ahead % Size()) : 0;
    }
    // Bytes before m_next are already converted, and changing them would not be heard in this
    // pass.
    return m_next >= Size() ? 0 : m_next;
}

HRESULT OpenALSoundBuffer::OnPlay(bool wasPlaying)
{
    m_context->Use();
    if (wasPlaying) {
        // Only the looping flag may have changed.
        if (m_whole && m_source) {
            alSourcei(m_source, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
            return DS_OK;
        }
        // The last piece is queued but may still be sounding; feeding resumes behind it, so the
        // play runs into the loop without a restart. Clearing the flag needs no step here, because
        // QueueNext reads it at the end of the ring.
        if (IsLooping() && !m_feeding) {
            if (m_next >= Size())
                m_next = 0;
            m_feeding = true;
            QueueAhead();
        }
        return DS_OK;
    }
    return StartSource(m_position) ? DS_OK : DSERR_GENERIC;
}

void OpenALSoundBuffer::OnStop()
{
    m_context->Use();
    // Taken before ReleaseSource, which destroys the source and queue it is worked out from.
    m_position = QueuedPosition();
    ReleaseSource();
}

void OpenALSoundBuffer::OnSetPosition(DWORD position)
{
    if (IsPlaying())
        StartSource(position);
    else
        m_position = position;
}

void OpenALSoundBuffer::OnWrite(DWORD offset, DWORD bytes)
{
    // A queued play reads the ring itself as each piece is converted, so there is no copy to
    // update.
    if (!m_whole)
        return;
    // Every frame the bytes touch, partly written ones included.
    const DWORD align = Format().nBlockAlign;
    const DWORD first = offset / align;
    // Rounded up, so with 4-byte frames a write of 4 bytes at offset 6 refreshes frames 1 and 2.
    const DWORD end = std::min(Frames(), (offset + bytes + align - 1) / align);
    if (end > first)
        ConvertWhole(first, end - first);
}

void OpenALSoundBuffer::OnParameters()
{
    if (m_whole && !Is3D()) {
        if (WantedLayout() != m_layout) {
            // Into or out of the centre: the AL buffer changes form, the play goes on
            // from where it is (unless it has just ended). A stopped one changes at its next play.
            if (!m_source)
                return;
            m_context->Use();
            // A play that ended unnoticed is closed first; Relayout needs a live source to read
            // the offset from.
            Service();
            if (IsPlaying() && m_source)
                Relayout();
            return;
        }
        // The pan lives in the samples and not in the source, so all of them are converted again.
        // In a queued play, pieces already queued keep the old pan and the next one takes the new.
        if (m_layout == Layout::Floats && m_mappedPan != Pan())
            ConvertWhole(0, Frames());
    }
    if (m_source) {
        m_context->Use();
        ApplyGainAndPitch();
    }
}

void OpenALSoundBuffer::On3D()
{
    // Without a source the parameters wait for StartSource, which applies them to the one it
    // creates.
    if (m_source && Is3D()) {
        m_context->Use();
        Apply3D();
    }
}

} // namespace Platform
