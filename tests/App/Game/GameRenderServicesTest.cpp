#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Game/FogStateManager.h"
#include "App/Game/InterimRendering.h"
#include "Game/Shell/TextQueue.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/World/Core/EngineActors/Camera.h"

namespace {

struct RecordingFog : FogState {
    void Enable() override { calls.push_back("Enable"); }
    void Disable() override { calls.push_back("Disable"); }
    void SetSecondTableEntry(int32_t, const uint32_t*) override {}
    void SetSecondTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetFirstTableEntry(int32_t, const uint32_t*) override {}
    void SetFirstTableEntry(int32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void EndScene() override { calls.push_back("EndScene"); }
    std::vector<std::string> calls;
};

} // namespace

TEST(GameRenderServices, FogHooksReachTheCurrentFogStateAndSkipAMissingOne)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    services.FogFrameStart(); // no fog state: nothing happens
    RecordingFog fog;
    FogState::SetCurrent(&fog);
    services.FogFrameStart();
    services.FogFrameEnd();
    services.FogSceneEnd();
    FogState::SetCurrent(nullptr);
    EXPECT_EQ(fog.calls, (std::vector<std::string>{"Enable", "Disable", "EndScene"}));
}

TEST(GameRenderServices, TheRenderManagerSetsFogStateIsCurrentWhileItLives)
{
    {
        FogStateManager manager(nullptr);
        EXPECT_EQ(FogState::Current(), &manager.Fog());
    }
    EXPECT_EQ(FogState::Current(), nullptr);
}

TEST(GameRenderServices, ACamerasViewBecomesTheEnginesAndFollowsTheScreen)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    Camera camera("eye", "Camera", "");
    services.ResizeCameraView(&camera, 800, 600);
    camera.SetPosition(Vec3{0.0f, 0.0f, -5.0f});
    services.SetViewFromCamera(&camera);
    int32_t left, top, right, bottom;
    engine.GetCamera().GetViewport(&left, &top, &right, &bottom);
    EXPECT_EQ(right, 800);
    EXPECT_EQ(bottom, 600);
    float nearPlane, farPlane;
    engine.GetCamera().GetClipPlanes(&nearPlane, &farPlane);
    EXPECT_EQ(farPlane, 2000.0f);
    Matrix view;
    engine.GetViewMatrix(&view);
    EXPECT_FLOAT_EQ(view.m[3][2], 5.0f);
    EXPECT_EQ(engine.Viewport().Width, 800u);
}

TEST(GameRenderServices, AFlashFadesTheTextsOfItsLevel)
{
    Win32DX8_Engine engine;
    GameRenderServices services(engine);
    int key = 0;
    services.SetTextFade(reinterpret_cast<Level*>(&key), 0.25f);
    EXPECT_EQ(TextQueue::FadeLayerKey, reinterpret_cast<uintptr_t>(&key));
    EXPECT_EQ(TextQueue::FadeFactor, 0.25f);
    services.SetTextFade(nullptr, 1.0f);
    EXPECT_EQ(TextQueue::FadeLayerKey, 0u);
    EXPECT_EQ(TextQueue::FadeFactor, 1.0f);
}
