#pragma once
// A volume that splits a level into zones loaded and shown on demand.
#include "Shared/World/Simulation/Regions/Region.h"

class SplitRegion : public Region {
public:
    static const ClassInfo s_classInfo;

    SplitRegion(const char* name, const char* typeKey, const char* meshFile);
    ~SplitRegion() override;

    const ClassInfo* GetClassInfo() const override;
};
