#pragma once
// The one 256-byte buffer of every save job: the game packs history values
// into it before a save (one byte each, the low 8 bits) and unpacks them
// from it after a load (each clamped to its item's maximum). Every job the
// game prepares points at it; a load fills it from the slot file.
#include <cstdint>

class NameList;

class SaveBuffer {
public:
    static constexpr int32_t kSize = 256;
    // A game save must fit the "Save Game" area's slots.
    static constexpr int32_t kGameSaveLimit = 250;

    static uint8_t* Data();
    static void Clear();

    // Items 1 .. n of the list as bytes from `offset`; false (nothing
    // written) when they would pass `limit`.
    static bool PackItems(const NameList& items, int32_t offset, int32_t limit);
    // Items 1 .. n of the list from the bytes at `offset`, each clamped to
    // its maximum; false (nothing changed) when they would pass `limit`.
    static bool UnpackItems(NameList& items, int32_t offset, int32_t limit);

    // The game save: byte 0 = 1, the level path, a 0, then the items. False
    // (the buffer cleared) when it does not fit below `limit`.
    static bool PackGameSave(const char* levelPath, const NameList& items, int32_t limit);
    // Reads a game save of at most `limit` bytes: the level path into `path`
    // (room for kSize bytes) and the items into the list. False, changing
    // nothing, when byte 0 is not 1, the path has no terminator or the items
    // do not fit; `reason` then says which.
    static bool UnpackGameSave(char* path, NameList& items, int32_t limit, const char** reason);
};
