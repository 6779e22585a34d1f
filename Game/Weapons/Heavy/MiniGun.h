#pragma once
// The minigun (weapon type 7), with two modes, each its own ammunition
// slot: flechettes (fire at once while the button is held) and the minigun
// (holding fire spins the barrels up, then fires in a loop; releasing spins
// them down). The weapon only plays animations: what a fire animation
// shoots and spends comes from its script data. The class drives the
// states, the barrels through three bone callbacks and the spin sound,
// whose pitch climbs while spinning up.
#include <cstdint>
#include <memory>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Math/Matrix.h"
#include "Game/Weapons/Base/Weapon.h"

class MiniGun : public Weapon {
public:
    enum State : int32_t {
        kFlcEnter = 1,
        kFlcExit = 2,
        kFlcFire = 3,
        kFlcIdle = 4,
        kFlcToMni = 5,
        kMniEnter = 6,
        kMniExit = 7,
        kMniFire = 8,
        kMniToFlc = 9,
        kMniIdle = 10,
        kMniSpinup = 11,
        kMniSpindown = 12,
        kUpgFlcEnter = 13,
        kUpgMniEnter = 14,
    };
    enum Barrel : uint8_t {
        kMinigunIdle = 0,
        kSpinningUp = 1,
        kFiring = 2,
        kSpinningDown = 3,
        kFlechetteFiring = 4,
        kFlechetteIdle = 5,
    };
    static constexpr float kFastSpin = 720.0f;  // degrees per second
    static constexpr float kIdleSpin = 4.0f;
    // Below this speed the barrels stop at the next whole turn.
    static constexpr float kStopSpeed = 100.0f;
    static constexpr float kStopWindow = 0.08726646502812704f;  // 5 degrees
    static constexpr float kSoundSpeed = 50.0f;
    static constexpr float kSpinUpPitch = -25.0f;  // cents
    static constexpr int8_t kShotSoundKey = 5;
    static constexpr int32_t kBarrelBones[3] = {21, 22, 23};
    static constexpr int32_t kHubBone = 20;
    static constexpr int32_t kCogBone = 6;

    // Saved and restored whole while the weapon is held by a cinema.
    struct Block {
        int32_t minigunOn = 0;
        uint8_t barrel = kFlechetteIdle;
        float barrelAngle = 0.0f;  // radians
        float spinSpeed = 0.0f;    // degrees per second
        float spinTarget = 0.0f;
        int32_t upgradePending = 0;
        int32_t spinSoundOn = 0;
        int32_t spinSoundStopRequested = 0;
        float spinSoundPitch = 0.0f;  // cents
        Matrix boneMatrix;
    };
    struct HeldIdle {
        Block block;
        int32_t state = 0;
    };

    static const ClassInfo s_classInfo;

    MiniGun(const char* name, const char* typeKey, const char* meshFile);
    ~MiniGun() override;

    const ClassInfo* GetClassInfo() const override;
    // The weapon's update, then the barrels and the spin sound.
    void Update(float dt) override;
    // The held idle, then the weapon's draw (the auto-aim).
    void Draw() override;
    // Lowered (a turret does not count), the weapon holds its idle once;
    // it resumes when it rises.
    void UpdateHeldIdle();
    void OnAnimationEnd() override;
    // "DryClick" and "SpinSound", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // The model set: with no flechettes it changes to the minigun; the
    // bone callbacks go on the new model.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 14; }
    void CycleMode() override;
    void FireRelease() override;
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in FLC_Idle, MNI_Idle or MNI_Spindown.
    bool CanFire() override;

    void StartUpgrade();
    void SpinDown();
    // Toward mode 1 (minigun) or 0 (flechette): the dry click without its
    // ammunition, else the change; 0 when refused.
    int32_t RequestModeChange(int32_t mode);
    // Refused (0) when already there, or (to the minigun) while a weapon is stowed.
    int32_t ToMinigun();
    int32_t ToFlechette();

    static Matrix SpinBarrelCallback(const Matrix& parent, const Matrix& local, const Vec3& translation,
        int32_t bone, int32_t value);
    static Matrix SpinHubCallback(const Matrix& parent, const Matrix& local, const Vec3& translation,
        int32_t bone, int32_t value);
    static Matrix SpinCogCallback(const Matrix& parent, const Matrix& local, const Vec3& translation,
        int32_t bone, int32_t value);

    SoundRef m_dryClick;   // "DryClick"
    SoundRef m_spinSound;  // "SpinSound"
    Block m_block;
    std::unique_ptr<HeldIdle> m_heldIdle;

private:
    bool HasAmmo(int32_t mode) const;
    void DryClick();
    void StartFireLoop();
    void StartSpinSound();
    void StopSpinSound();
    void HoldIdle();
    void ResumeFromHold();
    void InstallBoneHooks();
    Matrix Turn(const Matrix& local, int32_t which);

    int32_t m_boneHookValue = 0;

    static const ModeTableRow s_miniGunTable[];
    static const ModeTableChain s_miniGunChain;
};

inline MiniGun* AsMiniGun(Actor* actor)
{
    return KindCast<MiniGun>(actor);
}
