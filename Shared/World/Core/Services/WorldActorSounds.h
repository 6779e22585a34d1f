#pragma once
// The world as the sound lists see it: the game's current level, a level's
// listeners, owner actors and the cause "Sound". The game object installs
// it (ActorSoundList::SetWorld) for as long as it lives.
#include "App/Sound/ActorSoundWorld.h"

class WorldActorSounds : public ActorSoundWorld {
public:
    static WorldActorSounds& Instance();

    Level* CurrentLevel() override;
    int32_t ListenerCount(Level* level) override;
    Vec3 ListenerPosition(Level* level, int32_t index) override;
    Vec3 ToListenerSpace(Level* level, int32_t index, const Vec3& point) override;
    Level* LevelOf(Actor* actor) override;
    Vec3 PositionOf(Actor* actor) override;
    Vec3 VelocityOf(Actor* actor) override;
    Vec3 HotPointPosition(Actor* actor, int32_t hotPoint) override;
    void FireSoundCause(Actor* actor, int32_t key, int32_t origin) override;
    void FireSoundCauseOnLevel(Level* level, int32_t key, int32_t origin) override;
    int32_t SoundVariant() override;
};
