/*
 * Runs the shotgun as a small state machine: a shot or a Go call enters a state, and the end of
 * that state's animation picks the next one. Enter, fire and reload fall back to idle, which
 * restarts itself, while the end of the exit animation reports the weapon as put away. Shots are
 * accepted in idle only, so the fire animation's length sets the pace.
 */
#include "Game/Weapons/Held/SuperShotgun.h"

const ModeTableRow SuperShotgun::s_superTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kReload, "Reload", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain SuperShotgun::s_superChain = {SuperShotgun::s_superTable, &Weapon::s_modeChain};

SuperShotgun::SuperShotgun(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
}

SuperShotgun::~SuperShotgun() = default;

const ClassInfo* SuperShotgun::GetClassInfo() const
{
    return &Weapon::s_classInfo;
}

const ModeTableRow* SuperShotgun::GetModeTable()
{
    return s_superTable;
}

const ModeTableChain* SuperShotgun::GetModeTableChain()
{
    return &s_superChain;
}

bool SuperShotgun::CanFire()
{
    return Weapon::CanFire() && GetStateId() == kIdle;
}

void SuperShotgun::Fire()
{
    if (!CanFire())
        return;
    // A press during another animation has already returned, so it costs no ammunition.
    UseAmmo(-1);
    EnterState(kFire);
}

void SuperShotgun::GoExit()
{
    EnterState(kExit);
}

void SuperShotgun::GoEnter()
{
    EnterState(kEnter);
}

void SuperShotgun::GoIdle()
{
    EnterState(kIdle);
}

void SuperShotgun::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExit:
        OnExitDone();
        break;
    case kIdle:
        RestartState();
        break;
    case kEnter:
    case kFire:
    case kReload:
        EnterState(kIdle);
        break;
    default:
        break;
    }
}
