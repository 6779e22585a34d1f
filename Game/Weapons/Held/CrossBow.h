#pragma once
// The crossbow (weapon type 14): holding fire cocks it, releasing fires the
// loaded bolt; its animations come unloaded ("A") and loaded ("B"). Three
// bolt types (broadhead, explosive, poison: modes 0 to 2), effects named by
// the type file. The zoom button steps through the normal view, a sniping
// view and one five times closer; the sniping view lays an overlay on the
// screen and sways slowly (the steps the tech bow shares: SnipingBow).
#include <cstdint>

#include "Game/Weapons/Held/SnipingBow.h"

class CrossBow : public SnipingBow {
public:
    enum State : int32_t {
        kEnter = kEnterState,
        kExitA = 2,
        kExitB = 3,
        kIdleA = 4,
        kIdleB = 5,
        kPullBack = 6,
        kHold = 7,
        kRelease = 8,
        kReload = 9,
        kDefaultIdle = 10,
        kSnipeEnterA = 11,
        kSnipeExitA = 12,
        kSnipeEnterB = 13,
        kSnipeExitB = 14,
        kSnipeFire = 15,
        kSwitchToExplosive = 16,
        kSwitchToPoison = 17,
        kSwitchToBroadHead = 18,
    };
    enum DrawState : uint8_t {
        kUnloaded = kStringAtRest,
        kCocking = kStringPulling,
        kLoaded = kStringDrawn,
        kFired = 3
    };

    static const ClassInfo s_classInfo;

    CrossBow(const char* name, const char* typeKey, const char* meshFile);
    ~CrossBow() override;

    const ClassInfo* GetClassInfo() const override;
    // The lowered crossbow idles, then the weapon's draw.
    void Draw() override;
    void OnAnimationEnd() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 18; }
    // The loaded bolt fired; a release while cocking gives the cocking up.
    void FireRelease() override;
    // Cocks while the fire button is held.
    void AltFire() override;
    void FireArrow() override;
    // The crosshair back to its normal style, then "ExitB" loaded, else "ExitA".
    void GoExit() override;
    // "IdleB" loaded, else "IdleA".
    void GoIdle() override;
    // The base test, in "IdleA" or "IdleB".
    bool CanFire() override;

    // The bow's leaving, then auto-aim back on and the radial blur off.
    void ExitSnipeMode() override;

protected:
    int32_t SwitchState(int32_t type) const override;
    // "SnipeEnterB" loaded, else "SnipeEnterA"; likewise the exits.
    int32_t SnipeEnterState() const override;
    int32_t SnipeExitState() const override;

private:
    static const ModeTableRow s_crossBowTable[];
    static const ModeTableChain s_crossBowChain;
};

inline CrossBow* AsCrossBow(Actor* actor)
{
    return KindCast<CrossBow>(actor);
}
