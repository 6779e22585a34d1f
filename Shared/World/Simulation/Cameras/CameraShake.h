#pragma once
// A short-lived actor that shakes every camera of its level: each frame it
// makes a small two-dimensional offset, a random walk or a circular wobble,
// fades it over its duration, weakens it with each camera's distance from
// the shake and nudges the camera's look offset by it. Script events make
// it through Level::CreateCameraShake; it destroys itself when its time is
// up (a negative duration shakes until something else destroys it).
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"

class CameraShake : public Actor {
public:
    enum Mode : int32_t { kRandomWalk = 0, kWobble = 1 };
    enum Axis : uint32_t { kHorizontal = 0x1, kVertical = 0x2 };
    // The walk's turning points are drawn in [0, kWalkLimit).
    static constexpr float kWalkLimit = 0.5f;
    static constexpr float kWalkRate = 0.1f;
    static constexpr float kWobbleSize = 0.25f;

    // The last two values have no effect (the shake event passes its fade
    // times there).
    CameraShake(float duration, int32_t mode, uint32_t axes, float strength, float farStrength, float radius,
        float speed, float unusedA, float unusedB);
    ~CameraShake() override;

    void Update(float dt) override;

    int32_t mode;
    uint32_t axes;
    float speed; // the walk's rate; the wobble turns 2 x speed times a second
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float walkX = 0.0f;
    float walkY = 0.0f;
    float limitX = 0.0f;
    float limitY = 0.0f;
    float rateX = kWalkRate;
    float rateY = kWalkRate;
    float duration;
    float elapsed = 0.0f;
    float strength;
    float farStrength;
    float radius; // 0: every camera at full strength
};
