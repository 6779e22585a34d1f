/*
 * Builds the starting listener: zeroed, then unit front, top and factors.
 */
#include "App/Sound/SoundListener.h"

SoundListener DefaultSoundListener()
{
    SoundListener l{};
    l.front[2] = 1.0f;
    l.top[1] = 1.0f;
    l.distanceFactor = 1.0f;
    l.rolloffFactor = 1.0f;
    l.dopplerFactor = 1.0f;
    return l;
}
