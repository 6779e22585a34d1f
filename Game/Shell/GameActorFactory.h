#pragma once
// The game's actor keys: the 76 type keys the game makes its own classes
// for, in the order the game compares them, each with the maker of its
// class. A key is matched ignoring case. A row whose class has not been
// built yet has no maker: its key goes on to the engine's kinds and then to
// the plain game actor, as an unknown key does.
#include <cstdint>

class Actor;

struct GameActorFactoryRow {
    const char* key;
    Actor* (*create)(const char* name, const char* typeKey, const char* meshFile);  // null: not built yet
};

class GameActorFactory {
public:
    static constexpr int32_t kRowCount = 76;

    // The rows in comparison order.
    static const GameActorFactoryRow* Table();
    // The row of the key, ignoring case; null for a null or unknown key.
    // (A hashed index: the answer is the first match in table order, as no
    // two keys are equal ignoring case.)
    static const GameActorFactoryRow* Find(const char* typeKey);
    // The factory's last resort for any key: the plain game actor.
    static Actor* CreatePlainActor(const char* name, const char* typeKey, const char* meshFile);
};
