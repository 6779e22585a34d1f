#pragma once
// The spawn choice of every-player-for-himself modes: any live point.
#include "Game/Shell/Rules/SpawnChooser.h"

class IndividualSpawnChooser : public SpawnChooser {
public:
    bool ChooseSpawnPoint(DMPlayer* player, Vec3* position, Vec3* facing) override;
};
