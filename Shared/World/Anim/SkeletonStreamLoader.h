#pragma once
// The skeleton streams the animation pool and the pack reader load: each
// stream keeps its arrays in the given memory manager.
#include "Engine/Core/Resources/SkeletonStreamServices.h"

class MemoryManager;

class SkeletonStreamLoader : public SkeletonStreamServices {
public:
    explicit SkeletonStreamLoader(MemoryManager* manager) : m_manager(manager) {}

    size_t StreamRecordSize() const override;
    SkeletonStream* ConstructStream(void* memory) override;
    bool Load(SkeletonStream* stream, Iff& file) override;
    bool ReadHeader(SkeletonStream* stream, Iff& image) override;
    int32_t AttachPacked(SkeletonStream* stream, const uint8_t* data, int32_t available) override;
    void FreeStream(SkeletonStream* stream) override;

private:
    MemoryManager* m_manager;
};
