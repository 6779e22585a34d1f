/*
 * Moves a camera attractor in one of three modes and feeds its position to the camera. Initialise
 * takes the path from the actor's follower and, for kHoldAtStart, then drops that follower; TurnOn
 * and TurnOff resume and pause one that remains. Update runs the base class first, acts on the
 * mode while strength is above zero, and feeds the position last, so a start position set in the
 * same update is already used.
 */
#include "Shared/World/Simulation/Cameras/CameraPath.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorRecordSeams.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/FreeFollowCameraBehavior.h"
#include "Shared/World/Simulation/Paths/ActorPathFollower.h"
#include "Shared/World/Simulation/Paths/Path.h"

const ClassInfo CameraPath::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyTableRow kTable[] = {
    {"Behavior", PropertyReader::kInt, int32_t(offsetof(CameraPath, Behavior)), nullptr},
    {nullptr, 0, 0, nullptr},
};
#pragma GCC diagnostic pop

} // namespace

CameraPath::CameraPath(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraPath::~CameraPath() = default;

const ClassInfo* CameraPath::GetClassInfo() const
{
    return &s_classInfo;
}

bool CameraPath::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kTable))
        return true;
    return CameraAttractorBase::ReadProperty(reader);
}

ActorPathFollower* CameraPath::Follower() const
{
    return extras ? extras->pathFollower : nullptr;
}

void CameraPath::Initialise()
{
    CameraAttractorBase::Initialise();
    if (!AffectsTarget)
        attractorFlags |= kResetOnTurnOff;
    ActorPathFollower* follower = Follower();
    // The path is read before the follower is destroyed below, because Follower() gives null
    // afterwards and Update still needs the path.
    path = follower ? follower->GetPath() : nullptr;
    if (Behavior == kHoldAtStart) {
        if (path)
            path->GetSpline().SetArcFractionTimes();
        if (follower) {
            DestroyActorRecord(follower);
            // Cleared so that later Follower() calls give null rather than a destroyed record;
            // extras is not null here, as the follower came from it.
            extras->pathFollower = nullptr;
        }
        return;
    }
    if (follower)
        follower->Pause();
}

void CameraPath::TurnOn()
{
    CameraAttractorBase::TurnOn();
    if (Behavior != kRunOnce)
        return;
    if (ActorPathFollower* follower = Follower()) {
        follower->Resume();
        if (follower->GetPath())
            follower->Reset();
    }
}

void CameraPath::TurnOff()
{
    if (ActorPathFollower* follower = Follower())
        follower->Pause();
    CameraAttractorBase::TurnOff();
}

float CameraPath::KeepDistanceSpeed(float distance)
{
    // Halfway between farDistance and tooFar the speed is 0.5 x 10 = 5, and it reaches 10 at
    // tooFar without a jump.
    const float nearDistance = FreeFollowCameraBehavior::kDefaultDistances[1];
    const float farDistance = FreeFollowCameraBehavior::kDefaultDistances[2];
    const float tooFar = FreeFollowCameraBehavior::kDefaultDistances[3];
    if (distance < nearDistance)
        return kBackAwaySpeed;
    // The band between near and far is empty with the shipped values.
    if (distance <= farDistance)
        return 0.0f;
    if (distance < tooFar)
        return (distance - farDistance) / (tooFar - farDistance) * kFollowSpeed;
    return kFollowSpeed;
}

void CameraPath::Update(float dt)
{
    CameraAttractorBase::Update(dt);
    BlendedCamera* steered = GetCamera();
    if (strength > 0.0f && path) {
        if (Behavior == kHoldAtStart) {
            Vec3 start;
            path->Evaluate(0.0f, start);
            SetPosition(start);
        } else if (Behavior == kRunOnce) {
            // A finished run turns the attractor off from inside its own update; FeedPointTargets
            // below is still called in that update.
            ActorPathFollower* follower = Follower();
            if (follower && follower->wrapped)
                TurnOff();
        } else if (Behavior == kKeepDistance && steered) {
            // Height is left out, so the actor is driven horizontally. A negative speed turns the
            // vector away from the look-at point; if it has no length to scale, the velocity stays
            // zero.
            Vec3 toLook{steered->lookAt.x - position.x, 0.0f, steered->lookAt.z - position.z};
            float distance = toLook.Length();
            Vec3 velocity{0.0f, 0.0f, 0.0f};
            if (toLook.SetLength(KeepDistanceSpeed(distance)))
                velocity = toLook;
            SetVelocity(velocity);
        }
    }
    FeedPointTargets(position, "Path");
}
