/*
 * Reads named planes from chunks into an array of records that the set owns. Load takes the count
 * from INFO, constructs that many empty records, then has ReadPlane fill them one chunk at a time.
 * The first failure sets a shared reason string, which stops the loop, is logged and makes Load
 * return null. Destructors release whatever was already read, so the error paths need no cleanup
 * of their own.
 */
#include "Shared/World/Simulation/Collision/SplitPlanes.h"

#include <cstring>
#include <memory>
#include <new>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Memory/OwnedBuffer.h"
#include "Engine/Core/Runtime/ByteOrder.h"

namespace {

float LoadF32LE(const uint8_t* bytes)
{
    uint32_t word = LoadU32LE(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Reads a list of `count` values at `offset`; null for a count of 0 or less.
uint32_t* ReadList(const uint8_t* bytes, int64_t offset, int32_t count)
{
    if (count <= 0)
        return nullptr;
    uint32_t* list = static_cast<uint32_t*>(MemAlloc(size_t(count) * sizeof(uint32_t)));
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        list[i] = LoadU32LE(bytes + offset + 4 * int64_t(i));
    return list;
}

} // namespace

SplitPlane::~SplitPlane()
{
    MemFree(firstList);
    MemFree(secondList);
}

SplitPlanes::~SplitPlanes()
{
    Free();
}

void* SplitPlanes::operator new(size_t size) noexcept
{
    return EngineAlloc(size);
}

void SplitPlanes::operator delete(void* block)
{
    EngineFree(block);
}

void SplitPlanes::Free()
{
    for (int32_t i = 0; i < m_count; ++i)
        m_planes[i].~SplitPlane();
    MemFree(m_planes);
    m_planes = nullptr;
    m_count = 0;
}

bool SplitPlanes::ReadPlane(Iff& file, SplitPlane& plane, const char** reason)
{
    file.seekChunk("PLAN", 1);
    int32_t size = file.chunkLength();
    // At least one byte is requested, so a null buffer means a failed allocation and not an empty
    // chunk.
    OwnedBuffer buffer(MemAlloc(size_t(size > 0 ? size : 1)));
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer.Get());
    if (!bytes) {
        *reason = "out of memory";
        return false;
    }
    if (size > 0)
        file.readBytes(buffer.Get(), size);
    // Leaving the chunk before the checks means each refusal below returns with the file already
    // outside it.
    file.exitChunk();

    // Sums are 64-bit, so a huge count or length from the file cannot wrap around and seem to fit.
    auto fits = [size](int64_t offset, int64_t count) { return count >= 0 && offset + count <= size; };
    if (!fits(0, 4)) {
        *reason = "plane without a name length";
        return false;
    }
    int32_t nameLength = LoadI32LE(bytes);
    if (nameLength < 0 || !fits(4, nameLength)) {
        *reason = "plane name does not fit its chunk";
        return false;
    }
    // At most the cap, terminated in any case.
    size_t usable = nameLength < kMaxNameBytes ? size_t(nameLength) : size_t(kMaxNameBytes - 1);
    // The name ends at its first zero byte or at the cap: a stored length of 1024 or more keeps at
    // most 1023 bytes.
    plane.name.Assign(reinterpret_cast<const char*>(bytes + 4), uint32_t(strnlen(reinterpret_cast<const char*>(bytes + 4), usable)));
    // Advances by the stored length, not the cut one. With a name length of 5 the coefficients
    // start at 9, the counts at 25 and 29, the lists at 33.
    int64_t at = 4 + int64_t(nameLength);
    if (!fits(at, 24)) {
        *reason = "plane shorter than its coefficients and counts";
        return false;
    }
    float coefficients[4];
    for (int i = 0; i < 4; ++i)
        coefficients[i] = LoadF32LE(bytes + at + 4 * i);
    int32_t firstCount = LoadI32LE(bytes + at + 16);
    int32_t secondCount = LoadI32LE(bytes + at + 20);
    at += 24;
    // A negative count takes no bytes and gets no list, though the count itself is stored as read.
    int64_t firstBytes = firstCount > 0 ? 4 * int64_t(firstCount) : 0;
    int64_t secondBytes = secondCount > 0 ? 4 * int64_t(secondCount) : 0;
    if (!fits(at, firstBytes + secondBytes)) {
        *reason = "plane lists do not fit their chunk";
        return false;
    }
    LogPrintf("PLANE: '%s'\n", plane.name.CStr());
    if (firstCount == 0 || secondCount == 0)
        LogPrintf("PLANE: WARNING! Actor has broken splitting planes, recompile it\n");
    std::memcpy(plane.plane, coefficients, sizeof coefficients);
    plane.firstCount = firstCount;
    plane.secondCount = secondCount;
    plane.firstList = ReadList(bytes, at, firstCount);
    plane.secondList = ReadList(bytes, at + firstBytes, secondCount);
    // A list that was allocated before the other failed stays in the record, whose destructor
    // frees it.
    if ((firstCount > 0 && !plane.firstList) || (secondCount > 0 && !plane.secondList)) {
        *reason = "out of memory";
        return false;
    }
    return true;
}

SplitPlanes* SplitPlanes::Load(Iff& file)
{
    // Freed on every way out but success (the fatal path included).
    std::unique_ptr<SplitPlanes> set(new SplitPlanes());
    // The class's operator new is noexcept, so a failed allocation gives null here instead of
    // throwing.
    if (!set)
        return nullptr;
    const char* reason = nullptr;
    file.seekChunk("INFO", 1);
    int32_t info[2] = {0, 0};
    if (file.chunkLength() >= 8)
        file.readInts(info, 2);
    else
        reason = "INFO chunk shorter than two integers";
    file.exitChunk();
    int32_t count = int32_t(LoadU32LE(reinterpret_cast<const uint8_t*>(&info[1])));
    // Every plane has a chunk of its own.
    if (!reason && (count < 0 || count > file.entryCount()))
        reason = "plane count does not fit the file";
    if (!reason && count > 0) {
        set->m_planes = static_cast<SplitPlane*>(MemAlloc(size_t(count) * sizeof(SplitPlane)));
        if (!set->m_planes) {
            reason = "out of memory";
        } else {
            // Raw memory needs each record constructed before use. The count is set only
            // afterwards, since Free destroys exactly that many.
            for (int32_t i = 0; i < count; ++i)
                new (&set->m_planes[i]) SplitPlane();
            set->m_count = count;
        }
    }
    // The return value can be ignored because ReadPlane sets the reason on every false return, and
    // the loop tests that.
    for (int32_t i = 0; !reason && i < set->m_count; ++i)
        set->ReadPlane(file, set->m_planes[i], &reason);
    if (reason) {
        LogPrintf("SplitPlanes: '%s' refused: %s\n", file.fileName(), reason);
        return nullptr;
    }
    return set.release();
}
