#pragma once
// The engine's event factory: a case-insensitive binary search of the
// 77 rows of event kinds sorted by name.
#include <cstdint>

class Event;

struct EventFactoryRow {
    const char* name;
    uint32_t id;  // only the low byte is used
    Event* (*create)();
};

// The rows in CompareNoCase order.
const EventFactoryRow* GetEventFactoryTable(int32_t* count);
// The row of that name, ignoring case; null when none.
const EventFactoryRow* FindEventFactoryRow(const char* name);
// A new event of that kind with its kind id set; null for an unknown name.
Event* CreateEngineEvent(const char* name);
