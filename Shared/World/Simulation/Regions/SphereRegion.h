#pragma once
// A force-field volume shaped as a sphere.
#include "Shared/World/Simulation/Regions/Region.h"

class SphereRegion : public Region {
public:
    static const ClassInfo s_classInfo;

    SphereRegion(const char* name, const char* typeKey, const char* meshFile);
    ~SphereRegion() override;

    const ClassInfo* GetClassInfo() const override;
};
