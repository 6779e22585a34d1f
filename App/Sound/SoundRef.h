#pragma once
// A sound named by data: a sound id (the sample's index in the sound bank,
// -1 for none) with up to four switch settings for the voice made from it,
// read from texts such as "S=12 V=1,2" (sound 12, switch 1 set to 2). The
// position is where a sound of a list without an owner actor sounds.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

struct SoundSwitchPair {
    uint8_t id;
    uint8_t value;
};

class SoundRef {
public:
    static constexpr int32_t kMaxPairs = 4;

    SoundRef() { Init(); }

    // Position 0, no sound, every pair {255, 255}, no pairs used.
    void Init();
    // Position, id, count and the pairs in use.
    void Copy(const SoundRef& from);
    // Null or empty text: no sound. Otherwise the text must begin with
    // "S=<number>" (else false, and the reference stays as it was); every
    // "V=<switch>,<value>" after it fills the next free pair, at most four.
    bool Parse(const char* text);

    Vec3 position;
    int16_t soundId;
    SoundSwitchPair pairs[kMaxPairs];
    int8_t pairCount;
};
