#pragma once
// A multiplayer match in a small world: this program's game object with the
// world's test doubles, one level on the game's stack (the top level), and
// multiplayer players of a test class that records what the modes ask of
// them. The time stamp of the spawn choice is the test's.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/AI/Level/SpawnPoint.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"

class KavanGame;
class Level;
class MultiplayerMode;

namespace MatchTest {

// A multiplayer player whose hooks count their calls.
class RecordingPlayer : public DMPlayer {
public:
    explicit RecordingPlayer(const char* name) : DMPlayer(name, "DMPlayer", nullptr) {}
    void SetPaused(bool paused) override { pauses.push_back(paused); }
    void SetViewModelVisible(bool visible) override { viewModel.push_back(visible); }
    void StowForEndOfMatch() override { ++stowed; }
    void RemoveDeathHelmet() override { ++helmetsRemoved; }

    std::vector<bool> pauses;
    std::vector<bool> viewModel;
    int32_t stowed = 0;
    int32_t helmetsRemoved = 0;
};

class Match {
public:
    Match();
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // A player of the test class at the point, added, started, with a
    // score record; named as its name.
    RecordingPlayer* AddPlayer(const char* name, const Vec3& at);
    // A "SpawnPoint" (or "FlagSpawnPoint") actor at the point.
    SpawnPoint* AddPoint(const Vec3& at, int32_t team = 0, int32_t modeFlags = 0,
                         const char* key = SpawnPoint::kKey);
    // Installs the mode as the game's rules (the game owns it) with the
    // level as its level and the timer active.
    template <class Mode>
    Mode* Install(Mode* mode)
    {
        InstallMode(mode);
        return mode;
    }
    void InstallMode(MultiplayerMode* mode);
    // History files of items 1.. with the values given (item 1 first),
    // loaded as the game's history.
    void SetHistory(const std::map<std::string, std::vector<int32_t>>& files);
    // The game started as the program starts it (its Init, on a Game.txt of
    // one level) with these history files; the match's level stays. What
    // the game reads from "Options.hst" is then the file's.
    void StartGame(const std::map<std::string, std::vector<int32_t>>& files);
    // Text tables of entries 1.. ("$\\Data\\Text\\<name>"), loaded.
    void SetTexts(const std::map<std::string, std::vector<std::string>>& tables);
    // A type file of the code key under the data folder ("$/..." answered).
    std::string WriteType(const std::string& relative, const std::string& code);
    // The game's frame: the level's update, then the game's rules.
    void Frame(float dt);
    // The level's delete list processed.
    void Flush();

    // The time stamp the spawn choice reseeds from.
    static uint64_t s_stamp;

    WorldTest::ServicesScope services;
    TestSupport::TempDir dir;
    KavanGame* game = nullptr;
    Level* level = nullptr;
};

} // namespace MatchTest
