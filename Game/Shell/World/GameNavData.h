#pragma once
// The game's navigation data: the engine's graph under the game's class, so
// that the game's factory makes every navigation record.
#include "Shared/World/Simulation/Navigation/NavData.h"

class GameNavData : public NavData {};
