/*
 * Turns a front-end mode number into a newly allocated rules object, which the caller receives as
 * a bare pointer to the common base.
 */
#include "Game/Shell/Rules/CreateMultiplayerMode.h"

#include <new>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/BagTagMode.h"
#include "Game/Shell/Rules/Modes/FlyingDeathmatchMode.h"
#include "Game/Shell/Rules/Modes/LastManStandingMode.h"
#include "Game/Shell/Rules/Modes/PredatorMode.h"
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
        return new (std::nothrow) PredatorMode;
    case 12:
        return new (std::nothrow) BagTagMode;
    case 5:
        return new (std::nothrow) LastManStandingMode;
    default:
        // A number without a case of its own, 0 or a negative one included, still gets rules here.
        // Null therefore means a failed nothrow allocation, not an unknown mode number.
        return new (std::nothrow) ClassicDeathmatchMode;
    }
}
