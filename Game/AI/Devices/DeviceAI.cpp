/*
 * Supplies the shared "Idle" and "Move" table, drawing and straight movement for devices. A mode
 * row calls a virtual handler, so a derived class can change a state without a table of its own.
 */
#include "Game/AI/Devices/DeviceAI.h"

#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Game/Game.h"

const ClassInfo DeviceAI::s_classInfo = {&GameActor::s_classInfo};

namespace {

constexpr uint32_t kCrosshairFlags = 0x50000u;
constexpr uint32_t kAfterCrosshairFlags = 0x30000u;

DeviceAI* AsThis(Actor* actor)
{
    return static_cast<DeviceAI*>(actor);
}

void IdleEnterRow(Actor* a) { AsThis(a)->IdleEnter(); }
void IdleUpdateRow(Actor* a, float dt) { AsThis(a)->IdleUpdate(dt); }
void IdleExitRow(Actor* a) { AsThis(a)->IdleExit(); }
void MoveEnterRow(Actor* a) { AsThis(a)->MoveEnter(); }
void MoveUpdateRow(Actor* a, float dt) { AsThis(a)->MoveUpdate(dt); }
void MoveExitRow(Actor* a) { AsThis(a)->MoveExit(); }

const ModeTableRow kStates[] = {
    {DeviceAI::kIdle, "Idle", IdleEnterRow, IdleUpdateRow, IdleExitRow, 0, 0, nullptr},
    {DeviceAI::kMove, "Move", MoveEnterRow, MoveUpdateRow, MoveExitRow, 0, 0, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};
// The null parent ends a lookup here.
const ModeTableChain kStateChain = {kStates, nullptr};

} // namespace

const ModeTableChain* DeviceAI::StateChain()
{
    return &kStateChain;
}

void DeviceAI::Draw()
{
    if (!g_game || CompareNoCase(GetName(), "crosshair") != 0) {
        GameActor::Draw();
        return;
    }
    g_game->SetRenderFlags(kCrosshairFlags);
    GameActor::Draw();
    // This sets a fixed value, not the flags in force before the crosshair was drawn.
    g_game->SetRenderFlags(kAfterCrosshairFlags);
}

void DeviceAI::Initialise()
{
    Actor::Initialise();
    if (category & kCategoryTopLayer)
        drawLayer = kTopLayer;
}

const ModeTableRow* DeviceAI::GetModeTable()
{
    return kStates;
}

const ModeTableChain* DeviceAI::GetModeTableChain()
{
    return &kStateChain;
}

void DeviceAI::MoveToward(float x, float y, float z, float dt)
{
    // The step is not cut short at the target: speed 10 and a dt of 0.1 move 1 unit even when the
    // point is 0.4 away. It is added to motionRequest, so motion already requested in the frame is
    // kept.
    Vec3 direction{x - position.x, y - position.y, z - position.z};
    direction.Normalize();
    motionRequest += direction * (m_moveSpeed * dt);
}
