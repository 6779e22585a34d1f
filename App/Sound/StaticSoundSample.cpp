/*
 * Fills a static sample from its record: words 13 to 18 follow the base block and end at byte 76,
 * kSize.
 */
#include "App/Sound/StaticSoundSample.h"

StaticSoundSample::StaticSoundSample(const uint8_t* bytes, bool with3D)
    : SoundSample(bytes, with3D, kSize),
      m_reserved1(SoundWordAt(bytes, 13)),
      m_reserved2(SoundWordAt(bytes, 14)),
      m_probability(SoundFloatAt(bytes, 15)),
      m_interval(SoundFloatAt(bytes, 16)),
      m_intervalSpread(SoundFloatAt(bytes, 17)),
      m_polyphonyWord(SoundWordAt(bytes, 18))
{
}
