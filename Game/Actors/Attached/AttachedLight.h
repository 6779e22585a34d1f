#pragma once
// A dynamic point light that follows an actor, one of its hot points, or a
// particle, for a limited time, optionally blinking faster and faster
// before it stays on. A script's light flash makes one on what fired it,
// and the flag set-up of capture the flag puts one on each torch stand.
//
// It is an engine light of kind 6 (dynamic, point) in the light category,
// so its level lists it with the light manager from its addition to its
// removal. Its range is its scale, which is its radius while it is on and
// 0 in a blink's off phase. It destroys itself when its lifetime runs out
// (0 or less: never), when the actor it follows is being deleted, and in
// the frame after the particle it follows dies or is freed.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Simulation/Lighting/Light.h"

class Particle;

class AttachedLight : public Light {
public:
    static constexpr uint32_t kKind = Light::kDynamic | Light::kPoint;
    // Each blink's step is this share of the one before.
    static constexpr float kBlinkSpeedUp = 0.9f;

    static const ClassInfo s_classInfo;

    AttachedLight();
    ~AttachedLight() override;

    const ClassInfo* GetClassInfo() const override;
    // The countdown from the lifetime, the hot point by name, then the
    // engine actor's set-up.
    void Initialise() override;
    // The countdown, following, one blink toggle at most, then the light.
    void Update(float dt) override;

    // Packed colours, red in the low byte, each byte divided by 255.
    void SetLightColor(uint32_t packed);
    void SetSpecularColor(uint32_t packed);
    // Also multiplies both colours by the intensity (called once, after
    // the colours).
    void SetIntensity(float intensity) override;
    void SetRadius(float radius);
    void AttachToActor(Actor* actor);
    void AttachToParticle(Particle* particle);

    // What the creators set before adding it to the level.
    float lifetime = 0.0f;
    int32_t attached = 0;
    int32_t blinkCount = 0;
    float blinkInterval = 0.0f;
    String hotPointName;

    // The countdown of the light's age.
    const Countdown& GetCountdown() const { return m_countdown; }
    int32_t GetBlinkToggles() const { return m_blinkToggles; }
    int32_t GetHotPoint() const { return m_hotPoint; }
    float GetRadiusSetting() const { return m_radius; }
    Actor* GetFollowedActor() const { return m_followedActor.Get(); }
    Particle* GetFollowedParticle() const { return m_followedParticle.Get(); }
    const Vec3& GetLightColour() const { return m_lightColour; }
    const Vec3& GetSpecularColourValue() const { return m_specularColour; }

private:
    // What the countdown calls when the lifetime runs out: the light goes.
    class TimerCallback : public CountdownListener {
    public:
        explicit TimerCallback(AttachedLight* light) : m_light(light) {}
        void OnCountdownExpired(Countdown&) override { m_light->Destroy(); }

    private:
        AttachedLight* m_light;
    };

    TimerCallback m_timerCallback{this};
    Countdown m_countdown;
    ActorRef m_followedActor;
    // Weak: a freed particle's slot, taken again, is never followed.
    ParticleRef m_followedParticle;
    int32_t m_blinkToggles = 0;
    float m_radius = 0.0f;
    int32_t m_hotPoint = -1;
    Vec3 m_lightColour{0.0f, 0.0f, 0.0f};
    Vec3 m_specularColour{0.0f, 0.0f, 0.0f};
};
