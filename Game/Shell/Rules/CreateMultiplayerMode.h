#pragma once
// The mode of the front end's mode number ("Multiplayer.hst" item 1):
// 2 predator, 3 capture the flag, 4 single-flag capture, 5 last man
// standing, 12 bag tag, 13 flying deathmatch, any other the deathmatch.
#include <cstdint>

class MultiplayerMode;

MultiplayerMode* CreateMultiplayerMode(int32_t modeNumber);
