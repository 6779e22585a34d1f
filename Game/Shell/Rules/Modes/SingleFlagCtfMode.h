#pragma once
// Capture the flag with one neutral torch in the middle of the level: any
// player takes it, and a team scores by carrying it into its own base
// ("DinosaurBase" for side 1, "HumanBase" for side 0). The bases are marked
// by lit stands at the "FlagSpawnPoint"s.
#include "Game/Shell/Rules/Modes/ClassicCtfMode.h"

class SingleFlagCtfMode : public ClassicCtfMode {
public:
    static constexpr const char* kFlagPoint = "SingleFlagSpawnPoint";
    static constexpr const char* kTorch = "/Data/Actors/Multiplayer/StoneTorch/StoneTorch.atr";
    static constexpr const char* kCentreStand = "/Data/Actors/Multiplayer/TorchStand/TorchStand.atr";
    static constexpr const char* kSide1Stand = "/Data/Actors/Multiplayer/StoneTorchStand/StoneTorchStand.atr";
    static constexpr const char* kSide0Stand = "/Data/Actors/Multiplayer/FireTorchStand/FireTorchStand.atr";
    static constexpr float kBaseLightRadius = 15.0f;

    SingleFlagCtfMode();

    const char* GetName() const override { return "SingleFlagCTF"; }
    void RestartMatch() override;
    // The one flag, whatever the side.
    Flag* GetFlag(int32_t) override { return singleFlag; }

    // The player touched a base actor: carrying the flag into its own side's
    // base is a capture.
    void OnFlagReachedBase(DMPlayer* player, Actor* base);

    Flag* singleFlag = nullptr;  // an actor of the level, not owned
};
