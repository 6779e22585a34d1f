#pragma once
// The sound API: free functions over the one SoundManager. Each checks that
// the manager exists (else -2, null, or nothing) and forwards to it. Voices
// are opaque; sounds are named by their index in the sound bank.
#include <cstdint>

#include "App/Sound/SoundListener.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundVoice.h"

int32_t SoundApiInit(const char* bankPath, int32_t outputRate, float updatesPerSecond, uint32_t memoryBudget,
                     const SoundSettings* settings);
int32_t SoundApiUpdate();
SoundVoice* SoundApiCreateVoice(int32_t soundId);
int32_t SoundApiReleaseVoice(SoundVoice* voice);
// Channel -200: any channel. The channel index, or an error.
int32_t SoundApiPlayVoice(SoundVoice* voice, int32_t channel);
// A negative fade means the voice's own release time.
int32_t SoundApiStopVoice(SoundVoice* voice, float fadeSeconds);
int32_t SoundApiPauseVoice(SoundVoice* voice);
int32_t SoundApiResumeVoice(SoundVoice* voice);
void SoundApiPauseAll();
void SoundApiResumeAll();
int32_t SoundApiSetVoiceSwitch(SoundVoice* voice, int32_t switchId, int32_t value);
// A ramp above 0 moves the volume (parameter 0 only) there over that time.
int32_t SoundApiSetVoiceParam(SoundVoice* voice, int32_t parameter, float value, float rampSeconds);
int32_t SoundApiGetVoiceParam(SoundVoice* voice, int32_t parameter, float* value);
int32_t SoundApiSetGroupParam(int32_t group, int32_t parameter, float value);
int32_t SoundApiSetVoice3D(SoundVoice* voice, int32_t part, const float* data);
int32_t SoundApiGetVoice3D(SoundVoice* voice, int32_t part, float* data);
int32_t SoundApiSetListener(uint32_t flags, const SoundListener* listener);
int32_t SoundApiGetListener(SoundListener* listener);
int32_t SoundApiGetVoiceInfo(SoundVoice* voice, SoundVoiceInfo* info);
int32_t SoundApiGetVoiceInfoById(int32_t soundId, SoundVoiceInfo* info);
SoundVoice* SoundApiFindVoice(int32_t soundId);
int32_t SoundApiQuerySample(int32_t soundId);
// Load mode: 0 complete at once, 1 at creation and then step by step, 2 only in updates, 3 loader off.
int32_t SoundApiSetCreateLock(int32_t loadMode);
