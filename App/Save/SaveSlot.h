#pragma once
// One slot record of the save device: whether a file of the slot's name was
// found or written, and which area and slot it is.
#include <cstdint>

struct SaveSlot {
    // 1 when a file of the slot's name was found or written; in the records
    // a space check hands back, 2 when that file is damaged (not a slot file
    // of the area: its size, length or checksum is wrong).
    int32_t used = 0;
    int32_t area = -1;
    int32_t slot = -1;
    char fileName[32] = {};

    void Reset()
    {
        used = 0;
        area = -1;
        slot = -1;
        fileName[0] = '\0';
    }
};
