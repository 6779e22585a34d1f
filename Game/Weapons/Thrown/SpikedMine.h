#pragma once
// The spiked mine in hand (weapon type 4): holding fire winds up a throw,
// releasing it throws the "grenade" shot, farther the longer the wind-up
// (up to MaxHoldTime). The mode button pushes the spikes out or pulls them
// back in; each mode has its own animations. The thrown shot becomes a
// placed mine through the data's "Stick" link. The wind-up and the throw
// are the dark matter cube's too (WindUpThrower).
#include <cstdint>

#include "Game/Weapons/Thrown/WindUpThrower.h"

class SpikedMine : public WindUpThrower {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kFire = 4,
        kDefaultIdle = 5,
        kSpikeExpand = 6,
        kSpikeRetract = 7,
        kSpikeIdle = 8,
        kDefaultSpikeIdle = 9,
        kSpikeFire = 10,
        kDetonatorDraw = 11,
        kDetonatorExit = 12,
        kDetonatorFire = 13,
        kDetonatorIdle = 14,
        kDefaultDetonatorIdle = 15,
        kSpikePullBack = 16,
        kPullBack = 17,
        kSpikeDraw = 18,
        kSpikeExit = 19,
    };
    // The mine's morphs, all shown again when the weapon is lowered or raised.
    static constexpr const char* kMorphs[3] = {"wea_rp_spkdmine_projectile", "wea_rp_spkdmine_insert_projectile",
        "wea_rp_spkdmine_glow_projectile"};
    static constexpr float kIdleBeforeRelaxing = 30.0f;

    static const ClassInfo s_classInfo;

    SpikedMine(const char* name, const char* typeKey, const char* meshFile);
    ~SpikedMine() override;

    const ClassInfo* GetClassInfo() const override;
    // The held idle (lowered or raised again), then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 19; }
    // In a plain or spiked idle: the spikes out (mode 1) or in (mode 0).
    void CycleMode() override;
    void Fire() override {}
    // The throw, after a wind-up of any length; the wind-up ends either way.
    void FireRelease() override;
    // Every frame fire is held: the wind-up starts from an idle.
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in one of the six idles.
    bool CanFire() override;

    int32_t m_spikeMode = 0;
    int32_t m_exiting = 0;
    int32_t m_savedState = 0;

private:
    void ShowMorphs();

    static const ModeTableRow s_mineTable[];
    static const ModeTableChain s_mineChain;
};

inline SpikedMine* AsSpikedMine(Actor* actor)
{
    return KindCast<SpikedMine>(actor);
}
