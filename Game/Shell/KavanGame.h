#pragma once
// The game's class over the engine's game object: the game's name and
// defaults, its font table, its archives mounted after Game.txt, the actor
// factory, the loading-screen hooks and the smoothed frame time. The game's
// own actor classes, levels, rules, saves and loading screen come with the
// rest of the game shell.
#include <cstdint>

#include "Engine/Core/Data/TableFont.h"
#include "Shared/World/Core/Game/Game.h"

class FullscreenEffect;

class Win32DX8_Engine;

class KavanGame : public Game, public FontFactory {
public:
    // The frame-time ring's length.
    static constexpr int kSmoothingSamples = 8;

    explicit KavanGame(Win32DX8_Engine* engine);
    ~KavanGame() override;

    // The game shell's own pointer to the one game (null when there is none).
    static KavanGame* Get();

    const char* GetGameName() override { return "Kavan4"; }
    const char* GetDefaultFontFile() override { return "$\\Data\\Fonts\\Proportional.fnt"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 5000.0f; }
    int32_t GetDefaultSoundDV() override { return 30; }
    const char* GetDefaultFontName() { return "Proportional.fnt"; }
    const char* GetDebugFontName() { return "Debug.fnt"; }

    // The loading screen: shown and hidden around a synchronous level load,
    // redrawn and presented at most every 0.2 s while it loads.
    void BeginLevelLoad() override;
    void OnLoadProgress() override;
    void DrawLoadingScreen() override;
    void EndLevelLoad() override;
    // Game.txt, then "supertree%d.tre" and "patch%d.tre" under the data root.
    void LoadGame() override;
    Level* CreateLevel(const char* name) override;
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override;
    // The game's navigation links: their predicates by link type.
    NavLink* CreateNavLink() override;
    // Clamped to [0, 0.1] s, then the mean of the last eight samples without
    // their largest and smallest, at least 0.001 s once eight were taken.
    float FilterFrameTime(float dt) override;

    // FontFactory: a Font read from its file.
    TableFont* MakeFont(const char* name) override;

    // The application's device hooks: the fonts' screen view follows the
    // device; both give 0.
    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();

    Win32DX8_Engine* GetEngine() const { return m_engine; }
    int32_t LoadingRedraws() const { return m_redraws; }

private:
    // Start-up's radial blur, prism-edged blur and water warp (tint 191, 191,
    // 191): registered and kept for the run, deleted with the game.
    void CreateFullscreenEffects();
    void DeleteFullscreenEffects();

    Win32DX8_Engine* m_engine;
    FullscreenEffect* m_startupEffects[3] = {};
    // The loading screen's redraw timer.
    double m_redrawTimer = 0.0;
    double m_lastClock = 0.0;
    int32_t m_redraws = 0;
    Level* m_loadingLevel = nullptr;
    // The frame-time ring.
    float m_samples[kSmoothingSamples] = {};
    int m_sampleIndex = 0;
    bool m_ringFull = false;
};
