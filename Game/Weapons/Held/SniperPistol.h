#pragma once
// The sniper pistol (weapon type 5). Declared here with its class record and the
// operation the player calls when a cinema starts, which does nothing until
// the held weapons' issue fills it.
#include "Game/Weapons/Base/Weapon.h"

class SniperPistol : public Weapon {
public:
    static const ClassInfo s_classInfo;

    SniperPistol(const char* name, const char* typeKey, const char* meshFile);
    ~SniperPistol() override;

    const ClassInfo* GetClassInfo() const override;

    // Leaves the scope view.
    void ExitSnipeMode();

    // 1 while its scope is on (the player turns slower).
    int32_t m_scopeOn = 0;
};

inline SniperPistol* AsSniperPistol(Actor* actor)
{
    return KindCast<SniperPistol>(actor);
}
