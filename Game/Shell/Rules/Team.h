#pragma once
// One of the two deathmatch teams, "Yellow" (side 0) and "Green" (side 1):
// made on first use, kept for the whole run. It holds its members (not
// owned), so team play can put a joining player on the smaller side.
#include <cstdint>
#include <set>

#include "Engine/Core/Text/String.h"

class DMPlayer;

class Team {
public:
    static constexpr int32_t kYellow = 0;
    static constexpr int32_t kGreen = 1;

    // Side 1 answers "Green", any other value "Yellow"; both are made on the
    // first call (null when that fails).
    static Team* Get(int32_t side);

    Team() = default;
    virtual ~Team() = default;
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    void AddMember(DMPlayer* player) { members.insert(player); }
    // A player leaves its team when it goes.
    void RemoveMember(DMPlayer* player) { members.erase(player); }
    int32_t GetMemberCount() const { return int32_t(members.size()); }
    int32_t GetSide() const { return side; }
    const char* GetName() const { return name.CStr(); }

    uint32_t colour = 0;
    std::set<DMPlayer*> members;
    String name = "Unnamed Team";
    int32_t side = 1;
    int32_t word = 0;
};
