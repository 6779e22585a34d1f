#pragma once
// The tech bow (weapon type 3). Declared here with its class record and the
// operation the player calls when a cinema starts, which does nothing until
// the held weapons' issue fills it.
#include "Game/Weapons/Base/Weapon.h"

class TechBow : public Weapon {
public:
    static const ClassInfo s_classInfo;

    TechBow(const char* name, const char* typeKey, const char* meshFile);
    ~TechBow() override;

    const ClassInfo* GetClassInfo() const override;

    void GoExit() override;
    void GoEnter() override;
    void GoIdle() override;

    // Leaves the scope view.
    void ExitSnipeMode();
    // Diving raises the stow count (at most 2) and leaves the scope;
    // surfacing lowers it (not below 0).
    void Stow();
    void Unstow();
    int32_t GetStowCount() const { return m_stowCount; }

    // Above 0 while it looks through a zoom step (the player turns slower).
    int32_t m_zoomStep = 0;

private:
    int32_t m_stowCount = 0;
};

inline TechBow* AsTechBow(Actor* actor)
{
    return KindCast<TechBow>(actor);
}
