#pragma once
// What the world core asks of the game's sound facade, until the game object
// holds the SoundSystem itself. The sound lists of actors and levels are the
// real ActorSoundList, called directly.
class Level;

class SoundServices {
public:
    virtual ~SoundServices() = default;

    virtual void Start(const char* bankFile) = 0;
    virtual void Update() = 0;
    virtual void Flush() = 0;
    virtual void Shutdown() = 0;
    // The game-wide sounds' pass against one stacked level.
    virtual void UpdateLevelSounds(Level* level) = 0;
};
