/*
 * Stores the chosen layout, hands fresh bindings to the owner's action map, or frees them when no
 * owner is set, then notifies PlayerGame.
 */
#include "Game/Actors/Player/PlayerSettings.h"

#include <new>

#include "Game/Actors/Player/ControlBindings.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Actors/Player/PlayerGame.h"

void PlayerSettings::CreateControlBindings(int32_t newLayout)
{
    layout = newLayout;
    ControlBindings* bindings = new (std::nothrow) ControlBindings();
    if (owner)
        owner->BuildActionMap(bindings);
    else
        delete bindings;
    PlayerGame::SetControlLayout(newLayout);
}
