#include "Game/Events/Kinds/FrontEnd/StartMultiplayerEvent.h"

void StartMultiplayerEvent::Execute(Actor*, Actor*, Actor* target)
{
    // The modes, the session and the players make the match.
    if (!target)
        return;
}
