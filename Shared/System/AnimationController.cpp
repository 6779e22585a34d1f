/*
 * Turns a time into a phase from a controller's frame count, rate and flags. Configure stores
 * these and UpdateLength derives the cycle length; a later write to rate or frameCount needs
 * another UpdateLength. GetPhase first follows the frame lists past expired controllers, then
 * returns a fixed phase if one is set, and only otherwise computes one from the time.
 */
#include "Shared/System/AnimationController.h"

#include <cmath>

#include "Engine/Core/Math/Random.h"
#include "Shared/System/AnimationFrameList.h"

namespace {

constexpr float kHalfTurn = 3.14159265358979f;

} // namespace

AnimationController::AnimationController()
{
    ClearFields();
}

void AnimationController::ClearFields()
{
    flags = 0;
    rate = kDefaultRate;
    endTime = -1.0f;
    frameCount = 0;
    timeOffset = 0.0f;
    cycleLength = 0.0f;
    overrideActive = false;
    overrideFrameCount = 0;
    savedFlags = 0;
    fixedPhaseActive = false;
    fixedPhase = 0.0f;
    startValue = 0.0f;
    timeBase = 0.0f;
}

int32_t AnimationController::Reset()
{
    AnimationControllerHolder::Reset();
    ClearFields();
    return 0;
}

AnimationControllerHolder* AnimationController::SelectFrame()
{
    return frameList ? frameList->SelectFrame() : nullptr;
}

// Fixes the phase at value / cycleLength, so the length must be derived first: 0.125 on a length
// of 0.5 gives 0.25.
void AnimationController::SetStartTime(float value)
{
    startValue = value;
    fixedPhaseActive = true;
    fixedPhase = cycleLength > kMinRate ? value / cycleLength : 0.0f;
}

void AnimationController::OverrideFrameCount(int32_t count)
{
    overrideActive = true;
    overrideFrameCount = count;
    savedFlags = flags;
}

void AnimationController::UpdateLength()
{
    // 12 frames at rate 24 give a length of 0.5. An override changes the length only once this
    // runs again.
    const int32_t frames = overrideActive ? overrideFrameCount : frameCount;
    cycleLength = rate > kMinRate ? float(frames) / rate : 0.0f;
    if (frameCount > 0 && rate > kMinRate)
        timeOffset = 1.0f / rate;
}

void AnimationController::Configure(int32_t frames, float framesPerSecond, uint32_t playFlags)
{
    frameCount = frames;
    rate = framesPerSecond;
    flags = playFlags;
    UpdateLength();
}

void AnimationController::SetFrame(float frame, float time)
{
    fixedPhase = frameCount > 0 ? frame / float(frameCount) : 0.0f;
    if (fixedPhaseActive)
        timeBase = time - startValue;
    else
        startValue = time;
    fixedPhaseActive = true;
}

float AnimationController::GetPhase(float t) const
{
    const AnimationController* c = this;
    float local = 0.0f;
    uint32_t mode = 0;
    // Hand over along the frame list while end times have passed; a list
    // that leads back into itself would loop forever, so the walk is bounded.
    for (int guard = 0;; ++guard) {
        // An override keeps the flags as they were when it was set; later changes to flags are not
        // seen here.
        mode = c->overrideActive ? c->savedFlags : c->flags;
        local = t - c->timeBase;
        if (!(c->endTime > 0.0f && local > c->endTime))
            break;
        if (!c->frameList || guard >= 1024)
            return 1.0f;
        const auto* next = dynamic_cast<const AnimationController*>(c->frameList->SelectFrame());
        if (!next)
            return 1.0f;
        // The next controller gets the time left over: a local time of 5 past an end time of 2
        // hands on 3.
        t = local - c->endTime;
        c = next;
    }
    if (c->fixedPhaseActive)
        return c->fixedPhase;
    if (mode & RandomPhase)
        // The engine's generator gives 31 bits; the phase takes the low 15.
        return float(Random() % 32768) / 32767.0f;
    const float length = c->cycleLength;
    if (mode & Loop) {
        // There and back takes two lengths: with length 0.5, a local time of 0.7 is folded to 0.3
        // below and gives 0.6.
        const float period = (mode & PingPong) ? 2.0f * length : length;
        local = period > 0.0f ? std::fmod(local, period) : 0.0f;
    } else if (local > length) {
        return (mode & Reverse) ? 0.0f : 1.0f;
    }
    if (length <= kMinRate)
        return 0.0f;
    float r = local;
    if ((mode & PingPong) && r > length)
        r = 2.0f * length - r;
    r /= length;
    // SCurve goes before Squared and Squared before SquareRoot when several bits are set. A time
    // before the base leaves r negative, so the root is skipped there to avoid NaN.
    if (mode & Shaping) {
        if (mode & SCurve)
            r = (std::sin(kHalfTurn * r + kHalfTurn / 2.0f) + 1.0f) / 2.0f;
        else if (mode & Squared)
            r = r * r;
        else if (mode & SquareRoot)
            r = r > 0.0f ? std::sqrt(r) : r;
        else
            return 0.0f;
    }
    if (mode & Reverse)
        r = 1.0f - r;
    return r < 0.0f ? 0.0f : r;
}
