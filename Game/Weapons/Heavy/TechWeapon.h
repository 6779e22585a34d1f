#pragma once
// The tech weapon (weapon type 9), three modes on one ammunition pool:
// pulse (5 rounds), smart (2 rounds; every frame the enemies and players in
// front are tracked, up to ten marked on the HUD, and each smart bullet
// homes on one of them, handed out in turn) and beam (10 rounds). What a
// shot spawns and spends comes from the animations' script data; the class
// decides when a shot may start, which mode is loaded, the idle weapon's
// charge glow and, in smart mode, the targets. The tech mode numbers the
// modes in the order of the mode button: 0 smart, 1 pulse, 2 beam.
#include <cstdint>
#include <memory>
#include <vector>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class CScreenSprite;

class TechWeapon : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kDefaultIdle = 2,
        kSmartExit = 3,
        kSmartIdle = 4,
        kSmartDefaultIdle = 5,
        kSmartFire = 6,
        kPulseExit = 7,
        kPulseIdle = 8,
        kPulseDefaultIdle = 9,
        kPulseFire = 10,
        kBeamExit = 11,
        kBeamIdle = 12,
        kBeamDefaultIdle = 13,
        kBeamFire = 14,
        kSmartToPulse = 15,
        kSmartToBeam = 16,
        kPulseToBeam = 17,
        kPulseToSmart = 18,
        kBeamToPulse = 19,
    };
    enum TechMode : int32_t { kSmart = 0, kPulse = 1, kBeam = 2 };
    static constexpr int32_t kLockSprites = 10;
    static constexpr int32_t kCycleLimit = 30;
    static constexpr int32_t kPulseCost = 5;
    static constexpr int32_t kBeamCost = 10;
    static constexpr float kScanRange = 60.0f;
    static constexpr float kScanCone = 22.5f;  // degrees either side of the owner's yaw
    static constexpr float kIdleSwitchTime = 30.0f;
    static constexpr const char* kLockTexture = "Data/Textures/OnScreenGraphics/MainScreen/osg_bg_RocketRet.tga";
    static constexpr const char* kChargeEffects[3] = {
        "$\\Data\\Particle\\ovel\\weapons\\techweapon\\charge\\charge_mode1.eff",
        "$\\Data\\Particle\\ovel\\weapons\\techweapon\\charge\\charge_mode2.eff",
        "$\\Data\\Particle\\ovel\\weapons\\techweapon\\charge\\charge_mode3.eff",
    };

    struct HeldIdle {
        int32_t techMode = kPulse;
        int32_t state = 0;
    };

    static const ClassInfo s_classInfo;

    TechWeapon(const char* name, const char* typeKey, const char* meshFile);
    ~TechWeapon() override;

    const ClassInfo* GetClassInfo() const override;
    // The weapon's update; while it is the weapon in hand the scan, the
    // target handed out and the lock sprites.
    void Update(float dt) override;
    // The auto-aim, then the held idle.
    void Draw() override;
    // Lowered or on a turret, the weapon holds its idle once; it resumes
    // when neither holds.
    void UpdateHeldIdle();
    void OnAnimationEnd() override;
    // "DryClick", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // The weapon's, then the "ParticleSpawn" hot point looked up.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // The lock sprites off the HUD.
    void Destroy() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 19; }
    void CycleMode() override;
    void Fire() override;
    void FireRelease() override;
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    // The weapon mode's default idle and its charge glow.
    void GoIdle() override;
    // The base test, in an idle state.
    bool CanFire() override;

    // Rebuilds the target list (smart mode only).
    virtual void ScanTargets();
    // Checks the listed target at the cursor again: kept (the cursor moves
    // on) when a ray reaches it, else removed. True at the list's end.
    virtual bool CheckNextTarget();

    void StartUpgrade();
    void KillChargeEffect();
    int32_t GetTargetCount() const { return int32_t(m_targets.size()); }
    Actor* GetListedTarget(int32_t i) const;
    CScreenSprite* GetLockSprite(int32_t i) const;
    Particle* GetChargeEffect() const { return m_chargeEffect.Get(); }

    // ---- Fields, in their order ----
    std::vector<ActorRef> m_targets;
    int32_t m_checkCursor = 0;
    std::vector<CScreenSprite*> m_lockSprites;
    int32_t m_spawnHotPoint = -1;
    String m_lockTexture;
    int32_t m_upgradePending = 0;
    int32_t m_cycleCounter = 0;
    ParticleRef m_chargeEffect;
    SoundRef m_dryClick;  // "DryClick"
    int32_t m_techMode = kPulse;
    int32_t m_heldState = 0;
    std::unique_ptr<HeldIdle> m_heldIdle;

private:
    int32_t Ammo() const;
    void DryClick();
    void UpdateLockSprites();
    void HideLockSprites();
    void RemoveLockSprites();
    void HoldIdle();
    void ResumeFromHold();
    // Within the cone of the owner's yaw, seen from the eye.
    bool InCone(Actor* actor, const Vec3& eye, float ownerYaw) const;
    bool FirstHit(Actor* actor, const Vec3& eye, uint32_t mask) const;
    Vec3 AimDirection() const;

    static const ModeTableRow s_techTable[];
    static const ModeTableChain s_techChain;
};

inline TechWeapon* AsTechWeapon(Actor* actor)
{
    return KindCast<TechWeapon>(actor);
}
