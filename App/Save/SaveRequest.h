#pragma once
// The record a save job works on and hands back to its completion callback;
// the game fills it before a job starts.
#include <cstdint>

#include "App/Save/SaveSlot.h"
#include "Engine/Core/Text/String.h"

// Job kinds and the status codes of a request.
enum SaveJobKind : int32_t {
    SAVEJOB_NONE = 0,
    SAVEJOB_SAVE = 1,
    SAVEJOB_LOAD = 2,
    SAVEJOB_DELETE = 3,
    SAVEJOB_MOUNT_CHECK = 4,
    SAVEJOB_SPACE_CHECK = 5,
    SAVEJOB_EXISTS_CHECK = 6,
};

enum SaveStatus : int32_t {
    SAVE_OK = 0,
    SAVE_NOT_MOUNTED = 1,
    SAVE_ALREADY_MOUNTED = 2,
    SAVE_RESULT_WAITING = 4,
    SAVE_NO_SPACE = 14,
    SAVE_NO_SAVE = 16,
    SAVE_WRITE_FAILED = 19,
    SAVE_READ_FAILED = 20,
    SAVE_DAMAGED = 23,
    SAVE_NO_RESULT = 24,
};

struct SaveRequest {
    int32_t area = 0;
    int32_t slot = 0;
    // Passed to the mount; the hard-disk device ignores it.
    int32_t deviceNumber = 0;
    // At least the area's slot size.
    void* data = nullptr;
    // Handed to the write; nothing of it reaches the slot file.
    String label;
    int32_t labelWord = 0;
    // Filled and read by the game object's memory-unit hooks.
    String command;
    int32_t kind = SAVEJOB_NONE;
    int32_t status = SAVE_NO_RESULT;
    // Filled by a space check.
    SaveSlot slots[4];
    int32_t usedSlots = 0;
    int32_t slotCount = 0;
    // Blocks missing (space check).
    int32_t shortfall = 0;
};
