/*
 * Adapts the services interface to SkeletonStream: callers supply the memory, sized by
 * StreamRecordSize, and the stream is built, filled and destroyed inside it.
 */
#include "Shared/World/Anim/SkeletonStreamLoader.h"

#include <new>

#include "Shared/World/Anim/SkeletonStream.h"

size_t SkeletonStreamLoader::StreamRecordSize() const
{
    return sizeof(SkeletonStream);
}

SkeletonStream* SkeletonStreamLoader::ConstructStream(void* memory)
{
    return new (memory) SkeletonStream(m_manager);
}

bool SkeletonStreamLoader::Load(SkeletonStream* stream, Iff& file)
{
    return stream->Load(file) != 0;
}

bool SkeletonStreamLoader::ReadHeader(SkeletonStream* stream, Iff& image)
{
    return stream->ReadHeader(image) != 0;
}

int32_t SkeletonStreamLoader::AttachPacked(SkeletonStream* stream, const uint8_t* data, int32_t available)
{
    return stream->AttachPacked(data, available);
}

void SkeletonStreamLoader::FreeStream(SkeletonStream* stream)
{
    // Runs the destructor alone, since ConstructStream uses placement new; the memory itself is
    // left to the caller.
    stream->~SkeletonStream();
}
