#pragma once
// One save area of the device: its slots (one file each) in the save folder.
#include <cstddef>
#include <cstdint>

#include "Platform/Win32/Win32Types.h"

struct SaveArea {
    int32_t slotCount = 0;
    // The install folder (at most 260 characters and its '\') followed by
    // "save\"; both areas share it.
    char folder[MAX_PATH + 8] = {};
    char name[32] = {};
    int32_t slotSize = 0;

    // The slot's file name: the area's name, and with two or more slots a
    // blank and the slot number counted from 1. False when it does not fit.
    bool SlotFileName(int slot, char* out, size_t capacity) const;
};
