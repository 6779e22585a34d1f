#pragma once
// The two coloured teams of capture the flag: "Yellow" (side 0) and "Green"
// (side 1), each with the flag it defends. Made on first use, kept for the
// whole run, apart from the deathmatch teams.
#include <cstdint>

#include "Game/Shell/Rules/Team.h"

class Flag;

class CtfTeam : public Team {
public:
    // Colour words: red in the low byte, alpha in the high one.
    static constexpr uint32_t kYellowColour = 0xff00ffffu;
    static constexpr uint32_t kGreenColour = 0xff00ff00u;

    // Side 1 answers "Green", any other value "Yellow".
    static CtfTeam* Get(int32_t side);

    Flag* flag = nullptr;  // set by the flag when it starts; not owned
    int32_t ctfWord = 0;
};

// The team as a capture-the-flag team (null for a deathmatch team).
CtfTeam* AsCtfTeam(Team* team);
