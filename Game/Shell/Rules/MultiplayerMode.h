#pragma once
// The base of the multiplayer modes: the rules of a local match. The front
// end's start event builds a mode, fills its options from the history files
// and starts its first level; when that level is activated the mode spawns
// the local session's players in it, removes the spawn points and pickup
// spawners of other modes, keeps the match timer and the score limit, and
// at the limit freezes the players for the end screen. The end screen (or an
// unload of its level) ends it, and the game swaps it for a DefaultRules.
#include <cstdint>
#include <vector>

#include "Engine/Core/Text/String.h"
#include "Game/Shell/Countdown.h"
#include "Game/Shell/CountdownListener.h"
#include "Game/Shell/Rules/GameRules.h"
#include "Shared/World/Core/Actor/ActorRef.h"

class DMPlayer;
class MatchTimerWidget;
class PlayerProfile;
class SpawnChooser;

class MultiplayerMode : public GameRules, public CountdownListener {
public:
    // Mode bits: level actors carry masks of them.
    static constexpr uint32_t kPredator = 1;
    static constexpr uint32_t kFlyingDeathmatch = 2;
    static constexpr uint32_t kDeathmatch = 4;
    static constexpr uint32_t kCaptureTheFlag = 128;
    static constexpr uint32_t kSingleFlag = 256;
    static constexpr uint32_t kLastManStanding = 512;
    static constexpr uint32_t kBagTag = 2048;
    // Options bits.
    static constexpr uint32_t kTeamPlay = 0x1;
    static constexpr uint32_t kBalanceTransfer = 0x8;
    // Advanced flags.
    static constexpr uint32_t kRemoveHeavyWeapons = 0x2;
    static constexpr uint32_t kHeavyWeaponBits = 0x8 | 0x200 | 0x400 | 0x800;
    static constexpr float kBalanceStep = 5.0f;
    static constexpr float kMessageSeconds = 2.0f;
    static constexpr const char* kEndCameraMarker = "EndGameCameraFocusMarker";

    MultiplayerMode();
    ~MultiplayerMode() override;

    // ---- Rules operations ----
    // The session, then the time limit's countdown and the timer widget.
    void Update(float dt) override;
    int32_t IsMultiplayer() const override { return 1; }
    void End() override;
    void Pause() override;
    void Resume() override;
    void OnLevelUnloaded(Level* level) override;

    // ---- The mode's own, in slot order ----
    // The base moves balance when options bit 0x8 is set; modes score first.
    virtual void OnPlayerKilled(DMPlayer* victim, DMPlayer* killer);
    virtual void Unused() {}
    // The score limit was reached.
    virtual void FinishMatch();
    virtual void ResetMatchTimer();
    virtual void RestartMatch();
    // A death by a volume (a fall, a crushing door).
    virtual void OnSpecialKill(DMPlayer*) {}
    // The name the player's death uses for it.
    void OnKilledByVolume(DMPlayer* victim) { OnSpecialKill(victim); }
    virtual void EndOfMatch();
    virtual void OnPlayerJoined(DMPlayer* player);
    virtual void AssignTeam(DMPlayer*) {}
    virtual void CollectPlayers(Level* level);
    virtual void StartMatch(Level* level);

    void OnCountdownExpired(Countdown& countdown) override;

    // ---- Levels and texts ----
    // Appends the path and answers its index.
    int32_t AddLevel(const char* path);
    // The next level of the list (wrapping to 0 at its end when asked;
    // without wrap the index stays on the last), requested with the start
    // pending; an empty list starts a fresh copy of the current level at
    // once. Answers the index.
    int32_t StartLevel(bool wrap);
    // Entry n (from 1) of the text table; "" for 0 or beyond the table.
    static void GetModeText(String& out, const char* table, int32_t n);
    // While the match runs: text k1 to the subject; to every other living
    // player of the level text k2 after the subject's name when on its team
    // (both without a team count as one), else text k3 (0 = none).
    void BroadcastMessage(const char* table, DMPlayer* subject, int32_t own, int32_t team, int32_t others);

    // ---- What players, pickups and level actors read ----
    uint32_t GetModeBit() const { return modeBit; }
    uint32_t GetOptions() const { return options; }
    bool IsTeamPlay() const { return (options & kTeamPlay) != 0; }
    SpawnChooser* GetSpawnChooser() const { return spawnChooser; }
    Level* GetLevel() const { return level; }
    MatchTimerWidget* GetTimerWidget() const;
    const Countdown& GetMatchCountdown() const { return matchCountdown; }
    int32_t GetCollectedCount() const { return int32_t(collectedProfiles.size()); }
    int32_t GetLevelCount() const { return int32_t(levelList.size()); }

    // The running rules as a mode, or null (single player, no game).
    static MultiplayerMode* GetRunning();

    // ---- Members, in order ----
    uint32_t advancedFlags = 0;
    uint32_t pickupClasses = 3;
    uint32_t arsenalMask = 0x1fff;
    uint32_t excludedArsenalMask = 0;
    int32_t playerOption = 0;
    uint32_t modeBit = 0;
    uint32_t options = 0;
    SpawnChooser* spawnChooser = nullptr;  // owned
    int32_t scoreLimit = 0;
    uint32_t timeLimit = 0;  // seconds
    int32_t timerActive = 0;
    int32_t levelIndex = 0;
    int32_t timerShown = 1;
    int32_t startPending = 0;
    int32_t messageFont = 4;  // of the game's font table
    ActorRef timerWidget;     // an actor of the level it was added to
    Level* level = nullptr;   // not owned
    std::vector<PlayerProfile*> collectedProfiles;  // owned until the session takes them
    Countdown matchCountdown;
    std::vector<String> levelList;

protected:
    // The multiplayer players of the level (the mode's level for null), in
    // the players' list order; a copy, so the caller may destroy them.
    std::vector<DMPlayer*> PlayersOf(Level* of = nullptr) const;
    // A pickup spawner of the level set up (once) and respawned.
    static void RespawnPickupSpawner(Actor* spawner);
    // The end-of-match freeze of one player.
    void FreezePlayer(DMPlayer* player);
};
