/*
 * Makes its fog state current while it lives, without clearing another's.
 */
#include "App/Game/FogStateManager.h"

FogStateManager::FogStateManager(Win32DX8_Engine* engine) : m_fog(engine)
{
    FogState::SetCurrent(&m_fog);
}

FogStateManager::~FogStateManager()
{
    if (FogState::Current() == &m_fog)
        FogState::SetCurrent(nullptr);
}
