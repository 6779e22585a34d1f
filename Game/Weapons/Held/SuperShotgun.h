#pragma once
// A plain one-shot shotgun without a weapon type of its own (type 0): a
// state machine over its animations, whose links make the shot.
#include <cstdint>

#include "Game/Weapons/Base/Weapon.h"

class SuperShotgun : public Weapon {
public:
    enum State : int32_t { kEnter = 1, kExit = 2, kIdle = 3, kFire = 4, kReload = 5 };

    SuperShotgun(const char* name, const char* typeKey, const char* meshFile);
    ~SuperShotgun() override;

    // The weapon's own record: no kind of its own.
    const ClassInfo* GetClassInfo() const override;
    void OnAnimationEnd() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    int32_t GetStateIdCount() override { return 5; }
    void Fire() override;
    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;
    // The base test, in Idle.
    bool CanFire() override;

private:
    static const ModeTableRow s_superTable[];
    static const ModeTableChain s_superChain;
};
