#pragma once
// One save, load, delete, mount check, space check or exists check at a time
// over the save device, run as a chain of numbered device operations (one
// step per poll) and ended by a completion callback that receives a copy of
// the request with its status. Every job mounts the device (a fresh scan of
// the save folder) and unmounts it before it completes.
#include <cstddef>
#include <cstdint>

#include "App/Save/SaveRequest.h"

// Called after the job was reset, so it may start the next job.
using SaveJobCallback = void (*)(SaveRequest* request, void* user);

class SaveJob {
public:
    enum Operation : int32_t {
        OP_NONE = 0,
        OP_SLOT_SIZE = 2,
        OP_MOUNT = 3,
        OP_UNMOUNT = 4,
        OP_FREE_BLOCKS = 6,
        OP_FREE_ENTRIES = 7,
        OP_BLOCKS_NEEDED = 8,
        OP_NO_DEVICE_WORK = 9,
        OP_WRITE = 10,
        OP_READ = 11,
        OP_DELETE = 12,
        OP_SLOT_QUERY = 13,
    };
    static constexpr int32_t kHeaderBytes = 28;
    static constexpr int32_t kBufferExtra = 38;

    SaveJob();
    ~SaveJob();
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;

    // 1 when the job starts; 0 (ignored, no callback) while another job runs.
    int StartSave(const SaveRequest& request, SaveJobCallback callback, void* user);
    int StartLoad(const SaveRequest& request, SaveJobCallback callback, void* user);
    int StartDelete(const SaveRequest& request, SaveJobCallback callback, void* user);
    int StartMount(const SaveRequest& request, SaveJobCallback callback, void* user);
    int StartSpaceCheck(const SaveRequest& request, SaveJobCallback callback, void* user);
    int StartExistsCheck(const SaveRequest& request, SaveJobCallback callback, void* user);

    // Advances the job (every game update that loads no level).
    void Poll();

    // The sum of a fixed seed, every whole little-endian 32-bit word of the
    // data and each remaining byte as a signed 8-bit value.
    static uint32_t Checksum(const uint8_t* data, int32_t length);
    // Whether the slot's file is one the area's load would take: exactly the
    // slot size, its header's length the slot size and its checksum that of
    // its data. When not, `fault` says what is wrong ("it holds 125 bytes,
    // not 250"); `path` gets the file's path either way.
    static bool CheckSlotFile(int area, int slot, char* path, size_t pathCapacity, char* fault,
                              size_t faultCapacity);

    // Read-back.
    int32_t Kind() const { return m_kind; }
    bool Busy() const { return m_kind != SAVEJOB_NONE; }
    int32_t CurrentOperation() const { return m_operation; }
    bool OperationActive() const { return m_active; }

private:
    int Start(int32_t kind, const SaveRequest& request, SaveJobCallback callback, void* user);
    // The length of the slot's file; -1 when it cannot be opened.
    static int32_t SlotFileLength(int area, int slot, const char* path);
    // One line naming the slot file a load could not take and why.
    void ReportDamagedLoad() const;
    // A space check's used slots whose files fail CheckSlotFile become 2,
    // each with a line.
    void MarkDamagedSlots();
    void Run(int32_t operation);
    void Advance();
    bool TargetUsed() const;
    // Sets the request's status, unmounts and completes.
    void End(int32_t status);
    void Complete();
    void Reset();

    int32_t m_kind = SAVEJOB_NONE;
    SaveRequest m_request;
    int32_t m_operation = OP_NONE;
    int32_t m_value = SAVE_NO_RESULT;
    int32_t m_status = SAVE_NO_RESULT;
    bool m_active = false;
    SaveJobCallback m_callback = nullptr;
    void* m_user = nullptr;
    uint8_t* m_buffer = nullptr;
    int32_t m_bufferSize = 0;
    int32_t m_freeBlocks = 0;
    int32_t m_freeEntries = 0;
    int32_t m_blocksNeeded = 0;
    int32_t m_length = 0;
    SaveSlot* m_slots = nullptr;
};
