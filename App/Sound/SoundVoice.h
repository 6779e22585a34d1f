#pragma once
// One playing instance of a sample. Outside the sound stack it is an opaque
// pointer handed out, played, stopped and released through the sound API.
// A voice is assigned to one of the manager's channels, started with the
// sample's random variations, faded, scheduled, driven once per sound update
// through its states, and released.
#include <cstdint>

#include "App/Sound/SoundTime.h"

class SampleHeader;
class SoundSample;
struct StreamState;
struct WaveData;
// What a composite voice keeps of its children (made by the composite code).
struct CompositeState;

// Voice states.
enum : int32_t {
    kVoiceIdle = 0,
    kVoiceAssigned = 1,   // on a channel, waiting to be started
    kVoiceForced = 2,     // assigned with force
    kVoiceScheduled = 3,  // waiting for its start time (a stream: its buffer could not start)
    kVoiceStarting = 4,
    kVoicePlaying = 5,
    kVoicePaused = 6,
    kVoiceStopping = 7,   // fading out
    kVoiceFinished = 8,
};

// Voice flags.
enum : uint32_t {
    kVoiceNotReleased = 0x01,
    kVoicePrepared = 0x04,
    kVoicePlayRequested = 0x08,
    kVoiceReleaseWhenDone = 0x10,
    kVoiceResumed = 0x80,
};

// Voice parameters.
enum : int32_t {
    kParamVolume = 0,
    kParamPan = 1,
    kParamDistance = 2,
    kParamPitch = 3,
    kParamLoopCount = 4,
    kParamLoopsLeft = 5,
    kParamEraseFlag = 6,
    kParamProbability = 7,
    kParamInterval = 8,
    kParamIntervalSpread = 9,
    kParamFadeIn = 11,
    kParamRelease = 12,
    kParamAll = 13,
};

// Parts of the 3D record.
enum : int32_t {
    k3DPosition = 0,
    k3DVelocity = 1,
    k3DDistances = 2,
    k3DCone = 3,
    k3DPart4 = 4,
    k3DPart5 = 5,
    k3DAll = 7,
};

constexpr int32_t kVoice3DValues = 26;
// "Any channel", for Play.
constexpr int32_t kAnyChannel = -200;

struct SoundVoiceInfo {
    int32_t idle;
    uint32_t flags;
    int32_t kind;
    int32_t group;
};

class SoundVoice {
public:
    // A voice of the header (one more reference on it).
    explicit SoundVoice(SampleHeader* header);

    int32_t Play(int32_t channel, bool force);
    // True when it started playing or was scheduled to.
    bool Start(bool restart);
    // False once the voice has finished.
    bool Update();
    int32_t Stop(float fadeSeconds, bool fromParent);
    int32_t Pause();
    int32_t Resume();
    // Releases the voice (from the API: stopped first when it still sounds).
    int32_t Release(bool fromApi);
    int32_t SetParam(int32_t parameter, float value, bool apply);
    int32_t GetParam(int32_t parameter, float* value) const;
    int32_t RampVolume(float target, float seconds);
    int32_t ResetParam(int32_t parameter);
    int32_t Set3D(int32_t part, const float* data, bool force);
    int32_t Get3D(int32_t part, float* data) const;
    int32_t Reset3D(int32_t part);
    void GetInfo(SoundVoiceInfo* info) const;
    // Makes what playing needs once the header is ready (buffer slots, the
    // stream, the children) and starts a play that was requested meanwhile.
    void Prepare();
    // The fade-in of a start: from silence to the current volume.
    void SetUpFadeIn();
    // The volume ramp one step further; true while it runs.
    bool StepRamp();

    // The live count of the sample: raised once per sounding, given back once.
    void RaiseLive();
    void LowerLive();

    int32_t Kind() const;
    bool IsReady() const;
    bool IsBufferKind() const;
    bool IsComposite() const;
    SoundSample* Sample() const;
    // Whether the record's 3D part sizes.
    static int32_t PartSize(int32_t part);

    // Composite sounds (CompositeSound.cpp).
    void PrepareChildren();
    void AssignChildren(int32_t channel, bool force);
    void StartChildren();
    bool UpdateComposite();
    void StopChildren(float fadeSeconds);
    void PlayStopChildren();
    void PauseChildren();
    int32_t ResumeChildren();
    void ReleaseChildren();
    void PassParamToChildren(int32_t parameter, float value);
    void Pass3DToChildren(int32_t part, const float* data, bool force);
    void ResetChildrenParam(int32_t parameter);
    int32_t SetSwitch(int32_t switchId, int32_t value);
    void ReselectChildren();
    bool IsEndless() const;
    bool HasStreamedChild() const;
    // A chained segment's data ran out: the chain moves on to its next
    // segment (false when it has none, and the segment ends as a stream does).
    bool AdvanceChain();
    // Starts the first child of a composite that reached the head of its channel.
    void StartFirstChild();
    // At the voice's end: its composite forgets it, and its own children go.
    void DeleteComposite();

    SoundTime m_startTime{0, 0};
    SampleHeader* m_header;
    uint32_t m_flags = kVoiceNotReleased;
    WaveData* m_wave = nullptr;        // static and header-only kinds
    StreamState* m_stream = nullptr;   // kind 32
    float m_volume = 1.0f;
    float m_savedVolume = 1.0f;
    float m_effectiveVolume = 1.0f;
    float m_pan = 0.0f;
    float m_effectivePan = 0.0f;
    float m_pitch = 0.0f;
    float m_effectivePitch = 0.0f;
    float m_fadeIn = 0.0f;
    float m_release = 0.0f;
    int32_t m_loopCount = 0;
    int32_t m_loopsLeft = 0;
    int32_t m_channel = kAnyChannel;
    CompositeState* m_composite = nullptr;
    int32_t m_state = kVoiceIdle;
    int32_t m_references = 0;
    float m_rampTarget = 0.0f;
    float m_rampStep = 0.0f;
    float m_probability = 1.0f;
    float m_interval = 0.0f;
    float m_intervalSpread = 0.0f;
    int32_t m_playedMarker = 0;
    int32_t m_bufferCount = 0;
    float* m_3d = nullptr;      // 26 values with flag 0x20, a distance pair with 0x40
    int32_t m_3dCount = 0;
    SoundVoice* m_parent = nullptr; // the chain a streamed segment belongs to
    SoundVoice* m_owner = nullptr;  // the composite that made this voice as its child
    bool m_holdsLive = false;

private:
    ~SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    void ApplyVariations();
    bool UpdateBuffers();
    bool UpdateStream();
    void Finish();
    void Free();
};

// The voice's wave data and buffer slots freed (buffers released first).
void ReleaseWaveData(SoundVoice& voice);
