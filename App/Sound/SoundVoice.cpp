/*
 * Runs one voice of a sample through its life: prepared once the data is there, put on a channel
 * by Play, begun by Start, moved on by Update and ended by Stop or by its data running out.
 * m_state decides what a call may do, and the sample's kind decides whether buffers, a stream or
 * child voices do the work. The header is shared and carries the load state, the reference count
 * and the live count. A completed Release ends in Free, which deletes the voice, so no pointer to
 * it may be used afterwards.
 */
#include "App/Sound/SoundVoice.h"
#include "App/Sound/SoundMath.h"

#include <cstring>

#include "App/Sound/ListenerPresetSample.h"
#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundDevice.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundStream.h"
#include "App/Sound/StreamState.h"
#include "App/Sound/WaveData.h"
#include "App/Sound/WaveFile.h"
#include "Engine/Core/Math/Random.h"
#include "Platform/Sound/DirectSound.h"

namespace {

// Start and length of each 3D part within m_3d; the two tables must change together. Parts 0 to 5
// follow one another over values 0 to 25, and part 7 is the whole block. Part 6 has size 0, which
// Set3D and Get3D refuse before they would use its offset of -1.
constexpr int32_t kPartOffsets[8] = {0, 3, 6, 10, 16, 17, -1, 0};
constexpr int32_t kPartSizes[8] = {3, 3, 4, 6, 1, 9, 0, kVoice3DValues};

SoundManager& Manager()
{
    return *SoundManager::Instance();
}

// r mod n, 0 for a modulus of 0.
int32_t Mod(int32_t r, int32_t n)
{
    // ApplyVariations can truncate a small range to 0, where % would divide by zero.
    return n == 0 ? 0 : r % n;
}

float Abs(float x)
{
    return x < 0.0f ? -x : x;
}

} // namespace

// The reference taken here is given back by DropReference in Release.
SoundVoice::SoundVoice(SampleHeader* header) : m_header(header)
{
    ++header->m_referenceCount;
}

// Frees nothing itself: the owned buffers, stream state and 3D values go in Free.
SoundVoice::~SoundVoice() = default;

int32_t SoundVoice::PartSize(int32_t part)
{
    return part >= 0 && part < 8 ? kPartSizes[part] : 0;
}

int32_t SoundVoice::Kind() const
{
    return m_header->m_kind;
}

bool SoundVoice::IsReady() const
{
    return m_header->m_loadState == kSampleReady;
}

bool SoundVoice::IsBufferKind() const
{
    int32_t k = Kind();
    return k == kSoundStatic || k == kSoundUnloadable || k == kSoundStream || k == kSoundHeaderOnly;
}

bool SoundVoice::IsComposite() const
{
    int32_t k = Kind();
    return (k >= kSoundAll && k <= kSoundSequence) || k == kSoundChain;
}

SoundSample* SoundVoice::Sample() const
{
    return m_header->m_sample;
}

// m_holdsLive lets this and LowerLive be called repeatedly: a voice adds at most one to the
// header's live count, which Play holds against the sample's instance limit.
void SoundVoice::RaiseLive()
{
    if (m_holdsLive)
        return;
    ++m_header->m_liveCount;
    m_holdsLive = true;
}

void SoundVoice::LowerLive()
{
    if (!m_holdsLive)
        return;
    if (m_header->m_liveCount > 0)
        --m_header->m_liveCount;
    m_holdsLive = false;
}

// Gives up the platform buffers slot by slot, then the slot array and the wave data. Nulling
// m_wave makes a second call do nothing.
void ReleaseWaveData(SoundVoice& voice)
{
    WaveData* wave = voice.m_wave;
    if (!wave)
        return;
    for (int32_t i = 0; wave->slots && i < wave->slotCount; ++i) {
        BufferSlot& slot = wave->slots[i];
        if (slot.buffer) {
            slot.buffer->Stop();
            slot.buffer->Release();
        }
        // The 3D interface holds a reference of its own, so it is released besides the buffer.
        if (slot.buffer3D)
            slot.buffer3D->Release();
    }
    delete[] wave->slots;
    delete wave;
    voice.m_wave = nullptr;
}

// ---------------------------------------------------------------------------
// Preparation

void SoundVoice::Prepare()
{
    // Sets the voice up for its sample's kind, then takes the parameters from the sample. The
    // header must already be ready, since ResetParam, SetParam and Start refuse otherwise. The
    // failure paths mark the voice prepared too.
    SampleHeader& header = *m_header;
    int32_t kind = header.m_kind;
    if (kind == kSoundFailed) {
        m_flags |= kVoicePrepared;
        return;
    }
    SoundSample* sample = header.m_sample;
    if (kind != kSoundListenerPreset)
        m_bufferCount = sample ? sample->GetPolyphony() : 0;
    // Made once and kept on a later call. m_3dCount tells the two layouts apart: the full block,
    // or just two equal distance values.
    if (!m_3d) {
        if (header.m_flags & kSample3D) {
            m_3dCount = kVoice3DValues;
            m_3d = new float[kVoice3DValues]{};
            m_3d[6] = 1.0f;     // minimum distance
            m_3d[7] = 1000.0f;  // maximum distance
        } else if (header.m_flags & kSampleDistance) {
            m_3dCount = 2;
            float d = sample ? sample->DistanceValue() : 0.0f;
            m_3d = new float[2]{d, d};
        }
    }
    switch (kind) {
    case kSoundStatic:
        if (ParseWaveImage(*this) != 0) {
            header.Fail();
            m_flags |= kVoicePrepared;
            return;
        }
        break;
    case kSoundHeaderOnly:
        break;
    case kSoundStream:
        // Failure shows as a null m_stream. ResetStream only queues the first chunk, so a start
        // right after it may still find no data.
        BindStream(*this);
        if (!m_stream) {
            header.Fail();
            m_flags |= kVoicePrepared;
            return;
        }
        ResetStream(*this);
        break;
    case kSoundListenerPreset:
        break;
    default:
        if (IsComposite() || kind == kSoundPreloadGroup)
            PrepareChildren();
        break;
    }
    if (kind != kSoundListenerPreset) {
        ResetParam(kParamAll);
        Reset3D(k3DAll);
        m_effectiveVolume = m_volume * (sample ? sample->Volume() : 1.0f);
    }
    m_flags |= kVoicePrepared;
    // Left by a Play that came before the sample was ready. It is cleared only when Start
    // succeeds, so it stays set when a stream cannot begin yet.
    if ((m_flags & kVoicePlayRequested) && Start(false))
        m_flags &= ~kVoicePlayRequested;
}

// ---------------------------------------------------------------------------
// Playing and starting

int32_t SoundVoice::Play(int32_t channel, bool force)
{
    // Returns the channel or a negative code, among them -5 for a failed sample, -209 for the
    // instance limit, -208 for no data, -202 for no usable channel and -203 for an occupied one
    // without force.
    SoundManager& manager = Manager();
    SampleHeader& header = *m_header;
    int32_t kind = Kind();
    if (kind == kSoundFailed)
        return -5;
    if (kind != kSoundListenerPreset) {
        uint8_t limit = Sample() ? Sample()->GetInstanceLimit() : 0;
        if (limit && header.m_liveCount >= int32_t(limit))
            return -209;
    }
    if (IsReady()) {
        if (IsBufferKind() && !m_wave && !m_stream)
            return -208;
    } else {
        if (header.m_loadState == kSampleHeldBack) {
            uint32_t budget = manager.MemoryBudget();
            int64_t free = int64_t(budget) - int64_t(manager.MemoryUsed());
            if (budget == 0 || int64_t(header.m_dataSize) < free)
                return -500;
            header.m_loadState = kSampleNeedsData;
            manager.QueueLoad(kLoadVoice, this);
        }
        // A voice whose sample is still loading takes its place in the channel now. Start refuses
        // it until the sample is ready, and Prepare then starts it through this flag.
        m_flags |= kVoicePlayRequested;
        if (channel == kAnyChannel) {
            channel = manager.FindChannel(this);
            if (channel == kAnyChannel)
                return -202;
        }
    }
    // A voice already in use can be started again only with polyphony, as a static sample or a
    // group, and it keeps its channel. Other voices get -201.
    if (m_state != kVoiceIdle) {
        uint8_t polyphony = Sample() ? Sample()->GetPolyphony() : 0;
        if (kind == kSoundStatic && polyphony > 0) {
            Start(true);
            return m_channel;
        }
        if (kind >= kSoundAll && kind <= kSoundSequence && polyphony > 0) {
            AssignChildren(m_channel, force);
            Start(true);
            return m_channel;
        }
        return -201;
    }
    if (channel == kAnyChannel) {
        channel = manager.FindChannel(this);
    } else if (channel < 0 || channel >= kSoundChannelCount) {
        return -202;
    } else if (manager.Channel(channel) && manager.Channel(channel)->Count() > 0 && !force) {
        return -203;
    }
    if (channel == kAnyChannel)
        return -202;
    m_channel = channel;
    if (IsComposite())
        AssignChildren(channel, force);
    // Set before the start below, because Start reads the state to tell a first start from a
    // repeated one.
    m_state = force ? kVoiceForced : kVoiceAssigned;
    if (manager.AppendToChannel(channel, this))
        (*manager.Channel(channel))[0]->Start(false);
    return channel;
}

// Draws volume, pitch and pan for each start from the sample's values, not from the current ones,
// so repeated starts do not drift. A variation of 0 leaves the voice's own parameter alone.
void SoundVoice::ApplyVariations()
{
    SoundSample* sample = Sample();
    if (!sample)
        return;
    if (sample->VolumeVariation() != 0.0f) {
        int32_t r1 = Random();
        int32_t r2 = Random();
        float v = sample->VolumeVariation();
        float volume = sample->Volume();
        // The variation is a full width, halved for each side: 0.2 gives 20 / 2 = 10, so for r1 of
        // 0 or more a change of 0.00 to 0.09, with the low bit of r2 choosing the sign.
        if (v >= 0.02f) {
            float d = float(Mod(r1, TruncateToInt(v * 100.0f) / 2)) * 0.01f;
            if ((r2 & 1) == 0) {
                volume += d;
                if (volume > 1.0f)
                    volume = 1.0f;
            } else {
                volume -= d;
            }
        }
        // The set volume, which SetParam multiplies by the sample's volume
        // once more: data was tuned with the sample volume applied twice.
        SetParam(kParamVolume, volume, true);
    }
    if (sample->PitchVariation() != 0.0f) {
        int32_t r1 = Random();
        int32_t r2 = Random();
        float pitch = sample->Pitch();
        float variation = sample->PitchVariation();
        float step = sample->PitchStep();
        if (variation >= 2.0f && step > 1.0f) {
            int32_t h = TruncateToInt(variation) / 2;
            int32_t s = TruncateToInt(step);
            // Rounds the half range down to a multiple of the step: variation 12 and step 4 give
            // 6, then 4, so offsets of up to 3 either way. The offset alone is passed on, because
            // SetParam adds the sample's pitch to the effective pitch.
            h -= Mod(h, s);
            if (h < 1)
                h = 1;
            int32_t offset = Mod(r1, h);
            pitch = float((r2 & 1) ? -offset : offset);
        }
        SetParam(kParamPitch, pitch, true);
    }
    if (sample->PanVariation() != 0.0f) {
        int32_t r1 = Random();
        int32_t r2 = Random();
        float p = sample->Pan();
        float v = sample->PanVariation();
        float pan = p;
        if (v >= 0.02f) {
            float P = p * 100.0f;
            int32_t h = TruncateToInt(v * 50.0f);
            float result;
            bool evenR1 = (r1 & 1) == 0;
            bool evenR2 = (r2 & 1) == 0;
            // The range would pass the upper edge. Pan 0.9 and variation 0.4 give P = 90 and h =
            // 20. For r1 of 0 or more, an even r2 wraps to -100 plus 0 to 9; otherwise an even r1
            // gives 90 minus at most 18, and an odd one 90 plus at most 9.
            if (P + float(h) > 100.0f) {
                if (evenR2)
                    result = -100.0f + float(Mod(r1, TruncateToInt(P + float(h) - 100.0f)));
                else if (evenR1)
                    result = P - float(Mod(r1, h));
                else
                    result = P == 100.0f ? 0.0f : P + float(Mod(r1, TruncateToInt(100.0f - P)));
            } else if (P - float(h) < -100.0f) {
                if (evenR2)
                    result = 100.0f - float(Mod(r1, TruncateToInt(-100.0f - (P - float(h)))));
                else if (evenR1)
                    result = P + float(Mod(r1, h));
                else
                    result = P == -100.0f ? 0.0f : P + float(Mod(r1, TruncateToInt(P + 100.0f)));
            } else {
                result = evenR2 ? P + float(Mod(r1, h)) : P - float(Mod(r1, h));
            }
            pan = result / 100.0f;
        }
        SetParam(kParamPan, pan, true);
    }
}

// Makes the current effective volume the ramp target and begins from silence, so it must follow
// ApplyVariations, which may set that volume. At 20 ticks a second, 0.5 s makes 10 steps; a fade
// shorter than one tick is skipped.
void SoundVoice::SetUpFadeIn()
{
    if (m_fadeIn <= 0.0f)
        return;
    int32_t steps = TruncateToInt(Manager().TicksPerSecond() * m_fadeIn);
    if (steps <= 0)
        return;
    m_rampTarget = m_effectiveVolume;
    m_effectiveVolume = 0.0f;
    m_volume = 0.0f;
    m_rampStep = m_rampTarget / float(steps);
}

// The parameter is not used. False does not always mean failure: a stream may still wait for data,
// and a listener preset takes effect at once with nothing left to play.
bool SoundVoice::Start(bool)
{
    if (!IsReady() || Kind() == kSoundFailed)
        return false;
    int32_t kind = Kind();
    if (kind != kSoundListenerPreset)
        ApplyVariations();
    bool fresh = m_state == kVoiceIdle || m_state == kVoiceAssigned;
    switch (kind) {
    case kSoundStatic:
    case kSoundUnloadable:
    case kSoundHeaderOnly: {
        m_loopsLeft = m_loopCount;
        // An interval puts the start off from this update's clock reading: 5 with a spread of 2
        // gives a start 4 to 6 seconds later, which UpdateBuffers waits for.
        if (m_interval > 0.001f) {
            float offset = m_intervalSpread > 0.0f ? RandomFloat(-m_intervalSpread / 2, m_intervalSpread / 2) : 0.0f;
            m_startTime = SoundTimeAdd(g_soundNow, m_interval + offset);
            if (fresh)
                RaiseLive();
            m_state = kVoiceScheduled;
            return true;
        }
        if (fresh) {
            RaiseLive();
            SetUpFadeIn();
        }
        if (PlayBuffer(*this, kAnyChannel) != 0) {
            m_state = kVoiceFinished;
            return false;
        }
        m_state = kVoiceStarting;
        return true;
    }
    case kSoundStream: {
        bool started = false;
        // A stream that is waiting or running is not started twice; it only gets its loops back.
        // When PlayBuffer fails, the voice is left scheduled instead of finished, unlike the
        // buffer kinds above.
        if (m_state < kVoiceScheduled || m_state > kVoicePlaying) {
            if (PlayBuffer(*this, kAnyChannel) == 0) {
                if (fresh)
                    RaiseLive();
                m_state = kVoiceStarting;
                started = true;
            } else {
                m_state = kVoiceScheduled;
            }
        }
        m_loopsLeft = m_loopCount;
        return started;
    }
    case kSoundListenerPreset: {
        ListenerPresetSample* preset = Sample() ? Sample()->AsListenerPreset() : nullptr;
        if (preset) {
            SoundListener listener = DefaultSoundListener();
            listener.distanceFactor = preset->DistanceFactor();
            listener.rolloffFactor = preset->RolloffFactor();
            listener.dopplerFactor = preset->DopplerFactor();
            std::memcpy(listener.environment, preset->Environment(), sizeof listener.environment);
            // Only the fields filled from the preset are flagged; the rest of the listener holds
            // defaults.
            Manager().SetListener(kListenerDistanceFactor | kListenerRolloffFactor | kListenerDopplerFactor |
                                      kListenerEnvironment,
                                  listener);
        }
        return false;
    }
    default:
        if (!IsComposite())
            return false;
        StartChildren();
        if (fresh)
            RaiseLive();
        m_state = kVoicePlaying;
        return true;
    }
}

// ---------------------------------------------------------------------------
// The update

bool SoundVoice::StepRamp()
{
    // Moves m_volume one step toward m_rampTarget per call and applies it. A step of 0 means no
    // ramp, so each end of a ramp must set it to 0; the stopping states read that as the end of
    // the fade.
    if (m_rampStep == 0.0f)
        return false;
    // A ramp of values that are no numbers (bad sample data) ends at once.
    if (!IsFiniteFloat(m_rampStep) || !IsFiniteFloat(m_volume) || !IsFiniteFloat(m_rampTarget)) {
        SetParam(kParamVolume, IsFiniteFloat(m_rampTarget) ? m_rampTarget : 0.0f, true);
        m_rampStep = 0.0f;
        return true;
    }
    // From 0.25 to 0 with a step of -0.1: 0.15, 0.05, then the step exceeds what is left and the
    // target is set exactly.
    float left = m_rampTarget - m_volume;
    // A step that reaches the target within rounding ends the ramp.
    if (Abs(m_rampStep) * 1.0001f >= Abs(left)) {
        SetParam(kParamVolume, m_rampTarget, true);
        m_rampStep = 0.0f;
    } else {
        SetParam(kParamVolume, m_volume + m_rampStep, true);
    }
    return true;
}

void SoundVoice::Finish()
{
    m_state = kVoiceFinished;
    StopBuffers(*this);
    // A ramp cut short is settled at its target without applying it, so the voice keeps the volume
    // that was wanted.
    if (m_rampStep != 0.0f) {
        SetParam(kParamVolume, m_rampTarget, false);
        m_rampStep = 0.0f;
    }
}

// Returns false once the voice has finished. A started buffer spends one update in kVoiceStarting
// before it is serviced.
bool SoundVoice::UpdateBuffers()
{
    switch (m_state) {
    case kVoiceScheduled:
        if (SoundTimeReached(g_soundNow, m_startTime))
            m_state = PlayBuffer(*this, kAnyChannel) == 0 ? kVoiceStarting : kVoiceFinished;
        break;
    case kVoiceStarting:
        m_state = kVoicePlaying;
        break;
    case kVoicePlaying:
        if (ServiceBuffers(*this))
            StepRamp();
        else
            Finish();
        break;
    case kVoiceStopping: {
        bool playing = ServiceBuffers(*this);
        if (playing)
            StepRamp();
        // Ends when the buffer ran out or the fade is done, whichever comes first. The volume from
        // before the stop is put back after StopBuffers and without applying it, so it is not
        // heard.
        if (!playing || m_rampStep == 0.0f) {
            m_state = kVoiceFinished;
            StopBuffers(*this);
            m_rampStep = 0.0f;
            SetParam(kParamVolume, m_savedVolume, false);
        }
        break;
    }
    default:
        break;
    }
    return m_state != kVoiceIdle && m_state != kVoiceFinished;
}

bool SoundVoice::UpdateStream()
{
    // At the end of the data a loop count of 0 repeats without end. A count of 3 goes to 2 and 1
    // with a rewind each and ends at 0, so the data plays three times. A rewound stream needs a
    // new load request for its first chunk.
    auto serviceAndLoop = [this] {
        if (ServiceStream(*this))
            return;
        if (m_loopCount == 0 || (m_loopsLeft > 0 && --m_loopsLeft > 0)) {
            RewindStream(*this);
            Manager().QueueLoad(kLoadVoice, this);
        } else {
            EndStream(*this);
        }
    };
    switch (m_state) {
    case kVoiceScheduled:
        ServiceStream(*this);
        break;
    case kVoiceStarting:
        if (ServiceBuffers(*this))
            m_state = kVoicePlaying;
        break;
    case kVoicePlaying:
        if (ServiceBuffers(*this)) {
            StepRamp();
            serviceAndLoop();
        } else {
            Finish();
        }
        break;
    case kVoiceStopping:
        if (ServiceBuffers(*this)) {
            StepRamp();
            if (m_rampStep == 0.0f) {
                m_state = kVoiceFinished;
                StopBuffers(*this);
                SetParam(kParamVolume, m_savedVolume, false);
            } else {
                serviceAndLoop();
            }
        } else {
            m_state = kVoiceFinished;
            StopBuffers(*this);
            m_rampStep = 0.0f;
            SetParam(kParamVolume, m_savedVolume, false);
            // Nothing will play a chunk that is still queued for loading.
            Manager().RemoveLoadRequests(this);
        }
        break;
    default:
        break;
    }
    return m_state != kVoiceIdle && m_state != kVoiceFinished;
}

// Returns whether the voice still needs updates. One that waits for its sample keeps its state and
// counts as alive.
bool SoundVoice::Update()
{
    if (m_state == kVoiceIdle || m_state == kVoiceFinished)
        return false;
    if (!IsReady())
        return true; // waits for its sample
    int32_t kind = Kind();
    if (kind == kSoundStatic || kind == kSoundUnloadable || kind == kSoundHeaderOnly)
        return UpdateBuffers();
    if (kind == kSoundStream)
        return m_stream ? UpdateStream() : (m_state = kVoiceFinished, false);
    if (IsComposite())
        return UpdateComposite();
    // A listener preset, a preload group or a failed sample has nothing to play.
    m_state = kVoiceFinished;
    return false;
}

// ---------------------------------------------------------------------------
// Stopping, pausing, resuming

int32_t SoundVoice::Stop(float fadeSeconds, bool fromParent)
{
    // A voice that has not begun to sound needs no fade and drops straight to idle. The code is
    // still -206, as for a voice with nothing to stop.
    if (m_state >= kVoiceAssigned && m_state <= kVoiceScheduled) {
        m_savedVolume = m_volume;
        LowerLive();
        m_state = kVoiceIdle;
        return -206;
    }
    if (m_state == kVoiceIdle || m_state == kVoiceStopping || m_state == kVoiceFinished)
        return -206;
    // During a ramp the target is the wanted volume, not the point reached so far. The value is
    // put back when the stop completes.
    m_savedVolume = m_rampStep != 0.0f ? m_rampTarget : m_volume;
    SoundManager& manager = Manager();
    int32_t result = -207;
    if (m_channel >= 0 && m_channel < kSoundChannelCount) {
        if (PtrVector<SoundVoice>* list = manager.Channel(m_channel)) {
            size_t at = 0;
            while (at < list->Count() && (*list)[at] != this)
                ++at;
            if (at < list->Count()) {
                result = 0;
                // Voices queued behind this one are dropped and made idle, so none of them follows
                // it. The voice itself stays in the list while it fades.
                while (list->Count() > at + 1) {
                    SoundVoice* queued = (*list)[at + 1];
                    list->Erase(at + 1, 1);
                    StopBuffers(*queued);
                    queued->LowerLive();
                    queued->m_state = kVoiceIdle;
                }
            }
        }
    }
    if (!fromParent && IsComposite())
        PlayStopChildren();
    if (IsBufferKind()) {
        // A negative time asks for the voice's own release time, as Release does.
        if (fadeSeconds < 0.0f)
            fadeSeconds = m_release;
        m_rampTarget = 0.0f;
        // The stop is a ramp to 0: volume 1 over 1 s at 20 ticks a second gives 20 steps of -0.05.
        // Without a fade the step is the whole volume, so the next serviced update ends it.
        m_rampStep = -m_volume;
        int32_t count = TruncateToInt(manager.TicksPerSecond() * fadeSeconds);
        if (fadeSeconds > 0.0f && count > 0)
            m_rampStep = -m_volume / float(count);
        m_state = kVoiceStopping;
    } else if (IsComposite()) {
        StopChildren(fadeSeconds);
        m_state = kVoiceStopping;
    }
    return result;
}

int32_t SoundVoice::Pause()
{
    if (m_state != kVoiceStarting && m_state != kVoicePlaying)
        return -206;
    if (IsBufferKind())
        PauseBuffer(*this);
    else if (IsComposite())
        PauseChildren();
    // UpdateBuffers and UpdateStream do nothing in this state, so a ramp stands still until
    // Resume.
    m_state = kVoicePaused;
    return 0;
}

int32_t SoundVoice::Resume()
{
    if (m_state == kVoiceIdle || m_state == kVoiceStopping || m_state == kVoiceFinished)
        return -206;
    if (IsBufferKind()) {
        if (m_state != kVoicePaused)
            return -1;
        ResumeBuffer(*this);
        m_flags |= kVoiceResumed;
        m_state = kVoicePlaying;
        return 0;
    }
    if (IsComposite())
        return ResumeChildren();
    return -1;
}

// ---------------------------------------------------------------------------
// Releasing

int32_t SoundVoice::Release(bool)
{
    // Returns -301 while the voice is referenced, unless its sample has the load-at-start flag,
    // and -302 when it was already released. A 0 can also mean that the release is still to come.
    SoundManager& manager = Manager();
    if (m_references > 0 && !(m_header->m_flags & kSampleLoadAtStart))
        return -301;
    if (!manager.Releasing() && m_state != kVoiceIdle && m_state != kVoiceFinished) {
        // A voice in use is stopped with its own release time and only marked; another Release
        // must follow once it is idle or finished. The wait is skipped while the manager itself is
        // releasing.
        Stop(-1.0f, false);
        m_flags |= kVoiceReleaseWhenDone;
        return 0;
    }
    if (!(m_flags & kVoiceNotReleased))
        return -302;
    m_flags &= ~kVoiceNotReleased;
    manager.RemoveFromAllChannels(this);
    int32_t id = m_header->m_soundId;
    // These steps go through the header, so they run only while the manager still lists it, and
    // dropping the reference comes last.
    if (manager.Instances().ContainsHeader(m_header)) {
        if (IsBufferKind())
            ReleasePlatformData(*this);
        if (IsComposite() || Kind() == kSoundPreloadGroup)
            ReleaseChildren();
        LowerLive();
        manager.RemoveLoadRequests(this);
        m_header->CloseFile();
        manager.Instances().ClearVoice(id, this);
        m_header->DropReference();
    } else {
        manager.Instances().ClearVoice(id, this);
    }
    Free();
    return 0;
}

// Deletes the voice itself, so it must come from new and the caller must not touch it afterwards.
// Load requests go before the stream state, which owns the staging buffer they fill.
void SoundVoice::Free()
{
    DeleteComposite();
    delete[] m_3d;
    m_3d = nullptr;
    ReleaseWaveData(*this);
    if (m_stream) {
        StopBuffers(*this);
        SoundManager::Instance()->RemoveLoadRequests(this);
        ReleaseStream(*this);
    }
    delete this;
}

// ---------------------------------------------------------------------------
// Parameters

int32_t SoundVoice::SetParam(int32_t parameter, float value, bool apply)
{
    // Volume, pan and pitch also get an effective value: volume 0.5 on a sample of 0.8 gives 0.4.
    // With apply false only the voice's own values change. Parameters without a case, such as the
    // loop count, give -304.
    if (Kind() == kSoundFailed)
        return -5;
    if (!IsReady())
        return -208;
    SoundSample* sample = Sample();
    switch (parameter) {
    case kParamVolume:
        m_volume = value;
        m_effectiveVolume = value * (sample ? sample->Volume() : 1.0f);
        break;
    case kParamPan:
        m_pan = value;
        m_effectivePan = value;
        break;
    case kParamDistance:
        if (!(m_header->m_flags & kSampleDistance))
            return -4;
        if (m_3d && m_3dCount == 2)
            m_3d[0] = m_3d[1] = value;
        break;
    case kParamPitch:
        m_pitch = value;
        m_effectivePitch = value + (sample ? sample->Pitch() : 0.0f);
        break;
    case kParamProbability:
        m_probability = value;
        break;
    case kParamInterval:
        m_interval = value;
        break;
    case kParamIntervalSpread:
        m_intervalSpread = value;
        break;
    case kParamFadeIn:
        m_fadeIn = value;
        break;
    case kParamRelease:
        m_release = value;
        break;
    default:
        return -304;
    }
    if (apply) {
        // The range relies on the order of the states in the enum. Outside it the value is only
        // stored. Intervals stay with a composite and are not passed to its children.
        if (IsBufferKind() && m_state >= kVoiceStarting && m_state <= kVoiceStopping &&
            (parameter == kParamVolume || parameter == kParamPan || parameter == kParamPitch))
            ApplyVoiceParam(*this, parameter);
        else if (IsComposite() && parameter != kParamInterval && parameter != kParamIntervalSpread)
            PassParamToChildren(parameter, value);
    }
    return 0;
}

// Gives the set values, not the effective ones. On a negative code *value is left untouched.
int32_t SoundVoice::GetParam(int32_t parameter, float* value) const
{
    if (Kind() == kSoundFailed)
        return -5;
    if (!IsReady())
        return -208;
    switch (parameter) {
    case kParamVolume:
        *value = m_volume;
        return 0;
    case kParamPan:
        *value = m_pan;
        return 0;
    case kParamPitch:
        *value = m_pitch;
        return 0;
    case kParamLoopCount:
        *value = float(m_loopCount);
        return 0;
    case kParamLoopsLeft:
        *value = float(m_loopsLeft);
        return 0;
    case kParamInterval:
        *value = m_interval;
        return 0;
    case kParamIntervalSpread:
        *value = m_intervalSpread;
        return 0;
    case kParamFadeIn:
        *value = m_fadeIn;
        return 0;
    case kParamRelease:
        *value = m_release;
        return 0;
    default:
        return -304;
    }
}

int32_t SoundVoice::RampVolume(float target, float seconds)
{
    if (Kind() == kSoundFailed)
        return -5;
    if (!IsReady())
        return -208;
    // Only sets the ramp up; StepRamp carries it out. From 1 to 0.5 in 1 s at 20 ticks a second
    // makes 20 steps of -0.025, and a time under one tick makes a single step.
    m_rampTarget = target;
    int32_t count = TruncateToInt(Manager().TicksPerSecond() * seconds);
    m_rampStep = count > 0 ? (target - m_volume) / float(count) : target - m_volume;
    return 0;
}

int32_t SoundVoice::ResetParam(int32_t parameter)
{
    if (Kind() == kSoundFailed)
        return -5;
    if (!IsReady())
        return -208;
    if (parameter == 5 || parameter == 10 || parameter > kParamAll || parameter < 0)
        return -304;
    if (IsComposite())
        ResetChildrenParam(parameter);
    SoundSample* sample = Sample();
    auto reset = [&](int32_t p) {
        switch (p) {
        case kParamVolume:
            // Not the sample's volume, which SetParam multiplies in itself.
            SetParam(kParamVolume, 1.0f, false);
            break;
        case kParamPan:
            SetParam(kParamPan, sample ? sample->Pan() : 0.0f, false);
            break;
        case kParamDistance:
            if (m_3d && m_3dCount == 2)
                m_3d[0] = m_3d[1] = sample ? sample->DistanceValue() : 0.0f;
            break;
        case kParamPitch:
            SetParam(kParamPitch, sample ? sample->Pitch() : 0.0f, false);
            break;
        case kParamLoopCount:
            m_loopCount = sample ? sample->GetLoopCount() : 0;
            break;
        case kParamEraseFlag:
            break; // the header's flag 0x02 is never changed
        case kParamProbability:
            m_probability = sample ? sample->GetProbability() : 1.0f;
            break;
        case kParamInterval:
            m_interval = sample ? sample->GetInterval() : 0.0f;
            break;
        case kParamIntervalSpread:
            m_intervalSpread = sample ? sample->GetIntervalSpread() : 0.0f;
            break;
        case kParamFadeIn:
            m_fadeIn = sample ? sample->FadeIn() : 0.0f;
            break;
        case kParamRelease:
            m_release = sample ? sample->Release() : 0.0f;
            break;
        default:
            break;
        }
    };
    if (parameter == kParamAll) {
        for (int32_t p : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12})
            reset(p);
    } else {
        reset(parameter);
    }
    return 0;
}

int32_t SoundVoice::Set3D(int32_t part, const float* data, bool force)
{
    if (Kind() == kSoundFailed)
        return -5;
    if (!m_3d || m_3dCount != kVoice3DValues || !(m_header->m_flags & kSample3D) || Kind() == kSoundListenerPreset)
        return -320;
    int32_t size = PartSize(part);
    if (size == 0)
        return -4;
    float* at = m_3d + kPartOffsets[part];
    // Compared before the copy overwrites the old values, so unchanged data is passed on only when
    // forced. The bytes are compared, so 0.0 and -0.0 count as different.
    bool changed = std::memcmp(at, data, sizeof(float) * size_t(size)) != 0;
    std::memcpy(at, data, sizeof(float) * size_t(size));
    if (changed || force) {
        if (IsBufferKind() && m_state >= kVoiceStarting && m_state <= kVoiceStopping)
            ApplyVoice3D(*this, part, at);
        else if (IsComposite())
            Pass3DToChildren(part, at, force);
    }
    return 0;
}

int32_t SoundVoice::Get3D(int32_t part, float* data) const
{
    if (Kind() == kSoundFailed)
        return -5;
    if (!m_3d || m_3dCount != kVoice3DValues)
        return -320;
    int32_t size = PartSize(part);
    if (size == 0)
        return -4;
    std::memcpy(data, m_3d + kPartOffsets[part], sizeof(float) * size_t(size));
    return 0;
}

// Takes the defaults from the sample and changes only the stored values. Parts before k3DDistances
// stay as they are, and asking for one of them still gives 0.
int32_t SoundVoice::Reset3D(int32_t part)
{
    if (!m_3d || m_3dCount != kVoice3DValues)
        return -320;
    const Sound3DDefaults* d = Sample() ? Sample()->Defaults3D() : nullptr;
    if (!d)
        return 0;
    auto word = [d](int32_t i) {
        // The words are integers holding float bits. Copying the bits turns 0x3F800000 into 1.0,
        // where a cast would give 1065353216.
        uint32_t bits = d->Word(i);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    auto reset = [&](int32_t p) {
        float* at = m_3d + kPartOffsets[p];
        switch (p) {
        case k3DDistances:
            for (int32_t i = 0; i < 4; ++i)
                at[i] = word(3 + i);
            break;
        case k3DCone:
            at[0] = word(0);
            at[1] = word(1);
            at[2] = at[3] = at[4] = 0.0f;
            at[5] = word(2);
            break;
        case k3DPart4:
            at[0] = word(7);
            break;
        case k3DPart5:
            for (int32_t i = 0; i < 4; ++i)
                at[i] = word(8 + i);
            at[4] = word(6);
            at[5] = at[6] = at[7] = at[8] = 0.0f;
            break;
        default:
            break;
        }
    };
    if (part == k3DAll) {
        for (int32_t p = k3DDistances; p <= k3DPart5; ++p)
            reset(p);
    } else if (part >= k3DDistances && part <= k3DPart5) {
        reset(part);
    }
    return 0;
}

void SoundVoice::GetInfo(SoundVoiceInfo* info) const
{
    // A finished voice counts as not idle here.
    info->idle = m_state == kVoiceIdle ? 1 : 0;
    info->flags = m_header->m_flags;
    info->kind = m_header->m_kind;
    info->group = m_header->m_group;
}
