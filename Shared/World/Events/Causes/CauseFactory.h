#pragma once
// The engine's cause factory: a case-insensitive binary search of the 44
// rows of cause kinds sorted by name.
#include <cstdint>

class Cause;

struct CauseFactoryRow {
    const char* name;
    int32_t id;
    Cause* (*create)();  // null: a plain cause
};

// The rows in CompareNoCase order.
const CauseFactoryRow* GetCauseFactoryTable(int32_t* count);
const CauseFactoryRow* FindCauseFactoryRow(const char* name);
// A new cause of that kind with its id set; null for an unknown name.
Cause* CreateEngineCause(const char* name);
