#pragma once
// The save device: the hard disk behaving like a memory card. Every slot is
// one file in the folder "save\" under the install folder; the device must
// be mounted (which scans the folder) before use, runs one request at a time
// (mount, write, read, delete) as a small state machine stepped once a frame
// by Tick, and reports free space in 16 KB blocks. Results are collected by
// polling. The operations are global and act on the one instance.
//
// A slot file is never without a whole save: a write goes to the slot's
// temporary file ("<slot file>.tmp" beside it), which is synced to the disk
// and then renamed over the slot file, so a kill at any moment leaves the old
// file or the new one. A temporary file a killed write left is removed at the
// next mount. Every failed step gets one log line naming the file and why.
// A slot's file is the one of its exact name: the scan, the reads and the
// writes all take that one, and a file whose name differs in letter case
// alone is the player's (told once).
#include <cstdint>

#include "App/Save/SaveArea.h"
#include "App/Save/SaveSlot.h"
#include "Engine/Core/Files/FileHooks.h"

struct WIN32_FIND_DATAA;

class SaveDevice {
public:
    enum Request : int32_t {
        REQUEST_NONE = 0,
        REQUEST_MOUNT = 1,
        REQUEST_WRITE = 3,
        REQUEST_READ = 4,
        REQUEST_DELETE = 5,
    };
    static constexpr int kAreaCount = 2;
    static constexpr int kSlotsPerArea = 4;
    static constexpr int kFileEntries = 4096;
    static constexpr int32_t kChunkBytes = 131072;

    // The instance (null outside CreateSaveDevice .. DestroySaveDevice).
    static SaveDevice* Get();

    // The folder and the two areas; true. The description is not read.
    static bool Open(const char* description);
    // The platform word that follows the description is ignored.
    static bool Open(const char* description, int) { return Open(description); }
    // Runs the current request's step once (every frame).
    static void Tick();
    // 4 while a finished result waits, 2 when mounted already; else starts
    // the mount (a scan of the folder) and gives 0.
    static int Mount(int deviceNumber);
    // The platform word that follows the device number is ignored.
    static int Mount(int deviceNumber, int) { return Mount(deviceNumber); }
    // 1 when not mounted; else unmounts, forgets the slots and gives 0.
    static int Unmount();
    // 1 when not mounted, 4 while a finished result waits; else starts the
    // request and gives 0. A running request is replaced (its file closed).
    static int RequestWrite(int area, int slot, const void* data, const char* label);
    static int RequestRead(int area, int slot, void* data);
    static int RequestDelete(int area, int slot);
    // The delete that precedes a write over a used slot: the same steps and
    // wait as a delete, but the file stays until the write replaces it.
    static int RequestReplace(int area, int slot);
    // Ends the running request as failed (its file closed): the files it
    // opened belong to the file layer of the game that goes.
    static void CancelRequest();
    // 1 with a finished request's result (1 success, 0 failure) and error
    // (0, 19 or 20), `failed` set when the error is not 0; else 0.
    static int PollResult(int* failed, int* result, int* error);

    // Answers at once.
    static bool HasArea(int area);
    static int GetSlotSize(int area);
    // The slot file's path (the folder and the slot's file name); false, and
    // an empty text, when there is no such slot or it does not fit.
    static bool GetSlotPath(int area, int slot, char* out, size_t capacity);
    static int GetFreeBlocks();
    // 4096 less the entries of the last scan.
    static int GetFreeFileEntries();
    // 1 (no blocks) when neither mounted nor flagged; else 14 when flagged or
    // short of space, 0 otherwise.
    static int GetBlocksNeeded(int area, int* blocks, int flag);
    // The used slots of the area; the slot count, and the area's four
    // records when one is used (else null).
    static int GetSlotInfo(int area, int* slotCount, SaveSlot** records);

    // Read-back.
    bool IsOpen() const { return m_open; }
    bool IsMounted() const { return m_mounted; }
    int32_t CurrentRequest() const { return m_request; }
    bool Idle() const { return m_idle; }
    bool Finished() const { return m_finished; }
    int32_t FilesSeen() const { return m_filesSeen; }
    int32_t FilesMatched() const { return m_filesMatched; }
    const SaveArea& Area(int area) const { return m_areas[area]; }
    const SaveSlot& Slot(int area, int slot) const { return m_slots[area][slot]; }
    uint64_t TotalBytes() const { return m_totalBytes; }
    uint64_t AvailableBytes() const { return m_availableBytes; }
    int32_t TotalBlocks() const { return m_totalBlocks; }
    int32_t UsedBlocks() const { return m_usedBlocks; }
    int32_t FreeBlocks() const { return m_freeBlocks; }

private:
    friend bool CreateSaveDevice(const char* name);
    friend void DestroySaveDevice();
    using Step = void (SaveDevice::*)();

    SaveDevice() = default;
    ~SaveDevice();
    int StartRequest(Request kind, int area, int slot, void* data, Step step);
    void Finish(int result, int error);
    bool ValidTarget() const;
    void ResetSlots();
    void RefreshDiskSpace();
    void Enumerate();
    // A slot's temporary file found by the scan is removed (with a line);
    // true when the entry was one. One that cannot be removed, or is a
    // folder (which stays, listed as any other entry), is told once.
    bool RemoveLeftover(const WIN32_FIND_DATAA& found);
    // The slot whose file name is the first `length` characters of the name,
    // in the same case or in any case.
    bool SlotOf(const char* fileName, size_t length, bool anyCase, int* area, int* slot) const;
    // An entry whose name is a slot's in another case: one line, once.
    void TellOtherCase(const char* fileName);
    // 0 while moving, 1 when done, -1 when it failed (the request finished).
    int Transfer(bool write);
    // Syncs, closes and renames the written temporary file over the slot
    // file, then syncs the folder; false (the temporary file removed, the
    // line logged) when the slot file still holds what it held. A folder
    // that cannot be synced after the rename gets its line and is no failure.
    bool Commit();
    // One line: the slot file could not be written, at which step and why.
    void ReportWriteFailure(const char* step, int error) const;
    // The slot's file path and its temporary file's; false when no such slot.
    bool TargetPaths(char* path, size_t pathCapacity, char* temporary, size_t temporaryCapacity) const;
    void CloseFile();
    // Closes and removes an unfinished temporary file.
    void DropTemporary();
    void StepMount();
    void StepWrite();
    void StepRead();
    void StepDelete();

    bool m_open = false;
    bool m_mounted = false;
    Request m_request = REQUEST_NONE;
    Step m_step = nullptr;
    int32_t m_stepIndex = 0;
    int32_t m_subStep = 0;
    bool m_idle = true;
    bool m_finished = false;
    int32_t m_result = 0;
    int32_t m_error = 0;
    double m_startTime = 0.0;
    SaveArea m_areas[kAreaCount];
    int32_t m_areaCount = 0;
    SaveSlot m_slots[kAreaCount][kSlotsPerArea];
    int32_t m_filesSeen = 0;
    int32_t m_filesMatched = 0;
    int32_t m_currentArea = 0;
    int32_t m_currentSlot = 0;
    uint8_t* m_data = nullptr;
    FileHandleRef m_file = nullptr;
    // The file open is the slot's temporary file; m_replace: the delete keeps the file.
    bool m_temporary = false;
    bool m_replace = false;
    int32_t m_bytesDone = 0;
    int32_t m_bytesLeft = 0;
    // The disk space of the file system holding the save folder.
    uint64_t m_totalBytes = 0;
    uint64_t m_availableBytes = 0;
    uint64_t m_usedBytes = 0;
    int32_t m_totalBlocks = 0;
    int32_t m_usedBlocks = 0;
    int32_t m_freeBlocks = 0;
    // What the scans have told of each slot already (a file in another case,
    // a leftover that stays): every job scans again.
    enum : uint8_t { kToldOtherCase = 1, kToldLeftover = 2 };
    uint8_t m_told[kAreaCount][kSlotsPerArea] = {};
};

// Creates the instance (false when it cannot be allocated); the engine's name is ignored.
bool CreateSaveDevice(const char* name);
// The platform word that follows the name is ignored.
inline bool CreateSaveDevice(const char* name, int) { return CreateSaveDevice(name); }
// SaveDevice::Open, for the game's initialisation.
bool OpenSaveDevice(const char* description);
void DestroySaveDevice();
