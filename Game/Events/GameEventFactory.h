#pragma once
// The game's script event kinds by name: 58 names in the order the game
// compares them, ignoring case, each with the kind id the event carries.
// The game object asks it before the engine's event factory, so a game name
// hides an engine event of the same name ("Display message"). A row whose
// kind has not been built yet has no maker and answers null, so the engine's
// factory is asked instead.
#include <cstdint>

class Event;

struct GameEventFactoryRow {
    const char* name;
    uint8_t kindId;
    Event* (*create)();  // null: not built yet
};

class GameEventFactory {
public:
    static constexpr int32_t kRowCount = 58;

    static const GameEventFactoryRow* Table();
    // The first row of the name, ignoring case; null when none.
    static const GameEventFactoryRow* Find(const char* name);
    // The first name of a kind id, for the script log; null for an id not here.
    static const char* NameOf(int32_t kindId);
    // A new event with its kind id set; null for an unknown name, a kind not
    // built yet or a failed allocation.
    static Event* Create(const char* name);
};
