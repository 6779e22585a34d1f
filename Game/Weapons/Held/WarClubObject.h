#pragma once
// The war club (weapon type 1), which every player always has: a swing on
// the fire button, up to three chained combo swings when fire is pressed
// again during a swing, a charged blow when fire is held, a relaxed idle
// after standing still, and texture marks where it has hit. The hits come
// from the animations' script links.
#include <cstdint>

#include "Game/Weapons/Base/Weapon.h"

class WarClubObject : public Weapon {
public:
    enum State : int32_t {
        kIdleRelax = 1,
        kIdleRelaxEnter = 2,
        kIdleRelaxExit = 3,
        kEnter = 4,
        kExit = 5,
        kIdle = 6,
        kFire = 7,
        kFireReturn = 8,
        kCombo1 = 9,
        kCombo1Return = 10,
        kCombo2 = 11,
        kCombo2Return = 12,
        kCombo3 = 13,
        kCombo3Return = 14,
        kCharge = 15,
        kChargeReturn = 16,
    };
    // Held this long the club charges; released after the second, it strikes.
    static constexpr float kChargeStart = 1.0f;
    static constexpr float kChargeBlow = 1.5f;

    static const ClassInfo s_classInfo;

    WarClubObject(const char* name, const char* typeKey, const char* meshFile);
    ~WarClubObject() override;

    const ClassInfo* GetClassInfo() const override;
    // The weapon's update, then the charge clock.
    void Update(float dt) override;
    // The suspension check, then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    // "RelaxDelay", then the weapon's keys.
    bool ReadProperty(PropertyReader& reader) override;
    void Initialise() override;
    // The model arrives (often after the set-up): the texture channel is
    // found on it and the club enters again.
    void SetVisualAndBounds(AsyncResourceHandle* handle) override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 16; }
    bool ShowsCrosshair() override { return false; }
    void Fire() override;
    void FireRelease() override;
    void AltFire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    bool CanFire() override;
    // In Idle longer than the relax delay: the relaxed idle begins.
    void ClassOperation() override;

    // Marks the sides that hit (bit 0 front, bit 1 back) on the texture.
    void SetHitFlags(int32_t front, int32_t back);
    // The texture channel found on the model, at its start.
    void OnModelSet();

    int32_t m_hitFlags = 0;
    int32_t m_textureChannel = -1;
    float m_chargeTime = -1.0f;
    int32_t m_charging = 0;
    int32_t m_comboRequested = 0;
    float m_relaxDelay = 5.0f;
    void* m_suspendedCopy = nullptr;

private:
    void Swing(bool release);
    static void IdleUpdate(Actor* actor, float dt);

    static const ModeTableRow s_clubTable[];
    static const ModeTableChain s_clubChain;
};

inline WarClubObject* AsWarClubObject(Actor* actor)
{
    return KindCast<WarClubObject>(actor);
}
