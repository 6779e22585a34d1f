/*
 * Works out where the camera should stand relative to the player and offers it that position,
 * weighted by the attractor's strength. Initialise fixes the offset once the base class is set up;
 * from then on Update places the actor through PlaceAtOffset and feeds the result. Without a
 * steered camera, or at zero strength, neither step is taken.
 */
#include "Shared/World/Simulation/Cameras/CameraVector.h"

#include <cstddef>

#include "Engine/Core/Data/PropertyReader.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Shared/World/Simulation/Cameras/BlendedCamera.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"

const ClassInfo CameraVector::s_classInfo = {&CameraAttractorBase::s_classInfo};

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const PropertyTableRow kTable[] = {
    {"WorldRelative", PropertyReader::kBool, int32_t(offsetof(CameraVector, WorldRelative)), nullptr},
    {nullptr, 0, 0, nullptr},
};
#pragma GCC diagnostic pop

Vec3 TurnAboutY(const Vec3& v, float angle)
{
    // A positive angle raises ATan2(x, z) by the same amount: (0, 0, 1) turned by 90 degrees
    // becomes (1, 0, 0). PlaceAtOffset relies on this sign.
    float s;
    float c;
    SinCos(angle, &s, &c);
    return Vec3{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

} // namespace

CameraVector::CameraVector(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : CameraAttractorBase(newName, newTypeKey, newMeshFile)
{
}

CameraVector::~CameraVector() = default;

const ClassInfo* CameraVector::GetClassInfo() const
{
    return &s_classInfo;
}

bool CameraVector::ReadProperty(PropertyReader& reader)
{
    if (reader.ReadTableProperty(this, kTable))
        return true;
    return CameraAttractorBase::ReadProperty(reader);
}

void CameraVector::Initialise()
{
    CameraAttractorBase::Initialise();
    if (!AffectsTarget)
        attractorFlags |= kResetOnTurnOff;
    LocalToWorldDirection(offset, Vec3{0.0f, 0.0f, -1.0f});
}

void CameraVector::PlaceAtOffset()
{
    BlendedCamera* steered = GetCamera();
    if (!steered)
        return;
    TargetCamera* targetCamera = GetTargetCamera();
    Actor* player = targetCamera ? targetCamera->GetTarget() : nullptr;
    if (WorldRelative) {
        SetPosition((player ? player->position : steered->lookAt) + offset);
        return;
    }
    Vec3 p = position - steered->lookAt;
    Vec3 playerAngles{0.0f, 0.0f, 0.0f};
    if (player)
        player->GetRotationEuler(playerAngles);
    Vec3 wanted = TurnAboutY(offset, playerAngles.y);
    if ((p - wanted).LengthSquared() <= kOrbitTolerance)
        return;
    // Wrapping picks the shorter way round: wanted 170 and present -170 degrees differ by 340,
    // which becomes -20, so the turn is -0.1 degrees. No dt enters; this is a share per call.
    float delta = WrapAnglePi(ATan2(wanted.x, wanted.z) - ATan2(p.x, p.z));
    p = TurnAboutY(p, kOrbitRate * delta);
    // A camera on the look-at point has no direction to keep: it stays.
    if (!p.SetLength(scale.z))
        return;
    // The length was set with the old height included; the height is then replaced by the
    // offset's.
    SetPosition(Vec3{steered->lookAt.x + p.x, steered->lookAt.y + offset.y, steered->lookAt.z + p.z});
}

void CameraVector::Update(float dt)
{
    CameraAttractorBase::Update(dt);
    BlendedCamera* steered = GetCamera();
    float w = strength;
    if (!steered || w <= 0.0f)
        return;
    PlaceAtOffset();
    steered->AddPositionTarget(position, w, 2, "Vector");
    // Passes on what w leaves: strength 0.75 gives a limit of 0.25, full strength gives 0.
    steered->LimitPositionWeightScale(1, 1.0f - w);
    steered->cameraFlags |= BlendedCamera::kNoCollision;
}
