/*
 * Checks RIFF/WAVE bytes and turns them into what playing needs, by two routes. ParseWaveImage
 * walks a whole file in memory once and hangs the wave data on the voice. A streamed file goes
 * through ParseWaveHeader first, then FindStreamData chunk by chunk; the two share the header's
 * read position, which moves forward as chunks are passed. Both routes keep the format in the
 * sample and point the header at that copy.
 */
#include "App/Sound/WaveFile.h"

#include <cstring>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundVoice.h"
#include "App/Sound/StreamSoundSample.h"
#include "App/Sound/StreamState.h"
#include "App/Sound/WaveData.h"
#include "Engine/Core/Runtime/ByteOrder.h"

namespace {

// The "fmt " chunk as the sample keeps it: tag, size and the 16-byte PCM format.
constexpr uint32_t kFormatCopy = 24;

// The header ends up pointing into the sample's storage, not into fmt, so the bytes read may go
// afterwards. Callers check first that 24 bytes are readable. The rate sits at byte 12: eight for
// tag and size, four into the format.
void TakeFormat(SampleHeader& header, const uint8_t* fmt)
{
    uint8_t* storage = header.m_sample->FormatStorage();
    std::memcpy(storage, fmt, kFormatCopy);
    header.m_format = storage;
    header.m_sample->SetSampleRate(LoadU32LE(fmt + 12));
}

} // namespace

uint32_t ParseWaveImage(SoundVoice& voice)
{
    SampleHeader& header = *voice.m_header;
    const uint8_t* image = header.m_data;
    uint64_t size = header.m_data ? header.m_dataSize : 0;
    if (size < 12 || LoadU32LE(image) != kTagRiff)
        return kTagRiff;
    if (LoadU32LE(image + 8) != kTagWave)
        return kTagWave;
    // Positions are 64-bit, so a chunk size near 4 GB ends the walk instead of wrapping round.
    uint64_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= size) {
        uint32_t tag = LoadU32LE(image + at);
        uint64_t chunk = LoadU32LE(image + at + 4);
        if (!haveFormat && tag == kTagFmt) {
            if (chunk < 16 || at + kFormatCopy > size)
                return kTagFmt;
            if (!header.m_sample || !header.m_sample->FormatStorage())
                return kTagFmt;
            TakeFormat(header, image + at);
            haveFormat = true;
        } else if (haveFormat && tag == kTagData) {
            uint64_t payload = at + 8;
            // A size running past the end is cut to the bytes present: a payload at 44 in a
            // 1044-byte image gets at most 1000.
            uint64_t length = chunk <= size - payload ? chunk : size - payload;
            // Frees what an earlier parse left. The new wave data points into the header's bytes,
            // which must outlive it.
            ReleaseWaveData(voice);
            WaveData* wave = new WaveData{};
            wave->dataSize = uint32_t(length);
            wave->data = image + payload;
            wave->slotCount = voice.m_bufferCount > 0 ? voice.m_bufferCount : 1;
            wave->slots = new BufferSlot[size_t(wave->slotCount)]{};
            voice.m_wave = wave;
            return 0;
        }
        at += 8 + chunk;
    }
    return haveFormat ? kTagData : kTagFmt;
}

bool ParseWaveHeader(SampleHeader& header, const uint8_t* chunk, uint32_t size)
{
    StreamSoundSample* sample = header.m_sample ? header.m_sample->AsStream() : nullptr;
    if (!sample)
        return false;
    uint32_t fmtAt = 0;
    uint32_t advance = 0;
    if (size >= 12 && LoadU32LE(chunk) == kTagRiff) {
        if (LoadU32LE(chunk + 8) != kTagWave || size < 16 || LoadU32LE(chunk + 12) != kTagFmt)
            return false;
        fmtAt = 12;
        advance = 12;
    } else if (size < 4 || LoadU32LE(chunk) != kTagFmt) {
        return false;
    }
    if (uint64_t(fmtAt) + kFormatCopy > size || LoadU32LE(chunk + fmtAt + 4) < 16)
        return false;
    // Every failure returns before the sample or read position changes. An alignment of 4 (16-bit
    // stereo) gives a half of 65536 bytes.
    uint32_t blockAlign = uint32_t(chunk[fmtAt + 20] | chunk[fmtAt + 21] << 8);
    uint32_t half = StreamHalfSize(blockAlign);
    if (half == 0)
        return false;
    // A file without the RIFF header keeps a format copied before.
    if (fmtAt != 0 || LoadU32LE(sample->FormatStorage()) != kTagFmt)
        TakeFormat(header, chunk + fmtAt);
    else
        header.m_format = sample->FormatStorage();
    sample->SetHalfSize(half);
    header.m_readPosition += advance;
    return true;
}

StreamDataSearch FindStreamData(SampleHeader& header, const uint8_t* chunk, uint32_t size, uint32_t fileLength)
{
    StreamSoundSample* sample = header.m_sample ? header.m_sample->AsStream() : nullptr;
    if (!sample || size < 8)
        return StreamDataSearch::Failed;
    uint32_t tag = LoadU32LE(chunk);
    uint64_t position = header.m_readPosition;
    if (tag == kTagData) {
        uint64_t offset = position + 8;
        uint64_t length = LoadU32LE(chunk + 4);
        if (offset >= fileLength)
            return StreamDataSearch::Failed;
        if (length > fileLength - offset)
            length = fileLength - offset;
        if (length == 0)
            return StreamDataSearch::Failed;
        sample->SetData(uint32_t(offset), uint32_t(length));
        return StreamDataSearch::Found;
    }
    uint64_t advance;
    if (tag == kTagRiff) {
        if (size < 20)
            return StreamDataSearch::Failed;
        // Passes the 12-byte RIFF header, the first chunk's 8-byte head and its payload: a payload
        // of 16 gives 36.
        advance = uint64_t(LoadU32LE(chunk + 16)) + 20;
    } else {
        advance = uint64_t(LoadU32LE(chunk + 4)) + 8;
    }
    // Each MovedOn advances at least 8 bytes and stays inside the file, so a repeated search ends.
    if (position + advance >= fileLength)
        return StreamDataSearch::Failed;
    header.m_readPosition = uint32_t(position + advance);
    return StreamDataSearch::MovedOn;
}
