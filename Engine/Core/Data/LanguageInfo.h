#pragma once
// The text languages: each has a folder beside the plain text tables that
// holds its translated copies.
#include <cstdint>

struct LanguageInfo {
    int32_t id;
    const char* displayName;
    const char* folder;  // null for None
};

constexpr int32_t kLanguageCount = 8;

// The row of a language id; ids outside the table give the row of None.
const LanguageInfo& GetLanguageInfo(int32_t language);
