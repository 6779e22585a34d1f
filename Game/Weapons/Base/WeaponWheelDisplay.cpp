/*
 * Builds a non-colliding level actor whose update and draw do nothing, leaving it as a holder for
 * the wheel's state.
 */
#include "Game/Weapons/Base/WeaponWheelDisplay.h"

const ClassInfo WeaponWheelDisplay::s_classInfo = {&Actor::s_classInfo};

WeaponWheelDisplay::WeaponWheelDisplay()
    : Actor("WeaponWheelDisplay", nullptr, nullptr)
{
    SetCollidable(false);
}

WeaponWheelDisplay::~WeaponWheelDisplay() = default;

const ClassInfo* WeaponWheelDisplay::GetClassInfo() const
{
    return &s_classInfo;
}

void WeaponWheelDisplay::Update(float) { }

void WeaponWheelDisplay::Draw() { }
