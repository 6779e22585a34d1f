#pragma once
// The camera attractor that levels place for scripted scenes ("Cinema
// CameraAttractor"): the engine's point attractor, starting inactive until a
// script turns it on. While it is on the top level's first player stands
// without control, its weapon and HUD hidden; when it is off again the
// player gets them back.
#include "Shared/World/Simulation/Cameras/CameraAttractor.h"

class CinemaCameraAttractor : public CameraAttractor {
public:
    static const ClassInfo s_classInfo;

    CinemaCameraAttractor(const char* name, const char* typeKey, const char* meshFile);
    ~CinemaCameraAttractor() override;

    const ClassInfo* GetClassInfo() const override;
    void Initialise() override;
    void Update(float dt) override;
};

inline CinemaCameraAttractor* AsCinemaCameraAttractor(Actor* actor)
{
    return KindCast<CinemaCameraAttractor>(actor);
}
