#pragma once
// The id of one history value or one text: table number << 16 | item number.
// Both numbers start at 1, so an id of 0xFFFF or less names nothing.
#include <cstdint>

class PropertyReader;

struct TableRef {
    uint32_t id = 0;
    uint16_t table = 0;
    uint16_t item = 0;

    static bool IsValidId(uint32_t id) { return id > 0xFFFFu; }
    static uint16_t TableOf(uint32_t id) { return uint16_t(id >> 16); }
    static uint16_t ItemOf(uint32_t id) { return uint16_t(id & 0xFFFFu); }

    void Set(uint32_t newId);
    void Clear();

    // Reads the current entry when its key is fileKey (the history file,
    // found by part of its path) or itemKey (the item number); 1 for either
    // key, 0 for any other.
    int ReadHistoryProperty(PropertyReader& reader, const char* fileKey, const char* itemKey);
    // The same with tableKey naming a text table (its exact name, any case).
    int ReadTextProperty(PropertyReader& reader, const char* tableKey, const char* itemKey);

private:
    int ReadProperty(PropertyReader& reader, const char* tableKey, const char* itemKey, bool text);
    void Recompose();
};
