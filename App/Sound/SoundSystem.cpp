/*
 * Forwards the game's sound calls to the sound API and owns the game-wide sound list. Start must
 * return 0 before Update, Flush, PauseAll and ResumeAll do anything, while the voice calls go
 * straight through. Each Update runs the API first, then the installed level pass, then steps the
 * frame phase. g_current lets other code reach the system without holding a pointer to it.
 */
#include "App/Sound/SoundSystem.h"

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundApi.h"

namespace {

// The game's fixed sound settings.
constexpr int32_t kOutputRate = 44100;
constexpr float kUpdatesPerSecond = 20.0f;
constexpr int32_t kFlushUpdates = 100;

SoundSystem* g_current = nullptr;

} // namespace

SoundSystem::SoundSystem() : m_gameSounds(new ActorSoundList)
{
    g_current = this;
}

SoundSystem::~SoundSystem()
{
    delete m_gameSounds;
    m_gameSounds = nullptr;
    // A newer system may have taken g_current over, and its pointer must survive the end of this
    // one.
    if (g_current == this)
        g_current = nullptr;
}

SoundSystem* SoundSystem::Current()
{
    return g_current;
}

int32_t SoundSystem::Start(const char* bankPath)
{
    SoundSettings settings{28, 25, 0, 4096, 0, 4096, 0};
    int32_t result = SoundApiInit(bankPath, kOutputRate, kUpdatesPerSecond, 0, &settings);
    if (result == 0)
        m_enabled = 1;
    return result;
}

void SoundSystem::Update()
{
    if (!m_enabled)
        return;
    SoundApiUpdate();
    if (m_gameSounds && m_levelPass)
        m_levelPass(m_levelPassGame);
    // Counts 0, 1, 2, 3, 0, so work tied to one phase runs on every fourth update.
    m_framePhase = uint8_t((m_framePhase + 1) % 4);
}

void SoundSystem::Flush()
{
    if (!m_enabled)
        return;
    // Volume fades count updates, not clock time, so these 100 updates in a row cover 5 seconds of
    // fade at 20 updates a second.
    for (int32_t i = 0; i < kFlushUpdates; ++i)
        SoundApiUpdate();
}

int32_t SoundSystem::Shutdown()
{
    if (!SoundManager::Instance())
        return -2;
    SoundManager::Shutdown();
    return 0;
}

void SoundSystem::SetLevelPass(LevelPass pass, void* game)
{
    m_levelPass = pass;
    m_levelPassGame = game;
}

void SoundSystem::UpdateActorSounds(Game* game, Level* level)
{
    if (m_gameSounds)
        m_gameSounds->UpdateForGame(game, level);
}

SoundVoice* SoundSystem::CreateVoice(int32_t soundId)
{
    // The lock goes back to stepwise even when no voice came back, so later creations are not held
    // to complete loading.
    SoundApiSetCreateLock(kLoadComplete);
    SoundVoice* voice = SoundApiCreateVoice(soundId);
    SoundApiSetCreateLock(kLoadStepwise);
    return voice;
}

int32_t SoundSystem::PlayVoice(SoundVoice* voice, int32_t channel)
{
    return SoundApiPlayVoice(voice, channel);
}

int32_t SoundSystem::PauseVoice(SoundVoice* voice)
{
    return SoundApiPauseVoice(voice);
}

int32_t SoundSystem::ResumeVoice(SoundVoice* voice)
{
    return SoundApiResumeVoice(voice);
}

int32_t SoundSystem::StopVoice(SoundVoice* voice, float fadeSeconds)
{
    return SoundApiStopVoice(voice, fadeSeconds);
}

int32_t SoundSystem::ReleaseVoice(SoundVoice* voice)
{
    return SoundApiReleaseVoice(voice);
}

void SoundSystem::PauseAll()
{
    if (m_enabled)
        SoundApiPauseAll();
}

void SoundSystem::ResumeAll()
{
    if (m_enabled)
        SoundApiResumeAll();
}

int32_t SetSoundGroupParam(int32_t group, int32_t parameter, float value)
{
    return SoundApiSetGroupParam(group, parameter, value);
}

bool IsSoundInGroup2(int32_t soundId)
{
    SoundVoiceInfo info{};
    return SoundApiGetVoiceInfoById(soundId, &info) == 0 && info.group == 2;
}
