/*
 * Aims a light view at an actor or at the ground ahead of a camera, and looks after the render
 * target meant to hold the shadow map. Both setup methods find a light position, correct it when
 * it is too low or too far, derive field of view and clip planes, and finish by storing the view's
 * matrix. The target methods swap the engine's render target and put the saved one back.
 */
#include "Shared/System/Shadows/ShadowManager.h"

#include <cmath>
#include <cstring>

#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Simulation/Lighting/LightManager.h"

namespace {

Vec3 Unit(const Vec3& v, float* length)
{
    *length = v.Length();
    // A zero vector gives straight up with length 0, so callers can detect the case and choose
    // another direction.
    return *length > 0.0f ? v / *length : Vec3{0.0f, 1.0f, 0.0f};
}

// Null without an engine or when its video memory is of another class; callers then skip the
// device work.
Win32DX8_VRAM* VideoMemory()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_VRAM*>(engine->VideoMemory()) : nullptr;
}

} // namespace

ShadowManager::ShadowManager() = default;

ShadowManager::~ShadowManager()
{
    // A virtual call made in a destructor runs this class's version, so an override in a derived
    // class is not reached from here.
    DestroyShadowTexture();
}

bool ShadowManager::GameIsKavan()
{
    return g_game && std::strcmp(g_game->GetGameName(), "Kavan4") == 0;
}

void ShadowManager::Begin()
{
    m_active = 1;
}

void ShadowManager::End()
{
    m_active = 0;
    float nearPlane = 0.0f, farPlane = 0.0f;
    m_lightView.GetClipPlanes(&nearPlane, &farPlane);
    // Works on the planes of the last setup, so a second End without a new setup would cut again.
    // Near 95 and far 505 become 95 and 115; the far plane stays at least 1 beyond the near one.
    farPlane -= kEndFarReduction;
    if (farPlane < nearPlane + 1.0f)
        farPlane = nearPlane + 1.0f;
    m_lightView.SetClipPlanes(nearPlane, farPlane);
}

void ShadowManager::SetupLightView(LightManager* lights, Actor* actor, Actor* lightCamera)
{
    if (!actor)
        return;
    const Vec3 p = actor->position;
    // This point 100 above the actor stands when there is no light manager.
    Vec3 light = p + Vec3{0.0f, 100.0f, 0.0f};
    if (lights) {
        Vec3 colour, specular;
        lights->ComputeLightingAtPoint(false, p, 1.0f, &light, &colour, &specular);
    }
    float r = 0.0f;
    if (actor->type) {
        const float* bounds = actor->type->GetMeshBounds();
        // The largest of these three bounds serves as the actor's radius; without a type it stays
        // 0.
        r = std::fmax(bounds[3], std::fmax(bounds[4], bounds[5]));
    }
    float e = 0.0f;
    Vec3 d = Unit(light - p, &e);
    // A light less than 30 degrees above the horizon is raised, keeping its horizontal position.
    // From an offset of (100, 0, 0) it goes to height 50, and the distance grows to about 111.8.
    if (d.y < 0.5f) {
        light.y = p.y + e * 0.5f;
        d = Unit(light - p, &e);
    }
    // The cone just spans the radius: 10 at distance 100 gives about 11.4 degrees. The test on e
    // avoids dividing by zero.
    float fov = e > 0.0f ? 2.0f * std::atan(r / e) : kOneDegree;
    if (fov < kOneDegree) {
        fov = kOneDegree;
        // A light so far off that the view would be narrower than one degree is drawn in along its
        // direction, to where the radius fills one degree.
        e = r * kOneDegreeDistance;
        light = p + d * e;
    }
    m_lightPosition = light;
    m_targetPoint = p;
    m_lightView.SetPosition(CameraView::kWorld, light);
    m_lightView.FaceTowards(CameraView::kWorld, p);
    m_lightView.SetFieldOfView(fov);
    m_lightView.SetAspect(1.0f);
    m_lightView.SetViewport(0, 0, m_mapWidth, m_mapHeight);
    // Starts the depth range at the near side of the radius, but never at or behind the light.
    float nearPlane = std::fmax(e - r, 0.1f);
    float farPlane = r + e + kFarMargin + (GameIsKavan() ? kKavanFarMargin : 0.0f);
    m_lightView.SetClipPlanes(nearPlane, farPlane);
    if (lightCamera) {
        lightCamera->SetPosition(light);
        lightCamera->SetRotationEuler(Vec3{lightCamera->PitchAngleTo(p), lightCamera->HorizontalAngleTo(p), 0.0f});
    }
    m_lightView.GetWorldToCamera(&m_shadowMatrix);
}

void ShadowManager::SetupCameraLightView(LightManager* lights, Actor* cameraActor)
{
    // The cast also gives null for a null actor; the previous light view then stays as it was.
    Camera* camera = dynamic_cast<Camera*>(cameraActor);
    if (!camera)
        return;
    camera->UpdateWorldTransform();
    CameraView& view = *camera->GetView();
    Vec3 c;
    view.GetPosition(&c);
    Vec3 edges[4];
    view.GetFrustumEdges(CameraView::kWorld, &edges[0], &edges[1], &edges[2], &edges[3]);
    // The four edges sum to the middle of the view, flattened to the ground. A camera looking
    // straight up or down leaves no length, and +z is used instead.
    Vec3 q = edges[0] + edges[1] + edges[2] + edges[3];
    q.y = 0.0f;
    float length = 0.0f;
    q = Unit(q, &length);
    if (length <= 0.0f)
        q = Vec3{0.0f, 0.0f, 1.0f};
    // The default size of 16 puts the target 8 ahead of the camera. The look point is taken before
    // the target is lowered by 2.
    Vec3 f = c + q * (m_shadowSize * 0.5f);
    m_lookPoint = c + q * 4.0f;
    f.y -= 2.0f;
    const Vec3 eye{c.x, c.y - 2.0f, c.z};

    Vec3 light = f + Vec3{0.0f, 200.0f, 0.0f};
    if (lights) {
        Vec3 colour, specular;
        lights->ComputeLightingAtPoint(false, f, m_shadowSize * 0.05f, &light, &colour, &specular);
    }
    float e = 0.0f;
    Vec3 d = Unit(light - f, &e);
    const float a = (90.0f - m_lightElevation) * kOneDegree;
    // The default elevation of 60 makes a 30 degrees, so a light lower than 60 degrees is raised.
    // At horizontal distance 100 it goes to 100 / tan(30) = 173.2 above the target.
    if (d.y < std::cos(a)) {
        float h = std::sqrt((light.x - f.x) * (light.x - f.x) + (light.z - f.z) * (light.z - f.z));
        // An elevation of 90 would divide by a tangent of zero, so the light is placed straight
        // above.
        if (std::fabs(a) < 0.01f) {
            light.x = f.x;
            light.z = f.z;
            if (!(light.y > f.y))
                light.y = f.y + 200.0f;
        } else if (std::fabs(m_lightElevation) < 0.01f) {
            light.y = f.y;
        } else {
            light.y = f.y + h / std::tan(a);
        }
        d = Unit(light - f, &e);
        // The correction can leave the light on the target itself; a unit distance straight up
        // keeps the direction usable.
        if (e < 0.01f) {
            d = Vec3{0.0f, 1.0f, 0.0f};
            e = 1.0f;
        }
    }
    // A near light is pushed out to the fixed distance; the far plane still
    // follows the distance it was found at.
    if (e < 4.0f * m_shadowSize)
        light = f + d * (4.0f * m_shadowSize);
    float toLight = 0.0f;
    Vec3 u = Unit(light - eye, &toLight);
    Vec3 up{0.0f, 1.0f, 0.0f};
    if (toLight > 0.01f) {
        Cross(up, u, d);
        float upLength = 0.0f;
        up = Unit(up, &upLength);
        // When the light, eye and target lie on one line the cross product vanishes, and the
        // world's up is used.
        if (upLength <= 0.0f)
            up = Vec3{0.0f, 1.0f, 0.0f};
    }
    float cosine = Dot(u, d);
    // Rounding can carry the cosine just past 1, where acos gives NaN.
    cosine = cosine > 1.0f ? 1.0f : (cosine < -1.0f ? -1.0f : cosine);
    // The angle at the light between eye and target is doubled, so a cone centred on the target
    // reaches the eye. With the light 200 overhead and the eye 8 away, that is about 4.6 degrees.
    float fov = 2.0f * std::acos(cosine);
    if (fov < kOneDegree) {
        fov = kOneDegree;
        // About 916 for size 16, the distance at which the whole size spans one degree.
        e = m_shadowSize * 57.27377f;
        light = f + d * e;
    }
    m_lightPosition = light;
    m_targetPoint = f;
    m_lightView.SetPosition(CameraView::kWorld, light);
    m_lightView.LookAt(light, f, up, 0);
    m_lightView.SetFieldOfView(fov);
    m_lightView.SetClipPlanes(0.1f, e + kFarMargin);
    m_lightView.SetAspect(1.0f);
    m_lightView.SetViewport(0, 0, m_mapWidth, m_mapHeight);
    m_lightView.GetWorldToCamera(&m_shadowMatrix);
}

int32_t ShadowManager::DrawsShadowPass(int32_t)
{
    return 1;
}

int32_t ShadowManager::CreateShadowTexture()
{
    if (m_shadowImage)
        return 1;
    m_shadowImage = new TextureImage;
    m_shadowImage->InitRenderTarget(kShadowFormat, m_mapWidth, m_mapHeight);
    // The image object is made even without video memory; just its device side is skipped.
    if (Win32DX8_VRAM* vram = VideoMemory())
        vram->CreateRenderTarget(m_shadowImage, true);
    return 1;
}

int32_t ShadowManager::DestroyShadowTexture()
{
    if (!m_shadowImage)
        return 1;
    // The device side is released while the image still exists. Clearing the pointer at the end
    // makes a repeated call harmless and lets the texture be created again.
    if (Win32DX8_VRAM* vram = VideoMemory())
        vram->ReleaseImage(m_shadowImage);
    m_shadowImage->Free();
    delete m_shadowImage;
    m_shadowImage = nullptr;
    return 1;
}

void ShadowManager::BeginShadowTarget()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    if (!engine)
        return;
    // One target is remembered, so pairs of begin and end must not nest: a second begin would
    // overwrite the saved one.
    m_savedTarget = engine->GetRenderTarget();
    engine->SetRenderTarget(m_shadowImage);
}

void ShadowManager::EndShadowTarget()
{
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        engine->SetRenderTarget(m_savedTarget);
}

void ShadowManager::BeginScene()
{
    if (Win32DX8_Engine* engine = Win32DX8_Engine::Get())
        engine->BeginFrame();
}

void ShadowManager::BindShadowTexture(uint32_t stage)
{
    if (m_disabled || !m_shadowImage || stage > 255)
        return;
    if (Win32DX8_VRAM* vram = VideoMemory())
        vram->BindImage(m_shadowImage, DWORD(stage));
    // The material manager's record of what each stage holds.
    if (MaterialManager* materials = MaterialManager::Get(); materials && stage < 4)
        materials->stageTextures[stage] = kBoundShadowTexture;
}
