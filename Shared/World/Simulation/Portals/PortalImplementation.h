#pragma once
// What a platform's portal system would give the portal manager: which of
// the listed actors a view sees, and actors of the "Portal" kind. No
// platform of this program has one; the manager works without it.
#include <cstdint>

class Actor;
class Camera;

class PortalImplementation {
public:
    virtual ~PortalImplementation() = default;
    // 1 asks the manager to show and draw its listed actors.
    virtual int32_t CheckVisibility(Camera* view) = 0;
    // The engine actor factory's arguments; none when it makes nothing.
    virtual Actor* CreateActor(const char* name, const char* typeKey, const char* meshFile) = 0;
    // True when the actor was added to its own list (once each).
    virtual bool AddActor(Actor* actor) = 0;
};
