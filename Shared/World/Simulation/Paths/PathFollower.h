#pragma once
// Motion along a path: the path time, the direction of travel, a target
// node at which to stop, pause and halt, and the nodes arrived at and
// departed from in the last step (which the owner turns into "PathArrive"
// and "PathDepart"). Scripts drive it through the command bits of
// `Command`. The base keeps time; a derived class moves something.
//
// A follower without a path, or whose path has no nodes or loops with a
// period of 0, does nothing.
#include <cstdint>

#include "Engine/Core/Math/Vec3.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class Level;
class Path;
class PropertyReader;

class PathFollower {
public:
    WORLD_ALLOCATED_CLASS

    // Command bits, run in the order of `Command`.
    enum : uint32_t {
        kCommandHalt = 0x1,
        kCommandClearPath = 0x4,
        kCommandPause = 0x8,
        kCommandResume = 0x10,
        kCommandTogglePause = 0x20,
        kCommandForward = 0x40,
        kCommandBackward = 0x80,
        kCommandReverse = 0x100,
        kCommandHeadToward = 0x200,
        kCommandTarget = 0x400,
        kCommandGoTo = 0x800,
        kCommandClearTarget = 0x1000,
    };

    PathFollower() = default;
    virtual ~PathFollower() = default;
    PathFollower(const PathFollower&) = delete;
    PathFollower& operator=(const PathFollower&) = delete;

    virtual void Command(uint32_t flags, int32_t argument);
    virtual void Pause() { paused = 1; }
    virtual void Halt() { halted = 1; }
    virtual void TogglePause();
    virtual void ClearPath() { path = nullptr; }
    virtual void Resume() { paused = 0; }
    virtual void Reverse() { SetForward(!forward); }
    virtual void SetForward(bool flag) { forward = flag ? 1 : 0; }
    virtual void GoToNode(int32_t index);
    virtual void HeadTowardNode(int32_t index);
    virtual bool ReadProperty(PropertyReader& reader);
    virtual bool IsAttachPending() const { return false; }
    // The level's path of that name replaces the current one; false when
    // there is none.
    virtual bool SetPathByName(const char* name, Level* level);
    virtual void SetPath(Path* newPath);
    virtual void SetTime(float t);
    virtual void SetTargetNode(int32_t index);
    virtual void SetAttachPending(int32_t) {}
    virtual void Reset();
    virtual void Attach(Actor* actor) = 0;
    virtual void Update(Actor* actor, float dt, const Vec3* extraOffset) = 0;
    virtual void Step(float step) = 0;
    // How far the time may move in dt: up to the target, or just past an
    // open path's end; 0 when it cannot move.
    virtual float GetStep(float dt);

    // The node pair the current time lies on: (i, i) dwelling at node i,
    // (i, next) travelling; -1 without a path.
    void GetSegmentAt(int32_t* current, int32_t* next) const;
    // The node the follower heads for from the current time.
    int32_t NextNodeIndex() const;
    // The path time still to go to the target node when it lies within the
    // step, else 0.
    float TimeToTargetNode(float step) const;
    // Moves the time by the step in the travel direction, wrapping or
    // stopping at the ends and stopping at the target node.
    void Advance(float step);
    int32_t GetFirstNodeIndex() const;
    int32_t GetLastNodeIndex() const;
    Path* GetPath() const { return path; }
    // False when the path cannot carry it (see the file comment).
    bool CanMove() const;
    bool IsReturning() const;

    // ---- Members, in order ----
    Path* path = nullptr;  // not owned
    float time = 0.0f;
    int32_t targetNode = -1;
    int32_t startNode = -1;
    int32_t currentNode = -1;
    int32_t nextNode = -1;
    int32_t arrivedNode = -1;
    int32_t departedNode = -1;
    uint8_t forward = 1;
    uint8_t paused = 0;
    uint8_t halted = 0;
    uint8_t wrapped = 0;
    uint8_t targetReached = 0;
    uint8_t jumped = 0;
    uint8_t timeSet = 0;
    Vec3 offset{0.0f, 0.0f, 0.0f};

protected:
    // The target node's time in the current direction of the path (its
    // reverse enter time on the way back of a ping-pong path); false when
    // there is no target.
    bool TargetTime(float* out) const;
};
