#pragma once
// The game object's sound facade: it starts and stops the sound manager with
// the game's fixed settings, runs it once a frame and gives the wrappers that
// actors, levels, particle systems and script events use. Until Start
// succeeds it is disabled, and the wrappers that check that do nothing.
#include <cstdint>

class ActorSoundList;
class Game;
class Level;
class SoundVoice;

class SoundSystem {
public:
    // The game-wide list is made here; the newest system is the current one.
    SoundSystem();
    ~SoundSystem();
    // The system the sound lists use (null when none exists).
    static SoundSystem* Current();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // The bank path, resolved by the game object ("data\sound\sound.ad6").
    int32_t Start(const char* bankPath);
    // Once per game update.
    void Update();
    // After levels were dropped: lets stopped voices finish and be freed.
    void Flush();
    // Deletes the manager (-2 when there is none).
    int32_t Shutdown();

    // The per-level pass of the game-wide sounds. The game object installs
    // a pass that calls UpdateActorSounds for every stacked level that is
    // not being unloaded; Update runs it while the game-wide list exists.
    using LevelPass = void (*)(void* game);
    void SetLevelPass(LevelPass pass, void* game);
    void UpdateActorSounds(Game* game, Level* level);

    // Loads the sample completely before it returns.
    SoundVoice* CreateVoice(int32_t soundId);
    int32_t PlayVoice(SoundVoice* voice, int32_t channel);
    int32_t PauseVoice(SoundVoice* voice);
    int32_t ResumeVoice(SoundVoice* voice);
    int32_t StopVoice(SoundVoice* voice, float fadeSeconds);
    int32_t ReleaseVoice(SoundVoice* voice);
    void PauseAll();
    void ResumeAll();

    bool IsEnabled() const { return m_enabled != 0; }
    // 0 to 3; the audible-range culling runs when it is 0.
    uint8_t FramePhase() const { return m_framePhase; }
    // The game-wide sound list.
    ActorSoundList* GameSounds() const { return m_gameSounds; }

private:
    ActorSoundList* m_gameSounds = nullptr;
    uint8_t m_framePhase = 0;
    uint8_t m_enabled = 0;
    LevelPass m_levelPass = nullptr;
    void* m_levelPassGame = nullptr;
};

// For script events.
int32_t SetSoundGroupParam(int32_t group, int32_t parameter, float value);
// Whether the first live voice of the sample belongs to group 2.
bool IsSoundInGroup2(int32_t soundId);
