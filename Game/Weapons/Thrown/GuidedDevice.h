#pragma once
// The guided device in hand (weapon type 11): fire throws it when there is
// room (a shorter throw when a wall is near, none when it is too near),
// spends the round, freezes the thrower and watches the "Device" shot in
// flight. Where the shot comes to rest the level's data make the device
// (GuidedDeviceObject), which binds itself to the thrower; a shot that
// flies off, or a thrower who dies first, gives the throw up.
#include <cstdint>

#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/ParticleRef.h"

class GuidedDevice : public Weapon {
public:
    enum State : int32_t { kEnter = 1, kExit = 2, kIdle = 3, kFire = 4, kReload = 5, kDefaultIdle = 6 };
    static constexpr float kFullThrow = 6.0f;
    static constexpr float kRefusedBelow = 2.5f;
    static constexpr float kShortenedBelow = 4.0f;
    // A shot farther than this from the weapon without a device bound is lost.
    static constexpr float kLostDistance = 20.0f;
    static constexpr float kIdleBeforeRelaxing = 30.0f;
    // The multiplayer player's "ThrowGuidedDevice".
    static constexpr int32_t kMultiplayerThrowState = 162;

    static const ClassInfo s_classInfo;

    GuidedDevice(const char* name, const char* typeKey, const char* meshFile);
    ~GuidedDevice() override;

    const ClassInfo* GetClassInfo() const override;
    // The flight watch.
    void Update(float dt) override;
    void OnAnimationEnd() override;
    // "Device": the shot's speed, and the shot watched.
    void OnParticleSpawned(Particle* particle, const char* name) override;
    // The device's shot correction by its weapon name (the base's AdjustAim
    // is the auto-aim alone).
    void AdjustAim(Particle* particle, const char* name) { OnParticleSpawned(particle, name); }
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 6; }
    bool ShowsCrosshair() override { return false; }
    // The throw, after its room check.
    void Fire() override;
    void GoExit() override;
    // "Enter" without the crosshair.
    void GoEnter() override;
    void GoIdle() override;
    // The base test, the owner not climbing, in "Idle" or "DefaultIdle".
    bool CanFire() override;

    Particle* GetThrown() const { return m_thrown.Get(); }

    float m_throwSpeed = kFullThrow;
    // Weak: the shot dies on its own where it comes to rest.
    ParticleRef m_thrown;
    // A shot was thrown and no device has taken the thrower over yet.
    bool m_inFlight = false;

private:
    // The throw given up: the shot finished, the next weapon, the owner free.
    void GiveUp();

    static const ModeTableRow s_table[];
    static const ModeTableChain s_chain;
};

inline GuidedDevice* AsGuidedDevice(Actor* actor)
{
    return KindCast<GuidedDevice>(actor);
}
