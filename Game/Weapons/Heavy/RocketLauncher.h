#pragma once
// The rocket launcher (weapon type 8), with three modes, each its own
// ammunition slot: rockets (a particle shot "Rocket" that the fire
// animation's data spawn; the launcher only corrects it), the swarm (five
// rockets launched at five body points of the locked target, whose arrival
// kills it) and the nuke (held to charge, released to fire, then a 20 s
// cooldown). Every animation is a state; changing modes plays the old
// mode's unload and the new mode's load. In swarm mode a lock-on tracker
// runs and a sprite marks the locked target on the owner's HUD; the nuke's
// barrel and ring spin through two bone callbacks.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Heavy/LockOnTracker.h"
#include "Shared/Particle/Runtime/ParticleRef.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class CScreenSprite;
class Rocket3Actor;

class RocketLauncher : public Weapon {
public:
    enum State : int32_t {
        kEmptyToNuke = 1,
        kEmptyToRocket = 2,
        kEmptyToSwarm = 3,
        kEnter = 4,
        kNukeCharge = 5,
        kNukeDefaultIdle = 6,
        kNukeExit = 7,
        kNukeFire = 8,
        kNukeIdle = 9,
        kNukeToEmpty = 10,
        kRocketDefaultIdle = 11,
        kRocketExit = 12,
        kRocketFire = 13,
        kRocketIdle = 14,
        kRocketToEmpty = 15,
        kSwarmDefaultIdle = 16,
        kSwarmExit = 17,
        kSwarmFire = 18,
        kSwarmIdle = 19,
        kSwarmToEmpty = 20,
    };
    enum Mode : int32_t { kRocket = 0, kSwarm = 1, kNuke = 2 };
    enum NukePhase : int32_t { kNoNuke = 0, kCharging = 1, kCharged = 2, kReleased = 3 };
    static constexpr int32_t kSwarmSize = 5;
    static constexpr float kRefireTime = 1.75f;
    static constexpr float kChargeTime = 3.0f;
    static constexpr float kNukeCooldown = 20.0f;
    static constexpr float kIdleSwitchTime = 30.0f;
    static constexpr int32_t kBarrelBone = 8;
    static constexpr int32_t kRingBone = 19;
    static constexpr const char* kSwarmType = "y:\\Data\\Actors\\users\\Hoxtan\\weapons\\rocket3\\rocket3.atr";
    static constexpr const char* kSwarmTrail = "$\\Data\\Particle\\ovel\\weapons\\swarmbore\\single_bore.eff";
    static constexpr const char* kChargeEffect = "Data/Particle/ovel/Weapons/Nuke/charge_fire/charge_fire01.eff";
    static constexpr const char* kNukeShot = "Data/Particle/ovel/weapons/Nuke/SHOOT/SHOOT01.eff";
    static constexpr const char* kNukeRelease = "Data/Particle/ovel/Weapons/Nuke/release/release01.eff";
    static constexpr const char* kMultiplayerFlash = "/Data/Particle/Ovel/Multiplayer/ROCKET_LAUNCH/MUZZ_FLASH01.eff";
    // The body points of the five swarm rockets, in order.
    static const char* const kSwarmPoints[kSwarmSize];

    static const ClassInfo s_classInfo;

    RocketLauncher(const char* name, const char* typeKey, const char* meshFile);
    ~RocketLauncher() override;

    const ClassInfo* GetClassInfo() const override;
    // The weapon's update, then the refire timer, the barrel, the charge
    // timer and the lock-on.
    void Update(float dt) override;
    // The auto-aim, then the held idle.
    void Draw() override;
    // Lowered, the weapon rests in its default idle; on a turret its
    // charge effect is put away.
    void UpdateHeldIdle();
    void OnAnimationEnd() override;
    // A rocket whose muzzle is in a wall explodes at once; then the auto-aim.
    void OnParticleSpawned(Particle* particle, const char* name) override;
    // The launcher's shot correction by its weapon name (the base's
    // AdjustAim is the auto-aim alone).
    void AdjustAim(Particle* particle, const char* name) { OnParticleSpawned(particle, name); }
    // "CrosshairName", "DryClick", "LockOnSound", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // The bone callbacks go on the new model.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    // The lock sprite off the HUD and the five rockets gone.
    void Destroy() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 20; }
    void CycleMode() override;
    void Fire() override;
    void FireRelease() override;
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    // No "Idle" row: nothing changes.
    void GoIdle() override;
    // The base test, in a firing-ready state.
    bool CanFire() override;

    // An upgrade: the exit plays, then the launcher enters again.
    void StartUpgrade();
    // The five rockets hidden and their trails killed and forgotten.
    void ReleaseSwarm();
    // The tracker's target and the lock-on target dropped.
    void DropLock() { m_tracker.Drop(); }
    void PlayLockOnSound();
    Rocket3Actor* GetSwarmRocket(int32_t i) const;
    // All five rockets were made at set-up (a swarm shot needs them all).
    bool SwarmComplete() const;
    CScreenSprite* GetLockSprite() const { return m_lockSprite; }
    Particle* GetChargeEffect() const { return m_chargeEffect.Get(); }

    static Matrix SpinBarrelCallback(const Matrix& parent, const Matrix& local, const Vec3& translation,
        int32_t bone, int32_t value);
    static Matrix SpinRingCallback(const Matrix& parent, const Matrix& local, const Vec3& translation,
        int32_t bone, int32_t value);

    // ---- Fields, in their order ----
    int32_t m_upgradePending = 0;
    LockOnTracker m_tracker;
    CScreenSprite* m_lockSprite = nullptr;
    String m_crosshairName;  // "CrosshairName"
    Matrix m_boneMatrix;
    float m_spinAngle = 0.0f;   // radians
    float m_spinSpeed = 2.0f;   // degrees per second
    float m_spinTarget = 60.0f; // degrees per second
    ParticleRef m_chargeEffect;
    String m_chargeEffectName;
    float m_chargeTimer = 0.0f;
    ActorRef m_swarm[kSwarmSize];
    SoundRef m_dryClick;    // "DryClick"
    SoundRef m_lockOnSound; // "LockOnSound"
    float m_refireTimer = -1.0f;
    int32_t m_loadedMode = kRocket;
    int32_t m_pendingMode = kRocket;
    int32_t m_nukePhase = kNoNuke;
    int32_t m_heldIdle = 0;

private:
    bool Usable(int32_t mode);
    int32_t Ammo(int32_t mode) const;
    void DryClick();
    // Toward a mode: the loaded mode's unload when it is usable (the load
    // follows at its end), else the new mode's load at once.
    void UnloadToward(int32_t mode, int32_t unload, int32_t load);
    void CycleFromRocket();
    void CycleFromSwarm();
    void CycleFromNuke();
    void LaunchSwarm();
    void UpdateSpin(float dt);
    void UpdateLockSprite(float dt);
    Particle* SpawnAtHotPoint(const char* effect, const char* hotPoint);
    Matrix Spin(const Matrix& local, bool ring);
    void InstallBoneHooks();

    int32_t m_boneHookValue = 0;

    static const ModeTableRow s_launcherTable[];
    static const ModeTableChain s_launcherChain;
};

inline RocketLauncher* AsRocketLauncher(Actor* actor)
{
    return KindCast<RocketLauncher>(actor);
}
