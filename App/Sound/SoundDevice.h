#pragma once
// The sound stack's side of the platform: the DirectSound device and its 3D
// listener, a started voice turned into secondary buffers, and volume, pan,
// pitch and 3D data converted into DirectSound's values.
#include <cstdint>

#include "App/Sound/WaveData.h"

class IDirectSound8;
class SoundVoice;
struct SoundListener;

// The device: 0, or -1 when there is none (sound is then silent: every buffer
// creation fails with -501 and the listener calls do nothing).
int32_t CreateDirectSound(int32_t outputRate);
void ReleaseDirectSound();
IDirectSound8* SoundDeviceObject();

// Plays a static voice's slot (-200: the next one) or the stream's buffer.
int32_t PlayBuffer(SoundVoice& voice, int32_t slot);
// Once per update: true while one of the voice's buffers plays.
bool ServiceBuffers(SoundVoice& voice);
void StopBuffers(SoundVoice& voice);
void ReleasePlatformData(SoundVoice& voice);
void PauseBuffer(SoundVoice& voice);
void ResumeBuffer(SoundVoice& voice);
// Passes volume (0), pan (1) or pitch (3) to every buffer of the voice.
void ApplyVoiceParam(SoundVoice& voice, int32_t parameter);
void VolumeToAttenuation(SoundVoice& voice, BufferSlot& slot, float factor);
// Passes a part of the voice's 3D record (7: all of it) to its 3D buffers.
void ApplyVoice3D(SoundVoice& voice, int32_t part, const float* data);
void ApplyListener(uint32_t changed, const SoundListener& listener);
void CommitListener();

// DirectSound's units.
int32_t VolumeToHundredths(float volume);
uint32_t PitchToFrequency(uint32_t sampleRate, float cents);
