#pragma once
// The bite of a player in a creature's form: a melee weapon without a type
// of its own (type 0) that narrows the view while it lasts. It spends no
// ammunition; the hits come from the animation's script links.
#include <cstdint>

#include "Game/Weapons/Base/Weapon.h"

class DinoBite : public Weapon {
public:
    enum State : int32_t { kEnter = 1, kExit = 2, kIdle = 3, kFire = 4, kDefaultIdle = 5 };
    static constexpr float kBiteFieldOfView = 45.0f;
    static constexpr float kNormalFieldOfView = 90.0f;

    DinoBite(const char* name, const char* typeKey, const char* meshFile);
    ~DinoBite() override;

    // The weapon's own record: the bite is no kind of its own.
    const ClassInfo* GetClassInfo() const override;
    void OnAnimationEnd() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 5; }
    // A bite unless one is under way: the view narrows to 45 degrees.
    void Fire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;

private:
    static const ModeTableRow s_biteTable[];
    static const ModeTableChain s_biteChain;
};
