#pragma once
// The engine's link-condition factory: a case-insensitive binary search of
// the ten rows "lc_calc" to "lc_tod".
#include <cstdint>

class LinkCondition;

struct LinkConditionFactoryRow {
    const char* name;
    int32_t id;
    LinkCondition* (*create)();  // null: a plain condition
};

const LinkConditionFactoryRow* GetLinkConditionFactoryTable(int32_t* count);
// A new condition of that kind with its id set; null for an unknown name.
LinkCondition* CreateEngineLinkCondition(const char* name);
