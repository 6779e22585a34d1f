#pragma once
// The dark matter cube in hand (weapon type 13): a thrown singularity.
// Pressing fire winds up the throw, releasing it throws the "cube" shot,
// farther the longer the wind-up, and starts the inventory's 10 s cooldown.
// The mode button changes the cube between its explode (0) and implode (1)
// forms; each glows in the hand with its own effect while idle. The wind-up
// and the throw are the spiked mine's too (WindUpThrower).
#include <cstdint>

#include "Game/Weapons/Thrown/WindUpThrower.h"
#include "Shared/Particle/Runtime/ParticleRef.h"

class DarkMatterCube : public WindUpThrower {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kFire = 4,
        kDefaultIdle = 5,
        kImplodeTransform = 6,
        kExplodeTransform = 7,
        kPullBack = 8,
    };
    enum Form : int32_t { kExplode = 0, kImplode = 1 };
    static constexpr const char* kImplodeGlow = "$\\Data\\Particle\\ovel\\weapons\\darkmatter\\dm_cube_hand_imp.eff";
    static constexpr const char* kExplodeGlow = "$\\Data\\Particle\\ovel\\weapons\\darkmatter\\dm_cube_hand_exp.eff";
    static constexpr float kCooldown = 10.0f;
    static constexpr float kIdleBeforeRelaxing = 30.0f;

    static const ClassInfo s_classInfo;

    DarkMatterCube(const char* name, const char* typeKey, const char* meshFile);
    ~DarkMatterCube() override;

    const ClassInfo* GetClassInfo() const override;
    // Raised again after being lowered: "DefaultIdle"; then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 8; }
    void CycleMode() override;
    // From an idle, without a cooldown: the wind-up starts.
    void Fire() override;
    // After a wind-up in "PullBack": the throw.
    void FireRelease() override;
    void GoExit() override;
    // "Enter" without the crosshair.
    void GoEnter() override;
    // "DefaultIdle" with the hand's glow (only the glow goes on a turret).
    void GoIdle() override;
    // The base test, in "Idle" or "DefaultIdle".
    bool CanFire() override;

    Particle* GetHandEffect() const { return m_handEffect.Get(); }

    int32_t m_form = kExplode;
    // Weak: the glow may die on its own.
    ParticleRef m_handEffect;

private:
    void KillHandEffect();
    int32_t AmmoOfMode0() const;

    static const ModeTableRow s_cubeTable[];
    static const ModeTableChain s_cubeChain;
};

inline DarkMatterCube* AsDarkMatterCube(Actor* actor)
{
    return KindCast<DarkMatterCube>(actor);
}
