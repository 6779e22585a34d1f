#pragma once
// The guided device a player steers once it is thrown: a small walking,
// hopping device with a gas charge, a lure and a bomb mode. Declared here
// with its class record and the commands the player's fire buttons send,
// which do nothing until the devices' issue fills them.
#include <cstdint>

#include "Game/Actors/Base/GameActor.h"

class GuidedDeviceObject : public GameActor {
public:
    static const ClassInfo s_classInfo;

    GuidedDeviceObject(const char* name, const char* typeKey, const char* meshFile);
    ~GuidedDeviceObject() override;

    const ClassInfo* GetClassInfo() const override;

    // ---- The player's commands ----
    virtual void TriggerUnlessGas();
    virtual void ToggleGas();
    // Modes 0, 1, 2, 3, then 0 again.
    virtual void CycleMode();

    // ---- The player's view of it ----
    // Where the view of the device stands: its position.
    Vec3 GetViewPoint();
    // The point the device looks at, the offset taken in its frame.
    static Vec3 GetViewTarget(GuidedDeviceObject* device, const Vec3& offset);

    int32_t m_mode = 0;
    // The vertical speed of its hop.
    float m_jumpSpeed = 0.0f;
};

inline GuidedDeviceObject* AsGuidedDeviceObject(Actor* actor)
{
    return KindCast<GuidedDeviceObject>(actor);
}
