#pragma once
// The gravity disrupter (weapon type 12): one pool of rounds for two
// modes. The grapple (mode 0) spins up while fire is held and shoots a
// beam that catches a soldier near the aim line, holds it in front of the
// player while rounds drain, and throws it on release (killing one that
// has lost a limb). The radial wave (mode 1) charges while fire is held and
// fires a short or a full wave on release; the wave's particles, damage and
// pushes come from its animations' data.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class GravityDisrupter : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kWaveFire = 4,
        kGrappleFire = 5,
        kGrappleOut = 6,
        kGrappleHit = 7,
        kGrappleHold = 8,
        kGrappleRelease = 9,
        kDefaultIdle = 10,
        kWaveCharge = 11,
        kWaveChargeIdle = 12,
        kWaveShortFire = 13,
        kGrappleSpinUp = 14,
        kSwitch1 = 15,
        kSwitch2 = 16,
        kGrappleRelease2 = 17,
        kWaveDefaultIdle = 18,
        kWaveIdle = 19,
        kUpgExit = 20,
    };
    static constexpr float kHoldDistance = 10.0f;
    static constexpr float kDrainSeconds = 0.25f;
    static constexpr float kSearchDegrees = 20.0f;
    static constexpr float kSweepRadius = 1.0f;
    // The root, the static geometry and the creatures stop the beam.
    static constexpr uint32_t kBeamMask = 0x40000003u;
    static constexpr int32_t kBeamChildrenUntested = 40;
    static constexpr int32_t kLostSightFrames = 60;
    static constexpr float kImpactSeconds = 1.0f;
    static constexpr float kIdleBeforeRelaxing = 60.0f;
    // Rounds the modes need.
    static constexpr int32_t kFullWaveRounds = 20;
    static constexpr float kChargeEffectsAfter = 0.25f;
    static constexpr float kFullWaveAfter = 1.75f;
    static constexpr float kShortWaveBefore = 0.5f;
    static constexpr float kChargeFullAfter = 6.0f;
    static constexpr float kPitchStart = 100.0f;
    static constexpr float kPitchTop = 1000.0f;
    static constexpr const char* kRadialCharge = "$\\Data\\Particle\\ovel\\weapons\\gravitydisruptor\\radial_charge.eff";
    static constexpr const char* kRadialCharge2 =
        "$\\Data\\Particle\\ovel\\weapons\\gravitydisruptor\\radial_charge02.eff";
    static constexpr const char* kGrapplePost = "$\\Data\\Particle\\ovel\\weapons\\gravitydisruptor\\grapple_post01.eff";
    static constexpr const char* kGrappleImpact =
        "$\\Data\\Particle\\ovel\\weapons\\gravitydisruptor\\grapple_impact01.eff";

    static const ClassInfo s_classInfo;

    GravityDisrupter(const char* name, const char* typeKey, const char* meshFile);
    ~GravityDisrupter() override;

    const ClassInfo* GetClassInfo() const override;
    void Update(float dt) override;
    // The held idle, then the weapon's draw.
    void Draw() override;
    // Lowered or on a turret, the weapon holds its idle once; it resumes
    // when neither holds.
    void UpdateHeldIdle();
    void OnAnimationEnd() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 20; }
    void CycleMode() override;
    void Fire() override;
    void FireRelease() override;
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    bool CanFire() override;

    // Where a held actor is kept: the hold distance along the owner's aim
    // from its eye.
    Vec3 GetHoldPoint();
    // Whether the held actor stays held (the beam's line of sight).
    bool CheckHold();
    // The soldier nearest the aim line within reach, caught.
    void FindGrappleTarget();
    // The held actor thrown, the beam's effects finished.
    void ReleaseHeld();
    Actor* GetHeld() const { return m_held.Get(); }

    int32_t m_grappleMode = 1;
    SoundRef m_dryClick;
    SoundRef m_chargeWaveSound;
    SoundRef m_grappleIdleSound;
    SoundRef m_chargeFullSound;
    int32_t m_chargeSoundOn = 0;
    float m_chargePitch = kPitchStart;
    int32_t m_grappleSoundOn = 0;
    int32_t m_grappleSoundKept = 0;
    ActorRef m_held;
    Vec3 m_holdOffset {0.0f, 0.0f, 0.0f};
    float m_holdDt = 0.0f;
    int32_t m_beamOn = 0;
    // Weak: the effects may die on their own.
    ParticleRef m_beam;
    ParticleRef m_post;
    int32_t m_grappleHotPoint = -1;
    int32_t m_lostSight = 0;
    String m_beamName;  // "GDBName"
    float m_chargeTime = -1.0f;
    Vec3 m_throw {0.0f, 0.0f, 0.0f};
    int32_t m_drainOn = 0;
    float m_drainTimer = 0.0f;
    float m_holdDistance = kHoldDistance;
    int32_t m_searchOn = 0;
    ParticleRef m_radial1;
    ParticleRef m_radial2;
    ParticleRef m_impact;
    float m_impactTimer = -1.0f;
    // 1 while held by a cinema, water, the front end or a turret.
    int32_t m_heldIdle = 0;

private:
    int32_t Rounds() const;
    bool IsHeld() const;
    bool OnTurret() const;
    void Rumble();
    void KillChargeEffects();
    void Finish(ParticleRef& effect);
    void StopSound(const SoundRef& sound, float fade);
    void HoldIdle();
    void ResumeFromHold();
    Vec3 EyePoint() const;

    static const ModeTableRow s_table[];
    static const ModeTableChain s_chain;
};

inline GravityDisrupter* AsGravityDisrupter(Actor* actor)
{
    return KindCast<GravityDisrupter>(actor);
}
