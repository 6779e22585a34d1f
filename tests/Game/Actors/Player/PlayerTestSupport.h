#pragma once
// The player in a small world of its own: this program's game object (the
// world's test doubles around it), a level over static geometry, the history
// files the player reads, and pad 0 set frame by frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Math/Vec3.h"
#include "Game/Actors/Player/Player.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "Support/TempDir.h"
#include "tools/StaticGeometryWriter.h"

class KavanGame;
class StaticGeometry;

namespace PlayerTest {

// A floor at height 0 over [-50, 50] in x and z.
Tools::StaticGeometryWriter Floor();

// The values of one history file, from value 0 on.
using HistoryValues = std::vector<int32_t>;
// ControlSetup.hst with values 40 to 46 and 50 set (0 elsewhere).
HistoryValues ControlSetup(int32_t layout, int32_t flightLayout, int32_t springLook, int32_t invertLook,
    int32_t padOption, int32_t horizontal, int32_t vertical);

class PlayerWorld {
public:
    explicit PlayerWorld(const Tools::StaticGeometryWriter& geometry = Floor());
    ~PlayerWorld();
    PlayerWorld(const PlayerWorld&) = delete;
    PlayerWorld& operator=(const PlayerWorld&) = delete;

    // Writes the history files ("ControlSetup.hst" and so on) and loads them
    // as the game's history; no call leaves the game without one.
    void SetHistory(const std::map<std::string, HistoryValues>& files);
    // The game started as the program starts it (its Init, on a Game.txt of
    // one level) with these history files; what the game reads from
    // "Options.hst" is then the file's. The world's level is not the game's.
    void StartGame(const std::map<std::string, HistoryValues>& files);
    // Value n (counted from 0) of a loaded file; -1 without it.
    int32_t HistoryValue(const char* file, int32_t value) const;

    // A player (of the class T) at the point, its properties set by the
    // function, added to the level and started.
    template <class T = Player>
    T* AddPlayer(const Vec3& at, const std::function<void(PlayerProperties&)>& setUp = {})
    {
        T* player = new T("player", "Player", nullptr);
        Start(player, at, setUp);
        return player;
    }
    void Start(Player* player, const Vec3& at, const std::function<void(PlayerProperties&)>& setUp);

    // Pad 0 from the next frame on: the held buttons and look values.
    void Pad(uint32_t held, float lookX = 0.0f, float lookY = 0.0f);
    // One frame: pad 0 as set, pressed and released against the frame
    // before, then one level update of the time.
    void Step(float dt = 1.0f / 60.0f);

    WorldTest::ServicesScope services;
    KavanGame* game = nullptr;
    Level* level = nullptr;
    Actor* root = nullptr;
    TestSupport::TempDir dir;

private:
    std::vector<uint8_t> m_bytes;
    StaticGeometry* m_geometry = nullptr;
    uint32_t m_held = 0;
    uint32_t m_previousHeld = 0;
    float m_look[2] = {0.0f, 0.0f};
};

} // namespace PlayerTest
