#pragma once
// The tech bow (weapon type 3): holding fire draws and holds the arrow,
// releasing looses it; after each shot it is empty and reloads the next
// arrow type that has arrows. Three arrow types (broadhead, explosive,
// poison: modes 0 to 2) and the crossbow's three zoom steps, overlay and
// sway (SnipingBow).
#include <cstdint>

#include "Game/Weapons/Held/SnipingBow.h"

class TechBow : public SnipingBow {
public:
    enum State : int32_t {
        kEnter = kEnterState,
        kExit = 2,
        kIdle = 3,
        kPullBack = 4,
        kHold = 5,
        kRelease = 6,
        kReload = 7,
        kDefaultIdle = 8,
        kSnipeEnter = 9,
        kSnipeExit = 10,
        kSnipeFire = 11,
        kSwitchToExplosive = 12,
        kSwitchToPoison = 13,
        kSwitchToBroadHead = 14,
        kEmptyToLoaded = 17,
        kFireToEmpty = 18,
        kIdleEmpty = 19,
        kExitEmpty = 20,
    };
    enum DrawState : uint8_t { kDrawIdle = kStringAtRest, kDrawing = kStringPulling, kDrawn = kStringDrawn };
    static constexpr float kIdleSwitchTime = 30.0f;

    static const ClassInfo s_classInfo;

    TechBow(const char* name, const char* typeKey, const char* meshFile);
    ~TechBow() override;

    const ClassInfo* GetClassInfo() const override;
    // The bow's update, then the narrowest view kept at step 2.
    void Update(float dt) override;
    void OnAnimationEnd() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 20; }
    // Not while the sniping view comes in.
    void CycleMode() override;
    void FireRelease() override;
    // Draws while the fire button is held.
    void AltFire() override;
    void FireArrow() override;
    void GoExit() override;
    void GoIdle() override;
    // The base test, in "Idle" or "DefaultIdle".
    bool CanFire() override;

    // Dropped during an arrow switch; leaving the view gives the draw up
    // and turns auto-aim back on.
    void ApplyZoomStep(int32_t step) override;
    void LoadArrow(int32_t type);
    // The first type with any arrows from the current mode on, else the next weapon.
    void FindLoadableArrow();
    // Diving raises the stow count (at most 2) and leaves the sniping view;
    // surfacing lowers it (not below 0).
    void Stow();
    void Unstow();
    int32_t GetStowCount() const { return m_stowCount; }

protected:
    int32_t SwitchState(int32_t type) const override;
    int32_t SnipeEnterState() const override { return kSnipeEnter; }
    int32_t SnipeExitState() const override { return kSnipeExit; }

private:
    bool HeadUnderWater() const;
    int32_t Ammo(int32_t type) const;

    int32_t m_stowCount = 0;

    static const ModeTableRow s_techBowTable[];
    static const ModeTableChain s_techBowChain;
};

inline TechBow* AsTechBow(Actor* actor)
{
    return KindCast<TechBow>(actor);
}
