/*
 * Fills the composite's fields from words 13 to 17 of the header, the last five of its 72 bytes.
 */
#include "App/Sound/CompositeSoundSample.h"

CompositeSoundSample::CompositeSoundSample(const uint8_t* bytes)
    : SoundSample(bytes, false, kSize),
      m_childCount(int32_t(SoundWordAt(bytes, 13))),
      m_switchCount(int32_t(SoundWordAt(bytes, 14))),
      m_interval(SoundFloatAt(bytes, 15)),
      m_intervalSpread(SoundFloatAt(bytes, 16)),
      m_polyphonyWord(SoundWordAt(bytes, 17))
{
}
