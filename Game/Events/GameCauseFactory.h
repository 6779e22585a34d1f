#pragma once
// The game's cause kinds by name: the six names in their order, compared
// ignoring case. The game object asks it only for names the engine's cause
// factory does not know.
#include <cstdint>

class Cause;

struct GameCauseFactoryRow {
    const char* name;
    int32_t id;
    Cause* (*create)();
};

class GameCauseFactory {
public:
    static constexpr int32_t kRowCount = 6;

    static const GameCauseFactoryRow* Table();
    // The name of a cause id, for the script log; null for an id not here.
    static const char* NameOf(int32_t id);
    // A new cause with its id set; null for an unknown name or a failed allocation.
    static Cause* Create(const char* name);
};
