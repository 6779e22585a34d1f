#pragma once
// A door: a level actor that slides along its path between the closed end
// (the path's first node) and the open end (the last node) in the states
// "Close" and "Open", and rests in "Idle". It can be locked against
// opening (a locked door still closes) and refuses navigation links while
// it is not open. The script events "OpenCloseDoor" and "LockUnlockDoor"
// drive it. A door without a path follower only changes its status.
#include <cstdint>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/Actor.h"

class Door : public Actor {
public:
    enum State : int32_t { kIdle = 1, kClose = 2, kOpen = 3 };
    // DoorStatus and LockedStatus values.
    static constexpr int32_t kOpened = 0;
    static constexpr int32_t kClosed = 1;
    static constexpr int32_t kUnlocked = 0;
    static constexpr int32_t kLocked = 1;

    static const ClassInfo s_classInfo;

    Door(const char* name, const char* typeKey, const char* meshFile);
    ~Door() override;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // Only while open (or opening).
    bool AllowsNavLink(Actor* navigator, NavLink* link, int32_t flags) override;
    bool ReadProperty(PropertyReader& reader) override;
    // At the end its status names, paused; then "Idle".
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;

    // ---- Its operations: 1 when they acted, else 0 ----
    virtual int32_t Open();
    // The script's form, naming who opens it; any opener may.
    int32_t Open(Actor* opener)
    {
        (void)opener;
        return Open();
    }
    virtual int32_t OpenAgain();
    virtual int32_t Close();
    virtual int32_t Lock();
    virtual int32_t Unlock();

    virtual void IdleEnter() {}
    virtual void IdleUpdate(float) {}
    virtual void IdleExit() {}
    virtual void CloseEnter();
    virtual void CloseUpdate(float dt);
    virtual void CloseExit() {}
    virtual void OpenEnter();
    virtual void OpenUpdate(float dt);
    virtual void OpenExit() {}

    bool IsOpen() const { return doorStatus == kOpened; }
    bool IsLocked() const { return lockedStatus != kUnlocked; }

    // ---- Members, in order ----
    int32_t doorStatus = 0;    // "DoorStatus": 0 open, 1 closed
    int32_t lockedStatus = 0;  // "LockedStatus": 0 unlocked, 1 locked

private:
    // Resumed toward the node, forward or backward.
    void StartMoving(bool forward, bool toLast);
    // The follower reached its target node: back to "Idle".
    void ReturnWhenArrived();

    static const PropertyTableRow s_properties[];
};

inline Door* AsDoor(Actor* actor)
{
    return KindCast<Door>(actor);
}
