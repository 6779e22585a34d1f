/*
 * Runs save-file work as one request at a time, spread over frames. A request call records its
 * target and a step function, every Tick runs that step once, and the step ends in Finish, whose
 * outcome waits until PollResult takes it. The device must be created, opened and mounted in that
 * order before other requests are accepted. A write fills a temporary file that Commit renames
 * over the slot's file, so a write that fails before that leaves the old save in place. Mounting
 * fills the slot records from the folder, and writes and deletes keep them up to date for
 * GetSlotInfo.
 */
#include "App/Save/SaveDevice.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "App/GameSettings.h"
#include "App/Save/SaveFolderHooks.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Platform/Win32/Folders.h"

namespace {

SaveDevice* g_device = nullptr;

// The least time from a request's start to its success, however quickly the file work ends;
// deletes use the write figure too. Failures are reported at once.
constexpr double kWriteSeconds = 3.0;
constexpr double kReadSeconds = 2.0;
constexpr int kBlockShift = 14; // 16 KB blocks
constexpr const char kTemporarySuffix[] = ".tmp";
// Each sizeof counts a terminator, so the sum holds folder, name and suffix with room to spare.
constexpr size_t kPathCapacity = sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName) + sizeof kTemporarySuffix;

struct AreaSpec {
    const char* name;
    int32_t slots;
    int32_t slotSize;
};
// The names are also the file names: "Save Game 1" to "Save Game 4", and "Single Player Options"
// without a number. Changing a name means that existing files no longer match their slots; raising
// a size makes reads of the older, shorter files fail.
constexpr AreaSpec kAreas[SaveDevice::kAreaCount] = {{"Save Game", 4, 250}, {"Single Player Options", 1, 100}};

// Folds ASCII letters only, whatever the locale.
char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// Rounds down to whole blocks, so 40000 bytes give 2, and caps the count at INT32_MAX.
int32_t Blocks(uint64_t bytes)
{
    uint64_t blocks = bytes >> kBlockShift;
    return blocks > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(blocks);
}

} // namespace

// A second call keeps the existing device and its state. The object is built in memory from the
// hooks, so it must be taken down through DestroySaveDevice and not with delete.
bool CreateSaveDevice(const char*)
{
    if (g_device)
        return true;
    void* block = MemAlloc(sizeof(SaveDevice));
    if (!block)
        return false;
    g_device = new (block) SaveDevice;
    return true;
}

bool OpenSaveDevice(const char* description)
{
    return SaveDevice::Open(description);
}

void DestroySaveDevice()
{
    if (!g_device)
        return;
    g_device->~SaveDevice();
    MemFree(g_device);
    g_device = nullptr;
}

// A device destroyed in the middle of a write closes and removes the temporary file.
SaveDevice::~SaveDevice()
{
    DropTemporary();
}

SaveDevice* SaveDevice::Get()
{
    return g_device;
}

// Sets up the areas without touching the disk. The slot records stay empty until a mount lists the
// folder.
bool SaveDevice::Open(const char*)
{
    SaveDevice* d = g_device;
    if (!d)
        return false;
    // Room for 260 characters, the '\' and the terminator.
    char install[MAX_PATH + 2];
    GameSettings::GetInstallPath(install);
    d->m_areaCount = kAreaCount;
    for (int a = 0; a < kAreaCount; ++a) {
        SaveArea& area = d->m_areas[a];
        std::snprintf(area.folder, sizeof area.folder, "%ssave\\", install);
        std::snprintf(area.name, sizeof area.name, "%s", kAreas[a].name);
        area.slotCount = kAreas[a].slots;
        area.slotSize = kAreas[a].slotSize;
    }
    d->ResetSlots();
    d->m_open = true;
    return true;
}

void SaveDevice::Tick()
{
    SaveDevice* d = g_device;
    // Finish leaves m_step set, so the m_finished test is what keeps an ended request from being
    // stepped again.
    if (d && d->m_step && !d->m_finished)
        (d->*(d->m_step))();
}

// Returns 0 when the mount has started, 1 without a device, 2 when already mounted and 4 while an
// earlier result waits for PollResult.
int SaveDevice::Mount(int)
{
    SaveDevice* d = g_device;
    if (!d)
        return 1;
    if (d->m_finished)
        return 4;
    if (d->m_mounted)
        return 2;
    // Set before the request starts because StartRequest refuses everything on an unmounted
    // device. It is therefore true before the folder has been listed.
    d->m_mounted = true;
    d->m_request = REQUEST_NONE;
    d->StartRequest(REQUEST_MOUNT, 0, 0, nullptr, &SaveDevice::StepMount);
    return 0;
}

int SaveDevice::Unmount()
{
    SaveDevice* d = g_device;
    if (!d || !d->m_mounted)
        return 1;
    d->m_mounted = false;
    // GetSlotInfo reports no used slots until the next mount has listed the folder again.
    d->ResetSlots();
    return 0;
}

// Only the pointer is kept and the bytes are written over later Ticks, so the data must stay valid
// and unchanged until the result arrives. The const_cast serves the member shared with reads; the
// write path does not modify the data.
int SaveDevice::RequestWrite(int area, int slot, const void* data, const char*)
{
    SaveDevice* d = g_device;
    return d ? d->StartRequest(REQUEST_WRITE, area, slot, const_cast<void*>(data), &SaveDevice::StepWrite) : 1;
}

// The buffer must hold GetSlotSize(area) bytes and outlive the request. A read that fails part way
// may already have changed it.
int SaveDevice::RequestRead(int area, int slot, void* data)
{
    SaveDevice* d = g_device;
    return d ? d->StartRequest(REQUEST_READ, area, slot, data, &SaveDevice::StepRead) : 1;
}

int SaveDevice::RequestDelete(int area, int slot)
{
    SaveDevice* d = g_device;
    return d ? d->StartRequest(REQUEST_DELETE, area, slot, nullptr, &SaveDevice::StepDelete) : 1;
}

// Runs the delete steps and their waiting time but leaves the old file and its record, for the
// write that follows to rename over.
int SaveDevice::RequestReplace(int area, int slot)
{
    SaveDevice* d = g_device;
    if (!d)
        return 1;
    const int started = d->StartRequest(REQUEST_DELETE, area, slot, nullptr, &SaveDevice::StepDelete);
    // Must come after StartRequest, which clears the flag.
    d->m_replace = started == 0;
    return started;
}

void SaveDevice::CancelRequest()
{
    SaveDevice* d = g_device;
    if (!d || d->m_request == REQUEST_NONE || d->m_finished)
        return;
    // A cancelled request ends as a failure that still has to be polled: 20 for a read, 19 for any
    // other kind, a mount included.
    d->Finish(0, d->m_request == REQUEST_READ ? 20 : 19);
}

// Hands an outcome out once: it returns 1 for a finished request and then clears it, which lets
// StartRequest accept the next one. Any of the pointers may be null.
int SaveDevice::PollResult(int* failed, int* result, int* error)
{
    SaveDevice* d = g_device;
    if (!d || !d->m_finished)
        return 0;
    if (result)
        *result = d->m_result;
    if (error)
        *error = d->m_error;
    if (failed)
        *failed = d->m_error != 0 ? 1 : 0;
    d->m_finished = false;
    d->m_idle = true;
    d->m_step = nullptr;
    d->m_request = REQUEST_NONE;
    return 1;
}

bool SaveDevice::HasArea(int area)
{
    SaveDevice* d = g_device;
    return d && area >= 0 && area < d->m_areaCount;
}

int SaveDevice::GetSlotSize(int area)
{
    SaveDevice* d = g_device;
    return d && area >= 0 && area < d->m_areaCount ? d->m_areas[area].slotSize : 0;
}

// Needs an opened device but no mount. On failure the buffer holds an empty string, provided it
// has any room.
bool SaveDevice::GetSlotPath(int area, int slot, char* out, size_t capacity)
{
    SaveDevice* d = g_device;
    if (!out || capacity == 0)
        return false;
    out[0] = '\0';
    char name[sizeof(SaveSlot::fileName)];
    if (!d || area < 0 || area >= d->m_areaCount || slot < 0 || slot >= d->m_areas[area].slotCount ||
        !d->m_areas[area].SlotFileName(slot, name, sizeof name))
        return false;
    const int written = std::snprintf(out, capacity, "%s%s", d->m_areas[area].folder, name);
    if (written < 0 || size_t(written) >= capacity) {
        // Do not leave a cut path that could name another file.
        out[0] = '\0';
        return false;
    }
    return true;
}

int SaveDevice::GetFreeBlocks()
{
    return g_device ? g_device->m_freeBlocks : 0;
}

int SaveDevice::GetFreeFileEntries()
{
    // The count dates from the last listing; writes and deletes since then do not change it.
    return g_device ? kFileEntries - g_device->m_filesSeen : 0;
}

// Works out the size in whole KB plus 6 KB, then rounds up to 16 KB blocks: 250 bytes give 1 + 6 =
// 7 KB, which is 1 block. A non-zero flag allows the question without a mount, and the answer is
// then 14 whatever the free space.
int SaveDevice::GetBlocksNeeded(int area, int* blocks, int flag)
{
    SaveDevice* d = g_device;
    if (!d || (!d->m_mounted && !flag)) {
        if (blocks)
            *blocks = 0;
        return 1;
    }
    int32_t size = GetSlotSize(area);
    int32_t bytes = 1024 * ((size + 1023) / 1024 + 6);
    int32_t needed = (bytes + (1 << kBlockShift) - 1) >> kBlockShift;
    if (blocks)
        *blocks = needed;
    return flag || d->m_freeBlocks < needed ? 14 : 0;
}

// Returns the number of used slots. The records pointer leads into the device's own array, so
// later requests change what it shows; it stays null when no slot is used.
int SaveDevice::GetSlotInfo(int area, int* slotCount, SaveSlot** records)
{
    SaveDevice* d = g_device;
    if (slotCount)
        *slotCount = 0;
    if (records)
        *records = nullptr;
    if (!d || area < 0 || area >= d->m_areaCount)
        return 0;
    int used = 0;
    for (const SaveSlot& s : d->m_slots[area])
        used += s.used ? 1 : 0;
    if (slotCount)
        *slotCount = d->m_areas[area].slotCount;
    if (records && used)
        *records = d->m_slots[area];
    return used;
}

// Common start of all requests. A request that is still running is dropped and replaced without a
// result; only an outcome not yet polled blocks a new one, with 4.
int SaveDevice::StartRequest(Request kind, int area, int slot, void* data, Step step)
{
    if (!m_mounted)
        return 1;
    if (m_finished)
        return 4;
    // A request replacing a running one leaves no file open behind it.
    DropTemporary();
    // The target may change only after DropTemporary, which works out the temporary file's path
    // from the old area and slot.
    m_request = kind;
    m_currentArea = area;
    m_currentSlot = slot;
    m_data = static_cast<uint8_t*>(data);
    m_startTime = GetTimeSeconds();
    m_step = step;
    m_stepIndex = 0;
    m_subStep = 0;
    // No open file and both counters at 0 is how Transfer recognises its first call.
    m_bytesDone = 0;
    m_bytesLeft = 0;
    m_replace = false;
    m_idle = false;
    m_finished = false;
    return 0;
}

void SaveDevice::Finish(int result, int error)
{
    // After a successful write Commit has already cleared m_temporary, so this deletes a file only
    // when the write did not get that far.
    DropTemporary();
    m_result = result;
    m_error = error;
    m_idle = true;
    m_finished = true;
}

// Requests accept any area and slot. A bad pair is found here when the step runs, so it shows up
// as a failed result and not in the request's return value.
bool SaveDevice::ValidTarget() const
{
    return m_currentArea >= 0 && m_currentArea < m_areaCount && m_currentSlot >= 0 &&
           m_currentSlot < m_areas[m_currentArea].slotCount;
}

void SaveDevice::ResetSlots()
{
    for (auto& area : m_slots) {
        for (SaveSlot& s : area)
            s.Reset();
    }
}

void SaveDevice::RefreshDiskSpace()
{
    // The file system that holds the save folder; a failed query keeps the last figures.
    ULARGE_INTEGER available{}, total{}, free{};
    if (m_areaCount == 0 || !GetDiskFreeSpaceExA(m_areas[0].folder, &available, &total, &free))
        return;
    m_totalBytes = total.QuadPart;
    m_availableBytes = available.QuadPart;
    // The figures are unsigned, so an available size above the total must not be subtracted.
    m_usedBytes = m_totalBytes > m_availableBytes ? m_totalBytes - m_availableBytes : 0;
    m_totalBlocks = Blocks(m_totalBytes);
    m_usedBlocks = Blocks(m_usedBytes);
    m_freeBlocks = m_totalBlocks - m_usedBlocks;
}

// Rebuilds the slot records from the folder's contents. A folder that cannot be listed leaves
// every slot unused and is not an error.
void SaveDevice::Enumerate()
{
    ResetSlots();
    m_filesSeen = 0;
    m_filesMatched = 0;
    if (m_areaCount == 0)
        return;
    char pattern[sizeof(SaveArea::folder) + 4];
    std::snprintf(pattern, sizeof pattern, "%s*.*", m_areas[0].folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // continue jumps to the loop's condition, so the next entry is still fetched; the leftover
        // is neither counted nor listed.
        if (RemoveLeftover(found))
            continue;
        ++m_filesSeen;
        LogPrintf("savegame(%d): %s\n", m_filesSeen, found.cFileName);
        bool matched = false;
        for (int a = 0; a < m_areaCount && !matched; ++a) {
            for (int s = 0; s < m_areas[a].slotCount && !matched; ++s) {
                char name[sizeof(SaveSlot::fileName)];
                SaveSlot& record = m_slots[a][s];
                if (record.used || !m_areas[a].SlotFileName(s, name, sizeof name) ||
                    std::strcmp(name, found.cFileName) != 0)
                    continue;
                record.used = 1;
                record.area = a;
                record.slot = s;
                std::memcpy(record.fileName, name, sizeof name);
                ++m_filesMatched;
                matched = true;
            }
        }
        if (!matched)
            TellOtherCase(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Compares only the first length characters, so a caller can pass a name with its suffix still
// attached: "Save Game 1.tmp" with length 11 finds area 0, slot 0. The outputs are written only on
// a match.
bool SaveDevice::SlotOf(const char* fileName, size_t length, bool anyCase, int* area, int* slot) const
{
    for (int a = 0; a < m_areaCount; ++a) {
        for (int s = 0; s < m_areas[a].slotCount; ++s) {
            char name[sizeof(SaveSlot::fileName)];
            if (!m_areas[a].SlotFileName(s, name, sizeof name) || std::strlen(name) != length)
                continue;
            bool same = true;
            for (size_t i = 0; i < length && same; ++i)
                same = anyCase ? FoldCase(name[i]) == FoldCase(fileName[i]) : name[i] == fileName[i];
            if (!same)
                continue;
            *area = a;
            *slot = s;
            return true;
        }
    }
    return false;
}

void SaveDevice::TellOtherCase(const char* fileName)
{
    // The slot's file is the one of its exact name: writing, listing and
    // loading all take that one, and one whose case differs is the player's.
    int a = 0, s = 0;
    // Enumerate calls this for entries without an exact match, so a hit that ignores case differs
    // in case only. The m_told bit limits the message to once per slot for the life of the device.
    if (!SlotOf(fileName, std::strlen(fileName), true, &a, &s) || (m_told[a][s] & kToldOtherCase))
        return;
    m_told[a][s] |= kToldOtherCase;
    char name[sizeof(SaveSlot::fileName)];
    m_areas[a].SlotFileName(s, name, sizeof name);
    char path[kPathCapacity];
    std::snprintf(path, sizeof path, "%s%s", m_areas[a].folder, fileName);
    LogPrintf("Save file '%s' is not the slot file \"%s\": the names differ in letter case, and the game lists, "
              "loads and saves that slot as \"%s\" only.\n",
        PathForMessage(path).CStr(), name, name);
}

// Gives the slot's path and, when temporary is not null, the same path with ".tmp" added. It fails
// when either would be cut, so no file operation runs on a shortened name.
bool SaveDevice::TargetPaths(char* path, size_t pathCapacity, char* temporary, size_t temporaryCapacity) const
{
    char name[sizeof(SaveSlot::fileName)];
    if (!ValidTarget() || !m_areas[m_currentArea].SlotFileName(m_currentSlot, name, sizeof name))
        return false;
    const char* folder = m_areas[m_currentArea].folder;
    const int written = std::snprintf(path, pathCapacity, "%s%s", folder, name);
    if (written < 0 || size_t(written) >= pathCapacity)
        return false;
    if (temporary) {
        const int more = std::snprintf(temporary, temporaryCapacity, "%s%s", path, kTemporarySuffix);
        if (more < 0 || size_t(more) >= temporaryCapacity)
            return false;
    }
    return true;
}

// True means the entry is a write's leftover and is kept out of the listing, even when it could
// not be deleted. False leaves it to be listed like any other.
bool SaveDevice::RemoveLeftover(const WIN32_FIND_DATAA& found)
{
    // Only a slot file's own temporary file: other files in the folder are the player's.
    const char* fileName = found.cFileName;
    const size_t length = std::strlen(fileName);
    const size_t suffix = sizeof kTemporarySuffix - 1;
    int a = 0, s = 0;
    // The length test comes first because the comparison starts at length - suffix, which would
    // otherwise lie before the name.
    if (length <= suffix || std::strcmp(fileName + length - suffix, kTemporarySuffix) != 0 ||
        !SlotOf(fileName, length - suffix, false, &a, &s))
        return false;
    char path[kPathCapacity];
    // A name that does not fit is not the slot's: touch nothing by a cut one.
    if (std::snprintf(path, sizeof path, "%s%s", m_areas[a].folder, fileName) >= int(sizeof path))
        return false;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // No write made it: it stays, and is listed as any other entry.
        if (!(m_told[a][s] & kToldLeftover)) {
            m_told[a][s] |= kToldLeftover;
            char name[sizeof(SaveSlot::fileName)];
            m_areas[a].SlotFileName(s, name, sizeof name);
            LogPrintf("Save file '%s' is a folder where a save of \"%s\" puts its temporary file: it is left as "
                      "it is, and that slot cannot be saved while it is there.\n",
                PathForMessage(path).CStr(), name);
        }
        return false;
    }
    // Cleared so that a failure that sets no errno can be told apart below, where 0 gets a wording
    // of its own.
    errno = 0;
    if (DeleteFileA(path)) {
        LogPrintf("Save file '%s' was left unfinished by a write that never ended; it is removed.\n",
            PathForMessage(path).CStr());
    } else if (!(m_told[a][s] & kToldLeftover)) {
        const int error = errno;
        m_told[a][s] |= kToldLeftover;
        LogPrintf("Save file '%s' was left unfinished by a write that never ended and could not be removed: %s.\n",
            PathForMessage(path).CStr(), error ? std::strerror(error) : "it is not a file");
    }
    return true;
}

// An error of 0 means that no errno was set, and is reported as a short write. The closing words
// hold because the slot's file itself is not opened for writing; only the rename replaces it.
void SaveDevice::ReportWriteFailure(const char* step, int error) const
{
    char path[kPathCapacity];
    if (!TargetPaths(path, sizeof path, nullptr, 0))
        std::snprintf(path, sizeof path, "slot %d of area %d", int(m_currentSlot), int(m_currentArea));
    LogPrintf("Save file '%s' could not be written: %s: %s; it keeps what it held.\n",
        PathForMessage(path).CStr(), step,
        error ? std::strerror(error) : "the file took fewer bytes than it was given");
}

// Does one piece of work per call: the first opens the file, the next ones move up to kChunkBytes
// each, and the last commits or closes. If a chunk holds all 250 bytes of a slot, that makes three
// calls. Returns 0 to be called again, 1 when done and -1 on failure, when Finish has already run.
int SaveDevice::Transfer(bool write)
{
    int error = write ? 19 : 20;
    if (!m_file && m_bytesDone == 0 && m_bytesLeft == 0) {
        char path[kPathCapacity];
        char temporary[kPathCapacity];
        if (!m_data || !TargetPaths(path, sizeof path, temporary, sizeof temporary)) {
            if (write)
                LogPrintf("Save of slot %d of area %d not written: %s.\n", int(m_currentSlot), int(m_currentArea),
                          m_data ? "there is no such slot or its path does not fit" : "it has no data");
            Finish(0, error);
            return -1;
        }
        const SaveArea& area = m_areas[m_currentArea];
        char step[kPathCapacity + 48];
        if (write) {
            errno = 0;
            if (!g_saveFolderHooks.MakeFolder(area.folder)) {
                // Kept at once, since the formatting calls below may change errno.
                const int made = errno;
                // A folder that is already there is the normal case after the first save.
                if (made != EEXIST) {
                    std::snprintf(step, sizeof step, "the save folder '%s' could not be made",
                        PathForMessage(area.folder).CStr());
                    ReportWriteFailure(step, made);
                    Finish(0, error);
                    return -1;
                }
            }
        }
        errno = 0;
        // A read opens the slot's own file; a write opens the temporary one beside it.
        m_file = g_fileHooks.Open(write ? temporary : path, write ? "wb" : "rb");
        if (!m_file) {
            const int opened = errno;
            if (write) {
                // A folder holds the temporary file's name, so the message names that path and not
                // the save folder.
                if (opened == EISDIR)
                    std::snprintf(step, sizeof step, "its temporary file '%s' could not be made",
                        PathForMessage(temporary).CStr());
                else
                    std::snprintf(step, sizeof step, "the save folder '%s' takes no new file",
                        PathForMessage(area.folder).CStr());
                ReportWriteFailure(step, opened);
            }
            Finish(0, error);
            return -1;
        }
        // From here on DropTemporary deletes the file as well as closing it. For a read the flag
        // must stay false, so that its file is only closed.
        m_temporary = write;
        m_bytesLeft = area.slotSize;
        if (m_bytesLeft == 0)
            m_bytesDone = -1; // nothing to move: the next call closes
        return 0;
    }
    if (m_bytesLeft > 0) {
        int32_t n = std::min(m_bytesLeft, kChunkBytes);
        errno = 0;
        int32_t moved = write ? g_fileHooks.Write(m_file, m_data + m_bytesDone, n)
                              : g_fileHooks.Read(m_file, m_data + m_bytesDone, n);
        // A short read fails as well, so a file smaller than the slot size does not load; bytes
        // beyond that size are not read.
        if (moved != n) {
            if (write)
                ReportWriteFailure("writing it failed", errno);
            Finish(0, error);
            return -1;
        }
        m_bytesDone += n;
        m_bytesLeft -= n;
        return 0;
    }
    if (write && !Commit()) {
        Finish(0, error);
        return -1;
    }
    // Closes the file of a read; after a write Commit has already closed it and m_file is null.
    CloseFile();
    return 1;
}

// Turns the finished temporary file into the save. Flush, sync and close come before the rename,
// so that the slot's name does not pass to data that has not reached the disk. If the flush or
// sync fails, the file is still open and marked temporary, and the Finish that Transfer then calls
// closes and deletes it.
bool SaveDevice::Commit()
{
    char path[kPathCapacity];
    char temporary[kPathCapacity];
    if (!TargetPaths(path, sizeof path, temporary, sizeof temporary))
        return false;
    errno = 0;
    if (g_fileHooks.Flush(m_file) != 0) {
        ReportWriteFailure("flushing it failed", errno);
        return false;
    }
    errno = 0;
    if (g_fileHooks.Sync(m_file) != 0) {
        ReportWriteFailure("syncing it to the disk failed", errno);
        return false;
    }
    FileHandleRef file = m_file;
    // Forgotten before the close, so that CloseFile does not close the same handle a second time
    // if this close fails.
    m_file = nullptr;
    errno = 0;
    if (g_fileHooks.Close(file) != 0) {
        ReportWriteFailure("closing it failed", errno);
        DeleteFileA(temporary);
        // The file has been dealt with here, so Finish must not try to delete it again.
        m_temporary = false;
        return false;
    }
    errno = 0;
    if (!g_saveFolderHooks.Rename(temporary, path)) {
        const int error = errno;
        char step[kPathCapacity + 48];
        std::snprintf(step, sizeof step, "renaming '%s' over it failed", PathForMessage(temporary).CStr());
        ReportWriteFailure(step, error);
        DeleteFileA(temporary);
        m_temporary = false;
        return false;
    }
    // The temporary name is gone after the rename; a flag left set would make DropTemporary try to
    // delete it.
    m_temporary = false;
    // The new file is in place: a folder that cannot be synced leaves a
    // written save that a power cut may still take.
    const char* folder = m_areas[m_currentArea].folder;
    errno = 0;
    if (!g_saveFolderHooks.SyncFolder(folder)) {
        const int error = errno;
        LogPrintf("Save file '%s' is written, but syncing the save folder '%s' failed: %s; the save may not "
                  "survive a power cut.\n",
            PathForMessage(path).CStr(), PathForMessage(folder).CStr(), std::strerror(error));
    }
    return true;
}

// Ignores the close result, which matters only for a completed write, and Commit checks that one
// itself.
void SaveDevice::CloseFile()
{
    if (m_file)
        g_fileHooks.Close(m_file);
    m_file = nullptr;
}

// Closes whatever file is open and deletes it if it is an unfinished write. The close comes first
// because Windows normally refuses to delete an open file. With nothing open it does nothing, so
// it can be called at the start and end of every request.
void SaveDevice::DropTemporary()
{
    const bool temporary = m_temporary;
    m_temporary = false;
    CloseFile();
    char path[kPathCapacity];
    char name[kPathCapacity];
    if (temporary && TargetPaths(path, sizeof path, name, sizeof name))
        DeleteFileA(name);
}

// One stage per Tick. The space is read again after the listing because Enumerate may have deleted
// leftovers; the mount then succeeds even if the folder could not be listed.
void SaveDevice::StepMount()
{
    switch (m_stepIndex) {
    case 0:
        RefreshDiskSpace();
        m_stepIndex = 1;
        break;
    case 1:
        Enumerate();
        m_stepIndex = 2;
        break;
    default:
        RefreshDiskSpace();
        Finish(1, 0);
        break;
    }
}

void SaveDevice::StepWrite()
{
    switch (m_stepIndex) {
    case 0:
        m_stepIndex = 1;
        break;
    case 1:
        CloseFile();
        m_bytesDone = 0;
        m_bytesLeft = 0;
        m_stepIndex = 2;
        break;
    case 2:
        // On 0 the same stage runs again at the next Tick. On -1 Transfer has already called
        // Finish, and Tick stops stepping.
        if (Transfer(true) == 1) {
            // The slot now holds a save.
            SaveSlot& record = m_slots[m_currentArea][m_currentSlot];
            record.used = 1;
            record.area = m_currentArea;
            record.slot = m_currentSlot;
            m_areas[m_currentArea].SlotFileName(m_currentSlot, record.fileName, sizeof record.fileName);
            m_stepIndex = 3;
        }
        break;
    default:
        // Counted from the start of the request, so a slow transfer shortens the wait. The slot's
        // record is already updated while this runs.
        if (GetTimeSeconds() - m_startTime > kWriteSeconds)
            Finish(1, 0);
        break;
    }
}

// The buffer is complete once the second stage ends, but success is reported only when more than
// kReadSeconds have passed since the request.
void SaveDevice::StepRead()
{
    switch (m_stepIndex) {
    case 0:
        m_stepIndex = 1;
        break;
    case 1:
        if (Transfer(false) == 1)
            m_stepIndex = 2;
        break;
    default:
        if (GetTimeSeconds() - m_startTime > kReadSeconds)
            Finish(1, 0);
        break;
    }
}

// Looks for the file, deletes it and then waits like a write. A file that is not there counts as
// success; a bad slot or a failed delete ends with error 19.
void SaveDevice::StepDelete()
{
    switch (m_stepIndex) {
    case 0:
        m_stepIndex = 1;
        break;
    case 1: {
        // The file goes; one that is not there is deleted already.
        char name[sizeof(SaveSlot::fileName)];
        char path[sizeof(SaveArea::folder) + sizeof(SaveSlot::fileName)];
        if (!ValidTarget() || !m_areas[m_currentArea].SlotFileName(m_currentSlot, name, sizeof name)) {
            Finish(0, 19);
            break;
        }
        std::snprintf(path, sizeof path, "%s%s", m_areas[m_currentArea].folder, name);
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(path, &found);
        bool present = false;
        if (search != INVALID_HANDLE_VALUE) {
            // The listing ignores case; the slot's file is the one of its exact name.
            do
                present = present || std::strcmp(found.cFileName, name) == 0;
            while (FindNextFileA(search, &found));
            FindClose(search);
        }
        if (m_replace) {
            // The write that follows renames the new file over this one.
            m_stepIndex = 2;
            break;
        }
        errno = 0;
        // Without an exact match nothing is deleted, so a file whose name differs in case stays.
        if (present && !DeleteFileA(path)) {
            const int error = errno;
            LogPrintf("Save file '%s' could not be deleted: %s.\n", PathForMessage(path).CStr(),
                error ? std::strerror(error) : "it is not a file");
            Finish(0, 19);
            break;
        }
        // Reached only when the file is gone, so a failed delete leaves the slot listed as used.
        m_slots[m_currentArea][m_currentSlot].Reset();
        m_stepIndex = 2;
        break;
    }
    default:
        if (GetTimeSeconds() - m_startTime > kWriteSeconds) {
            // Brings the free-block count up to date with the space the deleted file gave back.
            RefreshDiskSpace();
            Finish(1, 0);
        }
        break;
    }
}
