#pragma once
// A streamed voice's ring: a platform buffer of two halves of H bytes each,
// refilled from a staging buffer that the loader fills from the wave file
// 8 KB at a time.
#include <cstdint>

#include "App/Sound/SoundTime.h"
#include "App/Sound/WaveData.h"

class SoundVoice;

// Request states.
enum : int32_t {
    kStreamStagingReady = 10,
    kStreamWantsData = 12,
};

// Half states.
enum : int32_t {
    kHalfEmpty = 0,
    kHalfWritten = 1,
    kHalfPlaying = 2,
    kHalfPlayedOut = 3,
};

// Modes.
enum : int32_t {
    kStreamNormal = 0,
    kStreamFirstHalf = 1,
    kStreamEnding = 2,
};

struct StreamHalf {
    uint32_t writeOffset;
    uint32_t endOffset;
    int32_t status;
};

struct StreamState {
    int32_t requestState;
    SoundTime lastRefill;
    uint8_t stagingComplete;
    uint32_t consumed;      // bytes of the data chunk requested so far
    uint32_t halfSize;      // H
    uint32_t fill;          // bytes in the staging buffer
    uint32_t dataOffset;    // file offset of the data chunk's payload
    StreamHalf halves[2];
    int32_t currentHalf;    // written last; -1 before the first write
    uint32_t lastPlayCursor;
    int32_t mode;
    uint8_t* staging;       // H bytes
    WaveData wave;          // {data size, null, the one slot}
    SoundVoice* owner;
};

// The largest multiple of the block alignment not above 65536 (0 for an alignment of 0).
uint32_t StreamHalfSize(uint32_t blockAlign);
