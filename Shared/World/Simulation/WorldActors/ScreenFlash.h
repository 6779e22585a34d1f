#pragma once
// A short-lived actor that tints the whole view with a colour: it fades in,
// holds, fades out and removes itself. It may be limited to one viewer
// camera, and with a radius its strength falls off with the distance from
// the camera that is drawing. While it runs it also fades its level's queued
// 2D text by the same alpha. Made by Level::CreateScreenFlash.
#include <cstdint>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class Camera;

class ScreenFlash : public Actor {
public:
    enum State : int32_t { kFinished = 0, kFadingIn = 1, kHolding = 2, kFadingOut = 3 };
    // Drawn in the level's overlay pass, after the scene.
    static constexpr int8_t kDrawLayer = 118;

    static const ClassInfo s_classInfo;

    ScreenFlash(float red, float green, float blue, float peakAlpha, float holdTime, float fadeInTime,
                float fadeOutTime, float radius, Camera* viewer);
    ~ScreenFlash() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    void Draw() override;

    void Setup(float red, float green, float blue, float peakAlpha, float holdTime, float fadeInTime,
               float fadeOutTime, float radius);
    // The fade-out begins that many seconds from now (0: at the next update).
    void StartFadeOut(float time);

    int32_t GetState() const { return m_state; }
    float GetAlpha() const { return m_alpha; }
    float GetEndTime() const { return m_endTime; }
    Camera* GetViewer() const;
    // The alpha the drawing camera sees; false when nothing is drawn for it.
    bool StrengthFor(Camera* camera, float* strength) const;
    // The colour's four bytes, red in the low byte, alpha the strength.
    uint32_t ColourFor(float strength) const;

    using Actor::Setup;

private:
    int32_t m_state = kFinished;
    float m_endTime = 0.0f;
    float m_holdEnd = 0.0f;
    float m_fadeInTime = 0.0f;
    float m_holdTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_red = 0.0f;
    float m_green = 0.0f;
    float m_blue = 0.0f;
    float m_peakAlpha = 0.0f;
    float m_alpha = 0.0f;
    float m_clock = 0.0f;
    float m_radius = 0.0f;
    // Weak: a flash whose viewer is gone draws nothing.
    ActorRef m_viewer;
    bool m_hasViewer = false;
};
