#pragma once
// What the animation pool needs of skeletal animation streams. Implemented
// by rendering (SkeletonStream) and installed at start-up, before anything
// is loaded.
#include <cstddef>
#include <cstdint>

class Iff;
class SkeletonStream;  // rendering's animation stream

class SkeletonStreamServices {
public:
    virtual ~SkeletonStreamServices() = default;

    // Bytes of one stream record (the pools allocate them).
    virtual size_t StreamRecordSize() const = 0;
    // An empty stream built in `memory`.
    virtual SkeletonStream* ConstructStream(void* memory) = 0;
    // SkeletonStream::Load: the chunked file of a single animation.
    virtual bool Load(SkeletonStream* stream, Iff& file) = 0;
    // SkeletonStream::ReadHeader: the chunked header image of a pack member.
    virtual bool ReadHeader(SkeletonStream* stream, Iff& image) = 0;
    // SkeletonStream::AttachPacked: the stream takes its data from the pack's
    // buffer at `data`; the bytes it takes, or -1 when its data does not fit
    // in `available` bytes.
    virtual int32_t AttachPacked(SkeletonStream* stream, const uint8_t* data, int32_t available) = 0;
    // SkeletonStream::Free, then the record's destruction; the memory stays
    // the caller's.
    virtual void FreeStream(SkeletonStream* stream) = 0;

    // Null uninstalls.
    static void Install(SkeletonStreamServices* services);
    static SkeletonStreamServices* Installed();
};
