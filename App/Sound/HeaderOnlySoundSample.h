#pragma once
// Kind 64: a base block and three reserved words, and no data: it is ready
// without a read and has nothing to play.
#include "App/Sound/SoundSample.h"

class HeaderOnlySoundSample : public SoundSample {
public:
    static constexpr int32_t kSize = 64;

    explicit HeaderOnlySoundSample(const uint8_t* bytes) : SoundSample(bytes, false, kSize) {}

    int32_t HeaderSize() const override { return kSize; }
};
