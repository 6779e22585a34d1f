#pragma once
// The shotgun (weapon type 6): a magazine of loaded shells; once upgraded,
// the mode button loads up to four for a stronger shot. A shell's round is
// taken from the inventory when it is loaded, and a shot fires every loaded
// shell at once. The shot itself comes from the fire animations' links.
#include <cstdint>
#include <memory>

#include "App/Sound/SoundRef.h"
#include "Game/Weapons/Base/Weapon.h"

class Shotgun : public Weapon {
public:
    enum State : int32_t {
        kEnter = 1,
        kExit = 2,
        kIdle = 3,
        kFire = 4,
        kFire2 = 5,
        kFire3 = 6,
        kFire4 = 7,
        kReload = 8,
        kSwitch = 9,
        kDefaultIdle = 10,
        kUpgEnter = 11,
    };
    static constexpr uint8_t kMaxShells = 4;
    static constexpr const char* kDetachMorph = "WEA_RT_ShotGun_detach";

    static const ClassInfo s_classInfo;

    Shotgun(const char* name, const char* typeKey, const char* meshFile);
    ~Shotgun() override;

    const ClassInfo* GetClassInfo() const override;
    // The suspension check, then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    // "DryClick", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 11; }
    // Held mode button, upgraded: one more shell a Reload, up to four.
    void SpecialPress() override;
    // Empty: the dry click.
    void CycleMode() override;
    // Empty with no shell loaded: the dry click.
    void Fire() override;
    // Every loaded shell at once while fire is held.
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in Idle or DefaultIdle.
    bool CanFire() override;

    // An upgrade: the exit plays, then the shotgun enters again upgraded.
    void StartUpgrade();

    SoundRef m_dryClick;
    uint8_t m_shells = 0;
    int32_t m_upgradePending = 0;
    // The shells and the upgrade flag kept while lowered.
    struct SuspendedCopy {
        uint8_t shells;
        int32_t upgradePending;
    };
    std::unique_ptr<SuspendedCopy> m_suspendedCopy;

private:
    bool IsFiring() const;
    int32_t AmmoInInventory() const;

    static const ModeTableRow s_shotgunTable[];
    static const ModeTableChain s_shotgunChain;
};

inline Shotgun* AsShotgun(Actor* actor)
{
    return KindCast<Shotgun>(actor);
}
