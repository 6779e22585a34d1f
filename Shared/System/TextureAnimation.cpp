/*
 * Turns a clock into two texture coordinate offsets, one per axis. Update fetches the clock and
 * passes it to UpdateAt, which gets each axis's position in its cycle from Phase and shapes it
 * with the wave. Read fills the settings these calls use; both axes share one wave, amplitude and
 * offset and differ only in period.
 */
#include "Shared/System/TextureAnimation.h"

#include <cmath>

#include <cstring>

#include "Shared/System/ChunkFields.h"
#include "Shared/System/MaterialManager.h"

namespace {
constexpr float kFullTurn = 6.28318530717959f;
}

float TextureAnimation::Phase(float time, float period)
{
    if (period == 0.0f)
        return 0.0f;
    if (period > 0.0f)
        return std::fmod(time, period) / period;
    // A period of -4 at time 1 gives 1 / -4 + 1 = 0.75, and time 0 gives 1, so the phase falls as
    // time passes.
    return std::fmod(time, -period) / period + 1.0f;
}

void TextureAnimation::Update()
{
    float time = 0.0f;
    const bool hasClock = MaterialManager::RenderingLevelTime(&time);
    UpdateAt(hasClock, time);
}

void TextureAnimation::UpdateAt(bool hasClock, float time)
{
    if (kind == Off || (kind == Animated && (!hasClock || wave < Saw || wave > Sine))) {
        outputU = outputV = 0.0f;
        return;
    }
    // A kind that is neither Animated nor Off keeps the outputs it already has.
    if (kind != Animated)
        return;
    float* outputs[2] = {&outputU, &outputV};
    const float periods[2] = {periodU, periodV};
    for (int axis = 0; axis < 2; ++axis) {
        float phase = Phase(time, periods[axis]);
        float out = 0.0f;
        switch (wave) {
        case Saw:
            out = phase * amplitude - offset;
            break;
        case ReverseSaw:
            out = (1.0f - phase) * amplitude - offset;
            break;
        case Triangle:
            if (phase > 0.5f)
                phase = 1.0f - phase;
            // Folded at one half, phase 0.75 becomes 0.25, so the wave peaks at `amplitude -
            // offset` in mid-cycle.
            out = amplitude * phase * 2.0f - offset;
            break;
        default:
            out = (std::sin(phase * kFullTurn) + 1.0f) * amplitude * 0.5f - offset;
            break;
        }
        *outputs[axis] = out;
    }
}

bool TextureAnimation::Read(ChunkFields& fields)
{
    int32_t values[9];
    if (fields.Left() < int32_t(sizeof values))
        return false;
    for (int32_t& v : values)
        fields.Int(&v);
    auto asFloat = [](int32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    kind = int16_t(values[0]);
    wave = int16_t(values[1]);
    words[0] = values[2];
    words[1] = values[3];
    periodU = asFloat(values[4]);
    periodV = asFloat(values[5]);
    // values[6] is consumed with the block but not stored.
    amplitude = asFloat(values[7]);
    offset = asFloat(values[8]);
    return true;
}

bool TextureAnimation::operator==(const TextureAnimation& other) const
{
    // The two words and the current outputs do not count towards equality.
    return kind == other.kind && wave == other.wave && periodU == other.periodU && periodV == other.periodV &&
           amplitude == other.amplitude && offset == other.offset;
}
