#pragma once
// The deathmatch of flying players: only its mode bit differs, which makes
// the session create flying players and the game's flight mode on. It keeps
// its base's name.
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"

class FlyingDeathmatchMode : public ClassicDeathmatchMode {
public:
    FlyingDeathmatchMode() { modeBit = kFlyingDeathmatch; }
};
