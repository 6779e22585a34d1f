/*
 * Decodes thirteen little-endian words, so `bytes` must hold at least 52 bytes.
 */
#include "App/Sound/Sound3DDefaults.h"

#include "Engine/Core/Runtime/ByteOrder.h"

Sound3DDefaults::Sound3DDefaults(const uint8_t* bytes)
{
    for (int32_t i = 0; i < kWords; ++i)
        m_words[i] = LoadU32LE(bytes + 4 * i);
}
