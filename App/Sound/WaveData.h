#pragma once
// A voice's platform buffers: one slot per buffer (the sample's polyphony,
// at least one), and for a static sample where its wave data lies.
#include <cstdint>

#include "App/Sound/SoundTime.h"

class IDirectSoundBuffer8;
class IDirectSound3DBuffer;

// Slot states.
enum : int32_t {
    kSlotFree = 0,
    kSlotPlaying = 1,
    kSlotRestart = 2,   // restart requested
    kSlotSilenced = 3,  // silenced for the restart
};

struct BufferSlot {
    IDirectSoundBuffer8* buffer;
    IDirectSound3DBuffer* buffer3D;
    SoundTime startTime;
    int32_t status;
};

struct WaveData {
    uint32_t dataSize;
    const uint8_t* data;  // the first sample byte (null for a stream)
    BufferSlot* slots;
    int32_t slotCount;
};
