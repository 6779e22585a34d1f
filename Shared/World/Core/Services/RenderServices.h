#pragma once
// What the world core asks of rendering, performances and the game shell's
// 2D layer around its levels.
#include <cstdint>

class Actor;
class Camera;
class FullscreenEffect;
class Level;

class RenderServices {
public:
    virtual ~RenderServices() = default;

    // The material manager.
    virtual void LoadDefaultTexture() = 0;
    virtual void SetLoadingLevel(Level* level) = 0;
    virtual void SetRenderingLevel(Level* level) = 0;
    virtual void PurgeReleasedTextures(int32_t grace) = 0;
    virtual void ResetMaterialState() = 0;
    virtual void FlushDrawList() = 0;

    // The platform engine object.
    virtual void ClearDepth() = 0;  // the whole screen to 1.0
    virtual void SetGlobalAlpha(float alpha) = 0;
    virtual int32_t GetScreenWidth() = 0;
    virtual int32_t GetScreenHeight() = 0;

    // The fog state's hooks and the ambient light volume.
    virtual void FogFrameStart() = 0;
    virtual void FogFrameEnd() = 0;
    virtual void FogSceneEnd() = 0;
    virtual void PushAmbientColour(Level* level) = 0;
    virtual void ForgetLevel(Level* level) = 0;

    // Cameras: the camera's view handed to the engine as the current one,
    // the translucent triangles drawn for the current camera and the
    // viewport after a resolution change.
    virtual void SetViewFromCamera(Camera* camera) = 0;
    virtual void DrawTranslucent(Camera* camera) = 0;
    virtual void ResizeCameraView(Camera* camera, int32_t width, int32_t height) = 0;
    // The translucent sorter's inner frame, around the portals' update.
    virtual void PushTranslucentFrame() {}
    virtual void PopTranslucentFrame() {}

    // The level's performances.
    virtual void LoadPerformances(Level* level, const char* fileName) = 0;
    virtual void UpdatePerformances(Level* level, float dt) = 0;
    // The performance of that (resolved) name in the level's library.
    virtual void StartPerformance(Level*, const char*) {}
    virtual void StopPerformance(Level*, const char*) {}

    // The game shell's queued 2D text of a level (drawn, not removed).
    virtual void FlushTextQueue(Level* level) = 0;
    // The texts of that level are faded by the factor (a screen flash runs);
    // none and 1.0 when it ends.
    virtual void SetTextFade(Level*, float) {}

    // The texture of the first material of the actor's visual gets the
    // video texture flag (0x1000); false when the material manager or such a
    // material is missing.
    virtual bool FlagVideoTexture(Actor*) { return false; }

    // A flat screen rectangle in the colour (bytes red, green, blue, alpha),
    // blended by its alpha, with the material manager's default material.
    virtual void DrawScreenRectangle(int32_t, int32_t, int32_t, int32_t, uint32_t) {}

    // The full-screen effects: one made by its class name (the suck hole
    // with its number), not yet registered; null when it cannot be made.
    virtual FullscreenEffect* CreateFullscreenEffect(const char*, float) { return nullptr; }
    // Their parameters: the blurs' colour (0 to 1), the motion blur's amount,
    // the water warp's tint bytes and two speed scales, the suck hole's
    // centre in pixels and mode, and its switch word.
    virtual void SetEffectColour(FullscreenEffect*, float, float, float) {}
    virtual void SetMotionBlurAmount(FullscreenEffect*, float) {}
    virtual void SetWaterWarp(FullscreenEffect*, uint32_t, float, float) {}
    virtual void SetSuckHoleParameters(FullscreenEffect*, float, float, int32_t) {}
    virtual void SetSuckHoleSwitch(FullscreenEffect*, int32_t) {}
};
