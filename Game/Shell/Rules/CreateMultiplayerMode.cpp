#include "Game/Shell/Rules/CreateMultiplayerMode.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/FlyingDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/SingleFlagCtfMode.h"

MultiplayerMode* CreateMultiplayerMode(int32_t modeNumber)
{
    switch (modeNumber) {
    case 3:
        return new (std::nothrow) ClassicCtfMode;
    case 4:
        return new (std::nothrow) SingleFlagCtfMode;
    case 13:
        return new (std::nothrow) FlyingDeathmatchMode;
    case 2:
    case 5:
    case 12:
        LogPrintf("Multiplayer: mode %d is not built yet; a deathmatch is played.\n", modeNumber);
        return new (std::nothrow) ClassicDeathmatchMode;
    default:
        return new (std::nothrow) ClassicDeathmatchMode;
    }
}
