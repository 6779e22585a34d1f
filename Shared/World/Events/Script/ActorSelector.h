#pragma once
// The one-byte codes by which events and link conditions pick the actors
// they work on: the owner or an actor by id, the instigator, the level's
// player, camera and Deity, fingers, spawners, link anchors and children,
// the level's finger slots and focus actors.
#include <cstdint>

class Actor;
class Level;

namespace ActorSelector {
enum : int32_t {
    ById = 0,
    Instigator = 1,
    FirstPlayer = 2,
    MainCamera = 3,
    Deity = 4,
    OwnerFinger = 5,
    FingerOfId = 6,
    OwnerSpawner = 7,
    SpawnerOfId = 8,
    OwnerAnchor = 9,
    OwnerFirstChild = 10,
    AnchorOfId = 11,
    FirstChildOfId = 12,
    LevelSlot1 = 13,
    LevelSlot5 = 17,
    Focus = 18,
    PreviousFocus = 19,
    FingerChain = 20,
    Named = 21,
};
} // namespace ActorSelector

// The owner when targetId is 0 or the owner's id, else the actor of that id
// in the level's table (none outside it).
Actor* SelectActorById(int32_t targetId, Level* level, Actor* owner);
// Resolves a target selector; codes 20 and 21 (and unknown codes) give
// none here: Event::Fire handles the first two.
Actor* SelectTarget(int32_t code, int32_t targetId, Level* level, Actor* instigator, Actor* owner);
// Resolves an effector selector: the same numbering, relative to the target
// where the target selector names the actor by id; 18 and above give none.
Actor* SelectEffector(int32_t code, Level* level, Actor* instigator, Actor* owner, Actor* target);
