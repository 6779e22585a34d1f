/*
 * Carries out the world's rendering requests by passing each one to the engine object or to the
 * shared manager it concerns. Only the engine reference is held: the fog state, the translucent
 * sorter and the material manager are looked up again in each call, and a request to a missing one
 * is dropped. Performances hang on the level itself, from the first LoadPerformances until
 * ForgetLevel. The effect setters accept any FullscreenEffect and act only when its real class is
 * the one they serve.
 */
#include "App/Game/GameRenderServices.h"

#include <new>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/System/AlphaManager.h"
#include "Shared/System/AmbientVolume.h"
#include "Shared/System/FogState.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/System/Effects/CreateFullscreenEffect.h"
#include "Shared/System/Effects/MotionBlurFullscreenEffect.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/SuckHoleFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"
#include "Shared/System/FogState.h"
#include "Shared/System/Performances/PerformanceLibrary.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/Level.h"

void GameRenderServices::ClearDepth()
{
    // 1.0 is the far end of Direct3D's depth range, so what is drawn next is not hidden by depths
    // left from before.
    m_engine.ClearDepth(0, 1.0f);
}

void GameRenderServices::SetGlobalAlpha(float alpha)
{
    m_engine.SetClampedFactor(alpha);
}

int32_t GameRenderServices::GetScreenWidth()
{
    return m_engine.ScreenWidth();
}

int32_t GameRenderServices::GetScreenHeight()
{
    return m_engine.ScreenHeight();
}

void GameRenderServices::FlushTextQueue(Level* level)
{
    // The key is the level's address, made in the same way as in SetTextFade; the two must stay
    // alike or a fade would miss its level's texts.
    TextQueue::Flush(reinterpret_cast<uintptr_t>(level), false);
}

void GameRenderServices::DrawScreenRectangle(int32_t left, int32_t top, int32_t width, int32_t height,
                                             uint32_t colour)
{
    // Screen pixels, solid, untextured, blended, no depth test; then the
    // engine's usual mode again.
    constexpr uint32_t kFlashMode = 0x5553533;
    constexpr uint32_t kRestoredMode = 0x5335335;
    // Drawing() gives the general drawing type, while the mode and rectangle calls need
    // Win32DX8_Draw. With no such drawing the rectangle is skipped and no mode is changed.
    auto* draw = dynamic_cast<Win32DX8_Draw*>(m_engine.Drawing());
    if (!draw)
        return;
    draw->SetMode(kFlashMode);
    // The last two numbers are a size, not a corner: left 10 and width 100 go in as 10 and 100,
    // not 110. One colour at all four corners keeps the rectangle flat.
    draw->DrawRectangle(float(left), float(top), 0.0f, float(width), float(height), colour, colour, colour, colour);
    // This mode is a constant, not one saved before the draw, so a caller that had set another
    // mode must set it again.
    draw->SetMode(kRestoredMode);
}

void GameRenderServices::SetTextFade(Level* level, float factor)
{
    // The key and factor are shared by the whole text queue, so one level fades at a time: a call
    // for a second level replaces the first one's fade.
    TextQueue::FadeLayerKey = reinterpret_cast<uintptr_t>(level);
    TextQueue::FadeFactor = factor;
}

void GameRenderServices::FogFrameStart()
{
    if (FogState* fog = FogState::Current())
        fog->Enable();
}

void GameRenderServices::FogFrameEnd()
{
    if (FogState* fog = FogState::Current())
        fog->Disable();
}

void GameRenderServices::FogSceneEnd()
{
    if (FogState* fog = FogState::Current())
        fog->EndScene();
}

void GameRenderServices::SetViewFromCamera(Camera* camera)
{
    // A null camera leaves the engine's current view as it was. A camera given here must have a
    // view, since the pointer is dereferenced unchecked.
    if (camera)
        m_engine.SetCamera(*camera->GetView());
}

void GameRenderServices::DrawTranslucent(Camera* camera)
{
    AlphaManager* alpha = AlphaManager::Get();
    if (!alpha)
        return;
    Matrix view;
    if (camera)
        camera->GetView()->GetWorldToCamera(&view);
    else
        m_engine.GetViewMatrix(&view);
    // The matrix has to be settled before the frame begins. Without a camera it depends on the
    // engine's view at this moment, so an earlier SetViewFromCamera decides how the sorter sees
    // the scene.
    alpha->BeginFrame(view);
}

void GameRenderServices::PushTranslucentFrame()
{
    // With no sorter the push is dropped and not remembered for the matching PopTranslucentFrame.
    if (AlphaManager* alpha = AlphaManager::Get())
        alpha->PushFrame();
}

void GameRenderServices::PopTranslucentFrame()
{
    if (AlphaManager* alpha = AlphaManager::Get())
        alpha->PopFrame();
}

void GameRenderServices::ResizeCameraView(Camera* camera, int32_t width, int32_t height)
{
    // The viewport starts at 0, 0 and is set on the camera's own view; m_engine is not called
    // here.
    if (camera)
        camera->view.SetViewport(0, 0, width, height);
}

// ---- The material manager (none outside the render-manager set's life) ----

void GameRenderServices::LoadDefaultTexture()
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->LoadDefaultTexture();
}

void GameRenderServices::SetLoadingLevel(Level* level)
{
    // The manager holds the bare pointer, and null clears it. ForgetLevel must run before a level
    // dies, or the pointer would outlive it.
    if (MaterialManager* materials = MaterialManager::Get())
        materials->loadingLevel = level;
}

void GameRenderServices::SetRenderingLevel(Level* level)
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->renderingLevel = level;
}

void GameRenderServices::PurgeReleasedTextures(int32_t grace)
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->PurgeReleasedMaterials(grace);
}

void GameRenderServices::ResetMaterialState()
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->ResetCurrentState();
}

void GameRenderServices::FlushDrawList()
{
    if (MaterialManager* materials = MaterialManager::Get())
        materials->FlushDrawList();
}

void GameRenderServices::PushAmbientColour(Level* level)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials || !materials->ambientVolume || !level)
        return;
    // The three values are copied, so a later change of the level's colour shows only after
    // another push.
    materials->ambientVolume->ambient[0] = level->ambientColour.r;
    materials->ambientVolume->ambient[1] = level->ambientColour.g;
    materials->ambientVolume->ambient[2] = level->ambientColour.b;
}

// Must be called while the level is still alive, as its performances field is read and written
// here.
void GameRenderServices::ForgetLevel(Level* level)
{
    if (level) {
        // Deleting null is harmless, and clearing the field lets a second call, or a late Update,
        // Start or Stop, find no library. This comes before the manager lookup so that the library
        // is freed even when there is no material manager.
        delete level->performances;
        level->performances = nullptr;
    }
    MaterialManager* materials = MaterialManager::Get();
    if (!materials)
        return;
    if (materials->ambientVolume)
        materials->ambientVolume->OnLevelDestroyed(level);
    // Only a pointer to this very level is cleared; if another level is already being rendered or
    // loaded, it stays current.
    if (materials->renderingLevel == level)
        materials->renderingLevel = nullptr;
    if (materials->loadingLevel == level)
        materials->loadingLevel = nullptr;
}

void GameRenderServices::LoadPerformances(Level* level, const char* fileName)
{
    if (!level)
        return;
    // The library is made once, and later lists load into the same one. If the allocation fails
    // the field stays null, the list is not loaded, and the other performance calls do nothing.
    if (!level->performances)
        level->performances = new (std::nothrow) PerformanceLibrary;
    if (level->performances)
        level->performances->LoadList(fileName);
}

void GameRenderServices::UpdatePerformances(Level* level, float dt)
{
    if (level && level->performances)
        level->performances->Update(dt);
}

void GameRenderServices::StartPerformance(Level* level, const char* fileName)
{
    if (!level || !level->performances)
        return;
    int32_t index = level->performances->FindByName(fileName);
    // Index 0 is a valid performance, so only a negative result counts as not found.
    if (index >= 0)
        level->performances->Start(index, level);
}

void GameRenderServices::StopPerformance(Level* level, const char* fileName)
{
    if (!level || !level->performances)
        return;
    int32_t index = level->performances->FindByName(fileName);
    if (index >= 0)
        level->performances->Stop(index);
}

FullscreenEffect* GameRenderServices::CreateFullscreenEffect(const char* className, float number)
{
    // The leading :: picks the free function. Without it the name would mean this method, which
    // would call itself without end.
    return ::CreateFullscreenEffect(className, number);
}

void GameRenderServices::SetEffectColour(FullscreenEffect* effect, float red, float green, float blue)
{
    // A cast from null gives null, so a null effect falls through both tests and nothing is set,
    // as does an effect of any other class.
    if (auto* radial = dynamic_cast<RadialBlurFullscreenEffect*>(effect)) {
        radial->m_red = red;
        radial->m_green = green;
        radial->m_blue = blue;
    } else if (auto* prism = dynamic_cast<PrismEdgedBlurFullscreenEffect*>(effect)) {
        prism->m_red = red;
        prism->m_green = green;
        prism->m_blue = blue;
    }
}

void GameRenderServices::SetMotionBlurAmount(FullscreenEffect* effect, float amount)
{
    if (auto* motion = dynamic_cast<MotionBlurFullscreenEffect*>(effect))
        motion->m_amount = amount;
}

void GameRenderServices::SetWaterWarp(FullscreenEffect* effect, uint32_t tint, float phaseSpeedScale,
                                      float radiusSpeedScale)
{
    auto* warp = dynamic_cast<WaterWarpFullscreenEffect*>(effect);
    if (!warp)
        return;
    // The lowest byte comes first and the top byte is ignored: a tint of 0x00112233 gives 0x33,
    // 0x22, 0x11.
    for (int i = 0; i < 3; ++i)
        warp->m_tint[i] = uint8_t(tint >> (8 * i));
    warp->m_phaseSpeedScale = phaseSpeedScale;
    warp->m_radiusSpeedScale = radiusSpeedScale;
}

void GameRenderServices::SetSuckHoleParameters(FullscreenEffect* effect, float centreX, float centreY, int32_t mode)
{
    if (auto* hole = dynamic_cast<SuckHoleFullscreenEffect*>(effect))
        hole->SetParameters(centreX, centreY, mode);
}

void GameRenderServices::SetSuckHoleSwitch(FullscreenEffect* effect, int32_t word)
{
    if (auto* hole = dynamic_cast<SuckHoleFullscreenEffect*>(effect))
        hole->SetState(word);
}
