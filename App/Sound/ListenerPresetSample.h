#pragma once
// Kinds 136 and 255: 15 words without a base block: distance, rolloff and
// Doppler factors and the 48-byte listener environment block. Starting a
// voice of kind 136 sets them on the listener.
#include <cstdint>

#include "App/Sound/SoundSample.h"

class ListenerPresetSample : public SoundSample {
public:
    static constexpr int32_t kSize = 60;

    explicit ListenerPresetSample(const uint8_t* bytes);

    int32_t HeaderSize() const override { return kSize; }
    ListenerPresetSample* AsListenerPreset() override { return this; }

    float DistanceFactor() const { return m_distanceFactor; }
    float RolloffFactor() const { return m_rolloffFactor; }
    float DopplerFactor() const { return m_dopplerFactor; }
    const uint8_t* Environment() const { return m_environment; }

private:
    float m_distanceFactor;
    float m_rolloffFactor;
    float m_dopplerFactor;
    uint8_t m_environment[48];
};
