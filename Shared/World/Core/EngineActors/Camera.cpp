/*
 * Joins an Actor, which holds place and rotation in the world, to a CameraView, which holds the
 * lens and the viewing direction. UpdateTransform rebuilds the matrices only when their inputs
 * change, then passes the position to the view and the world matrix to the children. Shake gathers
 * in lookOffset and shows when FaceTowards next aims the view, until ResetOffset clears it. The
 * fade distance combines a factor of each camera with one scale shared by all.
 */
#include "Shared/World/Core/EngineActors/Camera.h"

#include <cstring>

#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Services/WorldServices.h"

const ClassInfo Camera::s_classInfo = {&Actor::s_classInfo};

namespace {

constexpr float kDegrees = 0.017453292f;
float g_fadeDistanceScale = 1.0f;

} // namespace

Camera::Camera() : Camera(nullptr, nullptr, nullptr) {}

Camera::Camera(const char* newName, const char* newTypeKey, const char* newMeshFile)
    : Actor(newName, newTypeKey, newMeshFile)
{
    SetUp();
}

Camera::~Camera() = default;

const ClassInfo* Camera::GetClassInfo() const
{
    return &s_classInfo;
}

void Camera::SetUp()
{
    view.SetClipPlanes(0.1f, 2000.0f);
    // A camera can be made before the game exists; it then starts at 75 degrees.
    view.SetFieldOfView((g_game ? g_game->fieldOfView : 75.0f) * kDegrees);
    lookOffset = Vec3{0.0f, 0.0f, 0.0f};
    fadeFactor = 1.0f;
    fadeOff = 0;
    word0 = 0;
    value1 = 0.0f;
    value2 = 0.0f;
    // Added with OR to keep the bits set by the Actor constructor.
    category |= kCategoryCamera;
    timeClass = 1;
    stateFlags |= kStateAlwaysUpdate;
}

void Camera::UpdateTransform(const Matrix* parentWorld)
{
    Matrix local;
    if (orientation.quaternionValid) {
        orientation.rotation.ToMatrix(local);
    } else {
        // A camera that holds its angles keeps its rotation: the three sines
        // and cosines are taken again only when a bit of the angles changes.
        const Vec3& e = orientation.euler;
        // Compares bits, not values: a change from 0.0 to -0.0 rebuilds, while an unchanged NaN
        // does not force a rebuild every frame.
        if (!m_eulerRotationKnown || std::memcmp(&e, &m_eulerOfRotation, sizeof e) != 0) {
            m_eulerRotation.SetIdentity();
            if (e.x != 0.0f || e.y != 0.0f || e.z != 0.0f)
                m_eulerRotation.RotateXYZ(e);
            m_eulerOfRotation = e;
            m_eulerRotationKnown = 1;
        }
        local = m_eulerRotation;
    }
    // A camera that holds its place keeps its world matrix and its inverse:
    // they are made again only when a bit of the local matrix or of the
    // parent's world changes.
    local.m[3][0] = position.x;
    local.m[3][1] = position.y;
    local.m[3][2] = position.z;
    // Gaining or losing a parent also forces a rebuild, even when the local matrix is the same.
    const bool kept = m_worldKnown && std::memcmp(&local, &m_keptLocal, sizeof local) == 0 &&
        (parentWorld ? m_keptHadParent && std::memcmp(parentWorld, &m_keptParent, sizeof(Matrix)) == 0
                     : !m_keptHadParent);
    if (kept) {
        worldMatrix = m_keptWorld;
        // With no inverse made for this matrix, the actor's present one is left as it is.
        if (m_keptInverted)
            inverseWorldMatrix = m_keptInverse;
    } else {
        m_keptLocal = local;
        m_keptHadParent = parentWorld ? 1 : 0;
        if (parentWorld)
            m_keptParent = *parentWorld;
        // Has to run before the copies below, since they keep the world matrix and inverse it
        // leaves in the actor.
        m_keptInverted = StoreWorldTransform(local, parentWorld) ? 1 : 0;
        m_keptWorld = worldMatrix;
        m_keptInverse = inverseWorldMatrix;
        m_worldKnown = 1;
    }
    view.SetPosition(CameraView::kWorld, position);
    transformDirty = 0;
    // Children are updated even when this matrix was kept, as they may have moved on their own.
    for (Actor* child = firstChild; child; child = child->siblingNext)
        child->UpdateTransform(&worldMatrix);
}

void Camera::PrepareView() {}

void Camera::ResetOffset()
{
    lookOffset = Vec3{0.0f, 0.0f, 0.0f};
}

void Camera::Reserved(uintptr_t, uintptr_t, uintptr_t) {}

void Camera::Place(const Vec3& point, const Vec3& target)
{
    SetPosition(point);
    view.SetPosition(CameraView::kWorld, point);
    // The view is placed first so that it aims from the new point; unlike FaceTowards, this
    // ignores lookOffset.
    view.FaceTowards(CameraView::kWorld, target);
}

void Camera::FaceTowards(const Vec3& point)
{
    view.FaceTowards(CameraView::kWorld, point + lookOffset);
}

void Camera::AddShake(float x, float y)
{
    Vec3 shake;
    // x and y follow the camera's own axes, turned into world space without scale, so a scaled
    // camera shakes no harder.
    LocalToWorldDirectionUnscaled(shake, Vec3{x, y, 0.0f});
    lookOffset += shake;
    view.SetPosition(CameraView::kWorld, position);
}

void Camera::GetCameraToWorld(Matrix& out)
{
    view.GetCameraToWorld(&out);
}

CameraView* Camera::GetView()
{
    // Brings the transform up to date before the view is handed out; the pointer is to the
    // camera's own member.
    UpdateWorldTransform();
    return &view;
}

float Camera::GetFadeDistance() const
{
    if (fadeOff == 1)
        return 0.0f;
    return fadeFactor * GetFadeDistanceScale();
}

void Camera::SetFadeDistanceScale(float scale)
{
    g_fadeDistanceScale = scale;
}

float Camera::GetFadeDistanceScale()
{
    // A scale of 0 means practically no limit: a fadeFactor of 0.5 then gives 5e7.
    return g_fadeDistanceScale == 0.0f ? 1e8f : g_fadeDistanceScale;
}
