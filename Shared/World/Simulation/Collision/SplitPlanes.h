#pragma once
// The named splitting planes of a geometry file's "SPLN" form. The geometry
// resource keeps the set beside its mesh and static geometry; nothing reads
// the planes after loading.
#include <cstddef>
#include <cstdint>

#include "Shared/World/Simulation/Collision/SplitPlane.h"

class Iff;

class SplitPlanes {
public:
    // Names longer than this (with their terminating zero) are cut.
    static constexpr int32_t kMaxNameBytes = 1024;

    SplitPlanes() = default;
    ~SplitPlanes();
    SplitPlanes(const SplitPlanes&) = delete;
    SplitPlanes& operator=(const SplitPlanes&) = delete;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Reads the form's contents (the file positioned inside "SPLN"); a new
    // set owned by the caller. Missing chunks end in the chunk reader's
    // fatal error; counts or lengths that do not fit their chunk refuse the
    // set with a log line (null).
    static SplitPlanes* Load(Iff& file);
    // Destroys every record and the array.
    void Free();

    int32_t GetCount() const { return m_count; }
    const SplitPlane& GetPlane(int32_t index) const { return m_planes[index]; }

private:
    bool ReadPlane(Iff& file, SplitPlane& plane, const char** reason);

    int32_t m_count = 0;
    SplitPlane* m_planes = nullptr;
};
