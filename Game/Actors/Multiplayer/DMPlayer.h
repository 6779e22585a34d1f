#pragma once
// The multiplayer player. Declared here with its class record, the walk over
// the multiplayer players, and what the multiplayer modes read and call: its
// team, balance (the rating that scales damage between players), score
// record, name, icon, message queue and the switches a mode flips. The
// multiplayer players fill in the behaviour behind the hooks; until then
// they do nothing.
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Shell/Screen/MessageQueue.h"

class PlayerProfile;
class ScoreRecord;
class Team;

class DMPlayer : public Player {
public:
    static const ClassInfo s_classInfo;
    // The balance every player starts with.
    static constexpr float kStartBalance = 100.0f;

    DMPlayer(const char* name, const char* typeKey, const char* meshFile);
    ~DMPlayer() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool IsMultiplayer() override { return true; }

    // A teleport landed it at the point: every other multiplayer player of
    // its level within 2 units takes 1000 damage of type 8.
    void TelefragAt(const Vec3& point);

    // ---- What the modes read ----
    Team* GetTeam() const { return m_team; }
    virtual void SetTeam(Team* team) { m_team = team; }
    // True for the small form of last man standing.
    virtual bool IsCompy() const { return false; }
    float GetBalance() const { return m_balance; }
    void SetBalance(float balance) { m_balance = balance; }
    // Owned; a new record replaces (and deletes) the one before.
    ScoreRecord* GetScoreRecord() const { return m_scoreRecord; }
    void SetScoreRecord(ScoreRecord* record);
    // The record's kills (0 without a record).
    int32_t GetKills() const;
    const char* GetPlayerName() const { return m_playerName.CStr(); }
    void SetPlayerName(const char* name) { m_playerName = name ? name : ""; }
    // The "Snapshot" picture of the HUD and the scoreboard.
    const char* GetSnapshot() const { return m_snapshot.CStr(); }
    void SetSnapshot(const char* path) { m_snapshot = path ? path : ""; }
    // The type file it was made from (its profile names it again).
    const char* GetActorFile() const { return m_actorFile.CStr(); }
    void SetActorFile(const char* path) { m_actorFile = path ? path : ""; }
    MessageQueue& GetMessageQueue() { return m_messages; }

    // ---- What the modes call (hooks of the multiplayer players) ----
    // Input, HUD and view objects off (paused) or on.
    virtual void SetPaused(bool) {}
    // Back to the start of a round (action state 2).
    virtual void ResetRound() {}
    virtual void SetViewModelVisible(bool) {}
    // The first-person hands of a player held between rounds.
    virtual void SetHandsVisible(bool) {}
    // Its reset between rounds and at a match's end: maximum health 100,
    // its default maximum speed, damage factor 1.
    virtual void ResetMultiplayerState();
    // The end of a match: collision parts of a special state back, the held
    // weapon's effect object gone, the weapon to its exit state, its sounds
    // stopped and hidden.
    virtual void StowForEndOfMatch() {}
    // The power-up effects cleared.
    virtual void RemoveDeathHelmet() {}
    // Seconds of the power-up entry; at 0 or below its effects are cleared.
    virtual void SetPowerUpLevel(int32_t, float) {}
    virtual void SetCloaked(bool) {}
    // "IsRaptor": a raptor's refused pickup shows no message and its HUD no crosshair.
    bool IsRaptor() const { return m_isRaptor; }
    void SetRaptor(bool raptor) { m_isRaptor = raptor; }
    // The factor of the damage it deals (the predator's is 2).
    float GetDamageFactor() const { return m_damageFactor; }
    void SetDamageFactor(float factor) { m_damageFactor = factor; }
    // Its maximum run speed as its default times the factor (1: the default).
    void ScaleMaxSpeed(float factor);
    // The render objects that all multiplayer players share, deleted.
    static void ReleaseSharedEffects() {}
    // A profile of this player ("PlayerName", its type file, its name and
    // team), made for the next match of the mode.
    virtual PlayerProfile* CreatePlayerProfile();
    // Placed at the spawn point the running mode chooses; without a mode or
    // a point it stays where it is (one log line).
    virtual void PlaceAtSpawnPoint();

private:
    Team* m_team = nullptr;  // the two teams live for the run
    float m_balance = kStartBalance;
    float m_damageFactor = 1.0f;
    bool m_isRaptor = false;
    float m_defaultMaxRunSpeed = -1.0f; // remembered at the first scaling
    ScoreRecord* m_scoreRecord = nullptr;
    String m_playerName;
    String m_snapshot;
    String m_actorFile;
    MessageQueue m_messages;
};

inline DMPlayer* AsDMPlayer(Actor* actor)
{
    return KindCast<DMPlayer>(actor);
}

// The first multiplayer player of the level, and the next after player
// (not null); a null level matches any.
DMPlayer* FindMPPlayerInLevel(Level* level);
DMPlayer* FindNextMPPlayerInLevel(DMPlayer* player, Level* level);
