/*
 * Pairs a colliding camera with a separate level actor that steers it, and passes framing, tuning
 * and reset calls on to that actor. Initialise creates the behaviour and Destroy takes it down;
 * m_behavior is the link between the two, and the forwarding calls do nothing, or return 0, while
 * it is empty. Update records the camera's place before the action map and the base update run, so
 * a history entry shows the start of its frame.
 */
#include "Game/Actors/Cameras/FreeFollowCamera.h"

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Simulation/Cameras/FreeFollowCameraBehavior.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

const ClassInfo FreeFollowCamera::s_classInfo = {&TargetCamera::s_classInfo};

namespace {

// The remainder takes the sign of the frame, so negative frames are shifted into range: 605 gives
// 5, and -1 gives 599.
int32_t HistoryIndex(int32_t frame)
{
    const int32_t index = frame % FreeFollowCamera::kHistoryLength;
    return index < 0 ? index + FreeFollowCamera::kHistoryLength : index;
}

} // namespace

FreeFollowCamera::FreeFollowCamera()
    : TargetCamera("FreeFollowCamera")
{
    SetBoundingRadius(kBodyRadius, true);
    if (PhysicsBody* body = GetPhysicsBody()) {
        body->SetMass(kBodyMass);
        body->friction = 0.0f;
        body->elasticity = kBodyElasticity;
    }
    SetCollidable(true);
    collideMask = 3;
}

FreeFollowCamera::~FreeFollowCamera() = default;

const ClassInfo* FreeFollowCamera::GetClassInfo() const
{
    return &s_classInfo;
}

// The cast is unchecked, so m_behavior must hold nothing but a FreeFollowCameraBehavior.
FreeFollowCameraBehavior* FreeFollowCamera::GetBehavior() const
{
    return static_cast<FreeFollowCameraBehavior*>(m_behavior.Get());
}

void FreeFollowCamera::Initialise()
{
    TargetCamera::Initialise();
    // A repeated set-up keeps the behaviour it has, and without a level none is made.
    if (m_behavior.Get() || !level)
        return;
    // A level actor of its own, not a child: it moves in world space.
    auto* behavior = new FreeFollowCameraBehavior("FreeFollowCameraBehavior");
    // The place is set before the behaviour enters the level, and the camera before it is turned
    // on, so it starts from here with its camera known.
    behavior->SetPosition(position);
    Level::AddAndInitialiseActor(level, behavior, nullptr);
    behavior->SetCamera(this);
    behavior->TurnOn();
    m_behavior.Set(behavior);
}

void FreeFollowCamera::Update(float dt)
{
    // Without a level slot 0 is rewritten each time.
    HistoryEntry& entry = m_history[HistoryIndex(level ? level->frameCount : 0)];
    entry.position = position;
    entry.lookAt = lookAt;
    m_actionMap.Evaluate(dt, this);
    TargetCamera::Update(dt);
}

void FreeFollowCamera::Draw()
{
    TargetCamera::Draw();
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    if (auto* drawing = engine ? dynamic_cast<Win32DX8_Draw*>(engine->Drawing()) : nullptr)
        drawing->SetMatrices(nullptr);
}

void FreeFollowCamera::Destroy()
{
    // The behaviour goes first and the reference is cleared, so the base's Destroy runs with no
    // behaviour bound.
    if (Actor* behavior = m_behavior.Get())
        behavior->Destroy();
    m_behavior.Clear();
    TargetCamera::Destroy();
}

int32_t FreeFollowCamera::AddFramedActor(Actor* actor, int32_t weighted, float a, float b)
{
    FreeFollowCameraBehavior* behavior = GetBehavior();
    if (!behavior)
        return 0;
    const int32_t added = behavior->AddFramedActor(actor, weighted, a, b);
    // Both values are copied whatever the result of the add, so a change to m_tuning reaches the
    // behaviour with the next framed actor.
    behavior->groupFalloff = m_tuning[2];
    behavior->groupWeight = m_tuning[3];
    return added;
}

int32_t FreeFollowCamera::RemoveFramedActor(Actor* actor)
{
    FreeFollowCameraBehavior* behavior = GetBehavior();
    return behavior ? behavior->RemoveFramedActor(actor) : 0;
}

void FreeFollowCamera::ClearFramedActors()
{
    if (FreeFollowCameraBehavior* behavior = GetBehavior())
        behavior->ClearFramedActors();
}

void FreeFollowCamera::SetFollowTuning(float d0, float d1, float d2, float d3)
{
    if (FreeFollowCameraBehavior* behavior = GetBehavior())
        behavior->SetTuningB(d0, d1, d2, d3);
}

void FreeFollowCamera::SetHeightTuning(float h0, float h1)
{
    if (FreeFollowCameraBehavior* behavior = GetBehavior())
        behavior->SetTuningA(h0, h1);
}

// The range is ignored.
void FreeFollowCamera::SetFieldOfViewRange(float, float) { }

void FreeFollowCamera::ResetView()
{
    if (FreeFollowCameraBehavior* behavior = GetBehavior())
        behavior->SetPosition(position);
}

void FreeFollowCamera::MoveTo(float x, float y, float z)
{
    // The way to the point is added to the request, so motion already pending counts on top of it.
    motionRequest += Vec3{x, y, z} - position;
    Move(nullptr);
}

// Entries are not checked for age: once frame 605 is recorded, asking for frame 5 returns frame
// 605's. Slots not yet written hold zeros.
const FreeFollowCamera::HistoryEntry& FreeFollowCamera::GetHistory(int32_t frame) const
{
    return m_history[HistoryIndex(frame)];
}
