/*
 * Drives a small animation state machine: the Go methods and Fire enter a state, and
 * OnAnimationEnd picks the next one when the animation has run out. Enter, Exit and Fire lead to
 * DefaultIdle, which repeats until the player has been idle for over 30 seconds. A bite narrows
 * the owner's field of view at its start and widens it again when the Fire animation ends.
 */
#include "Game/Weapons/Held/DinoBite.h"

#include <cstring>

#include "Game/Actors/Player/Player.h"

const ModeTableRow DinoBite::s_biteTable[] = {
    {kEnter, "Enter", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kExit, "Exit", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kIdle, "Idle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kFire, "Fire", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {kDefaultIdle, "DefaultIdle", nullptr, nullptr, nullptr, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
const ModeTableChain DinoBite::s_biteChain = {DinoBite::s_biteTable, &Weapon::s_modeChain};

DinoBite::DinoBite(const char* name, const char* typeKey, const char* meshFile)
    : Weapon(name, typeKey, meshFile)
{
}

DinoBite::~DinoBite() = default;

const ClassInfo* DinoBite::GetClassInfo() const
{
    return &Weapon::s_classInfo;
}

const ModeTableRow* DinoBite::GetModeTable()
{
    return s_biteTable;
}

const ModeTableChain* DinoBite::GetModeTableChain()
{
    return &s_biteChain;
}

void DinoBite::Fire()
{
    // A call during a bite is dropped, so repeated calls can't restart the animation before it
    // ends.
    if (GetStateId() == kFire)
        return;
    EnterState(kFire);
    if (m_owner)
        m_owner->SetFieldOfView(kBiteFieldOfView);
}

void DinoBite::GoExit()
{
    EnterState(kExit);
}

void DinoBite::GoEnter()
{
    EnterState(kEnter);
}

void DinoBite::GoIdle()
{
    EnterState(kIdle);
}

void DinoBite::OnAnimationEnd()
{
    switch (GetStateId()) {
    case kExit:
        EnterState(kDefaultIdle);
        OnExitDone();
        break;
    case kFire:
        if (m_owner)
            m_owner->SetFieldOfView(kNormalFieldOfView);
        EnterState(kDefaultIdle);
        break;
    case kEnter:
        EnterState(kDefaultIdle);
        break;
    case kDefaultIdle:
        if (m_owner && m_owner->GetIdleTime() > 30.0f)
            EnterState(kIdle);
        // Runs after the switch to Idle too, since it is not in an else branch.
        RestartState();
        break;
    case kIdle:
        RestartState();
        break;
    default:
        break;
    }
}
