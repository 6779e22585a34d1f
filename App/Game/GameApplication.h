#pragma once
// The game program's application: the Direct3D framework filled in for the
// game. It orders the start-up of every engine service and the game object,
// runs the frame (pad state, game tick, scene, game render, 2D text, end of
// frame), shuts everything down in order, forwards the device hooks, and
// handles the front end's keys and mouse.
#include <cstdint>
#include <memory>

#include "App/AppFramework_DX9.h"
#include "App/Game/CollisionDebugLines.h"
#include "App/Game/GameEngineParts.h"
#include "App/Game/GameSimulationServices.h"
#include "App/Game/GameTextDrawing.h"
#include "App/Game/GameTextureImages.h"
#include "App/Game/GameVisualServices.h"
#include "Game/Shell/Screen/GameScreenServices.h"
#include "App/Game/GameRenderManagerFactory.h"
#include "App/Game/GameRenderServices.h"
#include "App/RenderManagerSet.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/Particle/World/WorldParticleServices.h"
#include "Shared/Particle/Definitions/ParticleResources.h"
#include "Shared/Particle/Render/PCParticleRender.h"
#include "Shared/World/Anim/SkeletonStreamLoader.h"
#include "Shared/System/Win32DX8/Render/MeshGeometryServices.h"
#include "Shared/System/CameraView.h"

class Actor;
class Level;

// The game's posted message: WM_USER+3 runs the game object's Init.
constexpr UINT WM_GAME_INIT = WM_USER + 3;

class GameApplication : public AppFramework_DX9 {
public:
    explicit GameApplication(HINSTANCE instance);
    ~GameApplication() override;

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool LoadResources() override;
    HRESULT InitApp() override;
    void ShutdownApp() override;
    int GetPreferredAdapterIndex() override;
    const char* GetPreferredAdapterName() override;
    float GetGamma() override;
    void GetPreferredResolution(int* width, int* height) override;
    bool HasUsableDisplayMode() override;
    HRESULT CheckDeviceCaps(D3DCAPS9* caps, DWORD behaviour, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat) override;
    LRESULT OnMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLeftButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnRightButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLeftButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKey(HWND window, UINT message, WPARAM key, LPARAM lParam) override;
    HRESULT RenderFrame() override;

    HRESULT OnDeviceCreated() override;
    HRESULT OnDeviceReset() override;
    HRESULT OnDeviceLost() override;
    HRESULT OnDeviceDestroyed() override;

    // The front end: the topmost level with level flag 2, and whether it is
    // the text-entry screen (a name ending in "textinput.atr").
    static Level* FrontEndLevel();
    static bool IsTextEntryScreen(const Level* level);
    // Moves the level's focus to the actor.
    static void MoveFocus(Level* level, Actor* actor);
    // The text-entry screen's Enter: the focus goes to its "<end>" button.
    void FocusTextEntryEnd();

    // Whether the program starts in full screen (it does unless told otherwise before Create).
    void SetStartFullscreen(bool on) { m_startFullscreen = on; }
    // Whether a window waits for the display's refresh when it presents (it
    // does unless told otherwise before Create; full screen always does).
    void SetWindowAtDisplayRate(bool on) { m_windowAtDisplayRate = on; }

    // Read-back.
    uint32_t FrameCounter() const { return m_frameCounter; }
    Win32DX8_Engine& Engine() { return m_engine; }
    RenderManagerSet& RenderManagers() { return m_renderManagers; }
    CameraView& Camera() { return m_mainCamera; }
    IDirect3DSurface9* CursorSurface() const { return m_cursorSurface; }

private:
    // Installed for the engine and the set.
    GameEngineParts m_engineParts;
    GameRenderManagerFactory m_renderManagerFactory{this};

    Win32DX8_Engine m_engine;
    RenderManagerSet m_renderManagers;
    GameRenderServices m_renderServices{m_engine};
    // Actors' meshes and their animation players, and the blob shadow.
    GameVisualServices m_visualServices{m_engine};
    GameTextDrawing m_textDrawing{m_engine};
    // The game shell's widgets for the engine's kinds and script events.
    GameScreenServices m_screenServices;
    // Geometry files become mesh resources, static geometry and splitting planes.
    MeshGeometryServices m_geometryServices;
    std::unique_ptr<SkeletonStreamLoader> m_skeletonStreams;
    GameTextureImages m_textureImages{m_engine};
    CollisionDebugLines m_collisionLines;
    GameSimulationServices m_simulationServices;
    // Particle textures are material manager slots; particles and trails
    // are drawn through the engine's drawing. Made before the particle
    // service, which uses them until it goes.
    ParticleResources m_particleResources;
    PCParticleRender m_particleRender{&m_engine};
    WorldParticleServices m_particleServices;
    uint32_t m_frameCounter = 0;
    CameraView m_mainCamera;
    IDirect3DTexture9* m_cursorTexture = nullptr;
    IDirect3DSurface9* m_cursorSurface = nullptr;
};
