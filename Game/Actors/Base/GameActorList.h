#pragma once
// The program-wide game-actor list in its order, kept in one array until the
// list or an AI type changes. A scan over it touches only the actors it
// reads, not each actor's link. The array is valid until the list next
// changes; a scan must not add or remove game actors while it walks it.
#include <vector>

class GameActor;

const std::vector<GameActor*>& GameActorsInListOrder();
