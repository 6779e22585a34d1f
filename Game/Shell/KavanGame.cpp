#include "Game/Shell/KavanGame.h"

#include <new>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"
#include "Shared/World/Simulation/Navigation/GameNavLink.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

namespace {

KavanGame* g_kavanGame = nullptr;

// The loading screen is redrawn at most this often.
constexpr double kRedrawSeconds = 0.2;

} // namespace

KavanGame::KavanGame(Win32DX8_Engine* engine)
    : Game("Kavan4")
    , m_engine(engine)
{
    fieldOfView = 90.0f;
    ReplaceRecord(fontTable, WorldNew<FontTable>(static_cast<FontFactory&>(*this)));
    EngineHeap::CreateBlockPool(32, 3072);
    g_kavanGame = this;
    CreateFullscreenEffects();
}

KavanGame::~KavanGame()
{
    DeleteFullscreenEffects();
    if (g_kavanGame == this)
        g_kavanGame = nullptr;
}

KavanGame* KavanGame::Get()
{
    return g_kavanGame;
}

// ---- Full-screen effects ----

void KavanGame::CreateFullscreenEffects()
{
    WaterWarpFullscreenEffect* warp = CreateWaterWarpFullscreenEffect();
    if (warp)
        warp->m_tint[0] = warp->m_tint[1] = warp->m_tint[2] = 191;
    m_startupEffects[0] = CreateRadialBlurFullscreenEffect();
    m_startupEffects[1] = CreatePrismEdgedBlurFullscreenEffect();
    m_startupEffects[2] = warp;
    ManagerRegistry* registry = GetManagerRegistry();
    for (FullscreenEffect* effect : m_startupEffects) {
        if (!effect)
            continue;
        // A script's switch-off takes it out of a level's list but keeps it.
        EffectList::KeepForRun(effect);
        if (registry)
            registry->AddEffect(effect);
    }
}

void KavanGame::DeleteFullscreenEffects()
{
    for (FullscreenEffect*& effect : m_startupEffects) {
        if (!effect)
            continue;
        EffectList::ForgetKept(effect);
        delete effect;  // leaves the registry itself
        effect = nullptr;
    }
}

// ---- Loading screen ----

void KavanGame::BeginLevelLoad()
{
    if (IsLoading())
        return;
    m_loadingLevel = GetTopLevel();
    // The first tick redraws at once.
    m_redrawTimer = 100.0;
    m_lastClock = 0.0;
    Game::BeginLevelLoad();
}

void KavanGame::OnLoadProgress()
{
    double now = GetTimeSeconds();
    m_redrawTimer += now - m_lastClock;
    m_lastClock = now;
    if (m_redrawTimer > kRedrawSeconds)
        m_redrawTimer = 0.0;
    if (!IsLoading() || m_redrawTimer != 0.0)
        return;
    ++m_redraws;
    bool device = m_engine && m_engine->Device();
    if (device)
        m_engine->BeginFrame();
    DrawLoadingScreen();
    TextQueue::Flush(reinterpret_cast<uintptr_t>(m_loadingLevel), true);
    if (device) {
        m_engine->EndFrameFlag();
        m_engine->EndFrame(true);
    }
}

void KavanGame::DrawLoadingScreen()
{
    // The loading screen's picture, texts and sprite come with the screen
    // layer; until then a loading frame is the cleared screen.
}

void KavanGame::EndLevelLoad()
{
    m_loadingLevel = nullptr;
    Game::EndLevelLoad();
}

// ---- Start-up and factories ----

void KavanGame::LoadGame()
{
    Game::LoadGame();
    MountTreeFiles();
}

Level* KavanGame::CreateLevel(const char* name)
{
    // The game's own level class comes with the game world; the engine's serves.
    return Game::CreateLevel(name);
}

Actor* KavanGame::CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile)
{
    // No actor class of the game's own exists yet: the engine's kinds, else
    // the engine's plain actor in place of the game's plain actor.
    if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
        return actor;
    return EngineActorKind::CreateActor(name, typeKey, meshFile);
}

float KavanGame::FilterFrameTime(float dt)
{
    if (!(dt > 0.0f))
        dt = 0.0f;
    if (dt > 0.1f)
        dt = 0.1f;
    bool wasFull = m_ringFull;
    m_samples[m_sampleIndex] = dt;
    float result = dt;
    if (wasFull) {
        float sum = 0.0f;
        float lowest = m_samples[0] < 1.0f ? m_samples[0] : 1.0f;
        float highest = m_samples[0] > 0.0f ? m_samples[0] : 0.0f;
        for (float sample : m_samples) {
            sum += sample;
            lowest = sample < lowest ? sample : lowest;
            highest = sample > highest ? sample : highest;
        }
        result = (sum - lowest - highest) * 0.16666667f;
        if (result < 0.001f)
            result = 0.001f;
    }
    if (++m_sampleIndex == kSmoothingSamples) {
        m_sampleIndex = 0;
        m_ringFull = true;
    }
    return result;
}

NavLink* KavanGame::CreateNavLink()
{
    return new (std::nothrow) GameNavLink();
}

TableFont* KavanGame::MakeFont(const char* name)
{
    return new (std::nothrow) Font(name);
}

int32_t KavanGame::RestoreDeviceObjects()
{
    if (fontTable)
        fontTable->RestoreDeviceObjects();
    return 0;
}

int32_t KavanGame::InvalidateDeviceObjects()
{
    if (fontTable)
        fontTable->InvalidateDeviceObjects();
    return 0;
}
