/*
 * Keeps a camera's position, orientation, field of view, clip distances and viewport, and answers
 * projection and visibility questions from them. Setters store the inputs and raise dirty bits;
 * the Refresh methods and the plane and edge getters rebuild a cached value when its bit is set,
 * then clear that bit. Most tests bring a point into camera space, where depth runs along z, and
 * compare |x| and |y| times the projection scales with z. The box tests also use the world-space
 * planes and ClipPolygon.
 */
#include "Shared/System/CameraView.h"

#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/PlaneClip.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"

namespace {

// Moving or turning the camera leaves the projection scale and screen mapping valid, so their bits
// are not included.
constexpr uint32_t kDirtyPlacement = CameraView::kDirtyWorldToCamera | CameraView::kDirtyCameraToWorld |
                                     CameraView::kDirtyPlanes | CameraView::kDirtyEdges;
constexpr uint32_t kDirtyShape = CameraView::kDirtyScreenMapping | CameraView::kDirtyProjectionScale |
                                 CameraView::kDirtyPlanes | CameraView::kDirtyEdges;
constexpr float kMinProjectedDepth = 0.01f;

// 1 / sin(half angle) from the projection scale 1 / tan(half angle): the
// sphere tests widen the frustum by radius / sin without a sine per test.
float InvSinFromScale(float scale)
{
    return Sqrt(scale * scale + 1.0f);
}

} // namespace

CameraView::CameraView()
{
    m_orientation.SetIdentity();
    m_worldToCamera.SetIdentity();
    m_cameraToWorld.SetIdentity();
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get()) {
        m_viewportRight = engine->ScreenWidth();
        m_viewportBottom = engine->ScreenHeight();
    }
}

void CameraView::SetViewport(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_viewportLeft = left;
    m_viewportTop = top;
    m_viewportRight = right;
    m_viewportBottom = bottom;
    // The side planes and edges read the vertical field of view, which the
    // viewport's shape changes.
    m_dirty |= kDirtyShape;
}

void CameraView::SetAspect(float aspect)
{
    m_aspect = aspect;
    m_dirty |= kDirtyShape;
}

void CameraView::SetFieldOfView(float radians)
{
    // Smaller angles are raised to the limit, because RefreshProjectionScale divides by the
    // tangent of the half angle.
    m_fieldOfView = radians < kMinFieldOfView ? kMinFieldOfView : radians;
    m_dirty |= kDirtyShape;
}

void CameraView::SetClipPlanes(float nearPlane, float farPlane)
{
    m_near = nearPlane;
    m_far = farPlane;
    // The near and far planes pass through these distances.
    m_dirty |= kDirtyPlanes | kDirtyEdges;
}

void CameraView::SetPosition(int32_t space, const Vec3& point)
{
    if (m_locked)
        return;
    // The point is converted with the old placement, so a camera-space (0, 0, 5) moves the camera
    // 5 units along its own z axis.
    Vec3 world;
    TransformPoint(kWorld, &world, space, point);
    m_position = world;
    m_dirty |= kDirtyPlacement;
}

void CameraView::Rotate(int32_t space, int32_t axis, float angle)
{
    if (space == kWorld) {
        if (axis == 0)
            m_orientation.RotateX(angle);
        else if (axis == 1)
            m_orientation.RotateY(angle);
        else if (axis == 2)
            m_orientation.RotateZ(angle);
    } else if (space == kCamera) {
        if (axis == 0)
            m_orientation.PostRotateX(angle);
        else if (axis == 1)
            m_orientation.PostRotateY(angle);
        else if (axis == 2)
            m_orientation.PostRotateZ(angle);
    }
    Renormalize();
    m_dirty |= kDirtyPlacement;
}

void CameraView::LookAt(const Vec3& position, const Vec3& target, const Vec3& up, int32_t renormalize)
{
    Vec3 forward = target - position;
    forward.Normalize();
    Vec3 xAxis, yAxis;
    Cross(xAxis, forward, up);
    Cross(yAxis, xAxis, forward);
    m_orientation.SetIdentity();
    const Vec3* rows[3] = {&xAxis, &yAxis, &forward};
    for (int row = 0; row < 3; ++row) {
        m_orientation.m[row][0] = rows[row]->x;
        m_orientation.m[row][1] = rows[row]->y;
        m_orientation.m[row][2] = rows[row]->z;
    }
    m_position = position;
    if (renormalize)
        Renormalize();
    m_dirty |= kDirtyPlacement;
}

void CameraView::FaceTowards(int32_t space, const Vec3& point)
{
    Vec3 world;
    TransformPoint(kWorld, &world, space, point);
    Vec3 d = world - m_position;
    float pitch = ATan2(d.y, Sqrt(d.x * d.x + d.z * d.z));
    float yaw = ATan2(d.x, d.z);
    // Starting from identity discards the old turn, roll included, and with it any rounding error
    // gathered so far, so the renormalise countdown can start afresh.
    m_orientation.SetIdentity();
    m_orientation.RotateX(-pitch);
    m_orientation.RotateY(yaw);
    m_renormalizeCountdown = kRenormalizeInterval;
    m_dirty |= kDirtyPlacement;
}

void CameraView::Renormalize()
{
    if (--m_renormalizeCountdown >= 1)
        return;
    Vec3 x{m_orientation.m[0][0], m_orientation.m[0][1], m_orientation.m[0][2]};
    Vec3 y{m_orientation.m[1][0], m_orientation.m[1][1], m_orientation.m[1][2]};
    x.Normalize();
    y.Normalize();
    Vec3 z;
    Cross(z, x, y);
    Cross(y, z, x);
    const Vec3* rows[3] = {&x, &y, &z};
    for (int row = 0; row < 3; ++row) {
        m_orientation.m[row][0] = rows[row]->x;
        m_orientation.m[row][1] = rows[row]->y;
        m_orientation.m[row][2] = rows[row]->z;
    }
    CleanOrientation();
    m_renormalizeCountdown = kRenormalizeInterval;
    m_dirty |= kDirtyPlacement;
}

// Forces the last row and column back to 0, 0, 0, 1, so the matrix carries rotation only; the
// position lives apart in m_position.
void CameraView::CleanOrientation()
{
    for (int i = 0; i < 3; ++i) {
        m_orientation.m[3][i] = 0.0f;
        m_orientation.m[i][3] = 0.0f;
    }
    m_orientation.m[3][3] = 1.0f;
}

void CameraView::GetViewport(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const
{
    *left = m_viewportLeft;
    *top = m_viewportTop;
    *right = m_viewportRight;
    *bottom = m_viewportBottom;
}

void CameraView::GetClipPlanes(float* nearPlane, float* farPlane) const
{
    *nearPlane = m_near;
    *farPlane = m_far;
}

// tan(vertical / 2) is tan(horizontal / 2) * height * aspect / width. A 90 degree field on 640 x
// 480 with aspect 1 gives 0.75, about 73.7 degrees in full. A width of 0 returns the horizontal
// angle instead of dividing by it.
void CameraView::GetVerticalFieldOfView(float* out) const
{
    int32_t width = m_viewportRight - m_viewportLeft;
    if (width == 0) {
        *out = m_fieldOfView;
        return;
    }
    float height = float(m_viewportBottom - m_viewportTop);
    *out = 2.0f * ATan(Tan(m_fieldOfView * 0.5f) * height * m_aspect / float(width));
}

void CameraView::RefreshProjectionScale()
{
    if (!(m_dirty & kDirtyProjectionScale))
        return;
    float vertical;
    GetVerticalFieldOfView(&vertical);
    // A camera-space point lies within the left and right limits when |x| * m_projScaleX <= z; 90
    // degrees gives scale 1, so |x| may reach z.
    m_projScaleX = 1.0f / Tan(m_fieldOfView * 0.5f);
    m_projScaleY = 1.0f / Tan(vertical * 0.5f);
    m_dirty &= ~uint32_t(kDirtyProjectionScale);
}

void CameraView::GetProjectionScale(float* sx, float* sy)
{
    RefreshProjectionScale();
    *sx = m_projScaleX;
    *sy = m_projScaleY;
}

void CameraView::RefreshScreenMapping()
{
    if (!(m_dirty & kDirtyScreenMapping))
        return;
    RefreshProjectionScale();
    m_screenCenterX = float(m_viewportLeft + m_viewportRight) * 0.5f;
    m_screenCenterY = float(m_viewportTop + m_viewportBottom) * 0.5f;
    // Negative, so positive camera x and y land at pixel values below the centre: a width of 640
    // at scale 1 gives -320, and x / z = 0.5 ends 160 pixels left of the centre.
    m_screenScaleX = -(float(m_viewportRight - m_viewportLeft) * 0.5f * m_projScaleX);
    m_screenScaleY = -(float(m_viewportBottom - m_viewportTop) * 0.5f * m_projScaleY);
    m_dirty &= ~uint32_t(kDirtyScreenMapping);
}

void CameraView::GetScreenMapping(float* centreX, float* scaleX, float* centreY, float* scaleY)
{
    RefreshScreenMapping();
    *centreX = m_screenCenterX;
    *scaleX = m_screenScaleX;
    *centreY = m_screenCenterY;
    *scaleY = m_screenScaleY;
}

void CameraView::RefreshCameraToWorld()
{
    if (!(m_dirty & kDirtyCameraToWorld))
        return;
    CleanOrientation();
    m_cameraToWorld = m_orientation;
    m_cameraToWorld.m[3][0] = m_position.x;
    m_cameraToWorld.m[3][1] = m_position.y;
    m_cameraToWorld.m[3][2] = m_position.z;
    m_dirty &= ~uint32_t(kDirtyCameraToWorld);
}

void CameraView::RefreshWorldToCamera()
{
    if (!(m_dirty & kDirtyWorldToCamera))
        return;
    CleanOrientation();
    // T(-position) x R^T.
    Matrix& out = m_worldToCamera;
    out.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out.m[row][col] = m_orientation.m[col][row];
    // Must follow the loop above, as it reads the transposed rotation from out. Row 3 then brings
    // the camera's position to the origin: with no rotation, a position of (0, 0, 10) gives (0, 0,
    // -10).
    for (int col = 0; col < 3; ++col)
        out.m[3][col] = -(m_position.x * out.m[0][col] + m_position.y * out.m[1][col] + m_position.z * out.m[2][col]);
    m_dirty &= ~uint32_t(kDirtyWorldToCamera);
}

void CameraView::GetCameraToWorld(Matrix* out)
{
    RefreshCameraToWorld();
    *out = m_cameraToWorld;
}

void CameraView::GetWorldToCamera(Matrix* out)
{
    RefreshWorldToCamera();
    *out = m_worldToCamera;
}

void CameraView::TransformPoint(int32_t toSpace, Vec3* out, int32_t fromSpace, const Vec3& point)
{
    if (toSpace == fromSpace) {
        *out = point;
    } else if (fromSpace == kCamera) {
        RefreshCameraToWorld();
        m_cameraToWorld.TransformPoint(*out, point);
    } else {
        RefreshWorldToCamera();
        m_worldToCamera.TransformPoint(*out, point);
    }
}

void CameraView::ToCamera(const Vec3& worldPoint, Vec3* out)
{
    RefreshWorldToCamera();
    m_worldToCamera.TransformPoint(*out, worldPoint);
}

void CameraView::GetFrustumPlanes(int32_t space, Vec3 normals[6], float distances[6])
{
    // One space is cached at a time, so switching between spaces rebuilds the planes even when
    // nothing is dirty.
    if ((m_dirty & kDirtyPlanes) || space != m_planesSpace) {
        RefreshProjectionScale();
        float sx = m_projScaleX, sy = m_projScaleY;
        float ny = 1.0f / Sqrt(sy * sy + 1.0f), nx = 1.0f / Sqrt(sx * sx + 1.0f);
        // Normals point into the frustum: a point is inside a plane when its dot product plus the
        // distance is at least 0. The planes limit +y, -y, +x, -x, near and far, in that order.
        // With sx 1 the third is (-0.707, 0, 0.707), and the point (2, 0, 1) scores -0.707,
        // outside.
        const Vec3 cameraNormals[6] = {{0.0f, -sy * ny, ny}, {0.0f, sy * ny, ny}, {-sx * nx, 0.0f, nx},
                                       {sx * nx, 0.0f, nx},  {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
        Vec3 origin, nearPoint, farPoint;
        TransformPoint(space, &origin, kCamera, Vec3{0.0f, 0.0f, 0.0f});
        TransformPoint(space, &nearPoint, kCamera, Vec3{0.0f, 0.0f, m_near});
        TransformPoint(space, &farPoint, kCamera, Vec3{0.0f, 0.0f, m_far});
        for (int i = 0; i < 6; ++i) {
            // Converted as a point, a normal picks up the camera's translation; subtracting the
            // converted origin takes it out again.
            Vec3 converted;
            TransformPoint(space, &converted, kCamera, cameraNormals[i]);
            m_planeNormals[i] = converted - origin;
            const Vec3& through = i == 4 ? nearPoint : i == 5 ? farPoint : origin;
            m_planeDistances[i] = -Dot(m_planeNormals[i], through);
        }
        m_dirty &= ~uint32_t(kDirtyPlanes);
        m_planesSpace = space;
    }
    for (int i = 0; i < 6; ++i) {
        normals[i] = m_planeNormals[i];
        distances[i] = m_planeDistances[i];
    }
}

void CameraView::GetFrustumEdges(int32_t space, Vec3* e0, Vec3* e1, Vec3* e2, Vec3* e3)
{
    if ((m_dirty & kDirtyEdges) || space != m_edgesSpace) {
        RefreshProjectionScale();
        // h and g are the tangents of the half angles, so (h, g, 1) runs to a corner of the view
        // at depth 1; the factor makes it a unit vector.
        float h = 1.0f / m_projScaleX, g = 1.0f / m_projScaleY;
        float inverse = 1.0f / Sqrt(h * h + g * g + 1.0f);
        const Vec3 cameraEdges[4] = {Vec3{h, g, 1.0f} * inverse, Vec3{-h, g, 1.0f} * inverse,
                                     Vec3{h, -g, 1.0f} * inverse, Vec3{-h, -g, 1.0f} * inverse};
        Vec3 origin;
        TransformPoint(space, &origin, kCamera, Vec3{0.0f, 0.0f, 0.0f});
        for (int i = 0; i < 4; ++i) {
            Vec3 converted;
            TransformPoint(space, &converted, kCamera, cameraEdges[i]);
            m_frustumEdges[i] = converted - origin;
        }
        m_dirty &= ~uint32_t(kDirtyEdges);
        m_edgesSpace = space;
    }
    *e0 = m_frustumEdges[0];
    *e1 = m_frustumEdges[1];
    *e2 = m_frustumEdges[2];
    *e3 = m_frustumEdges[3];
}

void CameraView::ProjectToScreen(int32_t space, const Vec3& point, Vec3* out)
{
    Vec3 c;
    TransformPoint(kCamera, &c, space, point);
    RefreshScreenMapping();
    // Depths between -0.01 and 0.01 become 0.01 to keep the division finite, and a point further
    // behind is mirrored: -5 becomes 5. The depth returned is the changed one, so it does not tell
    // that the point was behind.
    float z = c.z;
    if (z < kMinProjectedDepth)
        z = z > -kMinProjectedDepth ? kMinProjectedDepth : -z;
    *out = {c.x / z * m_screenScaleX + m_screenCenterX, c.y / z * m_screenScaleY + m_screenCenterY, z};
}

void CameraView::ScreenToDirection(int32_t space, float pixelX, float pixelY, Vec3* out)
{
    RefreshScreenMapping();
    // Undoes ProjectToScreen at depth 1000; the depth cancels when the vector is normalised. With
    // centre 320 and scale -320, pixel 160 gives x = 500, the ratio 0.5.
    Vec3 v{(pixelX - m_screenCenterX) * 1000.0f / m_screenScaleX, (pixelY - m_screenCenterY) * 1000.0f / m_screenScaleY,
           1000.0f};
    Vec3 converted, origin;
    TransformPoint(space, &converted, kCamera, v);
    TransformPoint(space, &origin, kCamera, Vec3{0.0f, 0.0f, 0.0f});
    *out = converted - origin;
    out->Normalize();
}

void CameraView::GetForwardAngles(float* pitch, float* yaw)
{
    Vec3 ahead, origin;
    TransformPoint(kWorld, &ahead, kCamera, Vec3{0.0f, 0.0f, 1.0f});
    TransformPoint(kWorld, &origin, kCamera, Vec3{0.0f, 0.0f, 0.0f});
    (ahead - origin).ToPitchYaw(pitch, yaw);
}

bool CameraView::IsPointVisible(int32_t space, const Vec3& point)
{
    Vec3 c;
    TransformPoint(kCamera, &c, space, point);
    if (c.z < m_near || c.z > m_far)
        return false;
    RefreshProjectionScale();
    return !(Fabs(c.x * m_projScaleX) > c.z || Fabs(c.y * m_projScaleY) > c.z);
}

bool CameraView::IsSphereVisible(int32_t space, const Vec3& centre, float radius)
{
    Vec3 c;
    TransformPoint(kCamera, &c, space, centre);
    if (c.z + radius < m_near || c.z - radius > m_far)
        return false;
    RefreshProjectionScale();
    // The radius is measured square to the side plane: at scale 1, radius 1 and depth 10, |x| may
    // reach 11.414. Each plane is tested alone, so a sphere just outside an edge where two planes
    // meet can still count as visible.
    if (Fabs(c.x * m_projScaleX) > c.z + radius * InvSinFromScale(m_projScaleX))
        return false;
    return !(Fabs(c.y * m_projScaleY) > c.z + radius * InvSinFromScale(m_projScaleY));
}

// True unless the sphere lies wholly inside: one completely out of view also returns true, so this
// does not replace IsSphereVisible.
bool CameraView::IsSphereClipped(int32_t space, const Vec3& centre, float radius)
{
    Vec3 c;
    TransformPoint(kCamera, &c, space, centre);
    if (c.z - radius <= m_near || c.z + radius >= m_far)
        return true;
    RefreshProjectionScale();
    if (Fabs(c.x * m_projScaleX) > c.z - radius * InvSinFromScale(m_projScaleX))
        return true;
    return Fabs(c.y * m_projScaleY) > c.z - radius * InvSinFromScale(m_projScaleY);
}

bool CameraView::IsBoxVisible(const Vec3& boxMin, const Vec3& boxMax)
{
    // The centre is passed by value below, before ScreenToDirection refreshes it, so the mapping
    // must be current here.
    RefreshScreenMapping();
    Vec3 forward;
    ScreenToDirection(kWorld, m_screenCenterX, m_screenCenterY, &forward);
    // A box that encloses the whole view has no face inside it for the clipping to find. The
    // halfway point of the view axis, at depth 51 for near 1 and far 101, catches it.
    Vec3 middle = m_position + forward * ((m_near + m_far) * 0.5f);
    if (middle.x >= boxMin.x && middle.x <= boxMax.x && middle.y >= boxMin.y && middle.y <= boxMax.y &&
        middle.z >= boxMin.z && middle.z <= boxMax.z)
        return true;
    const Vec3 edges[3] = {{boxMax.x - boxMin.x, 0.0f, 0.0f},
                           {0.0f, boxMax.y - boxMin.y, 0.0f},
                           {0.0f, 0.0f, boxMax.z - boxMin.z}};
    return IsOrientedBoxVisible(boxMin, edges);
}

bool CameraView::IsOrientedBoxVisible(const Vec3& corner, const Vec3 edges[3])
{
    Vec3 c;
    ToCamera(corner, &c);
    RefreshProjectionScale();
    if (c.z >= m_near && c.z <= m_far && Fabs(c.x * m_projScaleX) <= c.z && Fabs(c.y * m_projScaleY) <= c.z)
        return true;

    Vec3 normals[6];
    float distances[6];
    GetFrustumPlanes(kWorld, normals, distances);
    int inside = 0;
    for (int p = 0; p < 6; ++p) {
        // farVertex becomes the box corner furthest along the normal; if it is outside the plane,
        // so is the whole box. nearVertex is the opposite corner; if it is inside, the whole box
        // is inside this plane.
        Vec3 farVertex = corner, nearVertex = corner;
        for (int e = 0; e < 3; ++e) {
            if (Dot(edges[e], normals[p]) > 0.0f)
                farVertex += edges[e];
            else
                nearVertex += edges[e];
        }
        if (Dot(normals[p], farVertex) + distances[p] < 0.0f)
            return false;
        if (Dot(normals[p], nearVertex) + distances[p] >= 0.0f)
            ++inside;
    }
    if (inside == 6)
        return true;

    Vec3 corners[8];
    // The bits of the index choose the edges added: corner 5 (4 + 1) is corner + edges[0] +
    // edges[2]. kFaces relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        corners[i] = corner;
        if (i & 4)
            corners[i] += edges[0];
        if (i & 2)
            corners[i] += edges[1];
        if (i & 1)
            corners[i] += edges[2];
    }
    int cornerInside[8] = {};
    for (int p = 0; p < 6; ++p) {
        int outside = 0;
        for (int i = 0; i < 8; ++i) {
            if (Dot(normals[p], corners[i]) + distances[p] < 0.0f)
                ++outside;
            else
                ++cornerInside[i];
        }
        if (outside == 8)
            return false;
    }
    for (int i = 0; i < 8; ++i)
        if (cornerInside[i] == 6)
            return true;

    // Neighbours in a row differ in one bit, so each row runs round the outline of a face, as
    // ClipPolygon needs.
    static constexpr int kFaces[6][4] = {{3, 1, 5, 7}, {7, 5, 4, 6}, {6, 4, 0, 2},
                                         {2, 0, 1, 3}, {2, 3, 7, 6}, {5, 1, 0, 4}};
    // Reached when no corner is in view, yet a face may still cross it, as a wall wider than the
    // view does.
    for (const auto& face : kFaces) {
        const Vec3 quad[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        if (ClipPolygon(quad, 4, normals, distances))
            return true;
    }
    return false;
}

// Clips a polygon of 1 to kMaxClipInput vertices against the planes and returns whether something
// is left. On false, outCount is 0 and out is untouched; otherwise out needs room for up to
// kMaxClipOutput vertices.
bool CameraView::ClipPolygon(const Vec3* vertices, int32_t count, const Vec3 normals[6], const float distances[6],
                             Vec3* out, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (count < 1 || count > kMaxClipInput)
        return false;
    // A pass adds one vertex to a convex polygon; one that is not may double.
    Vec3 buffers[2][kMaxClipOutput];
    const Vec3* source = vertices;
    int current = count;
    static constexpr int kOrder[6] = {4, 2, 1, 3, 0, 5};
    int half = 0;
    for (int plane : kOrder) {
        if (current * 2 > kMaxClipOutput)
            break; // only a folded polygon gets here; what is left counts as visible
        int kept = 0;
        ClipPolygonToPlane(buffers[half], &kept, source, current, normals[plane].x, normals[plane].y,
                           normals[plane].z, distances[plane]);
        if (kept == 0)
            return false;
        // The next pass reads the buffer just written and fills the other one, so a pass does not
        // overwrite its own input.
        source = buffers[half];
        current = kept;
        half ^= 1;
    }
    if (out) {
        for (int i = 0; i < current; ++i)
            out[i] = source[i];
    }
    if (outCount)
        *outCount = current;
    return true;
}
