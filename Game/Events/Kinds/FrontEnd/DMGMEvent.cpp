/*
 * Reads a command bit mask and applies it to the current game's rules when they are multiplayer
 * rules.
 */
#include "Game/Events/Kinds/FrontEnd/DMGMEvent.h"

#include "Engine/Core/Data/PropertyReader.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/GameRules.h"

int DMGMEvent::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadKeyedInt("A", &m_command))
        return 1;
    return Event::ReadProperty(reader);
}

void DMGMEvent::Execute(Actor*, Actor*, Actor* target)
{
    KavanGame* game = KavanGame::Get();
    GameRules* rules = game ? game->GetRules() : nullptr;
    if (!target || m_command == 0 || !rules || !rules->IsMultiplayer())
        return;
    // Only one command runs, the lowest bit first: 6 resumes and does not end, and 8 does nothing.
    if (m_command & 0x1)
        rules->Pause();
    else if (m_command & 0x2)
        rules->Resume();
    else if (m_command & 0x4)
        rules->End();
}
