/*
 * Keeps a DirectSound device, its buffers, their 3D settings and the listener as plain state in
 * memory. Calls check their arguments, may take a scripted failure, leave a text line while
 * recording is on, and then change the state and pass it on through hooks such as OnPlay, OnWrite
 * and On3D. 3D setters fill a pending copy that Commit makes current, at once or at
 * CommitDeferredSettings. One recursive mutex of the device guards it all, since the objects call
 * into each other. Buffers and the listener hold a reference on the device, and a 3D buffer holds
 * one on its sound buffer.
 */
#include "Platform/Sound/ShadowDirectSound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Callers have passed ValidApply first, so whatever is not deferred here is immediate.
const char* Mode(DWORD apply)
{
    return apply == DS3D_DEFERRED ? "deferred" : "immediate";
}

bool ValidApply(DWORD apply)
{
    return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED;
}

std::string VectorLine(const char* call, float x, float y, float z, DWORD apply)
{
    return std::string(call) + "(" + SoundNumber(x) + ", " + SoundNumber(y) + ", " + SoundNumber(z) + ", " +
           Mode(apply) + ")";
}

std::string Scalar(const char* call, const std::string& value, DWORD apply)
{
    return std::string(call) + "(" + value + ", " + Mode(apply) + ")";
}

// A call's record line, made only while somebody records.
template <class Make>
std::string LineIf(const ShadowDirectSound& device, Make make)
{
    return device.Recording() ? make() : std::string();
}

void Set3(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4. Both
// frequency limits are themselves accepted.
bool ValidFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

constexpr DWORD kMinBufferBytes = 4;
constexpr DWORD kMaxBufferBytes = 0x0FFFFFFF;

} // namespace

std::string SoundNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// ---------------------------------------------------------------------------

Shadow3DBuffer::Shadow3DBuffer(ShadowSoundBuffer& owner) : m_owner(owner)
{
    m_owner.AddRef();
}

// The owner is released last and outside the guard: that may destroy the sound buffer and through
// it the device, whose mutex the guard would still hold. The local reference is taken because the
// release concerns the object behind m_owner, not this one.
Shadow3DBuffer::~Shadow3DBuffer()
{
    ShadowSoundBuffer& owner = m_owner;
    {
        Guard guard(owner.Device().Mutex());
        // A pointer left on the deferred list would be called by the next CommitBuffers after this
        // object is gone.
        owner.Device().Forget(this);
        owner.Forget3D(this);
    }
    owner.Release();
}

// Common end of the setters, which call it with the mutex held and m_pending already changed. The
// line is empty while nobody records, and is not used then.
HRESULT Shadow3DBuffer::Changed(DWORD apply, const std::string& line)
{
    if (m_owner.Device().Recording())
        m_owner.Record(m_owner.Name() + ".3D." + line);
    if (apply == DS3D_IMMEDIATE)
        Commit();
    else
        m_owner.Device().Deferred(this);
    return DS_OK;
}

// Copies the whole pending set, not just the last change. After a deferred SetPosition, an
// immediate SetVelocity makes both current; the buffer stays on the deferred list, so the next
// CommitBuffers commits it once more.
void Shadow3DBuffer::Commit()
{
    m_current = m_pending;
    m_owner.On3D();
}

HRESULT Shadow3DBuffer::SetPosition(float x, float y, float z, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.position, x, y, z);
    return Changed(apply, LineIf(m_owner.Device(), [&] { return VectorLine("SetPosition", x, y, z, apply); }));
}

HRESULT Shadow3DBuffer::SetVelocity(float x, float y, float z, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.velocity, x, y, z);
    return Changed(apply, LineIf(m_owner.Device(), [&] { return VectorLine("SetVelocity", x, y, z, apply); }));
}

HRESULT Shadow3DBuffer::SetMinDistance(float distance, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!ValidApply(apply) || !(distance > 0.0f))
        return DSERR_INVALIDPARAM;
    m_pending.minDistance = distance;
    return Changed(apply, LineIf(m_owner.Device(), [&] {
        return Scalar("SetMinDistance", SoundNumber(distance), apply);
    }));
}

HRESULT Shadow3DBuffer::SetMaxDistance(float distance, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    if (!ValidApply(apply) || !(distance > 0.0f))
        return DSERR_INVALIDPARAM;
    m_pending.maxDistance = distance;
    return Changed(apply, LineIf(m_owner.Device(), [&] {
        return Scalar("SetMaxDistance", SoundNumber(distance), apply);
    }));
}

HRESULT Shadow3DBuffer::SetConeAngles(DWORD insideDegrees, DWORD outsideDegrees, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    // Equal angles are accepted, 360 and 360 included. Both angles come in one call, so the inside
    // one can be held to no more than the outside one.
    if (!ValidApply(apply) || insideDegrees > DS3D_MAXCONEANGLE || outsideDegrees > DS3D_MAXCONEANGLE ||
        insideDegrees > outsideDegrees)
        return DSERR_INVALIDPARAM;
    m_pending.insideConeAngle = insideDegrees;
    m_pending.outsideConeAngle = outsideDegrees;
    return Changed(apply, LineIf(m_owner.Device(), [&] {
        return Scalar("SetConeAngles", std::to_string(insideDegrees) + ", " + std::to_string(outsideDegrees),
                      apply);
    }));
}

HRESULT Shadow3DBuffer::SetConeOrientation(float x, float y, float z, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    // A zero vector has no direction, so it is refused; other vectors are kept as given, without
    // being normalized.
    if (!ValidApply(apply) || (x == 0.0f && y == 0.0f && z == 0.0f))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.coneOrientation, x, y, z);
    return Changed(apply, LineIf(m_owner.Device(), [&] {
        return VectorLine("SetConeOrientation", x, y, z, apply);
    }));
}

HRESULT Shadow3DBuffer::SetConeOutsideVolume(LONG volume, DWORD apply)
{
    Guard guard(m_owner.Device().Mutex());
    if (!ValidApply(apply) || volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    m_pending.coneOutsideVolume = volume;
    return Changed(apply, LineIf(m_owner.Device(), [&] {
        return Scalar("SetConeOutsideVolume", std::to_string(volume), apply);
    }));
}

// ---------------------------------------------------------------------------

ShadowListener::ShadowListener(ShadowDirectSound& device) : m_device(device)
{
    m_device.AddRef();
}

// Same order as for a 3D buffer: the device forgets the listener under the guard and is released
// after it, as that release may destroy the mutex.
ShadowListener::~ShadowListener()
{
    ShadowDirectSound& device = m_device;
    {
        Guard guard(device.Mutex());
        device.ListenerGone();
    }
    device.Release();
}

// A flag is enough to remember a deferred change here, where the 3D buffers need a list: the
// device keeps a single listener.
HRESULT ShadowListener::Changed(DWORD apply, const std::string& line)
{
    if (m_device.Recording())
        m_device.Record("Listener." + line);
    if (apply == DS3D_IMMEDIATE)
        Commit();
    else
        m_deferred = true;
    return DS_OK;
}

// An immediate setter comes through here too, so it also makes earlier deferred changes current
// and clears the flag; a following CommitDeferredSettings then has nothing of the listener's to
// record.
void ShadowListener::Commit()
{
    m_deferred = false;
    m_current = m_pending;
    m_device.ApplyListener(m_current);
}

HRESULT ShadowListener::SetPosition(float x, float y, float z, DWORD apply)
{
    Guard guard(m_device.Mutex());
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.position, x, y, z);
    return Changed(apply, LineIf(m_device, [&] { return VectorLine("SetPosition", x, y, z, apply); }));
}

HRESULT ShadowListener::SetVelocity(float x, float y, float z, DWORD apply)
{
    Guard guard(m_device.Mutex());
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.velocity, x, y, z);
    return Changed(apply, LineIf(m_device, [&] { return VectorLine("SetVelocity", x, y, z, apply); }));
}

HRESULT ShadowListener::SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                                       DWORD apply)
{
    // Front and top are stored as given, with no check of their length or of the angle between
    // them.
    Guard guard(m_device.Mutex());
    if (!ValidApply(apply))
        return DSERR_INVALIDPARAM;
    Set3(m_pending.front, frontX, frontY, frontZ);
    Set3(m_pending.top, topX, topY, topZ);
    return Changed(apply, LineIf(m_device, [&] {
        return "SetOrientation(" + SoundNumber(frontX) + ", " + SoundNumber(frontY) + ", " +
               SoundNumber(frontZ) + ", " + SoundNumber(topX) + ", " + SoundNumber(topY) + ", " +
               SoundNumber(topZ) + ", " + Mode(apply) + ")";
    }));
}

HRESULT ShadowListener::SetDistanceFactor(float factor, DWORD apply)
{
    Guard guard(m_device.Mutex());
    if (!ValidApply(apply) || !(factor > 0.0f))
        return DSERR_INVALIDPARAM;
    m_pending.distanceFactor = factor;
    return Changed(apply, LineIf(m_device, [&] {
        return Scalar("SetDistanceFactor", SoundNumber(factor), apply);
    }));
}

HRESULT ShadowListener::SetRolloffFactor(float factor, DWORD apply)
{
    Guard guard(m_device.Mutex());
    // The range is tested positively and then negated, so NaN fails as well. Both 0 and 10 pass.
    if (!ValidApply(apply) || !(factor >= 0.0f && factor <= 10.0f))
        return DSERR_INVALIDPARAM;
    m_pending.rolloffFactor = factor;
    return Changed(apply, LineIf(m_device, [&] {
        return Scalar("SetRolloffFactor", SoundNumber(factor), apply);
    }));
}

HRESULT ShadowListener::SetDopplerFactor(float factor, DWORD apply)
{
    Guard guard(m_device.Mutex());
    if (!ValidApply(apply) || !(factor >= 0.0f && factor <= 10.0f))
        return DSERR_INVALIDPARAM;
    m_pending.dopplerFactor = factor;
    return Changed(apply, LineIf(m_device, [&] {
        return Scalar("SetDopplerFactor", SoundNumber(factor), apply);
    }));
}

HRESULT ShadowListener::CommitDeferredSettings()
{
    Guard guard(m_device.Mutex());
    // Only a commit that changes something is worth a record line: the game
    // commits after every busy channel's update.
    if (m_deferred) {
        m_device.Record("Listener.CommitDeferredSettings()");
        Commit();
    }
    // Runs even when the listener itself has no change, since the 3D buffers' deferred settings
    // wait for this same call. They come after the listener, so On3D runs with the new listener
    // settings already applied.
    m_device.CommitBuffers();
    return DS_OK;
}

// ---------------------------------------------------------------------------

ShadowSoundBuffer::ShadowSoundBuffer(ShadowDirectSound& device, DWORD number, const DSBUFFERDESC& description)
    : m_device(device), m_number(number), m_flags(description.dwFlags)
{
    m_device.AddRef();
    // The primary buffer has neither format nor memory, which is why the methods that need a
    // cursor or a size turn it away first. For the others the format pointer is followed
    // unchecked: CreateSoundBuffer has refused a null one.
    if (!IsPrimary()) {
        m_format = *description.lpwfxFormat;
        // Just the fixed structure is copied, so it must not announce extra format bytes behind
        // it.
        m_format.cbSize = 0;
        m_bytes.assign(description.dwBufferBytes, 0);
    }
    m_device.Added(this);
}

ShadowSoundBuffer::~ShadowSoundBuffer()
{
    // Taken before the release at the end, which has to come after the guard is gone because it
    // may destroy the device and its mutex.
    ShadowDirectSound& device = m_device;
    {
        Guard guard(device.Mutex());
        if (device.Recording())
            device.Record(Name() + ".Release()");
        device.Removed(this);
    }
    device.Release();
}

std::string ShadowSoundBuffer::Name() const
{
    if (IsPrimary())
        return "Primary";
    char name[16];
    std::snprintf(name, sizeof name, "#%u", unsigned(m_number));
    return name;
}

void ShadowSoundBuffer::Record(const std::string& line)
{
    m_device.Record(line);
}

void ShadowSoundBuffer::Forget3D(Shadow3DBuffer* buffer)
{
    // The comparison keeps a 3D buffer on its way out from clearing the pointer to another one.
    if (m_3d == buffer)
        m_3d = nullptr;
}

void ShadowSoundBuffer::Ended()
{
    m_playing = false;
}

// The result is set to null before anything can fail, so a caller never finds an old pointer there
// after an error. Each interface handed out carries one reference for the caller.
HRESULT ShadowSoundBuffer::QueryInterface(REFIID iid, void** object)
{
    Guard guard(m_device.Mutex());
    if (!object)
        return E_POINTER;
    *object = nullptr;
    HRESULT scripted = m_device.Scripted("QueryInterface");
    if (FAILED(scripted))
        return scripted;
    if (iid == IID_IDirectSoundBuffer8) {
        AddRef();
        *object = static_cast<IDirectSoundBuffer8*>(this);
        return DS_OK;
    }
    if (iid == IID_IDirectSound3DBuffer && Is3D()) {
        // m_3d takes no reference of its own: the 3D buffer already holds one on this buffer, and
        // two objects holding each other would never go away. A later query shares the living 3D
        // buffer, so its settings are seen through both pointers.
        if (m_3d)
            m_3d->AddRef();
        else
            m_3d = new Shadow3DBuffer(*this);
        *object = static_cast<IDirectSound3DBuffer*>(m_3d);
        return DS_OK;
    }
    // The listener belongs to the device, but is reached through a primary buffer created with 3D
    // control.
    if (iid == IID_IDirectSound3DListener && IsPrimary() && (m_flags & DSBCAPS_CTRL3D)) {
        *object = static_cast<IDirectSound3DListener*>(m_device.TakeListener());
        return DS_OK;
    }
    return E_NOINTERFACE;
}

HRESULT ShadowSoundBuffer::GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor)
{
    Guard guard(m_device.Mutex());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    // Asked even if the caller wants just the write cursor, since PlayCursor also ends a play that
    // has run out.
    DWORD play = PlayCursor();
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = WriteCursor();
    return DS_OK;
}

HRESULT ShadowSoundBuffer::GetStatus(DWORD* status)
{
    Guard guard(m_device.Mutex());
    if (!status)
        return DSERR_INVALIDPARAM;
    if (!IsPrimary())
        NoticeEnd(); // a play that ran out ends here
    *status = m_playing ? DSBSTATUS_PLAYING | (m_looping ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

// Hands out one or two regions to write to, either in the ring itself or in a copy, and remembers
// them for Unlock. One lock can be open at a time; a second is refused until Unlock has accepted
// the first.
HRESULT ShadowSoundBuffer::Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2,
                                DWORD* bytes2, DWORD flags)
{
    Guard guard(m_device.Mutex());
    if (IsPrimary() || !region1 || !bytes1 || m_locked)
        return DSERR_INVALIDCALL;
    HRESULT scripted = m_device.Scripted("Lock");
    if (FAILED(scripted))
        return scripted;
    DWORD size = Size();
    // The entire-buffer flag wins if both are set. With the write cursor flag the caller's offset
    // is ignored, but its byte count still holds.
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
        offset = WriteCursor();
    }
    if (bytes == 0 || bytes > size || offset >= size)
        return DSERR_INVALIDPARAM;
    // Splits the request at the end of the ring. With 1000 bytes, offset 900 and 300 wanted, the
    // first region is 100 bytes at 900 and the second 200 at 0. As bytes is at most size, the two
    // never overlap.
    DWORD first = std::min(bytes, size - offset);
    DWORD second = bytes - first;
    // A request that wraps needs somewhere to report its second part; without it the lock is
    // refused before any state changes.
    if (second && (!region2 || !bytes2))
        return DSERR_INVALIDPARAM;
    // Kept until Unlock, which must judge the regions by the choice made here.
    m_lockInPlace = LocksInPlace();
    uint8_t* area = m_bytes.data() + offset;
    uint8_t* wrapped = m_bytes.data();
    if (!m_lockInPlace) {
        // The caller writes into a copy: the ring itself changes at Unlock, so a
        // backend thread reading it never sees a half-written region.
        m_lockArea.assign(m_bytes.begin() + offset, m_bytes.begin() + offset + first);
        // Both pieces lie one behind the other in the copy, so the second starts at area + first.
        // It is filled from the ring so that bytes the caller leaves alone keep their sound.
        m_lockArea.insert(m_lockArea.end(), m_bytes.begin(), m_bytes.begin() + second);
        area = m_lockArea.data();
        wrapped = area + first;
    }
    m_locked = true;
    m_lockOffset = offset;
    m_lockBytes1 = first;
    m_lockBytes2 = second;
    *region1 = area;
    *bytes1 = first;
    if (region2)
        *region2 = second ? wrapped : nullptr;
    if (bytes2)
        *bytes2 = second;
    return DS_OK;
}

void ShadowSoundBuffer::RecordWrite(DWORD offset, DWORD bytes)
{
    if (m_device.Recording())
        Record(Name() + ".Write(" + std::to_string(offset) + ", " + std::to_string(bytes) + ")");
}

// The regions must be the pointers Lock gave out; the byte counts may be smaller than what was
// locked. A call that fails this check leaves the lock open, so it can be repeated with the right
// arguments.
HRESULT ShadowSoundBuffer::Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2)
{
    Guard guard(m_device.Mutex());
    const uint8_t* area = m_lockInPlace ? m_bytes.data() + m_lockOffset : m_lockArea.data();
    const uint8_t* wrapped = m_lockInPlace ? m_bytes.data() : m_lockArea.data() + m_lockBytes1;
    if (!m_locked || region1 != area || bytes1 > m_lockBytes1 || (bytes2 && region2 != wrapped) ||
        bytes2 > m_lockBytes2)
        return DSERR_INVALIDPARAM;
    // The lock ends before the scripted result is looked at, so a scripted failure does not leave
    // the buffer locked.
    m_locked = false;
    HRESULT scripted = m_device.Scripted("Unlock");
    if (m_lockInPlace) {
        // The caller wrote the ring itself, maybe beyond the bytes it names:
        // the backend takes all it could have written, whatever Unlock says.
        OnWrite(m_lockOffset, m_lockBytes1);
        if (m_lockBytes2)
            OnWrite(0, m_lockBytes2);
        if (FAILED(scripted))
            return scripted;
        if (bytes1)
            RecordWrite(m_lockOffset, bytes1);
        if (bytes2)
            RecordWrite(0, bytes2);
        return DS_OK;
    }
    // With a copy, failing here drops what the caller wrote, and the ring keeps its old sound.
    if (FAILED(scripted))
        return scripted;
    // Of the copy, the bytes named by the caller go into the ring and the rest is dropped. OnWrite
    // comes after the copying, so the backend finds the new sound in place.
    if (bytes1) {
        std::memcpy(m_bytes.data() + m_lockOffset, m_lockArea.data(), bytes1);
        RecordWrite(m_lockOffset, bytes1);
        OnWrite(m_lockOffset, bytes1);
    }
    if (bytes2) {
        std::memcpy(m_bytes.data(), m_lockArea.data() + m_lockBytes1, bytes2);
        RecordWrite(0, bytes2);
        OnWrite(0, bytes2);
    }
    return DS_OK;
}

HRESULT ShadowSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    Guard guard(m_device.Mutex());
    if (reserved != 0 || priority != 0)
        return DSERR_INVALIDPARAM;
    HRESULT scripted = m_device.Scripted("Play");
    if (FAILED(scripted))
        return scripted;
    bool looping = (flags & DSBPLAY_LOOPING) != 0;
    if (m_device.Recording())
        Record(Name() + ".Play(" + (looping ? "looping" : "once") + ")");
    // For the primary buffer the call is recorded and succeeds, without any playing state.
    if (IsPrimary())
        return DS_OK;
    bool was = m_playing;
    if (was)
        PlayCursor(); // a play that has run out is over before this one
    // Read again because PlayCursor may have cleared m_playing: OnPlay is then told of a fresh
    // start, not of a play still running.
    was = m_playing;
    bool wasLooping = m_looping;
    m_playing = true;
    m_looping = looping;
    // The new state is set first so the hook can already see it. If the hook fails, both flags go
    // back, and a play that was running counts as running still.
    HRESULT result = OnPlay(was);
    if (FAILED(result)) {
        m_playing = was;
        m_looping = wasLooping;
    }
    return result;
}

HRESULT ShadowSoundBuffer::Stop()
{
    Guard guard(m_device.Mutex());
    if (m_device.Recording())
        Record(Name() + ".Stop()");
    if (IsPrimary())
        return DS_OK;
    if (m_playing) {
        // Lets a play that has run out end by itself first; OnStop is then skipped, as there is
        // nothing left to stop.
        PlayCursor();
        if (m_playing)
            OnStop();
    }
    m_playing = false;
    return DS_OK;
}

HRESULT ShadowSoundBuffer::SetCurrentPosition(DWORD position)
{
    Guard guard(m_device.Mutex());
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    if (position >= Size())
        return DSERR_INVALIDPARAM;
    // Rounded down to a whole frame: with 4-byte frames position 10 becomes 8. Going down also
    // keeps it below Size, which was checked above.
    position -= position % m_format.nBlockAlign;
    if (m_device.Recording())
        Record(Name() + ".SetCurrentPosition(" + std::to_string(position) + ")");
    // Brings the play up to date at its old position, so one that has already run out ends before
    // the cursor is moved.
    if (m_playing)
        PlayCursor();
    OnSetPosition(position);
    return DS_OK;
}

HRESULT ShadowSoundBuffer::SetVolume(LONG volume)
{
    Guard guard(m_device.Mutex());
    // A control works just when it was asked for at creation. This is tested before the value, so
    // a bad volume on such a buffer also gives DSERR_CONTROLUNAVAIL. The primary buffer is not
    // excluded.
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    if (m_device.Recording())
        Record(Name() + ".SetVolume(" + std::to_string(volume) + ")");
    m_volume = volume;
    OnParameters();
    return DS_OK;
}

HRESULT ShadowSoundBuffer::SetPan(LONG pan)
{
    Guard guard(m_device.Mutex());
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    if (m_device.Recording())
        Record(Name() + ".SetPan(" + std::to_string(pan) + ")");
    m_pan = pan;
    OnParameters();
    return DS_OK;
}

HRESULT ShadowSoundBuffer::SetFrequency(DWORD frequency)
{
    Guard guard(m_device.Mutex());
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY) || IsPrimary())
        return DSERR_CONTROLUNAVAIL;
    // DSBFREQUENCY_ORIGINAL lies outside the allowed range, so it needs its own test. It is stored
    // as it stands, not turned into the format's rate.
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    if (m_device.Recording())
        Record(Name() + ".SetFrequency(" + std::to_string(frequency) + ")");
    if (m_playing)
        PlayCursor(); // the cursor so far ran at the old rate
    m_frequency = frequency;
    OnParameters();
    return DS_OK;
}

// ---------------------------------------------------------------------------

ShadowDirectSound::ShadowDirectSound() = default;

ShadowDirectSound::~ShadowDirectSound() = default;

HRESULT ShadowDirectSound::SetCooperativeLevel(HWND, DWORD level)
{
    Guard guard(Mutex());
    if (level < DSSCL_NORMAL || level > 4)
        return DSERR_INVALIDPARAM;
    if (Recording())
        Record("DirectSound.SetCooperativeLevel(" + std::to_string(level) + ")");
    m_level = level;
    return DS_OK;
}

// The record line is put together before the checks, so refused calls are recorded too, with their
// result code. Arguments refused before that point leave no line.
HRESULT ShadowDirectSound::CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                             IUnknown* outer)
{
    Guard guard(Mutex());
    if (!buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!description || (description->dwSize != kDsBufferDescSize32 && description->dwSize != sizeof(DSBUFFERDESC)))
        return DSERR_INVALIDPARAM;
    DWORD flags = description->dwFlags;
    char line[160];
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        std::snprintf(line, sizeof line, "DirectSound.CreateSoundBuffer(primary, %08x)", unsigned(flags));
    } else {
        const WAVEFORMATEX* f = description->lpwfxFormat;
        // The format may be missing here, as it is checked further down. The number shown is the
        // one the buffer will get if it is made.
        if (f)
            std::snprintf(line, sizeof line, "DirectSound.CreateSoundBuffer(#%u, %08x, %u bytes, %u x %u bit at %u Hz)",
                          unsigned(m_nextNumber), unsigned(flags), unsigned(description->dwBufferBytes),
                          unsigned(f->nChannels), unsigned(f->wBitsPerSample), unsigned(f->nSamplesPerSec));
        else
            std::snprintf(line, sizeof line, "DirectSound.CreateSoundBuffer(#%u, %08x, no format)",
                          unsigned(m_nextNumber), unsigned(flags));
    }
    // A scripted failure goes before the checks and is returned even for a description they would
    // have refused.
    HRESULT result = Scripted("CreateSoundBuffer");
    if (SUCCEEDED(result)) {
        if (flags & DSBCAPS_PRIMARYBUFFER) {
            // The primary buffer takes its size and format from the device, so a description that
            // gives either is refused.
            if (description->dwBufferBytes != 0 || description->lpwfxFormat)
                result = DSERR_INVALIDPARAM;
        } else {
            const WAVEFORMATEX* f = description->lpwfxFormat;
            // The null test has to come first, since ValidFormat and the 3D test read through the
            // pointer.
            if (!f)
                result = DSERR_INVALIDPARAM;
            else if (!ValidFormat(*f))
                result = DSERR_BADFORMAT;
            else if (description->dwBufferBytes < kMinBufferBytes || description->dwBufferBytes > kMaxBufferBytes)
                result = DSERR_INVALIDPARAM;
            else if ((flags & DSBCAPS_CTRL3D) && (f->nChannels != 1 || (flags & DSBCAPS_CTRLPAN)))
                result = DSERR_INVALIDPARAM; // 3D sound is mono and has no pan
        }
    }
    if (FAILED(result)) {
        char code[16];
        // DSERR_INVALIDPARAM, for example, adds " = 80070057" to the line.
        std::snprintf(code, sizeof code, " = %08x", unsigned(result));
        Record(std::string(line) + code);
        return result;
    }
    Record(line);
    // Numbers are used up after the checks alone, so a refused buffer and the next accepted one
    // show the same number in the record. The primary buffer is 0 and uses none up.
    DWORD number = (flags & DSBCAPS_PRIMARYBUFFER) ? 0 : m_nextNumber++;
    ShadowSoundBuffer* made = NewBuffer(number, *description);
    if (!made)
        return DSERR_OUTOFMEMORY;
    *buffer = made;
    return DS_OK;
}

// The list holds plain pointers without references, so a buffer has to be taken out in its
// destructor.
void ShadowDirectSound::Removed(ShadowSoundBuffer* buffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

// Entered once however many settings were deferred: three deferred calls on one buffer lead to a
// single Commit, as m_pending gathers them all.
void ShadowDirectSound::Deferred(Shadow3DBuffer* buffer)
{
    if (std::find(m_deferred.begin(), m_deferred.end(), buffer) == m_deferred.end())
        m_deferred.push_back(buffer);
}

void ShadowDirectSound::Forget(Shadow3DBuffer* buffer)
{
    m_deferred.erase(std::remove(m_deferred.begin(), m_deferred.end(), buffer), m_deferred.end());
}

// The device's pointer adds no reference, as the listener already holds one on the device. A
// second query therefore shares the same listener with its settings.
ShadowListener* ShadowDirectSound::TakeListener()
{
    if (m_listener)
        m_listener->AddRef();
    else
        m_listener = new ShadowListener(*this);
    return m_listener;
}

void ShadowDirectSound::CommitBuffers()
{
    std::vector<Shadow3DBuffer*> due;
    // The list is emptied before the loop, so a change deferred from within a Commit waits for the
    // next call and cannot upset the iteration.
    due.swap(m_deferred);
    for (Shadow3DBuffer* buffer : due)
        buffer->Commit();
}

} // namespace Platform
