#include "Game/Weapons/Base/Weapon.h"

const ClassInfo Weapon::s_classInfo = {&Actor::s_classInfo};

Weapon::Weapon(const char* name, const char* typeKey, const char* meshFile)
    : Actor(name, typeKey, meshFile)
{
}

Weapon::~Weapon() = default;

const ClassInfo* Weapon::GetClassInfo() const
{
    return &s_classInfo;
}

void Weapon::SpecialPress() { }
void Weapon::CycleMode() { }
void Weapon::SpecialRelease() { }
void Weapon::Special2Press() { }
void Weapon::Zoom() { }
void Weapon::Special2Release() { }
void Weapon::Fire() { }
void Weapon::FireRelease() { }
void Weapon::AltFire() { }
