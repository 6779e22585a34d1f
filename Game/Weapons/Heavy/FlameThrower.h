#pragma once
// The flamethrower (weapon type 10): one pool of fuel for two modes. The
// flame (mode 0) streams from the nozzle while fire is held, a round every
// 0.22 s; napalm (mode 1) launches a blob for 10 rounds a press. A blue
// pilot light burns at the nozzle while it is out. The flame's damage and
// the blobs come from the weapon's animation data; this class shows the
// flame, decides when firing starts and ends and spends the fuel.
#include <cstdint>
#include <memory>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/ParticleRef.h"

class FlameThrower : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kDefaultIdle = 4,
        kFire = 5,
        kFireLoop = 6,
        kFireEnd = 7,
        kNapalmLaunch = 8,
        kReload = 9,
        kSwitch = 10,
    };
    enum SubMode : int32_t { kFlame = 0, kNapalm = 1 };
    static constexpr float kSecondsPerRound = 0.22f;
    static constexpr int32_t kNapalmRounds = 10;
    static constexpr float kIdleBeforeRelaxing = 60.0f;
    static constexpr const char* kNapalmPilot = "y:\\Data\\Particle\\Ovel\\Weapons\\Flamethrower\\napalm_nozzle_flame.eff";
    static constexpr const char* kFlamePilot = "y:\\Data\\Particle\\Ovel\\Weapons\\Flamethrower\\Blue_Flame.eff";
    static constexpr const char* kFlare = "y:\\data\\particle\\ovel\\weapons\\flamethrower\\flare_post1.eff";
    static constexpr const char* kFlameOff = "y:\\data\\particle\\ovel\\weapons\\flamethrower\\flame_off.eff";

    static const ClassInfo s_classInfo;

    FlameThrower(const char* name, const char* typeKey, const char* meshFile);
    ~FlameThrower() override;

    const ClassInfo* GetClassInfo() const override;
    // The fuel timer while the flame streams.
    void Update(float dt) override;
    // The held idle, then the weapon's draw.
    void Draw() override;
    // Lowered or on a turret, the weapon holds its idle once; it resumes
    // when neither holds.
    void UpdateHeldIdle();
    void OnAnimationEnd() override;
    // "FTName", "DryClick", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 10; }
    // From Enter, an idle or FireEnd, even without fuel.
    void CycleMode() override;
    // Napalm: a launch for 10 rounds (more than 2 left), else the click.
    void Fire() override;
    // A streaming flame ends.
    void FireRelease() override;
    // Every frame fire is held: the flame starts (the nozzle clear), or
    // napalm launches again.
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test in Idle, DefaultIdle or FireEnd.
    bool CanFire() override;

    // The pilot light of the current mode (a burning one finished first).
    void StartPilotLight();

    Particle* GetFlame() const { return m_flame.Get(); }
    Particle* GetFlare() const { return m_flare.Get(); }
    Particle* GetPilotLight() const { return m_pilotLight.Get(); }

    // Weak: the effects may die on their own.
    ParticleRef m_flame;
    ParticleRef m_flare;
    ParticleRef m_pilotLight;
    SoundRef m_dryClick;
    String m_flameName;  // "FTName"
    float m_ammoTimer = 0.0f;
    int32_t m_subMode = kFlame;
    // Kept while held by a cinema, water, the front end or a turret.
    struct HeldIdle {
        float ammoTimer;
        int32_t subMode;
        int32_t mode;
    };
    std::unique_ptr<HeldIdle> m_heldIdle;

private:
    bool IsHeld() const;
    void HoldIdle();
    void ResumeFromHold();
    int32_t Fuel() const;
    bool IsStreaming() const;
    void Finish(ParticleRef& effect);
    Particle* SpawnAtNozzle(const char* name);
    void SetSubMode(int32_t subMode);

    static const ModeTableRow s_flameTable[];
    static const ModeTableChain s_flameChain;
};

inline FlameThrower* AsFlameThrower(Actor* actor)
{
    return KindCast<FlameThrower>(actor);
}
