#pragma once
// What the world core asks of the sound system and of the sound lists of
// actors and levels, until those classes are linked in.
#include <cstdint>

class Actor;
class ActorSoundList;
class Level;
class SoundRef;
class SoundVoice;
struct ActorSoundEntry;

class SoundServices {
public:
    virtual ~SoundServices() = default;

    // The sound facade of the game object.
    virtual void Start(const char* bankFile) = 0;
    virtual void Update() = 0;
    virtual void Flush() = 0;
    virtual void Shutdown() = 0;
    virtual void UpdateLevelSounds(Level* level) = 0;

    // Sound lists of actors and levels.
    virtual ActorSoundList* CreateSoundList() = 0;
    virtual void DeleteSoundList(ActorSoundList* list) = 0;
    virtual void UpdateForActor(ActorSoundList* list, Actor* actor, Actor* listener) = 0;
    virtual void UpdateForLevel(ActorSoundList* list, Level* level) = 0;
    virtual void SetSuspended(ActorSoundList* list, bool suspended) = 0;
    // The game's sound-off switch.
    virtual bool IsSoundOff() = 0;
    // ActorSoundList::Play: the entry of the sound started under the key.
    virtual ActorSoundEntry* PlaySound(ActorSoundList* list, const SoundRef& sound, int32_t key) = 0;
    // The volume and pitch of the sound playing under a key (ActorSoundList's
    // GetVolumeByKey, SetVolumeByKey, GetPitchByKey, SetPitchByKey).
    virtual float GetVolumeByKey(ActorSoundList* list, int32_t key) = 0;
    virtual void SetVolumeByKey(ActorSoundList* list, int32_t key, float volume) = 0;
    virtual float GetPitchByKey(ActorSoundList* list, int32_t key) = 0;
    virtual void SetPitchByKey(ActorSoundList* list, int32_t key, float pitch) = 0;
    // SoundSystem::CreateVoice of the game's sound system: a voice of the
    // sample, loaded completely; null when none is made.
    virtual SoundVoice* CreateVoice(int32_t soundId) = 0;

    // The default listener "[Microphone]" of a level loaded without one
    // (not yet added to the level); null when none can be made.
    virtual Actor* CreateListener(Level* level) = 0;
};
