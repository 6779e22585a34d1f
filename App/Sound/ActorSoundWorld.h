#pragma once
// What the sound lists ask of the world they sound in: the game's current
// level, the listeners of a level, where an owner actor is and how it moves,
// and the cause "Sound" on actors. The world core installs its answer with
// ActorSoundList::SetWorld; actors and levels stay opaque here.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"

class Actor;
class Level;

class ActorSoundWorld {
public:
    virtual ~ActorSoundWorld() = default;

    // The top of the game's level stack, or null.
    virtual Level* CurrentLevel() = 0;
    virtual int32_t ListenerCount(Level* level) = 0;
    // The position of the level's listener `index`.
    virtual Vec3 ListenerPosition(Level* level, int32_t index) = 0;
    // A world point in the space of the level's listener `index`.
    virtual Vec3 ToListenerSpace(Level* level, int32_t index, const Vec3& point) = 0;

    // The owner's level (null when it has none).
    virtual Level* LevelOf(Actor* actor) = 0;
    // The owner's position member.
    virtual Vec3 PositionOf(Actor* actor) = 0;
    // Its physics body's velocity, 0 without one.
    virtual Vec3 VelocityOf(Actor* actor) = 0;
    // The world translation of a hot point of the owner's type.
    virtual Vec3 HotPointPosition(Actor* actor, int32_t hotPoint) = 0;

    // Cause 40 "Sound" with {0, key, origin} on one actor, or on every actor
    // of a level, depth first.
    virtual void FireSoundCause(Actor* actor, int32_t key, int32_t origin) = 0;
    virtual void FireSoundCauseOnLevel(Level* level, int32_t key, int32_t origin) = 0;

    // The game's sound variant (its language), which switch 2 of the
    // sounds of group 2 takes.
    virtual int32_t SoundVariant() = 0;
};
