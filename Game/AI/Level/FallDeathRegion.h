#pragma once
// A box region inside which dying soldiers fall forward, in the region's
// direction. Every region is in one program-wide list, newest first, from
// construction to destruction; searches skip regions of other levels. Its
// keys are the box region's.
#include "Shared/World/Simulation/Regions/BoxRegion.h"

class FallDeathRegion : public BoxRegion {
public:
    static const ClassInfo s_classInfo;

    FallDeathRegion(const char* name, const char* typeKey, const char* meshFile);
    ~FallDeathRegion() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    bool ReadProperty(PropertyReader& reader) override { return BoxRegion::ReadProperty(reader); }

    // The region's yaw (from its quaternion when it holds one) plus pi.
    float GetFallYaw() const;

    static FallDeathRegion* GetFirst() { return s_first; }
    FallDeathRegion* GetNext() const { return m_nextRegion; }
    // The first region of the list in the level; null when none.
    static FallDeathRegion* FindFirstInLevel(Level* level);
    // The first region of the level holding the point; null when none.
    static FallDeathRegion* FindHolding(Level* level, const Vec3& point);

    FallDeathRegion* m_nextRegion = nullptr;

private:
    static FallDeathRegion* s_first;
};
