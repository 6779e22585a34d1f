#pragma once
// One recorded motion of one actor: a "Performance" block's settings and its
// byte stream of samples (position, Euler rotation and mode, absolute or as
// deltas), played back on the actor named by the block's value. Playback
// first brings the actor to the first sample (a jump, or a walk and a turn),
// then steps it from sample to sample with collision and ends, loops or
// aborts as configured.
#include <cstdint>

#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"

class Actor;

class Performance {
public:
    // "BeginWith", "EndWith" and "AbortWith" values.
    enum BeginWith : int32_t { kBeginJump = 0, kBeginWalk = 1, kBeginModeAndWalk = 2 };
    enum EndWith : int32_t { kEndRestore = 0, kEndRepeat = 1, kEndMode = 2, kEndDestroy = 3 };
    enum AbortWith : int32_t { kAbortMoveAlways = 1, kAbortRepeat = 2, kAbortMode = 3, kAbortDestroy = 4 };
    // Header byte bits of a stream record.
    enum : uint8_t {
        kFlagSecondByte = 0x01,
        kFlagRotationY = 0x02,
        kFlagRotationX = 0x04,
        kFlagZ = 0x08,
        kFlagY = 0x10,
        kFlagX = 0x20,
        kSecondRotationZ = 0x80,
        kSecondMode = 0x40,
        kKindMask = 0xC0,
        kKindDelta = 0x00,
        kKindAbsolute = 0x40,
    };
    // A "Size" beyond this is data damage, not a recording.
    static constexpr int32_t kMaxReservedStream = 1 << 20;
    static constexpr float kDegreesToRadians = 0.017453292f;

    struct Sample {
        Vec3 position{0.0f, 0.0f, 0.0f};
        Vec3 rotation{0.0f, 0.0f, 0.0f};  // Euler angles, radians
        uint8_t mode = 0;
    };

    Performance() = default;
    Performance(const Performance&) = delete;
    Performance& operator=(const Performance&) = delete;

    // The current key of a "Performance" block; unknown keys are rejected
    // with the context "Performance property". False when not taken.
    bool ReadProperty(PropertyReader& reader);
    void SetName(const char* name) { m_name = name; }
    const String& GetName() const { return m_name; }

    // Attaches to the actor and starts playback (or the walk to the start).
    void Start(Actor* actor);
    // Ends playback, restoring the actor's saved state.
    void Stop();
    // One step of playback; true when the performance ended during it.
    bool Update(float dt);
    bool IsPlaying() const { return m_playing != 0; }
    Actor* GetActor() const { return m_actor; }

    // The next record of `stream` from `*position` into `sample` (the
    // current sample, updated in place); false at the end of the stream, on
    // a record of kind 2 or 3, or on a record cut short, with the position
    // left where it was.
    static bool ReadRecord(const uint8_t* stream, size_t size, size_t* position, Sample& sample,
                           float meters, float degrees);

    // The block's table keys.
    struct Settings {
        float start = 0.0f;              // "Start": playback time before the first motion
        float time = 0.0f;               // "Time": playback time at which the abort action runs
        float sample = 1.0f / 30.0f;     // "Sample"
        float meters = 0.01f;            // "Meters": scale of position deltas
        float degrees = 1.0f;            // "Degrees": scale of angle deltas
        float rate = 1.0f;               // "Rate"
        float fall = 1.0f;               // "Fall"
        int32_t beginWith = kBeginJump;  // "BeginWith"
        String beginMode;                // "BeginMode"
        int32_t endWith = kEndRestore;   // "EndWith"
        String endMode;                  // "EndMode"
        int32_t abortWith = kAbortMoveAlways;  // "AbortWith"
        String abortMode;                // "AbortMode"
    };
    static const PropertyTableRow* Table();

    Settings settings;
    Vector<uint8_t> stream;

    // Playback state, open to the tests.
    const Sample& CurrentSample() const { return m_sample; }
    bool PositionReached() const { return m_positionReached != 0; }
    bool RotationReached() const { return m_rotationReached != 0; }
    float ElapsedTime() const { return m_elapsed; }

private:
    struct SavedState {
        int32_t mode = 0;
        int32_t modeLocked = 0;
        uint8_t movement = 0;
        float gravity = 0.0f;
        uint32_t flags = 0;
        float holdTime = 0.0f;
        bool groundMovement = false;
    };

    bool ReadNext() { return ReadRecord(stream.Begin(), stream.Count(), &m_readPosition, m_sample, settings.meters, settings.degrees); }
    bool StreamExhausted() const { return m_readPosition >= stream.Count(); }
    void SaveActorState();
    void RestoreActorState();
    // The actor jumps to the sample and loses what would move it by itself.
    void TakeStartPose();
    void WalkToStart(float dt);
    // Steps toward the current sample with up to `dt` of playback time;
    // returns the time used.
    float StepTowardSample(float dt);
    bool End();
    void Abort();
    void SetModeByName(const char* name);

    String m_name;
    size_t m_readPosition = 0;
    float m_startCountdown = 0.0f;
    float m_elapsed = 0.0f;
    float m_timeToSample = 0.0f;
    float m_accumulated = 0.0f;
    Actor* m_actor = nullptr;
    uint8_t m_playing = 0;
    uint8_t m_sampleReached = 0;
    Sample m_sample;
    uint8_t m_positionReached = 0;
    uint8_t m_rotationReached = 0;
    SavedState m_saved;
};
