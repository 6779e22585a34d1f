#pragma once
// The shadow map: a square render-target texture seen from the dominant
// light, around one actor or around the ground in front of a camera, and
// the matrix from world positions to shadow-map pixels that a material's
// shadow stage would project. It is created disabled and this game never
// enables it: no map is drawn and none is bound, while its texture still
// follows the device objects.
#include <cstdint>

#include "Engine/Core/Math/Matrix.h"
#include "Engine/Core/Math/Vec3.h"
#include "Shared/System/CameraView.h"
#include "Shared/System/TextureImage.h"

class Actor;
class LightManager;

class ShadowManager {
public:
    // The render target's format row of the texture format table.
    static constexpr int32_t kShadowFormat = 42;
    // The distance at which a size subtends one degree, per unit of size.
    static constexpr float kOneDegreeDistance = 114.54754f;
    static constexpr float kOneDegree = 0.017453292f;
    // The far plane's extra reach for the light view; "Kavan4" reaches further.
    static constexpr float kFarMargin = 400.0f;
    static constexpr float kKavanFarMargin = 4000.0f;
    // What `End` takes back from the light view's far distance.
    static constexpr float kEndFarReduction = 390.0f;
    // What the material manager's per-stage record holds for the shadow map.
    static constexpr int32_t kBoundShadowTexture = -2;

    ShadowManager();
    virtual ~ShadowManager();
    ShadowManager(const ShadowManager&) = delete;
    ShadowManager& operator=(const ShadowManager&) = delete;

    virtual void Begin();
    virtual void End();
    // The light view around the actor, the light camera actor placed on it.
    virtual void SetupLightView(LightManager* lights, Actor* actor, Actor* lightCamera);
    // The light view over the ground ahead of the camera actor's view.
    virtual void SetupCameraLightView(LightManager* lights, Actor* cameraActor);
    // Whether this manager draws its own shadow pass (1 in the base).
    virtual int32_t DrawsShadowPass(int32_t pass);
    // Both give 1; each does nothing when the texture already is (or is not) there.
    virtual int32_t CreateShadowTexture();
    virtual int32_t DestroyShadowTexture();
    virtual void BeginShadowTarget();
    virtual void EndShadowTarget();
    virtual void Idle() {}
    virtual void BeginScene();

    int32_t IsActive() const { return m_active; }
    // The shadow texture on the stage (0 to 255) through video memory,
    // recorded in the material manager's table of stages 0 to 3.
    void BindShadowTexture(uint32_t stage);

    bool IsDisabled() const { return m_disabled != 0; }
    // The counter whose multiples of the update interval redraw the map;
    // none redraws it every frame.
    void SetFrameSource(const uint32_t* frameCounter) { m_frameSource = frameCounter; }

    CameraView& LightView() { return m_lightView; }
    const Matrix& ShadowMatrix() const { return m_shadowMatrix; }
    const Vec3& LightPosition() const { return m_lightPosition; }
    const Vec3& TargetPoint() const { return m_targetPoint; }
    const Vec3& LookPoint() const { return m_lookPoint; }
    TextureImage* ShadowImage() const { return m_shadowImage; }
    int32_t MapWidth() const { return m_mapWidth; }
    int32_t MapHeight() const { return m_mapHeight; }

protected:
    // The game object's name decides the far plane's extra reach.
    static bool GameIsKavan();

    int32_t m_disabled = 1;
    CameraView m_lightView;
    TextureImage* m_shadowImage = nullptr;
    Matrix m_shadowMatrix{};
    Vec3 m_lightPosition{0.0f, 0.0f, 0.0f};
    Vec3 m_targetPoint{0.0f, 0.0f, 0.0f};
    Vec3 m_lookPoint{0.0f, 0.0f, 0.0f};
    const uint32_t* m_frameSource = nullptr;
    int32_t m_active = 0;
    int32_t m_updateInterval = 4;
    TextureImage* m_savedTarget = nullptr;
    int32_t m_mapWidth = 512;
    int32_t m_mapHeight = 512;
    float m_lightElevation = 60.0f;
    float m_shadowSize = 16.0f;
};
