#pragma once
// The listener as the sound API sets and reads it; each part has a flag bit.
#include <cstdint>

enum : uint32_t {
    kListenerPosition = 0x01,
    kListenerVelocity = 0x02,
    kListenerFront = 0x04,
    kListenerTop = 0x08,
    kListenerDistanceFactor = 0x10,
    kListenerRolloffFactor = 0x20,
    kListenerDopplerFactor = 0x40,
    kListenerEnvironment = 0x80,
    kListenerAll = 0xFF,
};

struct SoundListener {
    float position[3];
    float velocity[3];
    float front[3];
    float top[3];
    float distanceFactor;
    float rolloffFactor;
    float dopplerFactor;
    uint8_t environment[48];
};

// {0, 0, 0}, {0, 0, 0}, front (0, 0, 1), top (0, 1, 0), factors 1, environment 0.
SoundListener DefaultSoundListener();
