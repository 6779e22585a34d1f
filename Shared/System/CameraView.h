#pragma once
// What one camera sees: its position and axes, the screen rectangle it fills,
// its field of view and its near and far distances. The matrices, the pixel
// mapping, the projection scales and the frustum planes and edges are derived
// on demand and cached behind dirty bits, so a view culled against many times
// a frame builds them once. A plain value: copied freely, owns no memory.
//
// Spaces: 0 world (+y up), 1 camera (+z forward, +y up, +x toward the left of
// the screen). Matrices are row-vector (p x M), axes as rows 0 to 2.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"

class CameraView {
public:
    enum Space : int32_t { kWorld = 0, kCamera = 1 };
    enum Dirty : uint32_t {
        kDirtyScreenMapping = 0x01,
        kDirtyProjectionScale = 0x02,
        kDirtyWorldToCamera = 0x04,
        kDirtyCameraToWorld = 0x08,
        kDirtyPlanes = 0x10,
        kDirtyEdges = 0x20,
    };
    // One degree: narrower views would make the projection scale explode.
    static constexpr float kMinFieldOfView = 0.017453292f;
    // Rotations between two re-orthonormalisations of the axes.
    static constexpr int32_t kRenormalizeInterval = 500;

    // The viewport is the engine's screen (0 x 0 before there is an engine).
    CameraView();

    void SetLocked(bool locked) { m_locked = locked ? 1u : 0u; }
    bool IsLocked() const { return m_locked != 0; }

    void SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetAspect(float aspect);
    void SetFieldOfView(float radians);
    void SetClipPlanes(float nearPlane, float farPlane);
    // Does nothing while the view is locked.
    void SetPosition(int32_t space, const Vec3& point);
    // Axis 0, 1, 2 is x, y, z; space 0 turns about the world axis, space 1
    // about the camera's own. Other spaces or axes leave the axes alone.
    void Rotate(int32_t space, int32_t axis, float angle);
    // The axes are not normalised unless `renormalize` asks for the
    // renormalise countdown to run.
    void LookAt(const Vec3& position, const Vec3& target, const Vec3& up, int32_t renormalize);
    // Turns toward the point by pitch and yaw; ignores the lock and keeps the position.
    void FaceTowards(int32_t space, const Vec3& point);

    void GetPosition(Vec3* out) const { *out = m_position; }
    void GetOrientation(Matrix* out) const { *out = m_orientation; }
    void GetViewport(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    void GetFieldOfView(float* out) const { *out = m_fieldOfView; }
    void GetClipPlanes(float* nearPlane, float* farPlane) const;
    float GetAspect() const { return m_aspect; }
    // Derived from the horizontal one, the viewport's shape and the aspect;
    // a viewport without width gives the horizontal one.
    void GetVerticalFieldOfView(float* out) const;
    void GetProjectionScale(float* sx, float* sy);
    // Both scales are negative: +x is left and pixels grow downward.
    void GetScreenMapping(float* centreX, float* scaleX, float* centreY, float* scaleY);
    void GetCameraToWorld(Matrix* out);
    void GetWorldToCamera(Matrix* out);
    // Normals point into the frustum: top, bottom, left, right, near, far.
    void GetFrustumPlanes(int32_t space, Vec3 normals[6], float distances[6]);
    void GetFrustumEdges(int32_t space, Vec3* e0, Vec3* e1, Vec3* e2, Vec3* e3);
    uint32_t DirtyBits() const { return m_dirty; }

    void TransformPoint(int32_t toSpace, Vec3* out, int32_t fromSpace, const Vec3& point);
    // Pixels of the viewport, y downward; points behind or at the camera are
    // projected as if mirrored in front (depth at least 0.01).
    void ProjectToScreen(int32_t space, const Vec3& point, Vec3* out);
    void ScreenToDirection(int32_t space, float pixelX, float pixelY, Vec3* out);
    void GetForwardAngles(float* pitch, float* yaw);

    bool IsPointVisible(int32_t space, const Vec3& point);
    bool IsSphereVisible(int32_t space, const Vec3& centre, float radius);
    // True when the sphere is not wholly inside the frustum.
    bool IsSphereClipped(int32_t space, const Vec3& centre, float radius);
    // World space, axis-aligned.
    bool IsBoxVisible(const Vec3& boxMin, const Vec3& boxMax);
    // World space: a corner and its three edge vectors.
    bool IsOrientedBoxVisible(const Vec3& corner, const Vec3 edges[3]);
    bool IsOrientedBoxVisible(const Vec3& corner, const Vec3& e0, const Vec3& e1, const Vec3& e2)
    {
        const Vec3 edges[3] = {e0, e1, e2};
        return IsOrientedBoxVisible(corner, edges);
    }

    // The most vertices ClipPolygon takes, and the room its output needs
    // (a convex quad ends with at most 10).
    static constexpr int32_t kMaxClipInput = 4;
    static constexpr int32_t kMaxClipOutput = 64;
    // Clips a convex polygon against the six planes (near, left, bottom,
    // right, top, far); true when anything is left, written to `out` (room
    // for kMaxClipOutput) when given. More than kMaxClipInput vertices give false.
    static bool ClipPolygon(const Vec3* vertices, int32_t count, const Vec3 normals[6], const float distances[6],
                            Vec3* out = nullptr, int32_t* outCount = nullptr);

private:
    void Renormalize();
    void RefreshProjectionScale();
    void RefreshScreenMapping();
    void RefreshWorldToCamera();
    void RefreshCameraToWorld();
    void ToCamera(const Vec3& worldPoint, Vec3* out);
    void CleanOrientation();

    uint32_t m_locked = 0;
    Vec3 m_position{0.0f, 0.0f, 0.0f};
    int32_t m_renormalizeCountdown = kRenormalizeInterval;
    Matrix m_orientation;
    Matrix m_worldToCamera;
    Matrix m_cameraToWorld;
    int32_t m_viewportLeft = 0;
    int32_t m_viewportTop = 0;
    int32_t m_viewportRight = 0;
    int32_t m_viewportBottom = 0;
    float m_aspect = 1.0f;
    float m_fieldOfView = 1.57079633f;
    float m_near = 10.0f;
    float m_far = 10000.0f;
    float m_screenCenterX = 0.0f;
    float m_screenScaleX = 0.0f;
    float m_screenCenterY = 0.0f;
    float m_screenScaleY = 0.0f;
    float m_projScaleX = 0.0f;
    float m_projScaleY = 0.0f;
    Vec3 m_frustumEdges[4]{};
    int32_t m_edgesSpace = 0;
    Vec3 m_planeNormals[6]{};
    float m_planeDistances[6]{};
    int32_t m_planesSpace = 0;
    uint32_t m_dirty = 0xFF;
};
