#pragma once
// The game's class over the engine's game object: the one game of the run.
// It makes every game class by key (actors, levels, causes, events, surface
// types, paths, navigation records), mounts the game's archives after
// Game.txt, picks the text language, starts the full-screen effects, keeps
// the rules of the game being played, decides which actors are updated each
// frame, packs and unpacks the save buffers, and carries the game-wide
// flags that players, weapons, AI and script events read.
#include <cstdint>
#include <vector>

#include "Engine/Core/Data/TableFont.h"
#include "Engine/Core/Text/String.h"
#include "Game/Shell/Screen/LoadingScreen.h"
#include "Shared/World/Core/Actor/ActorRef.h"
#include "Shared/World/Core/Game/Game.h"

class Camera;
class CScreenSprite;
class FullscreenEffect;
class GameRules;
class HistoryFile;
class ScreenSpriteHolder;
class WeaponWheel;
class Win32DX8_Engine;

class KavanGame : public Game, public FontFactory {
public:
    // Whether the level file of a data name can be opened (archives too).
    static bool LevelFileExists(const char* name);
    // Why a save's level cannot be entered, for the line that refuses the
    // load; empty when the name lies under the data root and names a level
    // file (an actor type file whose first type is its own).
    String SavedLevelFault(const char* name) const;
    // The frame-time ring's length.
    static constexpr int kSmoothingSamples = 8;
    // The loading screen's text buffers.
    static constexpr int kLoadingTextCapacity = 1024;
    // Single-player actors farther than this from camera 0 are not updated
    // (unless a dense fog ends nearer).
    static constexpr float kUpdateRange = 60.0f;
    // The history items the game reads.
    static constexpr int32_t kOptionLanguageItem = 6;       // "Options.hst"
    static constexpr int32_t kFrontEndControlsItem = 6;     // "FrontEnd.hst": 3 while a pad must stay in
    static constexpr int32_t kFrontEndLanguageItem = 9;     // "FrontEnd.hst"
    static constexpr int32_t kGalleryCheatItem = 7;         // "Cheats.hst"
    static constexpr int32_t kSavedHealthItem = 85;         // "SaveFile.hst"
    static constexpr float kFullHealth = 100.0f;

    static constexpr const char* kFirstScreen = "$/Data/Levels/U_Zentrafold/Screens/Begin/Begin.atr";
    static constexpr const char* kReconnectScreen =
        "$/Data/Levels/U_Zentrafold/Screens/ReconnectController/ReconnectController.atr";

    explicit KavanGame(Win32DX8_Engine* engine);
    ~KavanGame() override;

    // The game shell's own pointer to the one game (null when there is none).
    static KavanGame* Get();
    // A seed for the engine's random generator, given again as each level's
    // load begins (KAVAN4_SEED), so that unattended runs repeat; off when
    // `on` is false (the default).
    static void SetLevelSeed(bool on, int32_t seed);

    // ---- The engine game's operations ----
    // Language, the base start-up, the full-screen effects, the option and
    // front-end histories, then the first front-end screen is requested.
    void Init() override;
    // The rules hear of every level the base update is about to unload (a
    // mode whose level goes ends); the base update, then the rules: a
    // finished rules object is replaced by a DefaultRules, which is updated
    // in the same call.
    void Update(float dt) override;
    // The levels, then the shooting gallery's sight over them.
    void Render() override;
    const char* GetGameName() override { return "Kavan4"; }
    const char* GetDefaultFontFile() override { return "$\\Data\\Fonts\\Proportional.fnt"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 5000.0f; }
    int32_t GetDefaultSoundDV() override { return 30; }
    // The loading screen: shown and hidden around a synchronous level load,
    // redrawn and presented at most every 0.2 s while it loads.
    void BeginLevelLoad() override;
    void OnLoadProgress() override;
    void DrawLoadingScreen() override;
    void EndLevelLoad() override;
    // Game.txt, then "supertree%d.tre" and "patch%d.tre" under the data root.
    void LoadGame() override;
    // 1 when the actor is updated this frame (see the .cpp).
    int32_t ShouldUpdateActor(Level* level, Actor* actor) override;
    Level* CreateLevel(const char* name) override;
    // The game's 76 keys, then the engine's kinds, then the plain game actor.
    Actor* CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile) override;
    // The engine's causes first, then the game's.
    Cause* CreateCause(const char* name) override;
    // The game's events first, then the engine's.
    Event* CreateEvent(const char* name) override;
    SurfaceType* CreateSurfaceType(const char* name) override;
    // Without gore (option 4) the climbable and hangable surface bits 0x4
    // and 0x1000 both read as 0x4000.
    uint32_t FilterEffectFlags(uint32_t flags) override;
    Path* CreatePath() override;
    PathNode* CreatePathNode() override;
    NavNode* CreateNavNode() override;
    NavLink* CreateNavLink() override;
    NavData* CreateNavData() override;
    // The weapon types' files preloaded once per run, the gallery cheat read.
    void OnLevelActivated(Level* level, int32_t first) override;
    // In a front end that needs its pads (item 6 of "FrontEnd.hst" = 3), a
    // lost pad sends the player to the reconnect screen and back.
    void OnControllersChanged(uint32_t previous, uint32_t current) override;
    // Clamped to [0, 0.1] s, then the mean of the last eight samples without
    // their largest and smallest, at least 0.001 s once eight were taken.
    float FilterFrameTime(float dt) override;
    // The save buffers (Saves/KavanGameSaves.cpp).
    void PrepareMemoryUnitJob(SaveRequest* request) override;
    void OnMemoryUnitJobDone1(SaveRequest* request) override;  // loaded
    void OnMemoryUnitJobDone3(SaveRequest* request) override;  // space checked

    // The names the game's scripts and docs use for these slots.
    void ShowLoadingScreen() { BeginLevelLoad(); }
    void TickLoadingScreen() { OnLoadProgress(); }
    void HideLoadingScreen() { EndLevelLoad(); }
    float SmoothFrameTime(float dt) { return FilterFrameTime(dt); }
    void OnLevelLoaded(Level* level, int32_t first) { OnLevelActivated(level, first); }
    void DescribeSaveRequest(SaveRequest* request) { PrepareMemoryUnitJob(request); }
    void UnpackSave(SaveRequest* request) { OnMemoryUnitJobDone1(request); }
    void RecordSaveDeviceScan(SaveRequest* request) { OnMemoryUnitJobDone3(request); }

    // ---- The game's own ----
    const char* GetDefaultFontName() { return "Proportional.fnt"; }
    const char* GetDebugFontName() { return "Debug.fnt"; }

    // FontFactory: a Font read from its file.
    TableFont* MakeFont(const char* name) override;
    // The application's device hooks: the fonts' screen view follows the
    // device; both give 0.
    int32_t RestoreDeviceObjects();
    int32_t InvalidateDeviceObjects();

    // Whether the camera faces the actor's side of the plane through the
    // camera across its horizontal view direction.
    static bool IsInFrontOfCamera(Camera* camera, Actor* actor);

    // Options 1 to 3 are on when "Options.hst" is missing or the item is 1;
    // option 4 (gore) only when the file exists and the item is 1.
    bool IsOption1On() const;
    bool IsOption2On() const;
    bool IsOption3On() const;
    bool IsOption4On() const;

    // The rules, never null after construction (owned).
    GameRules* GetRules() const { return m_rules; }
    // Deletes the rules held and keeps these (the start of a match).
    void InstallRules(GameRules* rules);

    // The single-player character whose state is carried between levels (a
    // weak link: it clears itself when the player goes).
    void SetCurrentPlayer(Actor* player) { m_currentPlayer.Set(player); }
    Actor* GetCurrentPlayer() const { return m_currentPlayer.Get(); }
    // 100 once after RequestFullHealth, else item 85 of "SaveFile.hst"
    // (100 without that file).
    float GetSavedPlayerHealth();
    // The current player's carry-over state and its health (truncated, at
    // least 1) into "SaveFile.hst"; nothing without both. The level is being
    // left: the next level's entry reads them.
    void SavePlayerState();
    // The same for a game save made while the level goes on, the items as
    // they were kept in `entered` for RestoreSaveFileItems once the save is
    // packed: the game in play keeps what its level was entered with, which
    // a restart of the level reads again.
    void SavePlayerStateForGameSave(std::vector<int32_t>& entered);
    void RestoreSaveFileItems(const std::vector<int32_t>& entered);
    // Forgets the full-health request and the current player.
    void ReleaseSavedPlayer();
    void RequestFullHealth() { m_fullHealthRequest = 1; }
    void CancelFullHealth() { m_fullHealthRequest = 0; }
    bool IsFullHealthRequested() const { return m_fullHealthRequest != 0; }

    // The level a game save names, requested (all levels unloaded) by
    // LoadPendingLevel, which empties it.
    const char* GetPendingLevelName() const { return m_pendingLevelName.CStr(); }
    void SetPendingLevelName(const char* name) { m_pendingLevelName = name ? name : ""; }
    // Whether a player entering `level` takes the saved weapons as they are,
    // for the save already holds what that level's loadout gave: the level a
    // loaded game requested, entered the first time or again at a restart.
    // Entering any other level ends that, as do quitting to the menu and
    // saving the state for the next level: a load whose level never came
    // leaves nothing to the next game.
    bool EntersLoadedGame(const Level* level);
    void LoadPendingLevel();

    // A screen that waits for a player in a level of play (the match's
    // scoreboard): while it is alive on the top level, pad 0 reads the
    // window's keys, as the menus do, not the action map.
    void SetWaitingScreen(Actor* screen) { m_waitingScreen.Set(screen); }
    bool IsWaitingScreenUp() const;
    void SetPauseAllowed(int32_t allowed) { m_pauseAllowed = allowed; }
    int32_t IsPauseAllowed() const { return m_pauseAllowed; }

    // The history files the game reads, by file name ignoring case; null
    // when the history lists no such file.
    HistoryFile* FindHistoryFile(const char* fileName) const;
    HistoryFile* GetOptionsHistory() const { return RememberedHistoryFiles().options; }
    HistoryFile* GetFrontEndHistory() const { return RememberedHistoryFiles().frontEnd; }
    // The options' language and volume, and every item of a file a save
    // packs (a byte each), where the history holds a file's defaults
    // (KavanGameHistoryRanges.cpp).
    bool GetHistoryItemRange(const char* fileName, int32_t item, HistoryItemRange* range) override;

    // The save buffers (Saves/KavanGameSaves.cpp): false when nothing was
    // packed (no player or no queued level for a saved game, a missing
    // history file, or more than fits the area).
    bool PackGameSave(bool newGame);
    bool PackOptions();
    bool PackMultiplayerOptions();

    Win32DX8_Engine* GetEngine() const { return m_engine; }
    int32_t LoadingRedraws() const { return m_redraws; }
    LoadingScreen& GetLoadingScreen() { return m_loadingScreen; }

    // The shooting gallery, a cheat toy of the front end's background
    // levels: a box moved by the pad's directions under a sight, which
    // shoots where it stands.
    static constexpr const char* kGalleryBox = "d:/data/actors/regions/box/box.atr";
    static constexpr const char* kGallerySight = "d:/Data/Textures/OnScreenGraphics/MainScreen/osg_bg_RocketRet.tga";
    static constexpr const char* kGalleryShot = "$\\Data\\Particle\\ovel\\weapons\\pistol\\sniper_bullet.eff";
    void StartShootingGallery();
    void StopShootingGallery();
    void UpdateShootingGallery(float dt);
    Actor* GetGalleryBox() const { return m_galleryBox.Get(); }

    // ---- Members the game's classes read and write, in the record's order ----
    WeaponWheel* loadoutActor = nullptr;  // the level's start loadout, not owned
    int32_t loadoutPresent = 0;
    int32_t weaponsPreloaded = 0;
    int32_t playerWord = 0;
    int32_t flightMode = 0;     // 1 while the player flies
    int32_t cinemaRunning = 0;  // between "StartCinema" and "EndCinema"
    int32_t cinemaEnded = 0;    // set by "EndCinema", cleared by the player
    int32_t playerWords[2] = {0, 0};
    int32_t debugWords[4] = {0, 0, 0, 0};
    // The loading screen's picture path, title and two lines ("LoadingScreen").
    char loadingBackground[kLoadingTextCapacity] = {};
    char loadingTitle[kLoadingTextCapacity] = {};
    char loadingLine1[kLoadingTextCapacity] = {};
    char loadingLine2[kLoadingTextCapacity] = {};
    // Screen positions (x, y in 0..1) of the title, line 1 and line 2.
    float loadingLayout[6] = {};
    // The shooting gallery of the front end's background levels (a cheat).
    int32_t galleryCheat = 0;
    int32_t galleryActive = 0;
    ScreenSpriteHolder* gallerySpriteHolder = nullptr;  // owned
    CScreenSprite* gallerySight = nullptr;              // owned

private:
    // Start-up's radial blur, prism-edged blur and water warp (tint 191, 191,
    // 191): registered and kept for the run, deleted with the game.
    void CreateFullscreenEffects();
    void DeleteFullscreenEffects();
    // One line for each history file the game reads that the history list
    // does not name (a file the table refused has had its line).
    void ReportUnlistedHistoryFiles() const;
    // A loaded game save the game cannot take: one line naming its slot file
    // and the reason, the load made a failure (its screen says so) and the
    // slot marked damaged in "MemoryUnit.hst".
    void RefuseGameSave(SaveRequest* request, const char* reason);
    // The player's state into "SaveFile.hst", for a level left or (not
    // `leaving`) for a game save while the level goes on.
    void WritePlayerState(bool leaving);
    // Every weapon type's file made into an actor once and deleted, so that
    // its type and meshes are cached and the type records are filled.
    void PreloadWeaponTypes(Level* level);

    // "Options.hst" and "FrontEnd.hst", looked up in Init and again whenever
    // the history has been loaded anew since (the old table's files are gone).
    struct HistoryFiles {
        HistoryFile* options = nullptr;
        HistoryFile* frontEnd = nullptr;
        uint32_t generation = 0;
    };
    const HistoryFiles& RememberedHistoryFiles() const;

    int32_t m_fullHealthRequest = 0;
    mutable HistoryFiles m_historyFiles;
    GameRules* m_rules = nullptr;
    ActorRef m_currentPlayer;
    String m_pendingLevelName;
    // The level a loaded game requested (resolved), empty when none.
    String m_loadedGameLevel;
    int32_t m_pauseAllowed = 1;
    Win32DX8_Engine* m_engine;
    static inline bool s_levelSeedOn = false;
    static inline int32_t s_levelSeed = 0;

    FullscreenEffect* m_startupEffects[3] = {};
    // The loading screen's redraw timer.
    double m_redrawTimer = 0.0;
    double m_lastClock = 0.0;
    int32_t m_redraws = 0;
    LoadingScreen m_loadingScreen;
    // The shooting gallery's box (it goes with its level) and how long a
    // direction has been held.
    ActorRef m_galleryBox;
    ActorRef m_waitingScreen;
    float m_galleryHeld = 0.0f;
    // The frame-time ring.
    float m_samples[kSmoothingSamples] = {};
    int m_sampleIndex = 0;
    bool m_ringFull = false;
};
