#pragma once
// What the world core asks of the sound lists of actors and levels, until
// those classes are linked in. The game object drives the sound system itself.
class Actor;
class ActorSoundList;
class Level;

class SoundServices {
public:
    virtual ~SoundServices() = default;

    // The game-wide sounds against one stacked level.
    virtual void UpdateLevelSounds(Level* level) = 0;

    // Sound lists of actors and levels.
    virtual ActorSoundList* CreateSoundList() = 0;
    virtual void DeleteSoundList(ActorSoundList* list) = 0;
    virtual void UpdateForActor(ActorSoundList* list, Actor* actor, Actor* listener) = 0;
    virtual void UpdateForLevel(ActorSoundList* list, Level* level) = 0;
    virtual void SetSuspended(ActorSoundList* list, bool suspended) = 0;

    // The default listener "[Microphone]" of a level loaded without one
    // (not yet added to the level); null when none can be made.
    virtual Actor* CreateListener(Level* level) = 0;
};
