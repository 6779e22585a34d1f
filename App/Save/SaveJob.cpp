/*
 * Runs one save, load, delete or check at a time on the save device, as a chain of operations
 * moved on by Poll. A Start call stores the request and begins the mount; Run starts or performs
 * an operation, Poll waits for the device's result where one is due, and Advance picks the next
 * operation from the job's kind and the one just done. A job finishes through End, which unmounts
 * the device and passes a copy of the request to the callback. CheckSlotFile and SlotFileLength
 * work beside this chain, opening slot files directly through the file hooks.
 */
#include "App/Save/SaveJob.h"

#include <cstdio>
#include <cstring>

#include "App/Save/SaveDevice.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/ByteOrder.h"

namespace {

// Part of the saved format: with another seed, slot files already written would fail their
// checksum.
constexpr uint32_t kChecksumSeed = 0x4B415634u; // "KAV4"

} // namespace

SaveJob::SaveJob() = default;

SaveJob::~SaveJob()
{
    if (m_buffer)
        MemFree(m_buffer);
}

// Adds the little-endian 32-bit words to the seed, then the one to three bytes left over as signed
// values, wrapping at 32 bits. For the bytes 01 00 00 00 FF the word adds 1 and the last byte adds
// -1, so the sum comes back to the seed. Null or empty data gives the seed itself.
uint32_t SaveJob::Checksum(const uint8_t* data, int32_t length)
{
    uint32_t sum = kChecksumSeed;
    if (!data || length <= 0)
        return sum;
    int32_t words = length / 4;
    for (int32_t i = 0; i < words; ++i)
        sum += LoadU32LE(data + size_t(i) * 4);
    for (int32_t i = words * 4; i < length; ++i)
        sum += uint32_t(int32_t(int8_t(data[i])));
    return sum;
}

// Gives false, with the reason in `fault`, unless the slot's file has the exact length, a matching
// header and a matching checksum. A caller's `path` is filled on failure too, so that its log line
// can name the file. Either buffer may be null; `fault` is left untouched on success.
bool SaveJob::CheckSlotFile(int area, int slot, char* path, size_t pathCapacity, char* fault,
                            size_t faultCapacity)
{
    auto say = [&](const char* format, long a, long b) {
        if (fault && faultCapacity > 0)
            std::snprintf(fault, faultCapacity, format, a, b);
        return false;
    };
    char own[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
    if (!path || pathCapacity == 0) {
        path = own;
        pathCapacity = sizeof own;
    }
    const int32_t size = SaveDevice::GetSlotSize(area);
    // A size below the header would wrap to a huge count in the memmove further down.
    if (!SaveDevice::GetSlotPath(area, slot, path, pathCapacity) || size < kHeaderBytes)
        return say("there is no slot %ld of area %ld", slot, area);
    FileHandleRef file = g_fileHooks.Open(path, "rb");
    if (!file)
        return say("it could not be opened", 0, 0);
    const int32_t length = g_fileHooks.Length(file);
    // A file of the wrong length is not read at all: `bytes` stays null, and the length decides
    // below which reason is given.
    uint8_t* bytes = length == size ? static_cast<uint8_t*>(MemAlloc(size_t(size))) : nullptr;
    const bool read = bytes && g_fileHooks.Read(file, bytes, size) == size;
    g_fileHooks.Close(file);
    if (!read) {
        if (bytes)
            MemFree(bytes);
        return length != size ? say("it holds %ld bytes, not %ld", length, size)
                              : say("its %ld bytes could not be read", size, 0);
    }
    // The saved data is the bytes after the header, then zeros up to the
    // length, as a load rebuilds it.
    const int32_t stored = int32_t(LoadU32LE(bytes));
    const uint32_t sum = LoadU32LE(bytes + 4);
    // Both header words have to be taken before this move overwrites them. With a size of 1000 and
    // a header of 28, bytes 28 to 999 move to the start and bytes 972 to 999 become zero, so the
    // checksum runs over the same 1000 bytes the save summed.
    std::memmove(bytes, bytes + kHeaderBytes, size_t(size - kHeaderBytes));
    std::memset(bytes + size - kHeaderBytes, 0, kHeaderBytes);
    const bool sound = sum == Checksum(bytes, size);
    MemFree(bytes);
    if (stored != size)
        return say("its header gives a length of %ld, not %ld", stored, size);
    if (!sound)
        return say("its checksum does not match its data", 0, 0);
    return true;
}

// Gives -1 when the slot has no path or the file cannot be opened. A null `path` means the slot's
// own file.
int32_t SaveJob::SlotFileLength(int area, int slot, const char* path)
{
    char own[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
    if (!path) {
        if (!SaveDevice::GetSlotPath(area, slot, own, sizeof own))
            return -1;
        path = own;
    }
    FileHandleRef file = g_fileHooks.Open(path, "rb");
    if (!file)
        return -1;
    const int32_t length = g_fileHooks.Length(file);
    g_fileHooks.Close(file);
    return length;
}

int SaveJob::StartSave(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_SAVE, request, callback, user);
}

int SaveJob::StartLoad(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_LOAD, request, callback, user);
}

int SaveJob::StartDelete(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_DELETE, request, callback, user);
}

int SaveJob::StartMount(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_MOUNT_CHECK, request, callback, user);
}

int SaveJob::StartSpaceCheck(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_SPACE_CHECK, request, callback, user);
}

int SaveJob::StartExistsCheck(const SaveRequest& request, SaveJobCallback callback, void* user)
{
    return Start(SAVEJOB_EXISTS_CHECK, request, callback, user);
}

// Gives 1 once the job is taken, even when it fails right here; in that case the callback has
// already run before this returns.
int SaveJob::Start(int32_t kind, const SaveRequest& request, SaveJobCallback callback, void* user)
{
    // A caller whose start is refused learns it here: no callback will come.
    if (m_kind != SAVEJOB_NONE)
        return 0;
    m_kind = kind;
    m_request = request;
    m_callback = callback;
    m_user = user;
    // A job for an area the device does not have touches no other area.
    if (SaveDevice::Get() && !SaveDevice::HasArea(request.area)) {
        if (kind == SAVEJOB_SAVE)
            LogPrintf("Save of area %d not written: the save device has no such area.\n", int(request.area));
        End(kind == SAVEJOB_SAVE ? SAVE_WRITE_FAILED : SAVE_READ_FAILED);
        return 1;
    }
    if (kind == SAVEJOB_SAVE || kind == SAVEJOB_LOAD) {
        // A save copies the full slot size in behind the header, so kBufferExtra must be at least
        // kHeaderBytes.
        m_bufferSize = SaveDevice::GetSlotSize(request.area) + kBufferExtra;
        m_buffer = static_cast<uint8_t*>(MemAlloc(size_t(m_bufferSize)));
        if (!m_buffer) {
            if (kind == SAVEJOB_SAVE)
                LogPrintf("Save of slot %d of area %d not written: no memory for its %d bytes.\n", int(request.slot),
                          int(request.area), int(m_bufferSize));
            End(kind == SAVEJOB_SAVE ? SAVE_WRITE_FAILED : SAVE_READ_FAILED);
            return 1;
        }
        // A load needs these zeros: its checksum runs past the bytes the slot file keeps, and that
        // tail must read as zero.
        std::memset(m_buffer, 0, size_t(m_bufferSize));
    }
    Run(OP_MOUNT);
    return 1;
}

// Queries are complete when this returns, and Advance relies on it by using m_length and m_slots
// straight after the call. m_active still stays set until the next Poll, so a Poll moves the job
// by one operation at most. A call made while an operation is active does nothing.
void SaveJob::Run(int32_t operation)
{
    if (m_active)
        return;
    m_operation = operation;
    m_value = SAVE_NO_RESULT;
    m_status = SAVE_NO_RESULT;
    m_active = true;
    const SaveRequest& r = m_request;
    switch (operation) {
    case OP_SLOT_SIZE:
        m_value = m_length = SaveDevice::GetSlotSize(r.area);
        m_status = 0;
        break;
    case OP_MOUNT:
        m_status = SaveDevice::Mount(r.deviceNumber);
        break;
    case OP_UNMOUNT:
        m_status = SaveDevice::Unmount();
        break;
    case OP_FREE_BLOCKS:
        m_value = m_freeBlocks = SaveDevice::GetFreeBlocks();
        m_status = 0;
        break;
    case OP_FREE_ENTRIES:
        m_value = m_freeEntries = SaveDevice::GetFreeFileEntries();
        m_status = 0;
        break;
    case OP_BLOCKS_NEEDED:
        SaveDevice::GetBlocksNeeded(r.area, &m_blocksNeeded, 0);
        m_value = m_blocksNeeded;
        m_status = 0;
        break;
    case OP_NO_DEVICE_WORK:
        m_status = 0;
        break;
    case OP_WRITE:
        m_status = SaveDevice::RequestWrite(r.area, r.slot, m_buffer, r.label.CStr());
        break;
    case OP_READ:
        m_status = SaveDevice::RequestRead(r.area, r.slot, m_buffer);
        break;
    case OP_DELETE:
        // A save's delete keeps the old file until the new one is whole.
        m_status = m_kind == SAVEJOB_SAVE ? SaveDevice::RequestReplace(r.area, r.slot)
                                          : SaveDevice::RequestDelete(r.area, r.slot);
        break;
    case OP_SLOT_QUERY:
        // The counts go into the request because its copy is what the callback receives.
        m_value = m_request.usedSlots = SaveDevice::GetSlotInfo(r.area, &m_request.slotCount, &m_slots);
        m_status = 0;
        break;
    default:
        m_status = 0;
        break;
    }
}

void SaveJob::Poll()
{
    if (!m_active)
        return;
    bool waits = m_operation == OP_MOUNT || m_operation == OP_WRITE || m_operation == OP_READ ||
                 m_operation == OP_DELETE;
    // For these four, status 0 means only that the device accepted the request, so the result is
    // still to come. Any other status is a refusal and goes straight to Advance.
    if (waits && m_status == 0) {
        int failed = 0, result = 0, error = 0;
        if (!SaveDevice::PollResult(&failed, &result, &error))
            return;
        m_status = error;
    }
    m_active = false;
    Advance();
}

// m_slots is null when the area has no used slot, and an out-of-range slot number counts as
// unused.
bool SaveJob::TargetUsed() const
{
    return m_slots && m_request.slot >= 0 && m_request.slot < SaveDevice::kSlotsPerArea &&
           m_slots[m_request.slot].used != 0;
}

void SaveJob::Advance()
{
    if (m_status == SAVE_RESULT_WAITING) {
        // A result nobody collected would refuse every later job: it goes, and so does this job.
        SaveDevice::PollResult(nullptr, nullptr, nullptr);
    }
    if (m_status != 0) {
        // The device gives only an error number here, so the file is examined again to log what is
        // wrong with it.
        if (m_kind == SAVEJOB_LOAD && m_operation == OP_READ)
            ReportDamagedLoad();
        End(m_status);
        return;
    }
    SaveRequest& r = m_request;
    switch (m_kind) {
    case SAVEJOB_SAVE:
        if (m_operation == OP_MOUNT) {
            Run(OP_SLOT_QUERY);
        } else if (m_operation == OP_SLOT_QUERY) {
            Run(OP_SLOT_SIZE);
            // The header, then the data, at the start of the transfer buffer.
            StoreU32LE(m_buffer, uint32_t(m_length));
            // The sum covers all m_length bytes although the file keeps fewer; it matches on a
            // load only because the next operation insists that the dropped tail is zero.
            StoreU32LE(m_buffer + 4, r.data ? Checksum(static_cast<const uint8_t*>(r.data), m_length) : 0);
            if (r.data && m_length > 0)
                std::memcpy(m_buffer + kHeaderBytes, r.data, size_t(m_length));
        } else if (m_operation == OP_SLOT_SIZE) {
            // The slot file keeps the first length - 28 bytes: a save that
            // needs its last 28 fails rather than losing them.
            bool lost = !r.data;
            int32_t needed = 0;
            // Searches down from the last byte and stops at the first nonzero one. With a length
            // of 1000 and the last nonzero byte at index 980, `needed` becomes 981 against 972
            // kept, and the save fails. If index 971 holds the last nonzero byte, the search ends
            // before it and `needed` stays 0.
            for (int32_t i = m_length - 1; r.data && i >= 0 && i >= m_length - kHeaderBytes && !needed; --i)
                needed = static_cast<const uint8_t*>(r.data)[i] != 0 ? i + 1 : 0;
            lost = lost || needed > 0;
            char path[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
            if (needed > 0 && SaveDevice::GetSlotPath(r.area, r.slot, path, sizeof path))
                LogPrintf("Save file '%s' not written: the save needs %d bytes, the slot file keeps %d.\n",
                    PathForMessage(path).CStr(), int(needed), int(m_length - kHeaderBytes));
            if (lost) {
                End(SAVE_WRITE_FAILED);
            } else {
                char fault[96];
                // The check only puts the damage in the log, and fills `path` for that line. The
                // save goes on either way: through the replace request for a used slot, straight
                // to the write for a free one.
                if (TargetUsed() && !CheckSlotFile(r.area, r.slot, path, sizeof path, fault, sizeof fault))
                    LogPrintf("Save file '%s' is damaged: %s; the new save replaces it.\n",
                        PathForMessage(path).CStr(), fault);
                Run(TargetUsed() ? OP_DELETE : OP_WRITE);
            }
        } else if (m_operation == OP_DELETE) {
            Run(OP_WRITE);
        } else {
            End(SAVE_OK);
        }
        break;
    case SAVEJOB_LOAD:
        if (m_operation == OP_MOUNT) {
            Run(OP_SLOT_QUERY);
        } else if (m_operation == OP_SLOT_QUERY) {
            Run(OP_SLOT_SIZE);
        } else if (m_operation == OP_SLOT_SIZE) {
            // A load of an unused slot ends as SAVE_OK and leaves r.data as it was.
            if (TargetUsed())
                Run(OP_READ);
            else
                End(SAVE_OK);
        } else {
            // A file longer than the slot reads as a whole slot: it is no
            // slot file all the same.
            bool good = LoadI32LE(m_buffer) == m_length &&
                        LoadU32LE(m_buffer + 4) == Checksum(m_buffer + kHeaderBytes, m_length) &&
                        SlotFileLength(r.area, r.slot, nullptr) == SaveDevice::GetSlotSize(r.area);
            // The caller's data is written only after every check has passed, so a damaged file
            // does not overwrite it.
            if (good && r.data && m_length > 0)
                std::memcpy(r.data, m_buffer + kHeaderBytes, size_t(m_length));
            if (!good)
                ReportDamagedLoad();
            End(good ? SAVE_OK : SAVE_DAMAGED);
        }
        break;
    case SAVEJOB_DELETE:
        // Deleting an unused slot ends as SAVE_OK without a delete request.
        if (m_operation == OP_MOUNT)
            Run(OP_SLOT_QUERY);
        else if (m_operation == OP_SLOT_QUERY && TargetUsed())
            Run(OP_DELETE);
        else
            End(SAVE_OK);
        break;
    case SAVEJOB_MOUNT_CHECK:
        if (m_operation == OP_MOUNT)
            Run(OP_NO_DEVICE_WORK);
        else
            End(SAVE_OK);
        break;
    case SAVEJOB_SPACE_CHECK:
        if (m_operation == OP_MOUNT) {
            Run(OP_SLOT_QUERY);
            // The query has already run, so the records can be used at once. They are the device's
            // own and are forgotten at the unmount that ends the job, hence the copy. With no used
            // slot m_slots is null and r.slots keeps what the caller passed in.
            if (m_slots) {
                std::memcpy(r.slots, m_slots, sizeof r.slots);
                MarkDamagedSlots();
            }
        } else if (m_operation == OP_SLOT_QUERY) {
            Run(OP_FREE_ENTRIES);
        } else if (m_operation == OP_FREE_ENTRIES) {
            Run(OP_FREE_BLOCKS);
        } else if (m_operation == OP_FREE_BLOCKS) {
            Run(OP_BLOCKS_NEEDED);
        } else {
            r.shortfall = m_blocksNeeded;
            // With 10 blocks needed and 4 free, the shortfall ends as 6 and the job as
            // SAVE_NO_SPACE. With 30 free and entries left, it stays at the full 10 and the job
            // ends as SAVE_OK.
            if (m_freeEntries <= 0 || m_freeBlocks < m_blocksNeeded) {
                r.shortfall -= m_freeBlocks;
                End(SAVE_NO_SPACE);
            } else {
                End(SAVE_OK);
            }
        }
        break;
    case SAVEJOB_EXISTS_CHECK:
        if (m_operation == OP_MOUNT)
            Run(OP_SLOT_QUERY);
        else
            End(r.usedSlots == 0 || !TargetUsed() ? SAVE_NO_SAVE : SAVE_OK);
        break;
    default:
        End(m_status);
        break;
    }
}

// When the file passes the check after all, `fault` has not been written, so a general reason is
// put in before it is logged.
void SaveJob::ReportDamagedLoad() const
{
    char path[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
    char fault[96];
    if (CheckSlotFile(m_request.area, m_request.slot, path, sizeof path, fault, sizeof fault))
        std::snprintf(fault, sizeof fault, "it could not be read");
    LogPrintf("Save file '%s' could not be loaded: %s.\n", PathForMessage(path).CStr(), fault);
}

// Changes `used` from 1 to 2 in the request's copy alone; the device's records stay as they are.
// Each used slot's file is read whole here, within a single Poll.
void SaveJob::MarkDamagedSlots()
{
    SaveRequest& r = m_request;
    for (int32_t s = 0; s < SaveDevice::kSlotsPerArea; ++s) {
        char path[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
        char fault[96];
        if (r.slots[s].used == 1 && !CheckSlotFile(r.area, s, path, sizeof path, fault, sizeof fault)) {
            r.slots[s].used = 2;
            LogPrintf("Save file '%s' is damaged: %s.\n", PathForMessage(path).CStr(), fault);
        }
    }
}

// The status goes into the request first because Run overwrites m_status. m_active must be clear
// or Run would return without unmounting. The unmount finishes inside Run and its own status is
// dropped, so the caller sees the job's outcome.
void SaveJob::End(int32_t status)
{
    m_request.status = status;
    m_active = false;
    Run(OP_UNMOUNT);
    Complete();
}

// The callback and its arguments are copied out because Reset clears them. Resetting before the
// call lets the callback start the next job on this same object. The request it receives is a
// local copy, valid only during the call.
void SaveJob::Complete()
{
    SaveRequest copy = m_request;
    SaveJobCallback callback = m_callback;
    void* user = m_user;
    Reset();
    if (callback)
        callback(&copy, user);
}

// Clearing m_kind is what lets Start accept another job, and the null buffer keeps the destructor
// from freeing it twice. m_request keeps its old contents until the next Start.
void SaveJob::Reset()
{
    m_kind = SAVEJOB_NONE;
    m_operation = OP_NONE;
    m_value = SAVE_NO_RESULT;
    m_status = SAVE_NO_RESULT;
    m_active = false;
    m_freeBlocks = 0;
    m_freeEntries = 0;
    m_blocksNeeded = 0;
    m_length = 0;
    m_slots = nullptr;
    if (m_buffer)
        MemFree(m_buffer);
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_callback = nullptr;
    m_user = nullptr;
}
