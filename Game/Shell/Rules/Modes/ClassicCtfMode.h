#pragma once
// Two-team capture the flag: every "FlagSpawnPoint" gets its team's torch;
// a player takes the enemy torch by touch and captures it by touching his
// own torch at home. Captures count toward the score limit; kills near
// one's own flag and kills of its carrier score bonuses. Every step is
// announced from "MultiCaptureTheFlag.txm".
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Shell/Rules/Modes/ClassicDeathmatchMode.h"

class Flag;
class Team;

class ClassicCtfMode : public ClassicDeathmatchMode {
public:
    static constexpr const char* kTextTable = "$\\Data\\Text\\MultiCaptureTheFlag.txm";
    // Team play with the bits 0x4, 0x100 and 0x200.
    static constexpr uint32_t kCtfOptions = 773;
    static constexpr float kDefendDistanceSquared = 100.0f;
    static constexpr int32_t kCapturePoints = 10;
    static constexpr int32_t kDefendPoints = 3;
    static constexpr int32_t kReturnPoints = 5;
    static constexpr int32_t kCarrierKillPoints = 5;
    static constexpr const char* kSide1Torch = "\\Data\\Actors\\Multiplayer\\StoneTorch\\StoneTorch.atr";
    static constexpr const char* kSide1Stand = "\\Data\\Actors\\Multiplayer\\StoneTorchStand\\StoneTorchStand.atr";
    static constexpr const char* kSide0Torch = "\\Data\\Actors\\Multiplayer\\FireTorch\\FireTorch.atr";
    static constexpr const char* kSide0Stand = "\\Data\\Actors\\Multiplayer\\FireTorchStand\\FireTorchStand.atr";

    ClassicCtfMode();

    const char* GetName() const override { return "ClassicCTF"; }
    void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer) override;
    void RestartMatch() override;
    void OnSpecialKill(DMPlayer* player) override;
    void OnPlayerJoined(DMPlayer* player) override { AssignTeam(player); }
    void AssignTeam(DMPlayer* player) override;

    // ---- Scoring events (the flag calls them) ----
    virtual void OnFlagCaptured(DMPlayer* player);
    virtual void OnFlagDefended(DMPlayer* player);
    virtual void OnFlagReturned(DMPlayer* player);
    virtual void OnFlagDropped(DMPlayer* player);
    virtual void OnFlagTaken(DMPlayer* player);
    virtual void OnCarrierKilled(DMPlayer* player);
    // The flag of side 1 for any side but 0, else that of side 0 (null
    // when the level has none).
    virtual Flag* GetFlag(int32_t side);

    // False without a score limit; else whether the captures of the team's
    // players of the level reach it.
    bool IsTeamLimitReached(Team* team) const;
    // The running rules as a capture-the-flag mode (bit 128 or 256), else null.
    static ClassicCtfMode* GetRunning();

    Flag* flags[2] = {nullptr, nullptr};  // actors of the level, not owned

protected:
    // Each "FlagSpawnPoint" of the top level gets its side's torch and stand.
    void SpawnFlags();
    // The ground below the point: where a ray 2 units down ends.
    static Vec3 GroundBelow(Level* level, const Vec3& point);
    // Counter and points given, the limit checked, the event announced.
    void Score(DMPlayer* player, int32_t* counter, int32_t points, int32_t own, int32_t team, int32_t others);
    static int32_t SideOf(DMPlayer* player);
    static void ShowFlagIcon(DMPlayer* player, bool on);
};
