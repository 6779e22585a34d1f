/*
 * Puts a flat set of calls in front of the manager and its voices. A missing manager is reported
 * as -2 before the arguments are looked at, and a null voice or data pointer then gives -300.
 * Creating a voice also enters it in the manager's active list, and releasing takes it out again.
 * SoundApiUpdate moves loading and channels on, so it has to be called regularly after
 * SoundApiInit.
 */
#include "App/Sound/SoundApi.h"

namespace {

SoundManager* Manager()
{
    return SoundManager::Instance();
}

} // namespace

int32_t SoundApiInit(const char* bankPath, int32_t outputRate, float updatesPerSecond, uint32_t memoryBudget,
                     const SoundSettings* settings)
{
    // No manager gives -2, the same code the other calls return without one; otherwise the
    // manager's own status decides.
    SoundManager* manager = SoundManager::Create(bankPath, outputRate, updatesPerSecond, memoryBudget, settings);
    return manager ? manager->Status() : -2;
}

int32_t SoundApiUpdate()
{
    if (SoundManager* m = Manager()) {
        // The loader goes first, so that what it completes in this call is there when the channels
        // are updated.
        m->RunLoader();
        m->UpdateChannels();
    }
    return 0;
}

SoundVoice* SoundApiCreateVoice(int32_t soundId)
{
    SoundManager* m = Manager();
    if (!m)
        return nullptr;
    SoundVoice* voice = nullptr;
    // Only a voice created with result 0 joins the active list. The caller gets just the pointer,
    // not CreateVoice's code.
    if (m->CreateVoice(soundId, &voice) == 0 && voice)
        m->ActiveVoices().PushBack(voice);
    return voice;
}

int32_t SoundApiReleaseVoice(SoundVoice* voice)
{
    SoundManager* m = Manager();
    if (!m)
        return -2;
    if (!voice)
        return -300;
    // Taken out of the list before Release, so that the active list is not left pointing at a
    // released voice.
    m->RemoveFromActive(voice);
    return voice->Release(true);
}

int32_t SoundApiPlayVoice(SoundVoice* voice, int32_t channel)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    return voice->Play(channel, false);
}

int32_t SoundApiStopVoice(SoundVoice* voice, float fadeSeconds)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    return voice->Stop(fadeSeconds, false);
}

int32_t SoundApiPauseVoice(SoundVoice* voice)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    return voice->Pause();
}

int32_t SoundApiResumeVoice(SoundVoice* voice)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    return voice->Resume();
}

void SoundApiPauseAll()
{
    if (SoundManager* m = Manager())
        m->PauseAll();
}

void SoundApiResumeAll()
{
    if (SoundManager* m = Manager())
        m->ResumeAll();
}

int32_t SoundApiSetVoiceSwitch(SoundVoice* voice, int32_t switchId, int32_t value)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    return voice->SetSwitch(switchId, value);
}

int32_t SoundApiSetVoiceParam(SoundVoice* voice, int32_t parameter, float value, float rampSeconds)
{
    if (!Manager())
        return -2;
    if (!voice)
        return -300;
    // A ramp of zero or less sets any parameter at once. Above zero only the volume is accepted:
    // pitch (3) over 0.5 seconds returns -304 and changes nothing, while pitch over 0 seconds is
    // passed on.
    if (rampSeconds <= 0.0f)
        return voice->SetParam(parameter, value, true);
    if (parameter != kParamVolume)
        return -304;
    return voice->RampVolume(value, rampSeconds);
}

int32_t SoundApiGetVoiceParam(SoundVoice* voice, int32_t parameter, float* value)
{
    if (!Manager())
        return -2;
    if (!voice || !value)
        return -300;
    return voice->GetParam(parameter, value);
}

int32_t SoundApiSetGroupParam(int32_t group, int32_t parameter, float value)
{
    SoundManager* m = Manager();
    return m ? m->SetGroupParam(group, parameter, value) : -2;
}

int32_t SoundApiSetVoice3D(SoundVoice* voice, int32_t part, const float* data)
{
    if (!Manager())
        return -2;
    if (!voice || !data)
        return -300;
    return voice->Set3D(part, data, false);
}

int32_t SoundApiGetVoice3D(SoundVoice* voice, int32_t part, float* data)
{
    if (!Manager())
        return -2;
    if (!voice || !data)
        return -300;
    return voice->Get3D(part, data);
}

int32_t SoundApiSetListener(uint32_t flags, const SoundListener* listener)
{
    SoundManager* m = Manager();
    if (!m)
        return -2;
    // A null listener is not an error here: nothing is changed and the result is still 0, unlike
    // the -300 of the voice calls.
    if (listener)
        m->SetListener(flags, *listener);
    return 0;
}

int32_t SoundApiGetListener(SoundListener* listener)
{
    SoundManager* m = Manager();
    if (!m)
        return -2;
    if (listener)
        m->GetListener(listener);
    return 0;
}

int32_t SoundApiGetVoiceInfo(SoundVoice* voice, SoundVoiceInfo* info)
{
    if (!Manager())
        return -2;
    if (!voice || !info)
        return -300;
    voice->GetInfo(info);
    return 0;
}

int32_t SoundApiGetVoiceInfoById(int32_t soundId, SoundVoiceInfo* info)
{
    SoundManager* m = Manager();
    if (!m)
        return -2;
    // The lookup gives null when it finds no voice for the id, which ends in the same -300 as a
    // null `info`.
    SoundVoice* voice = m->Instances().FindVoice(soundId);
    if (!voice || !info)
        return -300;
    voice->GetInfo(info);
    return 0;
}

SoundVoice* SoundApiFindVoice(int32_t soundId)
{
    SoundManager* m = Manager();
    return m ? m->Instances().FindVoice(soundId) : nullptr;
}

int32_t SoundApiQuerySample(int32_t soundId)
{
    SoundManager* m = Manager();
    return m ? m->QuerySample(soundId) : -2;
}

int32_t SoundApiSetCreateLock(int32_t loadMode)
{
    SoundManager* m = Manager();
    if (!m)
        return -2;
    m->SetLoadMode(loadMode);
    return 0;
}
