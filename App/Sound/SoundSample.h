#pragma once
// The object built from the kind-specific part of a sample file, through
// whose accessors the sound stack reads a sample's playback settings. Every
// kind but the listener preset begins with the 13-word base block kept here;
// the subclasses keep what their kind adds.
#include <cstddef>
#include <cstdint>

#include "App/Sound/Sound3DDefaults.h"

class ListenerPresetSample;
class SampleHeader;
class StreamSoundSample;

class SoundSample {
public:
    static constexpr int32_t kBaseWords = 13;

    // The kind header size of a kind with those flags (-1 for a kind that
    // has none and cannot be loaded).
    static int32_t KindHeaderSize(int32_t kind, uint32_t flags);
    // Builds the header's sample object from the kind header (and copies its
    // marker table) and sets its load state. With null bytes only the size
    // is returned. -1 for a kind without a kind header, or when `available`
    // does not hold the kind header (without it the bytes are taken to hold
    // the whole kind header).
    static int32_t Create(SampleHeader& header, const uint8_t* bytes, size_t available = SIZE_MAX);

    SoundSample() = default;
    // The base block from the first 52 bytes (none for the listener preset).
    SoundSample(const uint8_t* bytes, bool with3D, int32_t offsetOf3D);
    virtual ~SoundSample();
    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    virtual int32_t HeaderSize() const { return kBaseWords * 4; }
    virtual void SetLoopCount(int32_t count) { m_loopCount = count; }
    virtual int32_t GetLoopCount() const { return m_loopCount; }
    virtual void SetSampleRate(uint32_t) {}
    virtual uint32_t GetSampleRate() const { return 0; }
    virtual void SetProbability(float) {}
    virtual float GetProbability() const { return 1.0f; }
    virtual void SetInterval(float) {}
    virtual float GetInterval() const { return 0.0f; }
    virtual void SetIntervalSpread(float) {}
    virtual float GetIntervalSpread() const { return 0.0f; }
    virtual void SetPolyphony(uint8_t) {}
    virtual uint8_t GetPolyphony() const { return 0; }
    virtual uint32_t GetPolyphonyWord() const { return 0; }
    virtual void SetInstanceLimit(uint8_t) {}
    virtual uint8_t GetInstanceLimit() const { return 0; }
    virtual void SetChildCount(int32_t) {}
    virtual int32_t GetChildCount() const { return 0; }
    virtual void SetSwitchCount(int32_t) {}
    virtual int32_t GetSwitchCount() const { return 0; }
    // The 24-byte copy of the wave's "fmt " chunk (null for kinds without wave data).
    virtual uint8_t* FormatStorage() { return nullptr; }
    // The object as its kind's class (null for another kind).
    virtual StreamSoundSample* AsStream() { return nullptr; }
    virtual ListenerPresetSample* AsListenerPreset() { return nullptr; }

    uint32_t Priority() const { return m_priority; }
    float Volume() const { return m_volume; }
    float VolumeVariation() const { return m_volumeVariation; }
    float Pitch() const { return m_pitch; }
    float PitchVariation() const { return m_pitchVariation; }
    float PitchStep() const { return m_pitchStep; }
    float Pan() const { return m_pan; }
    float PanVariation() const { return m_panVariation; }
    float DistanceValue() const { return m_distanceValue; }
    float FadeIn() const { return m_fadeIn; }
    float Release() const { return m_release; }
    // The 3D block of a 3D sample, or null.
    const Sound3DDefaults* Defaults3D() const { return m_3d; }

protected:
    uint32_t m_priority = 0;
    float m_volume = 0.0f;
    float m_volumeVariation = 0.0f;
    float m_pitch = 0.0f;
    float m_pitchVariation = 0.0f;
    float m_pitchStep = 0.0f;
    float m_pan = 0.0f;
    float m_panVariation = 0.0f;
    float m_distanceValue = 0.0f;
    uint32_t m_reserved = 0;
    float m_fadeIn = 0.0f;
    float m_release = 0.0f;
    int32_t m_loopCount = 0;
    Sound3DDefaults* m_3d = nullptr;
};

// Little-endian words of a kind header.
float SoundFloatAt(const uint8_t* bytes, int32_t word);
uint32_t SoundWordAt(const uint8_t* bytes, int32_t word);
