/*
 * Plays voices through DirectSound secondary buffers. PlayBuffer picks a slot, creates and fills
 * its buffer if it has none, applies volume, pan, pitch and 3D data, and starts it. ServiceBuffers
 * then polls the buffers on each update and moves the slots between free, playing, restart and
 * silenced. The device and the 3D listener are two file-level pointers, so CreateDirectSound must
 * succeed before a buffer can be made. 3D and listener changes are deferred and take effect
 * together in CommitListener.
 */
#include "App/Sound/SoundDevice.h"
#include "App/Sound/SoundMath.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundListener.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundStream.h"
#include "App/Sound/SoundVoice.h"
#include "App/Sound/StreamState.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"
#include "Platform/Sound/DirectSound.h"
#include "Platform/Win32/Win32.h"

namespace {

// Holds a reference from CreateDirectSound until ReleaseDirectSound. Null means there is no
// device, and MakeBuffer then refuses with -501.
IDirectSound8* g_directSound = nullptr;
IDirectSound3DListener* g_listener3D = nullptr;

// Buffer flags: static 2D, static 3D, stream 2D, stream 3D.
constexpr DWORD kStaticFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// Pan control is left out because DirectSound does not allow it together with 3D control. This is
// why ApplyVoiceParam skips the pan of 3D samples.
constexpr DWORD kStatic3DFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
constexpr DWORD kStreamFlags = DSBCAPS_LOCSOFTWARE | kStaticFlags | DSBCAPS_CTRLPOSITIONNOTIFY;
constexpr DWORD kStream3DFlags = DSBCAPS_LOCSOFTWARE | kStatic3DFlags | DSBCAPS_CTRLPOSITIONNOTIFY;

// Prints the error's name, or its eight hex digits when the library has no name for it.
void PrintResult(HRESULT result)
{
    const char* name = DXGetErrorString8A(result);
    char line[64];
    if (name)
        std::snprintf(line, sizeof line, "%s\n", name);
    else
        std::snprintf(line, sizeof line, "%08x\n", unsigned(result));
    OutputDebugStringA(line);
}

WAVEFORMATEX FormatOf(const SampleHeader& header)
{
    WAVEFORMATEX f{};
    // The fields are read from 8 bytes into the block, low byte first, in the order of
    // WAVEFORMATEX. Without a format block they all stay zero.
    if (const uint8_t* fmt = header.m_format) {
        const uint8_t* p = fmt + 8;
        f.wFormatTag = WORD(p[0] | p[1] << 8);
        f.nChannels = WORD(p[2] | p[3] << 8);
        f.nSamplesPerSec = LoadU32LE(p + 4);
        f.nAvgBytesPerSec = LoadU32LE(p + 8);
        f.nBlockAlign = WORD(p[12] | p[13] << 8);
        f.wBitsPerSample = WORD(p[14] | p[15] << 8);
    }
    f.cbSize = 0;
    return f;
}

bool Is3DSample(const SoundVoice& voice)
{
    return (voice.m_header->m_flags & kSample3D) != 0;
}

// A buffer with its DirectSound 8 interface (and 3D interface for a 3D
// sample); -501 or -1 when it cannot be made.
int32_t MakeBuffer(SoundVoice& voice, BufferSlot& slot, DWORD flags, DWORD bytes)
{
    if (!g_directSound)
        return -501;
    WAVEFORMATEX format = FormatOf(*voice.m_header);
    DSBUFFERDESC description{};
    description.dwSize = kDsBufferDescSize32;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* first = nullptr;
    HRESULT result = g_directSound->CreateSoundBuffer(&description, &first, nullptr);
    if (FAILED(result) || !first) {
        PrintResult(result);
        return -501;
    }
    IDirectSoundBuffer8* buffer = nullptr;
    result = first->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer));
    // QueryInterface has added its own reference, so the first interface is dropped whether or not
    // the query succeeded. On success the slot owns the one that is left, until ReleaseSlot.
    first->Release();
    if (FAILED(result) || !buffer)
        return -1;
    slot.buffer = buffer;
    slot.buffer3D = nullptr;
    // A missing 3D interface does not fail the creation: the pointer stays null and ApplyVoice3D
    // passes over the slot.
    if (flags & DSBCAPS_CTRL3D) {
        IDirectSound3DBuffer* buffer3D = nullptr;
        if (SUCCEEDED(buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D))))
            slot.buffer3D = buffer3D;
    }
    return 0;
}

// Fills the whole buffer: a copy of `source`, or silence.
void FillBuffer(IDirectSoundBuffer8* buffer, const uint8_t* source, DWORD bytes, uint8_t silence)
{
    void* region1 = nullptr;
    void* region2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // With the entire-buffer flag DirectSound ignores the size argument. Locking from offset 0
    // means nothing wraps round, so the first region covers the whole buffer and the second needs
    // no data.
    HRESULT result = buffer->Lock(0, 0, &region1, &bytes1, &region2, &bytes2, DSBLOCK_ENTIREBUFFER);
    if (FAILED(result)) {
        PrintResult(result);
        return;
    }
    // The smaller of the two sizes, so the copy neither reads past the source nor writes past the
    // locked region.
    DWORD n = bytes1 < bytes ? bytes1 : bytes;
    if (source)
        std::memcpy(region1, source, n);
    else
        std::memset(region1, silence, bytes1);
    result = buffer->Unlock(region1, bytes1, region2, bytes2);
    if (FAILED(result))
        PrintResult(result);
}

// Leaves the slot free and without a buffer, so the next PlayBuffer on it creates and fills a new
// one. An already empty slot is only marked free.
void ReleaseSlot(BufferSlot& slot)
{
    if (slot.buffer) {
        slot.buffer->Stop();
        slot.buffer->Release();
        slot.buffer = nullptr;
    }
    if (slot.buffer3D) {
        slot.buffer3D->Release();
        slot.buffer3D = nullptr;
    }
    slot.status = kSlotFree;
}

// Lets callers treat both kinds of voice alike: a static voice has its `slotCount` slots, a stream
// exactly one. A voice with neither gives a count of 0, so the callers' loops do not run.
BufferSlot* SlotsOf(SoundVoice& voice, int32_t* count)
{
    if (voice.m_wave) {
        *count = voice.m_wave->slots ? voice.m_wave->slotCount : 0;
        return voice.m_wave->slots;
    }
    if (voice.m_stream) {
        *count = 1;
        return voice.m_stream->wave.slots;
    }
    *count = 0;
    return nullptr;
}

// Needs the manager to exist, since the instance is used without a check.
const SoundGroup& GroupOf(const SoundVoice& voice)
{
    return SoundManager::Instance()->Group(voice.m_header->m_group);
}

uint32_t SampleRateOf(const SoundVoice& voice)
{
    // The 0 for a missing sample passes through PitchToFrequency unchanged, and DirectSound takes
    // a frequency of 0 as the buffer's original one.
    return voice.m_header->m_sample ? voice.m_header->m_sample->GetSampleRate() : 0;
}

} // namespace

int32_t VolumeToHundredths(float volume)
{
    // Written as a negated comparison so that NaN is also caught, and so that the logarithm never
    // sees zero. With both limits the result stays in DirectSound's range of -10000 to 0: 1.0
    // gives 0, and 0.5 gives 2000 * -0.30103 = -602.06, rounded down to -603.
    if (!(volume >= 0.00001f))
        volume = 0.00001f;
    if (volume > 1.0f)
        volume = 1.0f;
    // In single precision, as the game computes it: 0.00001 gives exactly -10000.
    float decades = float(Log10(double(volume)));
    return int32_t(std::floor(2000.0f * decades));
}

uint32_t PitchToFrequency(uint32_t sampleRate, float cents)
{
    // 1200 cents are one octave: a rate of 22050 becomes 44100 at +1200 cents and 11025 at -1200.
    double f = double(sampleRate) * Pow(2.0, double(cents) / 1200.0);
    if (!(f > 0.0))
        return 0;
    // Limited before the cast, because converting a double outside the range of uint32_t is
    // undefined.
    return f < 4294967295.0 ? uint32_t(f) : 0xFFFFFFFFu;
}

int32_t CreateDirectSound(int32_t)
{
    HRESULT result = DirectSoundCreate8(&DSDEVID_DefaultPlayback, &g_directSound, nullptr);
    if (FAILED(result) || !g_directSound) {
        g_directSound = nullptr;
        PrintResult(result);
        return -1;
    }
    // The layer needs no window for its priority level.
    g_directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    DSBUFFERDESC description{};
    description.dwSize = kDsBufferDescSize32;
    // The primary buffer is created only to get the listener interface, which DirectSound offers
    // on a primary buffer with 3D control.
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer* primary = nullptr;
    result = g_directSound->CreateSoundBuffer(&description, &primary, nullptr);
    if (FAILED(result) || !primary) {
        PrintResult(result);
        return -1;
    }
    result = primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&g_listener3D));
    // Having no listener is not a failure: the result is still 0, and the listener calls do
    // nothing.
    if (FAILED(result))
        g_listener3D = nullptr;
    // The listener interface holds its own reference, so this one is no longer needed.
    primary->Release();
    return 0;
}

void ReleaseDirectSound()
{
    // The listener goes before the device it came from. Both pointers are cleared, so a second
    // call does nothing.
    if (g_listener3D) {
        g_listener3D->Release();
        g_listener3D = nullptr;
    }
    if (g_directSound) {
        g_directSound->Release();
        g_directSound = nullptr;
    }
}

IDirectSound8* SoundDeviceObject()
{
    return g_directSound;
}

// Starts one slot of a static voice, or the single buffer of a stream. A result of 0 can also mean
// that a busy slot was only marked for restart; -4 means that the header's kind does not match the
// data the voice has.
int32_t PlayBuffer(SoundVoice& voice, int32_t slotIndex)
{
    if (!voice.m_wave && !voice.m_stream)
        return -1;
    SampleHeader& header = *voice.m_header;
    uint8_t limit = header.m_sample ? header.m_sample->GetInstanceLimit() : 0;
    // A limit of 0 means no limit. With a limit of 2, a live count of 2 still plays and 3 is
    // refused.
    if (limit && header.m_liveCount > int32_t(limit))
        return -209;
    bool threeD = Is3DSample(voice);
    if (voice.m_wave && header.m_kind == kSoundStatic) {
        WaveData& wave = *voice.m_wave;
        if (!wave.slots || wave.slotCount < 1)
            return -1;
        // Takes the first free slot, or else the one that started earliest. With starts at 5 s 200
        // ms, 4 s 900 ms and 4 s 100 ms the choice moves from slot 0 to 1 on the seconds, then to
        // 2 on the milliseconds.
        if (slotIndex == kAnyChannel) {
            slotIndex = 0;
            if (wave.slotCount >= 2) {
                int32_t free = -1;
                for (int32_t i = 0; i < wave.slotCount && free < 0; ++i)
                    if (wave.slots[i].status == kSlotFree)
                        free = i;
                if (free >= 0) {
                    slotIndex = free;
                } else {
                    for (int32_t i = 1; i < wave.slotCount; ++i) {
                        const SoundTime& a = wave.slots[i].startTime;
                        const SoundTime& b = wave.slots[slotIndex].startTime;
                        if (a.seconds < b.seconds || (a.seconds == b.seconds && a.milliseconds < b.milliseconds))
                            slotIndex = i;
                    }
                }
            }
        }
        if (slotIndex < 0 || slotIndex >= wave.slotCount)
            return -1;
        BufferSlot& slot = wave.slots[slotIndex];
        // A busy slot is not touched here. ServiceBuffers carries out the restart, and a slot
        // already waiting for one stays as it is.
        if (slot.status != kSlotFree) {
            if (slot.status == kSlotPlaying)
                slot.status = kSlotRestart;
            return 0;
        }
        // The buffer stays with the slot when its sound ends, so later plays skip the creation and
        // the copy until StopBuffers releases it.
        if (!slot.buffer) {
            int32_t made = MakeBuffer(voice, slot, threeD ? kStatic3DFlags : kStaticFlags, wave.dataSize);
            if (made != 0)
                return made;
            FillBuffer(slot.buffer, wave.data, wave.dataSize, 0);
        }
        // Set before the parameters are applied, because ApplyVoiceParam passes pan and pitch only
        // to slots marked playing.
        slot.status = kSlotPlaying;
        if (voice.m_state == kVoiceStopping) {
            // A fade-out cut short by a new play: back to the volume it had,
            // and the fade is over.
            voice.m_volume = voice.m_savedVolume;
            voice.m_effectiveVolume = voice.m_volume * (header.m_sample ? header.m_sample->Volume() : 1.0f);
            voice.m_rampStep = 0.0f;
        }
        voice.m_state = kVoiceStarting;
        ApplyVoiceParam(voice, 0);
        ApplyVoiceParam(voice, 1);
        ApplyVoiceParam(voice, 3);
        // Only a complete record is applied, since the k3DAll case reads as far as index 15.
        if (threeD && voice.m_3d && voice.m_3dCount == kVoice3DValues)
            ApplyVoice3D(voice, k3DAll, voice.m_3d);
        // A loop count of 0 means endless, which DirectSound can loop by itself. With any other
        // count this call plays the buffer once through.
        slot.buffer->Play(0, 0, voice.m_loopCount == 0 ? DSBPLAY_LOOPING : 0);
        // The start time is what the search for the oldest slot compares.
        slot.startTime = g_soundNow;
        return 0;
    }
    if (voice.m_stream && header.m_kind == kSoundStream) {
        StreamState& stream = *voice.m_stream;
        BufferSlot& slot = stream.wave.slots[0];
        if (!slot.buffer) {
            // The stream buffer is a ring of two halves, hence twice the half size. It starts as
            // silence, and a current half of -1 says that neither half is current yet.
            int32_t made = MakeBuffer(voice, slot, threeD ? kStream3DFlags : kStreamFlags, 2 * stream.halfSize);
            if (made != 0)
                return made;
            FillBuffer(slot.buffer, nullptr, 2 * stream.halfSize, StreamSilence(voice));
            stream.currentHalf = -1;
            stream.mode = kStreamNormal;
        }
        // Comes before Play, so that whatever it writes is in the buffer when the sound starts.
        ServiceStream(voice);
        slot.status = kSlotPlaying;
        ApplyVoiceParam(voice, 0);
        ApplyVoiceParam(voice, 1);
        ApplyVoiceParam(voice, 3);
        // A 3D stream is placed at once, as a static sample is.
        if (threeD && voice.m_3d && voice.m_3dCount == kVoice3DValues)
            ApplyVoice3D(voice, k3DAll, voice.m_3d);
        // Looped whatever the voice's loop count, because the two halves are played in turn. The
        // end of the sound therefore has to be found from the state of the halves, in
        // ServiceBuffers.
        slot.buffer->Play(0, 0, DSBPLAY_LOOPING);
        stream.lastRefill = g_soundNow;
        return 0;
    }
    return -4;
}

bool ServiceBuffers(SoundVoice& voice)
{
    if (voice.m_header->m_loadState == kSampleHeldBack)
        return false;
    // PauseBuffer has stopped the buffer, so its status would look like a finished sound.
    // Returning early keeps the slot from being freed.
    if (voice.m_state == kVoicePaused)
        return true;
    // The first update after a resume counts as playing without asking DirectSound; clearing the
    // flag makes the next one poll again.
    if (voice.m_flags & kVoiceResumed) {
        voice.m_flags &= ~kVoiceResumed;
        return true;
    }
    bool playing = false;
    if (voice.m_stream) {
        StreamState& stream = *voice.m_stream;
        BufferSlot& slot = stream.wave.slots[0];
        if (slot.status != kSlotFree && slot.buffer) {
            DWORD status = 0;
            slot.buffer->GetStatus(&status);
            if (status & DSBSTATUS_PLAYING) {
                playing = true;
                // A looping buffer keeps reporting that it plays, so an ending stream is over once
                // the other half has been played out. Adding 1 and masking with 1 gives that half:
                // 0 leads to 1, and 1 to 0.
                if (stream.mode == kStreamEnding && !stream.stagingComplete && stream.currentHalf >= 0) {
                    const StreamHalf& after = stream.halves[(stream.currentHalf + 1) & 1];
                    playing = after.status != kHalfPlayedOut;
                }
            } else {
                slot.status = kSlotFree;
            }
        }
        return playing;
    }
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    for (int32_t i = 0; i < count; ++i) {
        BufferSlot& slot = slots[i];
        if (slot.status == kSlotFree)
            continue;
        if (!slot.buffer) {
            slot.status = kSlotFree;
            continue;
        }
        DWORD status = 0;
        slot.buffer->GetStatus(&status);
        bool sounding = (status & DSBSTATUS_PLAYING) != 0;
        if (sounding && (status & DSBSTATUS_LOOPING) && voice.m_loopCount != 0) {
            // Looping although the voice loops a finite number of times.
            slot.buffer->Stop();
            sounding = false;
        }
        if (sounding) {
            playing = true;
            continue;
        }
        // Remembered before the status is cleared, because PlayBuffer starts only a free slot and
        // would otherwise just mark it again.
        bool restart = slot.status == kSlotRestart;
        slot.status = kSlotFree;
        if (restart && PlayBuffer(voice, i) == 0)
            playing = true;
    }
    // Restarts a slot that is still sounding over two updates. The first turns it down to silence;
    // the next stops and rewinds it, frees the slot and plays it again, so the sound is cut while
    // it is silent. PlayBuffer then sets the normal volume.
    for (int32_t i = 0; i < count; ++i) {
        BufferSlot& slot = slots[i];
        if (slot.status == kSlotRestart) {
            VolumeToAttenuation(voice, slot, 0.0f);
            slot.status = kSlotSilenced;
        } else if (slot.status == kSlotSilenced) {
            if (slot.buffer) {
                slot.buffer->Stop();
                slot.buffer->SetCurrentPosition(0);
            }
            slot.status = kSlotFree;
            PlayBuffer(voice, i);
        }
    }
    return playing;
}

// Releases the buffers rather than just stopping them, so a later play has to create them again.
void StopBuffers(SoundVoice& voice)
{
    if (voice.m_stream) {
        ReleaseSlot(voice.m_stream->wave.slots[0]);
        // Pending requests go before the stream is reset, so that none is left for the state being
        // cleared.
        SoundManager::Instance()->RemoveLoadRequests(&voice);
        ResetStream(voice);
        return;
    }
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    for (int32_t i = 0; i < count; ++i)
        ReleaseSlot(slots[i]);
}

// The buffers are released first, while the slots that hold them still exist; only then do the
// stream and the wave data go.
void ReleasePlatformData(SoundVoice& voice)
{
    StopBuffers(voice);
    if (voice.m_stream) {
        SoundManager::Instance()->RemoveLoadRequests(&voice);
        ReleaseStream(voice);
    }
    ReleaseWaveData(voice);
}

void PauseBuffer(SoundVoice& voice)
{
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    // Stop leaves the play position where it is, so ResumeBuffer can continue from there with a
    // plain Play.
    if (count > 0 && slots[0].buffer)
        slots[0].buffer->Stop();
}

void ResumeBuffer(SoundVoice& voice)
{
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    if (count < 1 || !slots[0].buffer)
        return;
    if (voice.m_stream) {
        slots[0].buffer->Play(0, 0, DSBPLAY_LOOPING);
        // Moved up to now, so that the paused time does not count as time since the last refill.
        voice.m_stream->lastRefill = g_soundNow;
    } else {
        slots[0].buffer->Play(0, 0, voice.m_loopsLeft < 1 ? DSBPLAY_LOOPING : 0);
    }
}

void VolumeToAttenuation(SoundVoice& voice, BufferSlot& slot, float factor)
{
    if (!slot.buffer)
        return;
    // The three factors multiply: a voice at 0.5 in a group at 0.5 with factor 1 gives 0.25, which
    // becomes -1205. Factor 0 ends at the lower limit of -10000, which is how ServiceBuffers
    // silences a slot.
    slot.buffer->SetVolume(VolumeToHundredths(voice.m_effectiveVolume * GroupOf(voice).volume * factor));
}

// Volume goes to every slot that has a buffer, pan and pitch only to those marked playing.
// Parameters other than 0, 1 and 3 change nothing.
void ApplyVoiceParam(SoundVoice& voice, int32_t parameter)
{
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    const SoundGroup& group = GroupOf(voice);
    for (int32_t i = 0; i < count; ++i) {
        BufferSlot& slot = slots[i];
        if (!slot.buffer)
            continue;
        if (parameter == kParamVolume) {
            VolumeToAttenuation(voice, slot, 1.0f);
        } else if (parameter == kParamPan) {
            if (slot.status != kSlotPlaying || Is3DSample(voice))
                continue;
            // Voice and group pan add up before scaling to DirectSound's units: 0.25 and 0.25 give
            // 5000, where 10000 is fully right.
            int32_t pan = TruncateToInt((voice.m_effectivePan + group.pan) * 10000.0f);
            char line[48];
            std::snprintf(line, sizeof line, "The current setting is %i\n", pan);
            OutputDebugStringA(line);
            slot.buffer->SetPan(pan);
        } else if (parameter == kParamPitch) {
            if (slot.status != kSlotPlaying)
                continue;
            // Pitches add up in cents: 700 for the voice and 500 for the group make 1200, which
            // doubles the sample rate.
            slot.buffer->SetFrequency(PitchToFrequency(SampleRateOf(voice), voice.m_effectivePitch + group.pitch));
        }
    }
}

// Each setting is deferred, so nothing is heard until CommitListener. Slots without a 3D interface
// are passed over, which makes this do nothing for a 2D voice.
void ApplyVoice3D(SoundVoice& voice, int32_t part, const float* d)
{
    int32_t count = 0;
    BufferSlot* slots = SlotsOf(voice, &count);
    for (int32_t i = 0; i < count; ++i) {
        IDirectSound3DBuffer* b = slots[i].buffer3D;
        if (!b)
            continue;
        switch (part) {
        case k3DPosition:
            b->SetPosition(d[0], d[1], d[2], DS3D_DEFERRED);
            break;
        case k3DVelocity:
            b->SetVelocity(d[0], d[1], d[2], DS3D_DEFERRED);
            break;
        case k3DDistances:
            b->SetMaxDistance(d[1], DS3D_DEFERRED);
            b->SetMinDistance(d[0], DS3D_DEFERRED);
            break;
        case k3DCone: {
            b->SetConeAngles(DWORD(TruncateToInt(d[0])), DWORD(TruncateToInt(d[1])), DS3D_DEFERRED);
            bool oriented = d[2] != 0.0f || d[3] != 0.0f || d[4] != 0.0f;
            // The angles are set in any case, but orientation and outside volume only for an
            // inside angle above 0 and up to 360 with a direction that is not all zero. Otherwise
            // the buffer keeps its earlier values.
            if (d[0] > 0.0f && d[0] <= 360.0f && oriented) {
                b->SetConeOrientation(d[2], d[3], d[4], DS3D_DEFERRED);
                b->SetConeOutsideVolume(LONG(TruncateToInt(d[5])), DS3D_DEFERRED);
            }
            break;
        }
        case k3DAll: {
            // Distances, cone, position, velocity (parts 4 and 5 reach nothing).
            const float* record = d;
            // The record holds position at 0 to 2, velocity at 3 to 5, minimum and maximum
            // distance at 6 and 7, cone angles at 10 and 11, orientation at 12 to 14 and outside
            // volume at 15. Entries 8 and 9 are not read.
            b->SetMaxDistance(record[7], DS3D_DEFERRED);
            b->SetMinDistance(record[6], DS3D_DEFERRED);
            b->SetConeAngles(DWORD(TruncateToInt(record[10])), DWORD(TruncateToInt(record[11])), DS3D_DEFERRED);
            bool oriented = record[12] != 0.0f || record[13] != 0.0f || record[14] != 0.0f;
            if (record[10] > 0.0f && record[10] <= 360.0f && oriented) {
                b->SetConeOrientation(record[12], record[13], record[14], DS3D_DEFERRED);
                b->SetConeOutsideVolume(LONG(TruncateToInt(record[15])), DS3D_DEFERRED);
            }
            b->SetPosition(record[0], record[1], record[2], DS3D_DEFERRED);
            b->SetVelocity(record[3], record[4], record[5], DS3D_DEFERRED);
            break;
        }
        default:
            break;
        }
    }
}

void ApplyListener(uint32_t changed, const SoundListener& l)
{
    if (!g_listener3D)
        return;
    if (changed & kListenerPosition)
        g_listener3D->SetPosition(l.position[0], l.position[1], l.position[2], DS3D_DEFERRED);
    if (changed & kListenerVelocity)
        g_listener3D->SetVelocity(l.velocity[0], l.velocity[1], l.velocity[2], DS3D_DEFERRED);
    // DirectSound takes both vectors in one call, so a change to either sends both, and both must
    // be filled in.
    if (changed & (kListenerFront | kListenerTop))
        g_listener3D->SetOrientation(l.front[0], l.front[1], l.front[2], l.top[0], l.top[1], l.top[2],
                                     DS3D_DEFERRED);
    if (changed & kListenerDistanceFactor)
        g_listener3D->SetDistanceFactor(l.distanceFactor, DS3D_DEFERRED);
    if (changed & kListenerRolloffFactor)
        g_listener3D->SetRolloffFactor(l.rolloffFactor, DS3D_DEFERRED);
    if (changed & kListenerDopplerFactor)
        g_listener3D->SetDopplerFactor(l.dopplerFactor, DS3D_DEFERRED);
}

// Applies the deferred listener and buffer settings in one step, so it belongs after the
// ApplyListener and ApplyVoice3D calls of an update.
void CommitListener()
{
    if (g_listener3D)
        g_listener3D->CommitDeferredSettings();
}
