/*
 * Reads the interval and its spread, words 13 and 14, ending at byte 60.
 */
#include "App/Sound/StreamSoundSample.h"

StreamSoundSample::StreamSoundSample(const uint8_t* bytes, bool with3D)
    : SoundSample(bytes, with3D, kSize), m_interval(SoundFloatAt(bytes, 13)), m_intervalSpread(SoundFloatAt(bytes, 14))
{
}
