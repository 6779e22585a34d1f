/*
 * Copies three floats and, from byte 12, the 48 bytes that complete the 60-byte preset.
 */
#include "App/Sound/ListenerPresetSample.h"

#include <cstring>

ListenerPresetSample::ListenerPresetSample(const uint8_t* bytes)
    : m_distanceFactor(SoundFloatAt(bytes, 0)),
      m_rolloffFactor(SoundFloatAt(bytes, 1)),
      m_dopplerFactor(SoundFloatAt(bytes, 2))
{
    std::memcpy(m_environment, bytes + 12, sizeof m_environment);
}
