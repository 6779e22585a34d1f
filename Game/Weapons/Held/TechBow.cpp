#include "Game/Weapons/Held/TechBow.h"

#include "Game/Weapons/Types/WeaponTypeId.h"

const ClassInfo TechBow::s_classInfo = {&Weapon::s_classInfo};

TechBow::TechBow(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
    SetWeaponType(kWeaponTechBow);
}

TechBow::~TechBow() = default;

const ClassInfo* TechBow::GetClassInfo() const
{
    return &s_classInfo;
}

void TechBow::ExitSnipeMode() { }

void TechBow::GoExit() { }
void TechBow::GoEnter() { }
void TechBow::GoIdle() { }

void TechBow::Stow()
{
    if (m_stowCount < 2)
        ++m_stowCount;
    ExitSnipeMode();
}

void TechBow::Unstow()
{
    if (m_stowCount > 0)
        --m_stowCount;
}
