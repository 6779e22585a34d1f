#pragma once
// The game's path: the engine's path plus the "PteranPath" switch, and the
// two questions the player asks while it rides one: whether the node whose
// stretch holds a time turns it about, and whether it is splined.
#include <cstddef>
#include <cstdint>

#include "Game/Actors/Player/FlightPath.h"
#include "Shared/World/Simulation/Paths/Path.h"

class GamePath : public Path, public FlightPath {
public:
    struct GameFields {
        int32_t pteranPath = 0;  // "PteranPath"
    };

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block);

    GamePath() = default;
    ~GamePath() override = default;

    // The game's key first, then the engine path's.
    bool ReadProperty(PropertyReader& reader) override;

    // "Ptp180" and "PtSpln" of node i for the first pair of nodes i, i + 1
    // whose enter times hold the time (both ends count); 0 when none does
    // or the node is not the game's.
    int32_t GetPtp180At(float time) const override;
    int32_t GetPtSplnAt(float time) const override;
    // A flight path: "PteranPath" set.
    bool IsFlightPath() const override { return m_game.pteranPath != 0; }
    const PathSpline& GetFlightSpline() const override { return spline; }

    const GameFields& GetGameFields() const { return m_game; }

private:
    // The node starting the stretch that holds the time; -1 when none.
    int32_t FindStretch(float time) const;

    GameFields m_game;
};
