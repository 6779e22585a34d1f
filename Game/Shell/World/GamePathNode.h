#pragma once
// The game's path node: the engine's node plus what the game's path
// followers read at it: the turn and spline switches of the player's
// flights, how many shots an AI fires there, what it looks at and the
// states it waits and travels in.
#include <cstddef>
#include <cstdint>

#include "Engine/Core/Text/String.h"
#include "Shared/World/Simulation/Paths/PathNode.h"

class GamePathNode : public PathNode {
public:
    struct GameFields {
        int32_t ptp180 = 0;      // "Ptp180"
        int32_t ptSpln = 0;      // "PtSpln"
        int32_t shotsToFire = 0; // "ShotsToFire"
        String lookAt;           // "LookAt": an actor name
        String stopMode;         // "StopMode"
        String forwardMode;      // "ForwardMode"
        String reverseMode;      // "ReverseMode"
    };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    GamePathNode() = default;
    ~GamePathNode() override = default;

    // The game's keys first, then the engine node's.
    bool ReadProperty(PropertyReader& reader) override;

    const GameFields& GetGameFields() const { return m_game; }
    GameFields& GetGameFields() { return m_game; }

private:
    GameFields m_game;
};
