#include "Game/Weapons/Held/TechBow.h"

const ClassInfo TechBow::s_classInfo = {&Weapon::s_classInfo};

TechBow::TechBow(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
}

TechBow::~TechBow() = default;

const ClassInfo* TechBow::GetClassInfo() const
{
    return &s_classInfo;
}

void TechBow::ExitSnipeMode() { }
