#pragma once
// The base of the AI-driven devices (turrets, alarm boxes, generators, level
// exits, cover objects, bullets, the remote device) and of several weapon
// objects: a game actor without perception or health logic of its own, with
// two action states, "Idle" and "Move", whose handlers are virtual
// operations, and a straight-line move toward its move target that never
// turns or slows. Derived classes override the handlers or chain a table of
// their own (ids from 3) to this one; a lookup that misses both fails, as
// the actor type's own mode list is never consulted.
#include <cstdint>

#include "Game/Actors/Base/GameActor.h"

class DeviceAI : public GameActor {
public:
    enum State : int32_t { kIdle = 1, kMove = 2 };
    // Category bit that puts a device into draw layer 127.
    static constexpr uint32_t kCategoryTopLayer = 0x10000000u;
    static constexpr int8_t kTopLayer = 127;

    static const ClassInfo s_classInfo;

    DeviceAI() = default;
    DeviceAI(const char* name, const char* typeKey, const char* meshFile) : GameActor(name, typeKey, meshFile) {}
    ~DeviceAI() override = default;

    const ClassInfo* GetClassInfo() const override { return &s_classInfo; }
    // An actor named "crosshair" (any case) draws between its own render
    // flags; the others as game actors.
    void Draw() override;
    void Initialise() override;
    const ModeTableRow* GetModeTable() override;
    const ModeTableChain* GetModeTableChain() override;
    // A straight step: the motion grows by the unit direction to the point
    // times the move speed times dt; nothing when the point is the position.
    void MoveToward(float x, float y, float z, float dt) override;

    // ---- Its own operations, in order ----
    virtual int32_t GetLastStateId() { return kMove; }
    virtual void StepToward(float x, float y, float z, float dt) { MoveToward(x, y, z, dt); }
    virtual void IdleEnter() {}
    virtual void IdleUpdate(float) {}
    virtual void IdleExit() {}
    virtual void MoveEnter() {}
    virtual void MoveUpdate(float dt) { StepToward(m_moveTarget.x, m_moveTarget.y, m_moveTarget.z, dt); }
    virtual void MoveExit() {}

    // DeviceAI's chain node, the parent of the derived tables.
    static const ModeTableChain* StateChain();
};

inline DeviceAI* AsDeviceAI(Actor* actor)
{
    return KindCast<DeviceAI>(actor);
}
