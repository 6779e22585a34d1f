#pragma once
// The local players of a multiplayer match: the profiles the front end (or
// the last match) gave, and, once a match starts in a level, their player
// actors with a view camera each on a split screen. One session, made on
// first use and deleted when the match ends.
#include <cstdint>
#include <vector>

#include "Game/Shell/Session/PadWatch.h"
#include "Game/Shell/Session/SplitScreenLayout.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class DMPlayer;
class Level;
class PlayerProfile;

class LocalSession : public PadWatch::Listener {
public:
    WORLD_ALLOCATED_CLASS

    // The flying deathmatch's one player file.
    static constexpr const char* kFlyingPlayerFile = "\\Data\\Actors\\Multiplayer\\FlyingDMPlayer\\FlyingDMPlayer.atr";

    // The session, made on first use (null when that fails).
    static LocalSession* Get();
    // The session when there is one, without making it.
    static LocalSession* Peek();
    // The same as Reset, then the session goes.
    static void End();

    virtual void Unused() {}
    ~LocalSession() override;
    // The pad watch.
    virtual void Update();

    // Takes the profile; a name already in the session (case ignored)
    // renames both with their pad numbers, "%s (%d)". Answers 1.
    int32_t AddPlayer(PlayerProfile* profile);
    // Pad flag and count cleared, views forgotten; the profiles stay.
    void Reset();
    // Every profile becomes a player of the level with its view; the
    // profiles are spent.
    void SpawnPlayers(Level* level);

    int32_t GetPlayerCount() const { return m_count; }
    int32_t GetProfileCount() const { return int32_t(m_profiles.size()); }
    PlayerProfile* GetProfile(int32_t index) const;
    SplitScreenLayout& GetLayout() { return m_layout; }
    PadWatch& GetPadWatch() { return m_padWatch; }

    void OnPadConnected(int32_t) override {}
    void OnPadDisconnected(int32_t) override {}

private:
    LocalSession();
    DMPlayer* SpawnPlayer(Level* level, PlayerProfile* profile);

    SplitScreenLayout m_layout;
    PadWatch m_padWatch;
    int32_t m_count = 0;
    std::vector<PlayerProfile*> m_profiles;  // owned
};
