#pragma once
// The sounds that one owner plays: an actor, a level, a particle system or
// the game as a whole. Each entry holds the voice made for a SoundRef with
// the caller's key, where the sound sits (an offset from the owner, or a hot
// point of the owner's type), its audible radius and whether it stops while
// the listener is out of range and starts again when it comes back. The
// owner runs its pass once a frame: sounds follow their owner, finished
// keyed sounds raise the cause "Sound" (40) and the range is checked every
// fourth sound update. Voices belong to their entries: whoever erases an
// entry stops and releases its voice.
//
// "Enabled" means that the game's SoundSystem is started; while it is not,
// the operations that check it do nothing.
#include <cstdint>

#include "App/Sound/SoundRef.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Math/Vec3.h"

class Actor;
class ActorSoundWorld;
class Game;
class Level;
class SoundVoice;

// Entry states.
enum : uint8_t {
    kSoundEntryMade = 0,
    kSoundEntryPlaying = 1,
    kSoundEntryFinished = 2,  // reported
    kSoundEntryWaiting = 3,   // out of range, starts again when back in range
};

struct ActorSoundEntry {
    Vec3 offset;        // from the owner (actor lists)
    int16_t hotPoint;   // -1: the owner's position plus the offset
    int16_t radius;     // 0 or less: always audible
    int8_t key;         // 0: none
    uint8_t state;
    uint8_t restart;    // 1: stops out of range and starts again in range
    SoundVoice* voice;
    SoundRef reference; // its position places the sounds of lists without an owner actor
};

class ActorSoundList {
public:
    // Where each pass fires the cause "Sound" (the origin of its argument).
    enum Origin : int32_t {
        kOriginActor = 0,
        kOriginLevel = 1,
        kOriginGame = 2,
    };
    static constexpr int16_t kDefaultRadius = 20;
    // The fade of the voices stopped by Clear.
    static constexpr float kClearFade = 0.25f;

    ActorSoundList() = default;
    // Clear.
    ~ActorSoundList();
    ActorSoundList(const ActorSoundList&) = delete;
    ActorSoundList& operator=(const ActorSoundList&) = delete;

    // The world the lists sound in (null: no levels, listeners or owners).
    static void SetWorld(ActorSoundWorld* world);
    static ActorSoundWorld* World();
    static bool IsEnabled();

    // The voice for the reference: an entry looked up by key (when not 0)
    // or by reference; a keyed entry (and any streamed one) is replaced.
    // The entry is not started: StartByRef or StartByKey plays it.
    SoundVoice* Play(const SoundRef& reference, int8_t key, bool reuse);
    // A new entry and its voice (with reuse, the voice of an existing entry).
    SoundVoice* AddEntry(const SoundRef& reference, int8_t key, bool reuse);

    bool StartByRef(const SoundRef& reference);
    bool StartByKey(int8_t key);
    // A negative fade is the voice's release time.
    bool StopByRef(const SoundRef& reference, float fadeSeconds);
    bool StopByKey(int8_t key, float fadeSeconds);
    bool PauseByRef(const SoundRef& reference);
    bool PauseByKey(int8_t key);
    bool ResumeByRef(const SoundRef& reference);
    bool ResumeByKey(int8_t key);
    // Mode 1: relative to the current value; else absolute. Volume within
    // [0, 1] ([-1, 1] relative), pan [-1, 1], pitch [-4800, 4800] cents.
    bool SetVolumeByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds);
    bool SetVolumeByKey(int8_t key, float value, int32_t mode, float rampSeconds);
    bool SetPanByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds);
    bool SetPanByKey(int8_t key, float value, int32_t mode, float rampSeconds);
    bool SetPitchByRef(const SoundRef& reference, float value, int32_t mode, float rampSeconds);
    bool SetPitchByKey(int8_t key, float value, int32_t mode, float rampSeconds);
    // 0 when there is no such entry.
    float GetVolumeByKey(int8_t key);
    float GetPitchByKey(int8_t key);
    // The value's low and high halves set the switches named by the
    // reference's first and second pairs to their bit lengths plus 1 (a
    // value of 0 sets both to 1).
    bool SetSwitchByVoice(SoundVoice* voice, uint32_t value);
    bool SetSwitchByRef(const SoundRef& reference, uint32_t value);
    bool SetSwitchByKey(int8_t key, uint32_t value);
    // The hot point the sound follows (-1: the owner's position plus the offset).
    bool SetFlagsByRef(const SoundRef& reference, int16_t hotPoint);
    bool SetFlagsByKey(int8_t key, int16_t hotPoint);
    // Stores the offset and moves the voice's 3D position by it.
    bool SetOffsetByVoice(SoundVoice* voice, const Vec3& offset);
    bool SetOffsetByRef(const SoundRef& reference, const Vec3& offset);
    bool SetOffsetByKey(int8_t key, const Vec3& offset);
    // Stores the position in the entry's reference and places the voice there.
    bool SetPositionByVoice(SoundVoice* voice, const Vec3& position);
    bool SetPositionByRef(const SoundRef& reference, const Vec3& position);
    bool SetPositionByKey(int8_t key, const Vec3& position);
    bool SetRangeByRef(const SoundRef& reference, int16_t radius, uint8_t restart);
    bool SetRangeByKey(int8_t key, int16_t radius, uint8_t restart);
    // Stops with the fade, releases the voice and erases the entry.
    bool StopAndEraseByRef(const SoundRef& reference, float fadeSeconds);
    bool StopAndEraseByKey(int8_t key, float fadeSeconds);

    // The per-frame passes: the game's list against one level, a level's
    // list, an actor's list, a particle's list (placed by the particle and
    // tested against its owner's level).
    void UpdateForGame(Game* game, Level* level);
    void UpdateForLevel(Level* level);
    void UpdateForActor(Actor* actor);
    void UpdateForParticles(Actor* owner, const Vec3& position, const Vec3& velocity);

    // Stops what plays and keeps it from starting until ClearSuspended.
    void Suspend();
    void ClearSuspended() { m_suspended = 0; }
    bool IsSuspended() const { return m_suspended != 0; }
    // Stops what plays; the next pass reports it finished.
    void StopAll();
    // Every voice stopped with a 0.25-second fade and released; no entries.
    void Clear();

    // The first entry that matches (null when none).
    ActorSoundEntry* FindByRef(const SoundRef& reference);
    ActorSoundEntry* FindByKey(int8_t key);
    ActorSoundEntry* FindByVoice(const SoundVoice* voice);
    size_t Count() const { return m_entries.Count(); }
    bool IsEmpty() const { return m_entries.IsEmpty(); }
    const ActorSoundEntry& EntryAt(size_t index) const { return m_entries[index]; }

    // Within the entry's radius of the stored listener (always with no
    // radius, no level, or a level with more than one listener).
    bool IsInRange(const ActorSoundEntry& entry, Level* level) const;
    // With more than one listener: the position in the space of the nearest
    // of the level's listeners from the second on; else unchanged.
    static Vec3 PlaceForListeners(Level* level, const Vec3& position);
    // The stored listener's position.
    static Vec3 GetListenerPosition();

private:
    enum class Pass { Game, Level, Actor, Particle };

    ActorSoundEntry* Find(const SoundRef& reference, int8_t key);
    bool StartEntry(ActorSoundEntry& entry);
    void Erase(ActorSoundEntry* entry, float fadeSeconds);
    void SetSwitch(ActorSoundEntry& entry, uint32_t value);
    bool SetVolume(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds);
    bool SetPan(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds);
    bool SetPitch(ActorSoundEntry* entry, float value, int32_t mode, float rampSeconds);
    bool SetOffset(ActorSoundEntry* entry, const Vec3& offset);
    bool SetPosition(ActorSoundEntry* entry, const Vec3& position);
    void RunPass(Pass pass, Level* level, Actor* owner, const Vec3* position, const Vec3* velocity);
    void Place(Pass pass, ActorSoundEntry& entry, Level* level, Actor* owner, const Vec3* position,
               const Vec3* velocity);

    // It grows to the largest of the request, twice its capacity and 2 entries.
    Vector<ActorSoundEntry, 2> m_entries;
    uint32_t m_suspended = 0;
};
