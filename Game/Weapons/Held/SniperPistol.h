#pragma once
// The sniper pistol (weapon type 5): fires while the fire button is held.
// Once upgraded it also has a scope: a narrower view, an overlay, a slow
// drift of the aim and a kick after each shot. Its bullets ("PistolBullet",
// from "BulletHole") are bent by the auto-aim.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Engine/Core/Text/String.h"
#include "Game/Weapons/Base/Weapon.h"
#include "App/Sound/SoundRef.h"

class CScreenSprite;

class SniperPistol : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kFire = 4,
        kReload = 5,
        kDefaultIdle = 6,
        kSnipeEnter = 7,
        kSnipeExit = 8,
        kSnipeFire = 9,
        kMPSnipeFire = 10,
        kMPFire = 11,
        kUpgradeEnter = 12,
    };
    static constexpr float kNormalFieldOfView = 90.0f;
    // A multiplayer owner's scoped shot flashes at its third-person pistol.
    static constexpr const char* kMultiplayerFlash = "/Data/Particle/ovel/Weapons/Pistol/Muzz_Flash/Pistol_mflsh.eff";
    static constexpr float kIdleSwitchTime = 30.0f;

    static const ClassInfo s_classInfo;

    SniperPistol(const char* name, const char* typeKey, const char* meshFile);
    ~SniperPistol() override;

    const ClassInfo* GetClassInfo() const override;
    // The aim drift, the weapon's update, then the kick.
    void Update(float dt) override;
    // The weapon's draw, then the suspension check.
    void Draw() override;
    void OnAnimationEnd() override;
    // Out of the scope first (the HUD gives the overlay back).
    void Destroy() override;
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 12; }
    // Toggles the scope (once upgraded).
    void Zoom() override;
    // The scoped shot.
    void Fire() override;
    // The normal shot, again and again while held.
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in Idle or DefaultIdle.
    bool CanFire() override;

    // An upgrade: the exit plays, then the pistol enters again upgraded.
    void StartUpgrade();
    // Leaves the scope view: the view back to 90 degrees, the overlay gone.
    void ExitSnipeMode();
    bool IsScoped() const { return m_scopeOn != 0; }

    int32_t m_scopeOn = 0;
    float m_scopeFieldOfView = 90.0f;
    CScreenSprite* m_overlay = nullptr;
    String m_overlayName;
    float m_driftYaw = 0.0f;
    float m_driftPitch = 0.0f;
    float m_driftYawTurn = 0.0f;
    float m_driftPitchTurn = 0.0f;
    int32_t m_upgradePending = 0;
    SoundRef m_dryClick;
    float m_kickTime = 0.0f;
    Vec3 m_kick {0.0f, 0.0f, 0.0f};
    Vec3 m_kickTarget {0.0f, 0.0f, 0.0f};
    Vec3 m_ownerRotation {0.0f, 0.0f, 0.0f};
    int32_t m_kickPhase = 0;
    // SKTP, SKTY, RKTP, RKTY, SKBP, SKBY, RKBP, RKBY.
    float m_kickParameters[8] = {};

private:
    void UpdateDrift();
    void UpdateKick(float dt);
    // A value in [-range, range] from the seeded generator.
    static float Spread(float range);

    static const ModeTableRow s_pistolTable[];
    static const ModeTableChain s_pistolChain;
};

inline SniperPistol* AsSniperPistol(Actor* actor)
{
    return KindCast<SniperPistol>(actor);
}
