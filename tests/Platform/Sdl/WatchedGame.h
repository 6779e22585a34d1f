// The game application of the window tests: every frame ends with a look by
// the test, which reads the top level, its focus and its players.
#pragma once

#include <functional>
#include <string>

#include "App/Game/GameApplication.h"
#include "App/Input/PadScript.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/KavanGame.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Level.h"

namespace WindowTest {

class WatchedGame : public GameApplication {
public:
    WatchedGame()
        : GameApplication(nullptr)
    {
    }
    HRESULT RenderFrame() override
    {
        HRESULT result = GameApplication::RenderFrame();
        if (afterFrame)
            afterFrame();
        return result;
    }
    std::function<void()> afterFrame;
};

inline Level* Top()
{
    return g_game ? g_game->GetTopLevel() : nullptr;
}

inline bool TopIs(const char* name)
{
    return Top() && PadScript::NamesLevel(name, Top()->GetName());
}

// The widget with the focus and pad 0 on the top level.
inline bool FocusIs(const char* name)
{
    Actor* focus = Top() ? Top()->GetFocus(0) : nullptr;
    return focus && std::string(focus->GetName()) == name && focus->IsControllerActive();
}

// The player the pad steers on the top level.
inline Player* PlayerOfPad(int pad)
{
    for (Player* player = Top() ? Player::FindFirstInLevel(Top()) : nullptr; player; player = player->GetNextPlayer())
        if (player->level == Top() && player->GetPadIndex() == pad)
            return player;
    return nullptr;
}

} // namespace WindowTest
