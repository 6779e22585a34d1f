#pragma once
// A force-field volume shaped as a cylinder.
#include "Shared/World/Simulation/Regions/Region.h"

class CylinderRegion : public Region {
public:
    static const ClassInfo s_classInfo;

    CylinderRegion(const char* name, const char* typeKey, const char* meshFile);
    ~CylinderRegion() override;

    const ClassInfo* GetClassInfo() const override;
};
