#include "Game/Weapons/Held/SniperPistol.h"

const ClassInfo SniperPistol::s_classInfo = {&Weapon::s_classInfo};

SniperPistol::SniperPistol(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
}

SniperPistol::~SniperPistol() = default;

const ClassInfo* SniperPistol::GetClassInfo() const
{
    return &s_classInfo;
}

void SniperPistol::ExitSnipeMode() { }
