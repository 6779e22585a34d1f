#pragma once
// The one game object: it owns the engine services that live for the whole
// run, reads the game description Game.txt (data root and level list), keeps
// the frame clock, the stack of active levels and the parked levels, and
// turns level requests into loaded, stacked levels. Everything the game may
// specialise is made through its virtual operations.
#include <cstdint>

#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Containers/Vector.h"
#include "Engine/Core/Data/TableHost.h"
#include "Engine/Core/Text/String.h"
#include "Shared/World/Core/Game/LevelRequest.h"
#include "Shared/World/Core/Game/WorldAlloc.h"

class Actor;
class ActorTypeCache;
class Cause;
class ControllerState;
class Event;
class FileSystem;
class FontTable;
class GameSettings;
class HistoryTable;
class Level;
class LinkCondition;
class NavData;
class NavLink;
class NavNode;
class Path;
class PathNode;
class PfCoBlock;
class SaveJob;
class SoundSystem;
class StringPool;
class SurfaceType;
class TextDatabase;
class TextPropertyReader;
struct SaveRequest;

class Game : public TableHost {
public:
    WORLD_ALLOCATED_CLASS

    // Resolved names are written into buffers of this many characters, the
    // file layer's own limit: room for the deepest data root the game takes
    // (257 characters and its separator) and a name of 253 under it.
    static constexpr int32_t kPathCapacity = 512;
    // A data path of this many characters or more is ignored.
    static constexpr int32_t kMaxDataPath = 260;
    // How often a Game.txt that cannot be read or parsed is tried.
    static constexpr int32_t kGameFileAttempts = 2;

    explicit Game(const char* gameName);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~Game();                                                    // 0
    virtual void Init();                                                // 1
    virtual void Update(float dt);                                      // 2
    virtual void Render();                                              // 3
    virtual const char* GetGameName() = 0;                              // 4
    virtual const char* GetBuildDate();                                 // 5
    virtual const char* GetDefaultFontFile();                           // 6
    virtual float GetDefaultFadeNearDistance() = 0;                     // 7
    virtual float GetDefaultFadeFarDistance() = 0;                      // 8
    virtual float GetDefaultWakeRadius();                               // 9
    virtual int32_t GetDefaultSoundDV();                                // 10
    virtual void BeginLevelLoad();                                      // 11
    virtual void OnLoadProgress();                                      // 12
    virtual void DrawLoadingScreen();                                   // 13
    virtual void EndLevelLoad();                                        // 14
    virtual void LoadGame();                                            // 15
    virtual int32_t GetShadowTextureIndex();                            // 16
    virtual void* GetShadowTexture(int32_t index);                      // 17
    virtual const char* GetStartLevelName();                            // 18
    virtual int32_t ShouldUpdateActor(Level* level, Actor* actor);      // 19
    virtual Level* CreateLevel(const char* name);                       // 20
    virtual Actor* CreateActor(Level* level, const char* name, const char* typeKey,
                               const char* meshFile) = 0;               // 21
    virtual Cause* CreateCause(const char* name);                       // 22
    virtual Event* CreateEvent(const char* name);                       // 23
    virtual LinkCondition* CreateLinkCondition(const char* name);       // 24
    virtual void OnMaterialManagerInit(void* manager);                  // 25
    virtual SurfaceType* CreateSurfaceType(const char* name);           // 26
    virtual uint32_t FilterEffectFlags(uint32_t flags);                 // 27
    virtual PfCoBlock* CreateModeProperties();                          // 28
    virtual Path* CreatePath();                                         // 29
    virtual PathNode* CreatePathNode();                                 // 30
    virtual NavNode* CreateNavNode();                                   // 31
    virtual NavLink* CreateNavLink();                                   // 32
    virtual NavData* CreateNavData();                                   // 33
    virtual void OnLevelActivated(Level* level, int32_t first);         // 34
    virtual void OnControllersChanged(uint32_t previous, uint32_t current);  // 35
    virtual void Reserved36();                                          // 36
    virtual float FilterFrameTime(float dt);                            // 37
    virtual void PrepareMemoryUnitJob(SaveRequest* request);            // 38
    virtual void OnMemoryUnitJobDone0(SaveRequest* request);            // 39
    virtual void OnMemoryUnitJobDone1(SaveRequest* request);            // 40
    virtual void OnMemoryUnitJobDone2(SaveRequest* request);            // 41
    virtual void OnMemoryUnitJobDone3(SaveRequest* request);            // 42
    virtual void OnMemoryUnitJobDone4(SaveRequest* request);            // 43
    virtual void OnMemoryUnitJobDone5(SaveRequest* request);            // 44
    virtual void Reserved45(uintptr_t a, uintptr_t b, uintptr_t c);     // 45
    void OnHistoryChanged() override;                                   // 46
    virtual void RestartLevel();                                        // 47

    // The names the game's scripts and docs use for these slots.
    float GetDefaultAuDelay() { return GetDefaultWakeRadius(); }
    uint32_t FilterMaterialFlags(uint32_t flags) { return FilterEffectFlags(flags); }
    void OnMemoryUnitSaved(SaveRequest* request) { OnMemoryUnitJobDone0(request); }
    void OnMemoryUnitLoaded(SaveRequest* request) { OnMemoryUnitJobDone1(request); }
    void OnMemoryUnitDeleted(SaveRequest* request) { OnMemoryUnitJobDone2(request); }
    void OnMemoryUnitSpaceChecked(SaveRequest* request) { OnMemoryUnitJobDone3(request); }
    void OnMemoryUnitMounted(SaveRequest* request) { OnMemoryUnitJobDone4(request); }
    void OnMemoryUnitExistsChecked(SaveRequest* request) { OnMemoryUnitJobDone5(request); }

    // TableHost.
    int32_t GetLanguage() override { return language; }
    HistoryTable* GetHistoryTable() override { return history; }
    TextDatabase* GetTextDatabase() override { return text; }

    // ---- The frame ----
    void Tick();
    // The engine's actor kinds by type key (any case); "Portal" asks the top
    // level's portal manager. Null for an empty or unknown key.
    Actor* CreateEngineActor(Level* level, const char* name, const char* typeKey, const char* meshFile);

    // ---- Level requests ----
    void RequestLevel(const char* levelName, int32_t drawBelow, int32_t passUpdate, const char* requestTag);
    void SetPendingRequest(const LevelRequest& request);
    void QueueLevelRequest(const char* levelName, int32_t drawBelow, int32_t passUpdate);
    int32_t TakeQueuedRequest();
    void ClearLevelQueue() { requestQueue.Erase(0, requestQueue.Count()); }
    const char* GetLastQueuedLevelName() const;
    const char* GetQueuedLevelName() const { return GetLastQueuedLevelName(); }
    const char* GetCurrentLevelName() const { return currentLevelName.CStr(); }
    const LevelRequest& GetPendingRequest() const { return pendingRequest; }

    // ---- Stack and park ----
    Level* PushLevel(Level* level, int32_t drawBelow, int32_t passUpdate);
    void UnloadTopLevel();
    void UnloadAllLevels();
    bool ParkLevelsByFlags(uint32_t mask, uint32_t mask2);
    bool ParkLevel(const char* levelName);
    Level* PreloadLevel(const char* levelName);
    Level* FindLevelByName(const char* levelName) const;
    Level* TakeParkedLevel(const char* levelName);
    int32_t DeleteParkedLevel(const char* levelName);
    bool DeleteParkedLevelsByFlags(uint32_t mask, uint32_t mask2);
    Level* FindLevelByFlags(uint32_t mask) const;
    Level* FindLevelByNameReverse(const char* levelName) const;
    Level* LoadLevel(const LevelRequest& request);
    // Names used by the scripting events.
    int32_t UnloadPreloadedLevel(const char* levelName) { return DeleteParkedLevel(levelName); }
    bool UnloadPreloadedLevelsByType(uint32_t mask, uint32_t mask2) { return DeleteParkedLevelsByFlags(mask, mask2); }
    bool MarkLevelsForUnload(uint32_t mask, uint32_t mask2);
    bool MarkLevelForUnloadByName(const char* levelName);
    int32_t GetStackCount() const { return int32_t(levelStack.Count()); }
    Level* GetStackLevel(int32_t index) const;
    Level* GetTopLevel() const;
    int32_t GetParkedCount() const { return int32_t(parkedLevels.Count()); }
    Level* GetParkedLevel(int32_t index) const;

    // ---- Paths ----
    void SetDataPath(const char* path);
    const char* GetDataPath() const { return dataPath.CStr(); }
    // False (and an empty result, logged) when the name does not fit.
    bool ResolvePath(const char* fileName, char* out) const;
    // Into one shared buffer; callers copy it before any further file call.
    static const char* ResolvePathStatic(const char* fileName);
    void ResolvePathString(String& out, const char* fileName) const;
    void ResolveRequestName(String& requestName) const;
    static void NormalisePath(String& path);
    // Whether `name` begins with the first `length` characters of `root`,
    // ignoring case and the kind of separator.
    static bool PathBeginsWith(const char* name, const char* root, size_t length);
    static int32_t StripPathPrefix(char* path);
    static void TrimPathName(String& path);

    // ---- History, text and render defaults ----
    void ResetHistory();
    int32_t GetHistoryValue(uint32_t valueId) const;
    void SetHistoryValue(uint32_t valueId, int32_t value, bool useDefaults);
    void AddHistoryValue(uint32_t valueId, int32_t amount);
    void NotifyHistoryChanged(uint32_t valueId, int32_t value);
    void LoadHistory();
    void SetLanguage(int32_t languageId);
    void SetGlobalAlpha(float alpha);
    void SetGlobalColour(const uint32_t* colour) { globalColour = *colour; }
    void SetRenderFlags(uint32_t flags);
    int32_t GetScreenWidth() const;
    int32_t GetScreenHeight() const;
    void NotifyResolutionChanged();
    void UpdateLevelSounds();

    // The folder Game.txt is read from (by default the install folder of the settings).
    void SetInstallFolder(const char* folder) { installFolder = folder ? folder : ""; }
    uint32_t GetUpdateCounter() const { return uint32_t(frameCount); }
    float GetFrameTime() const { return frameTime; }
    float GetClock() const { return clock; }
    float GetLevelTime() const { return levelTime; }
    StringPool* GetLevelList() const { return levelList; }
    ActorTypeCache* GetTypeCache() const { return typeCache; }
    Level* GetCurrentLevel() const { return currentLevel; }
    FileSystem* GetFileSystem() const { return fileSystem; }
    SoundSystem* GetSoundSystem() const { return sound; }
    SaveJob* GetMemoryUnit() const { return memoryUnit; }
    ControllerState* GetControllers() const { return controllers; }
    GameSettings* GetSettings() const { return settings; }
    FontTable* GetFontTable() const { return fontTable; }
    bool IsLoading() const { return loading != 0; }

    // ---- Members, in the order of the record ----
    Level* currentLevel = nullptr;
    FontTable* fontTable = nullptr;
    StringPool* levelList = nullptr;
    PtrVector<Level> levelStack;
    PtrVector<Level> parkedLevels;
    String dataPath;
    LevelRequest pendingRequest;
    String currentLevelName;
    String gameName;
    Vector<QueuedLevelRequest> requestQueue;
    float frameTime = 0.0f;
    float clock = 0.0f;
    float levelTime = 0.0f;
    int32_t frameCount = 0;
    GameSettings* settings = nullptr;
    // When set, the folder Game.txt is read from instead of the install folder.
    String installFolder;
    uint64_t lastCounter = 0;
    HistoryTable* history = nullptr;
    // Counts the history tables loaded: a pointer into an older one is stale.
    uint32_t historyGeneration = 0;
    float fieldOfView = 75.0f;
    uint32_t renderFlags = 0x05035000u;
    float globalAlpha = 1.0f;
    uint32_t globalColour = 0xFFFFFFFFu;
    TextDatabase* text = nullptr;
    FileSystem* fileSystem = nullptr;
    SaveJob* memoryUnit = nullptr;
    SoundSystem* sound = nullptr;
    ControllerState* controllers = nullptr;
    int32_t language = 1;
    ActorTypeCache* typeCache = nullptr;
    uint8_t loading = 0;
    uint8_t levelLoadedBefore = 0;
    float timeScale = 1.0f;
    // The calibrated length of a time-stamp tick, taken at construction.
    double secondsPerTick = 0.0;

protected:
    // One parse of the game description; false on failure.
    bool ParseGameFile();
    // Mounts "supertree%d.tre" then "patch%d.tre" under the data root, from
    // 0 up while they exist (at most 100 each).
    void MountTreeFiles();

private:
    // Levels whose files could not be read: the start-up request passes them
    // over instead of asking for them again every frame.
    Vector<String> m_failedLevels;
    // What the last reading of the game description found wrong (a file
    // missing or unreadable, a key it does not take, no entries, no level),
    // shown with "There are no levels."; empty when nothing was.
    String m_gameFileProblem;
    void GameFileProblem(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Whether a data path that a key of a description file gives fits; a
    // longer one is the description's problem.
    bool DataPathFits(const String& file, const char* key, const String& path);
    // The data root as lines name it.
    String DataRootForMessage() const;
    const char* NextStartLevel() const;
    void DeleteLevel(Level* level);
    void ReleaseUnused();
    bool PassesMasks(const Level* level, uint32_t mask, uint32_t mask2) const;
};

// The one game object (null when there is none).
extern Game* g_game;
