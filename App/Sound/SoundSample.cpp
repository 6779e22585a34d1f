/*
 * Decodes the kind-specific header of a sample file into the object that holds its playback
 * settings. Create first asks KindHeaderSize how many bytes the kind and flags need, then builds
 * the matching subclass, whose base constructor reads the shared 13 words. The sample header owns
 * the result and receives its load state, format pointer and marker table from the same call. Its
 * kind, flags and any held-back state must therefore be set before Create runs.
 */
#include "App/Sound/SoundSample.h"

#include <cstring>

#include "App/Sound/CompositeSoundSample.h"
#include "App/Sound/HeaderOnlySoundSample.h"
#include "App/Sound/ListenerPresetSample.h"
#include "App/Sound/SampleHeader.h"
#include "App/Sound/StaticSoundSample.h"
#include "App/Sound/StreamSoundSample.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"

namespace {

// Marker entries the first read can hold: (110 - 4) / 8.
constexpr int32_t kMaxMarkers = 13;

// Relies on the values from kSoundAll through kSoundSequence being consecutive and all composite;
// a kind added between them would be sized and built as one.
bool IsCompositeKind(int32_t kind)
{
    return (kind >= kSoundAll && kind <= kSoundSequence) || kind == kSoundChain || kind == kSoundPreloadGroup;
}

} // namespace

uint32_t SoundWordAt(const uint8_t* bytes, int32_t word)
{
    return LoadU32LE(bytes + 4 * word);
}

float SoundFloatAt(const uint8_t* bytes, int32_t word)
{
    uint32_t bits = SoundWordAt(bytes, word);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

SoundSample::SoundSample(const uint8_t* bytes, bool with3D, int32_t offsetOf3D)
    : m_priority(SoundWordAt(bytes, 0)),
      m_volume(SoundFloatAt(bytes, 1)),
      m_volumeVariation(SoundFloatAt(bytes, 2)),
      m_pitch(SoundFloatAt(bytes, 3)),
      m_pitchVariation(SoundFloatAt(bytes, 4)),
      m_pitchStep(SoundFloatAt(bytes, 5)),
      m_pan(SoundFloatAt(bytes, 6)),
      m_panVariation(SoundFloatAt(bytes, 7)),
      m_distanceValue(SoundFloatAt(bytes, 8)),
      m_reserved(SoundWordAt(bytes, 9)),
      m_fadeIn(SoundFloatAt(bytes, 10)),
      m_release(SoundFloatAt(bytes, 11)),
      m_loopCount(int32_t(SoundWordAt(bytes, 12)))
{
    // The block's place depends on the subclass, which passes its offset; KindHeaderSize counts 52
    // extra bytes for it.
    if (with3D)
        m_3d = new Sound3DDefaults(bytes + offsetOf3D);
}

SoundSample::~SoundSample()
{
    delete m_3d;
}

int32_t SoundSample::KindHeaderSize(int32_t kind, uint32_t flags)
{
    switch (kind) {
    case kSoundStatic:
        return (flags & kSample3D) ? StaticSoundSample::kSize + 52 : StaticSoundSample::kSize;
    case kSoundStream:
        return (flags & kSample3D) ? StreamSoundSample::kSize + 52 : StreamSoundSample::kSize;
    case kSoundListenerPreset:
    case kSoundFailed:
        return ListenerPresetSample::kSize;
    case kSoundHeaderOnly:
        return HeaderOnlySoundSample::kSize;
    default:
        return IsCompositeKind(kind) ? CompositeSoundSample::kSize : -1;
    }
}

int32_t SoundSample::Create(SampleHeader& header, const uint8_t* bytes, size_t available)
{
    int32_t size = KindHeaderSize(header.m_kind, header.m_flags);
    // A size query ends here, before the header is touched.
    if (size < 0 || !bytes)
        return size;
    if (available < size_t(size))
        return -1;
    // The budget may already hold the sample back (the common header decided).
    bool heldBack = header.m_loadState == kSampleHeldBack;
    bool with3D = (header.m_flags & kSample3D) != 0;
    // The pointer is cleared before the new object is built, so it never refers to the deleted one
    // if construction throws.
    delete header.m_sample;
    header.m_sample = nullptr;
    switch (header.m_kind) {
    case kSoundStatic:
        header.m_sample = new StaticSoundSample(bytes, with3D);
        // Either the budget or the flag is enough to hold a static sample back; the other kinds
        // look at the budget alone.
        header.m_loadState = (heldBack || (header.m_flags & kSampleLoadAtStart)) ? kSampleHeldBack : kSampleNeedsData;
        break;
    case kSoundStream:
        header.m_sample = new StreamSoundSample(bytes, with3D);
        header.m_loadState = heldBack ? kSampleHeldBack : kSampleNeedsData;
        break;
    case kSoundHeaderOnly:
        header.m_sample = new HeaderOnlySoundSample(bytes);
        header.m_loadState = heldBack ? kSampleHeldBack : kSampleNeedsData;
        break;
    case kSoundListenerPreset:
    case kSoundFailed:
        header.m_sample = new ListenerPresetSample(bytes);
        // The preset is complete once its header is decoded, so it is ready even if it was held
        // back.
        header.m_loadState = kSampleReady;
        break;
    default:
        header.m_sample = new CompositeSoundSample(bytes);
        header.m_loadState = heldBack ? kSampleHeldBack : kSampleNeedsData;
        break;
    }
    // Must follow every rebuild, because the storage is supplied by the sample object and the
    // previous one has been deleted.
    header.m_format = header.m_sample->FormatStorage();
    if (header.m_kind == kSoundStatic || header.m_kind == kSoundStream) {
        // A 3D sample takes no marker table, and clearing the flag keeps later readers of the
        // flags from expecting one.
        if (with3D)
            header.m_flags &= ~kSampleMarkers;
        if ((header.m_flags & kSampleMarkers) && available >= size_t(size) + 4) {
            int32_t count = LoadI32LE(bytes + size);
            // Counts only whole entries: 30 bytes after the kind header give (30 - 4) / 8 = 3,
            // whatever larger count the file states.
            int32_t present = int32_t((available - size_t(size) - 4) / 8);
            if (count > present)
                count = present;
            if (count > kMaxMarkers)
                count = kMaxMarkers;
            if (count > 0) {
                MemFree(header.m_markers);
                header.m_markers = static_cast<uint8_t*>(MemAlloc(size_t(count) * 8));
                std::memcpy(header.m_markers, bytes + size + 4, size_t(count) * 8);
                header.m_markerCount = count;
            }
        }
    }
    return size;
}
