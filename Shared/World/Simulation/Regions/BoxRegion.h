#pragma once
// A force-field volume shaped as a box.
#include "Shared/World/Simulation/Regions/Region.h"

class BoxRegion : public Region {
public:
    static const ClassInfo s_classInfo;

    BoxRegion(const char* name, const char* typeKey, const char* meshFile);
    ~BoxRegion() override;

    const ClassInfo* GetClassInfo() const override;
};
