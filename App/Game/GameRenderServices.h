#pragma once
// The world's render services in the game program: the platform engine
// object's parts, the material manager, the translucent sorter, the cameras,
// the fog hooks, the performances of the levels, their 2D texts and the
// full-screen effects.
#include "Shared/World/Core/Services/RenderServices.h"

class Win32DX8_Engine;

// The game object's and the levels' calls into rendering. The engine clears
// the depth between stacked levels, keeps the global alpha, gives the screen
// size and takes each camera's view; the fog state hears the scene's moments;
// a level's queued 2D texts are drawn after it.
class GameRenderServices : public RenderServices {
public:
    explicit GameRenderServices(Win32DX8_Engine& engine) : m_engine(engine) {}

    // The material manager's, when the render-manager set has made it.
    void LoadDefaultTexture() override;
    void SetLoadingLevel(Level* level) override;
    void SetRenderingLevel(Level* level) override;
    void PurgeReleasedTextures(int32_t grace) override;
    void ResetMaterialState() override;
    void FlushDrawList() override;

    void ClearDepth() override;
    void SetGlobalAlpha(float alpha) override;
    int32_t GetScreenWidth() override;
    int32_t GetScreenHeight() override;

    // The current fog state's Enable, Disable and EndScene, when there is one.
    void FogFrameStart() override;
    void FogFrameEnd() override;
    void FogSceneEnd() override;
    // The level's ambient colour goes to the ambient volume; a level going
    // resets the volume it owns.
    void PushAmbientColour(Level* level) override;
    // A level going: its performance library goes with it, the material
    // manager forgets it.
    void ForgetLevel(Level* level) override;

    // The camera's view becomes the engine's current camera.
    void SetViewFromCamera(Camera* camera) override;
    // The sorter's frame, seen from the camera (the engine's current view
    // without one).
    void DrawTranslucent(Camera* camera) override;
    void PushTranslucentFrame() override;
    void PopTranslucentFrame() override;
    // The whole screen.
    void ResizeCameraView(Camera* camera, int32_t width, int32_t height) override;

    // The level's performance library: made on the first list, then run.
    void LoadPerformances(Level* level, const char* fileName) override;
    void UpdatePerformances(Level* level, float dt) override;
    void StartPerformance(Level* level, const char* fileName) override;
    void StopPerformance(Level* level, const char* fileName) override;

    // The level's texts, keyed by the level, drawn and kept.
    void FlushTextQueue(Level* level) override;
    // The texts of that level fade by the factor (a screen flash runs).
    void SetTextFade(Level* level, float factor) override;
    // Through the engine's immediate-mode drawing, alpha blended.
    void DrawScreenRectangle(int32_t left, int32_t top, int32_t width, int32_t height, uint32_t colour) override;

    // The full-screen effects of the rendering subsystem, by class name.
    FullscreenEffect* CreateFullscreenEffect(const char* className, float number) override;
    void SetEffectColour(FullscreenEffect* effect, float red, float green, float blue) override;
    void SetMotionBlurAmount(FullscreenEffect* effect, float amount) override;
    void SetWaterWarp(FullscreenEffect* effect, uint32_t tint, float phaseSpeedScale, float radiusSpeedScale) override;
    void SetSuckHoleParameters(FullscreenEffect* effect, float centreX, float centreY, int32_t mode) override;
    void SetSuckHoleSwitch(FullscreenEffect* effect, int32_t word) override;

private:
    Win32DX8_Engine& m_engine;
};
