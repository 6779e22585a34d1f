#pragma once
// RIFF/WAVE files: a static sample's whole file in memory, and the header
// and "data" chunk of a streamed one, read 8 KB at a time.
#include <cstdint>

class SampleHeader;
class SoundVoice;

constexpr uint32_t SoundTag(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kTagRiff = SoundTag('R', 'I', 'F', 'F');
constexpr uint32_t kTagWave = SoundTag('W', 'A', 'V', 'E');
constexpr uint32_t kTagFmt = SoundTag('f', 'm', 't', ' ');
constexpr uint32_t kTagData = SoundTag('d', 'a', 't', 'a');

// Builds the static voice's wave data and buffer slots from the wave file in
// its header's data: 0, or the tag of what is missing or broken.
uint32_t ParseWaveImage(SoundVoice& voice);

// The format of a streamed wave from the first bytes of its file: with
// "RIFF", "WAVE" and a first chunk "fmt "; without, a chunk "fmt " itself.
// Copies the format, sets the sample rate and the ring's half size, and moves
// the read position onto the chunk after the RIFF header.
bool ParseWaveHeader(SampleHeader& header, const uint8_t* chunk, uint32_t size);

enum class StreamDataSearch { Found, MovedOn, Failed };
// Looks at the chunk at the read position: "data" gives the data's offset
// and size (clipped to the file); another chunk moves the read position past it.
StreamDataSearch FindStreamData(SampleHeader& header, const uint8_t* chunk, uint32_t size, uint32_t fileLength);
