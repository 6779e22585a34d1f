/*
 * Plays long samples through a sound buffer used as a ring of two halves. ReadStreamChunk collects
 * file data in a staging block; once that is complete, ServiceStream waits for ChooseStreamHalf to
 * name a free half, copies the block there and queues the next load. The stream state hung on the
 * voice links these steps: requestState tells whether data is wanted, stagingComplete whether a
 * block waits to be written. BindStream must come before the other calls, which use the state
 * unchecked, except ReleaseStream and TransferStream. EndStream follows the last data with
 * silence, and TransferStream hands a running ring to another voice.
 */
#include "App/Sound/SoundStream.h"

#include <cstdio>
#include <cstring>

#include "App/Sound/SampleHeader.h"
#include "App/Sound/SoundDevice.h"
#include "App/Sound/SoundFiles.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSample.h"
#include "App/Sound/SoundVoice.h"
#include "App/Sound/StreamSoundSample.h"
#include "App/Sound/StreamState.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Platform/Sound/DirectSound.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kMaxHalf = 65536;
// A stream without a refill for this long while it plays has its refill time renewed.
constexpr float kRefillWatch = 6.0f;

bool Inside(const StreamHalf& half, uint32_t cursor)
{
    // Equal offsets mean an empty half. An end below the start means the half runs over the ring's
    // end, so the cursor may be on either side of the wrap.
    if (half.writeOffset == half.endOffset)
        return false;
    if (half.writeOffset < half.endOffset)
        return cursor >= half.writeOffset && cursor < half.endOffset;
    return cursor >= half.writeOffset || cursor < half.endOffset;
}

// Whether the cursor, moving forward from `last` to `cursor`, went past the half's last byte.
bool Passed(const StreamHalf& half, uint32_t last, uint32_t cursor, uint32_t ring)
{
    if (ring == 0 || half.writeOffset == half.endOffset)
        return false;
    uint32_t end = half.endOffset == 0 ? ring : half.endOffset;
    // Distances are taken modulo the ring, so the cursor must move less than one lap between
    // calls. With a ring of 131072, a half ending at 65536, last 65000 and cursor 66000, it
    // travelled 1000 bytes against 535 to the last byte: passed.
    uint32_t travelled = (cursor + ring - last) % ring;
    uint32_t toLastByte = (end - 1 + ring - last) % ring;
    return toLastByte < travelled;
}

void WriteHalf(SoundVoice& voice, int32_t h)
{
    StreamState& s = *voice.m_stream;
    IDirectSoundBuffer8* buffer = s.wave.slots[0].buffer;
    const uint32_t ring = 2 * s.halfSize;
    s.lastRefill = g_soundNow;
    uint32_t start = 0;
    StreamHalf& other = s.halves[h ^ 1];
    bool first = other.status == kHalfEmpty;
    if (!first) {
        // Data continues where the other half ends, not at a fixed middle, since a half may be
        // written short. If the other ends at 65536 in a ring of 131072, a full write starts there
        // and its end wraps to 0.
        start = other.endOffset;
        if (start >= ring)
            start = 0;
    }
    uint32_t fill = s.fill <= ring ? s.fill : ring;
    if (buffer && fill > 0) {
        void* region1 = nullptr;
        void* region2 = nullptr;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        HRESULT result = buffer->Lock(start, fill, &region1, &bytes1, &region2, &bytes2, 0);
        if (SUCCEEDED(result)) {
            // Lock splits a range that crosses the buffer's end, so the second region takes the
            // staging bytes that follow the first.
            std::memcpy(region1, s.staging, bytes1);
            if (region2 && bytes2)
                std::memcpy(region2, s.staging + bytes1, bytes2);
            result = buffer->Unlock(region1, bytes1, region2, bytes2);
        }
        if (FAILED(result)) {
            const char* name = DXGetErrorString8A(result);
            char line[64];
            std::snprintf(line, sizeof line, "%s\n", name ? name : "DSERR");
            OutputDebugStringA(line);
        }
    }
    s.halves[h] = StreamHalf{start, ring ? (start + fill) % ring : 0, kHalfWritten};
    if (first)
        s.mode = kStreamFirstHalf;
    s.currentHalf = h;
}

} // namespace

uint32_t StreamHalfSize(uint32_t blockAlign)
{
    if (blockAlign == 0)
        return 0;
    // Rounds down to whole sample frames so that no frame is split between halves: with 6-byte
    // frames, 65536 % 6 = 4 gives 65532. An alignment of 0 is answered above to avoid dividing by
    // it.
    return kMaxHalf - kMaxHalf % blockAlign;
}

uint8_t StreamSilence(const SoundVoice& voice)
{
    // 8-bit PCM is unsigned with its midpoint at 0x80, while wider PCM is signed and rests at 0.
    const uint8_t* format = voice.m_header->m_format;
    // Bits per sample at the end of the 16-byte PCM format.
    return format && format[8 + 14] == 8 ? 0x80 : 0x00;
}

void BindStream(SoundVoice& voice)
{
    if (voice.m_stream)
        return;
    StreamSoundSample* sample = voice.m_header->m_sample ? voice.m_header->m_sample->AsStream() : nullptr;
    if (!sample)
        return;
    StreamState* s = new StreamState{};
    s->owner = &voice;
    s->halfSize = sample->HalfSize();
    s->dataOffset = sample->DataOffset();
    s->currentHalf = -1;
    s->mode = kStreamNormal;
    // Not kStreamWantsData, because ServiceStream takes that as a load already under way and would
    // never queue the first one.
    s->requestState = kStreamStagingReady;
    s->lastRefill = g_soundNow;
    s->staging = static_cast<uint8_t*>(MemAlloc(s->halfSize ? s->halfSize : 1));
    std::memset(s->staging, 0, s->halfSize);
    s->wave.dataSize = sample->DataSize();
    s->wave.data = nullptr;
    s->wave.slots = new BufferSlot[1]{};
    s->wave.slotCount = 1;
    voice.m_stream = s;
    SoundManager::Instance()->AddMemoryUsed(s->halfSize);
}

void ReleaseStream(SoundVoice& voice)
{
    StreamState* s = voice.m_stream;
    if (!s)
        return;
    // The cast comes before the minus; negating the unsigned size itself would add about 4 GB
    // instead of subtracting.
    SoundManager::Instance()->AddMemoryUsed(-int64_t(s->halfSize));
    MemFree(s->staging);
    delete[] s->wave.slots;
    delete s;
    voice.m_stream = nullptr;
}

// Returns the half that may be written now, or -1, and moves the half statuses along with the play
// cursor. It normally examines the half after the current one, which holds the older data.
int32_t ChooseStreamHalf(SoundVoice& voice)
{
    StreamState& s = *voice.m_stream;
    IDirectSoundBuffer8* buffer = s.wave.slots[0].buffer;
    if (!buffer)
        return -1;
    if (s.currentHalf < 0)
        return 0;
    if (voice.m_state == kVoiceScheduled)
        return -1;
    int32_t n = (s.currentHalf + 1) & 1;
    if (s.halves[n].status == kHalfEmpty)
        return n;
    int32_t examined = n;
    if (s.halves[n].status == kHalfPlayedOut) {
        // While ending, a played-out next half is not offered again; the current half, written
        // last, is watched instead.
        if (s.mode != kStreamEnding)
            return n;
        examined = s.currentHalf;
    }
    DWORD cursor = 0;
    buffer->GetCurrentPosition(&cursor, nullptr);
    StreamHalf& half = s.halves[examined];
    if (!Inside(half, cursor)) {
        // A half seen playing is finished once the cursor is outside it. One still marked written
        // may simply lie ahead, so it counts only if the cursor jumped over it between two calls.
        if (half.status == kHalfPlaying)
            half.status = kHalfPlayedOut;
        else if (half.status == kHalfWritten && Passed(half, s.lastPlayCursor, cursor, 2 * s.halfSize))
            half.status = kHalfPlayedOut;
    } else {
        if (half.status == kHalfWritten)
            half.status = kHalfPlaying;
        if (s.mode == kStreamEnding && cursor < s.lastPlayCursor && half.endOffset > cursor)
            half.status = kHalfPlayedOut;
    }
    // Stored last, since the tests above need the previous position.
    s.lastPlayCursor = cursor;
    return half.status == kHalfPlayedOut ? examined : -1;
}

// True while the stream is busy or waiting for data; false once all data is consumed and no block
// is staged, though the ring may still be playing.
bool ServiceStream(SoundVoice& voice)
{
    StreamState& s = *voice.m_stream;
    int32_t h = ChooseStreamHalf(voice);
    if (h < 0) {
        if ((s.mode == kStreamNormal || s.mode == kStreamFirstHalf) && voice.m_state == kVoicePlaying &&
            SoundTimeExceeds(SoundTimeDifference(g_soundNow, s.lastRefill), kRefillWatch)) {
            s.lastRefill = g_soundNow;
            return true;
        }
    } else if (s.stagingComplete) {
        WriteHalf(voice, h);
        s.stagingComplete = 0;
    }
    if (s.requestState == kStreamWantsData || s.stagingComplete)
        return true;
    if (s.consumed < s.wave.dataSize) {
        // The block was just written or never filled, so it can be reused; the state change keeps
        // later calls from queueing a second load.
        s.fill = 0;
        s.requestState = kStreamWantsData;
        s.stagingComplete = 0;
        SoundManager::Instance()->QueueLoad(kLoadVoice, &voice);
        return true;
    }
    return false;
}

void RewindStream(SoundVoice& voice)
{
    StreamState& s = *voice.m_stream;
    // The consumed count stays: ReadStreamChunk returns to the start of the data by itself when
    // that count has reached the end. Nothing is queued here.
    s.requestState = kStreamWantsData;
    s.fill = 0;
    s.stagingComplete = 0;
}

void EndStream(SoundVoice& voice)
{
    if (voice.m_parent && voice.m_parent->AdvanceChain())
        return;
    StreamState& s = *voice.m_stream;
    if (s.mode == kStreamEnding || s.stagingComplete)
        return;
    std::memset(s.staging, StreamSilence(voice), s.halfSize);
    // A last block under a quarter half leaves room for three quarters of silence at once:
    // together they stay below one half and do not reach the other half's data. With halves of
    // 65536, that is under 16384 bytes plus 49152. Otherwise a full half of silence is staged for
    // ServiceStream to write.
    if (s.fill < s.halfSize / 4) {
        s.fill = 3 * s.halfSize / 4;
        WriteHalf(voice, (s.currentHalf + 1) & 1);
    } else {
        s.fill = s.halfSize;
        s.stagingComplete = 1;
    }
    // Set after the write, because WriteHalf may change the mode itself.
    s.mode = kStreamEnding;
}

void ResetStream(SoundVoice& voice)
{
    StreamState& s = *voice.m_stream;
    // The load is queued below, so the state already says that data is wanted.
    s.requestState = kStreamWantsData;
    s.stagingComplete = 0;
    s.consumed = 0;
    s.fill = 0;
    s.halves[0] = StreamHalf{};
    s.halves[1] = StreamHalf{};
    s.currentHalf = -1;
    s.lastPlayCursor = 0;
    s.mode = kStreamNormal;
    SoundManager::Instance()->QueueLoad(kLoadVoice, &voice);
}

void TransferStream(SoundVoice& from, SoundVoice& to)
{
    StreamState* a = from.m_stream;
    StreamState* b = to.m_stream;
    // One ring serves segments of one format only.
    if (!a || !b || a->halfSize != b->halfSize)
        return;
    // Swapping leaves each voice with one staging block and one slot, so both can still be
    // released normally.
    std::swap(a->staging, b->staging);
    std::swap(a->wave.slots[0], b->wave.slots[0]);
    b->stagingComplete = a->stagingComplete;
    b->currentHalf = a->currentHalf;
    b->halves[0] = a->halves[0];
    b->halves[1] = a->halves[1];
    b->lastPlayCursor = a->lastPlayCursor;
    b->lastRefill = a->lastRefill;
    a->stagingComplete = 0;
    a->fill = 0;
    a->consumed = 0;
    a->currentHalf = -1;
    a->halves[0] = StreamHalf{};
    a->halves[1] = StreamHalf{};
    a->mode = kStreamNormal;
    b->fill = b->halfSize;
    b->requestState = kStreamWantsData;
    b->mode = kStreamFirstHalf;
    int32_t state = from.m_state;
    to.m_state = state;
    from.m_state = kVoiceIdle;
    if (from.m_holdsLive) {
        from.LowerLive();
        to.RaiseLive();
    }
    to.m_effectiveVolume = from.m_effectiveVolume;
    // A fade-out in progress carries on from the volume just copied, towards the same target.
    if (state == kVoiceStopping) {
        to.m_rampTarget = from.m_rampTarget;
        to.m_rampStep = from.m_rampStep;
    }
}

// Returns whether a file read was made, not whether it succeeded.
bool ReadStreamChunk(SoundVoice& voice, SoundReadBuffer& buffer)
{
    StreamState& s = *voice.m_stream;
    SampleHeader& header = *voice.m_header;
    if (s.consumed >= s.wave.dataSize)
        s.consumed = 0;
    uint32_t offset = s.consumed + s.dataOffset;
    uint32_t size = kSoundReadSize;
    if (s.wave.dataSize - s.consumed < size)
        size = s.wave.dataSize - s.consumed;
    // Each read is limited by the read size, the data left and the room in staging. A half of
    // 65532 takes seven reads of 8192 and one of 8188.
    if (s.halfSize - s.fill < size)
        size = s.halfSize - s.fill;
    bool read = false;
    if (size > 0) {
        int32_t got = ReadNumberedSoundFile(MakeNumberedSoundName(header.m_waveNumber, ".wav"), header, buffer, size,
                                            offset);
        read = true;
        // A failed read counts as 0 bytes, which moves the end of the data to the current position
        // and completes the block with what it has.
        uint32_t n = got > 0 ? uint32_t(got) : 0;
        if (n < size)
            s.wave.dataSize = s.consumed + n; // the file ends here
        std::memcpy(s.staging + s.fill, buffer.data, n);
        s.fill += n;
        s.consumed += n;
    }
    if (s.fill >= s.halfSize || s.consumed >= s.wave.dataSize) {
        s.requestState = kStreamStagingReady;
        s.stagingComplete = 1;
    }
    return read;
}
