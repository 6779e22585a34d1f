#pragma once
// The spawn choice of team play: only the points whose TEAMNAME is the side
// of the player's team; a player without a team takes any point.
#include "Game/Shell/Rules/SpawnChooser.h"

class TeamSpawnChooser : public SpawnChooser {
public:
    bool ChooseSpawnPoint(DMPlayer* player, Vec3* position, Vec3* facing) override;
};
