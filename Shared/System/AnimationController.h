#pragma once
// Turns a time into a normalised phase (0 to 1) for anything that plays
// frames at a rate: flip-book textures, texture animation of mesh parts and
// other animated values. Once a positive end time has passed, the phase
// continues in the next controller of the frame list.
#include <cstdint>

#include "Shared/System/AnimationControllerHolder.h"

class AnimationController : public AnimationControllerHolder {
public:
    enum PlayFlags : uint32_t {
        Reverse = 0x1,
        Loop = 0x2,
        PingPong = 0x4,
        RandomPhase = 0x8,
        Squared = 0x10,
        SquareRoot = 0x20,
        SCurve = 0x40,
        Shaping = 0x100,
    };

    static constexpr float kDefaultRate = 24.0f;
    // Rates at or below this have no cycle: the phase stays 0.
    static constexpr float kMinRate = 0.0001f;

    AnimationController();
    // Copies share the frame list (with a count: the last owner frees it).
    AnimationController(const AnimationController& other) = default;
    AnimationController& operator=(const AnimationController& other) = default;
    ~AnimationController() override = default;

    // Flags 0, rate 24, no end time, everything else 0; drops the frame list.
    int32_t Reset() override;
    using AnimationControllerHolder::AddFrame;
    // The frame list keeps no weights: every frame counts alike.
    int32_t AddFrame(AnimationControllerHolder* frame, int32_t weight)
    {
        (void)weight;
        return AddFrame(frame);
    }
    // The list's next frame by its mode; null without a list.
    AnimationControllerHolder* SelectFrame();

    void SetStartTime(float value);
    void OverrideFrameCount(int32_t count);
    void UpdateLength();
    void SetFrame(float frame, float time);
    float GetPhase(float time) const;
    float GetPhaseAt(float time) const { return GetPhase(time - timeOffset); }

    // Sets frame count, rate and flags and derives the length and the frame
    // period, as a flip-book texture does when it creates its controller.
    void Configure(int32_t frames, float framesPerSecond, uint32_t playFlags);

    uint32_t flags = 0;
    float rate = kDefaultRate;
    float endTime = -1.0f;
    int32_t frameCount = 0;
    float timeOffset = 0.0f;
    float cycleLength = 0.0f;
    bool overrideActive = false;
    int32_t overrideFrameCount = 0;
    uint32_t savedFlags = 0;
    bool fixedPhaseActive = false;
    float fixedPhase = 0.0f;
    float startValue = 0.0f;
    float timeBase = 0.0f;

private:
    void ClearFields();
};
