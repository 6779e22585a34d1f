#pragma once
// The streaming ring of a streamed voice: a platform buffer of two halves
// refilled from the staging buffer as the play cursor leaves them, silence
// after the end of the data, rewinds for loops and hand-overs along chains.
#include <cstdint>

class SoundVoice;
struct StreamState;
struct SoundReadBuffer;

// Makes the voice's stream state from its sample (once the data is found).
void BindStream(SoundVoice& voice);
// Frees the stream state and its staging buffer.
void ReleaseStream(SoundVoice& voice);
// The byte value of silence in the voice's format (0x80 for 8-bit data).
uint8_t StreamSilence(const SoundVoice& voice);

// The per-update step while the voice plays; false at the end of the data.
bool ServiceStream(SoundVoice& voice);
// The half to refill now, or -1 (updates the halves' states from the cursor).
int32_t ChooseStreamHalf(SoundVoice& voice);
// Back to the start of the data: the next chunk is wanted.
void RewindStream(SoundVoice& voice);
// The data ran out: silence, or the next segment of a chain.
void EndStream(SoundVoice& voice);
// Clears the stream and queues a load request for its first chunk.
void ResetStream(SoundVoice& voice);
// Moves the ring and its state from one chained segment to the next.
void TransferStream(SoundVoice& from, SoundVoice& to);
// The loader's read of the next chunk into the staging buffer (by file name).
// True when it read, false when there was nothing to read.
bool ReadStreamChunk(SoundVoice& voice, SoundReadBuffer& buffer);
