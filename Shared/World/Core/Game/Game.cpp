/*
 * Runs a stack of levels frame by frame: Tick measures the time, Update deletes and parks marked
 * levels, then either loads the pending request or updates the stack from the top down, and Render
 * draws it from the bottom up. Requests, and unloading or parking a stacked level, only leave a
 * mark that the next Update acts on, so a level is not deleted inside its own update. Parked
 * levels are owned like stacked ones and wait until a request with their name takes them back.
 * File names are resolved under the data root, which the game description sets during Init.
 */
#include "Shared/World/Core/Game/Game.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "App/Sound/ActorSoundList.h"
#include "App/GameSettings.h"
#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "App/RenderManager.h"
#include "App/Save/SaveDevice.h"
#include "App/Save/SaveJob.h"
#include "App/Sound/SoundSystem.h"
#include "App/Video/VideoPlayer.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Data/TextDatabase.h"
#include "Engine/Core/Data/TextPropertyReader.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Core/Text/StringPool.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/EngineActors/EngineActorKind.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Script/ScriptLog.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Services/RenderServices.h"
#include "Shared/World/Core/Services/SimulationServices.h"
#include "Shared/World/Core/Services/WorldActorSounds.h"
#include "Shared/World/Simulation/Collision/SurfaceType.h"
#include "Shared/World/Simulation/Navigation/NavData.h"
#include "Shared/World/Simulation/Navigation/NavLink.h"
#include "Shared/World/Simulation/Navigation/NavNode.h"
#include "Shared/World/Simulation/Portals/PortalManager.h"
#include "Shared/World/Simulation/Paths/Path.h"
#include "Shared/World/Simulation/Paths/PathNode.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Script/ScriptFactories.h"
#include "Shared/World/Events/Script/PfCoBlock.h"

Game* g_game = nullptr;

namespace {

// Result buffer of ResolvePathStatic. Each call overwrites it, so a caller that needs the text for
// longer copies it into a String, as Init does.
char g_sharedPath[Game::kPathCapacity];

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDriveLetter(const char* name)
{
    return name && IsLetter(name[0]) && name[1] == ':';
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Lower-cases ASCII letters and turns '/' into '\', so "Data/Fonts" and "data\fonts" compare
// equal. ResolvePath also writes its results through it.
char FoldForCompare(char c)
{
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    return c == '/' ? '\\' : c;
}


void ReleaseCachedBlocks()
{
    if (EngineAllocator* allocator = GetEngineAllocator())
        allocator->ReleaseEmptyChunks();
}

// The folder part of a path: up to and including its last separator.
String FolderOf(const char* path)
{
    // Stays at the start when the path has no separator: "a\b\game.txt" gives "a\b\", and
    // "game.txt" gives an empty folder.
    const char* end = path;
    for (const char* p = path; *p; ++p)
        if (IsSeparator(*p))
            end = p + 1;
    String folder;
    folder.Assign(path, uint32_t(end - path));
    return folder;
}

// The file name part of a path.
const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (IsSeparator(*p))
            name = p + 1;
    return name;
}

} // namespace

// Compares the first length characters without regard to case or slash direction. A shorter name
// fails at its terminator, so nothing past its end is read.
bool Game::PathBeginsWith(const char* name, const char* root, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (!name[i] || FoldForCompare(name[i]) != FoldForCompare(root[i]))
            return false;
    return true;
}

// ---- Construction and destruction ----

Game::Game(const char* name)
{
    LinkList::StartFrame();
    settings = WorldNew<GameSettings>();
    controllers = WorldNew<ControllerState>();
    text = WorldNew<TextDatabase>();
    levelList = WorldNew<StringPool>();
    fileSystem = WorldNew<FileSystem>();
    memoryUnit = WorldNew<SaveJob>();
    sound = WorldNew<SoundSystem>();
    // The lambda captures nothing and so converts to a plain function pointer; the game travels
    // beside it as the context argument.
    if (sound)
        sound->SetLevelPass([](void* game) { static_cast<Game*>(game)->UpdateLevelSounds(); }, this);
    typeCache = WorldNew<ActorTypeCache>();
    gameName = name ? name : "";
    secondsPerTick = GetSecondsPerTick();
    // Set before the resolver is installed, because ResolvePathStatic works through g_game and
    // without it returns names unresolved.
    g_game = this;
    SetTableHost(this);
    SetGamePathResolver(&Game::ResolvePathStatic);
    ActorSoundList::SetWorld(&WorldActorSounds::Instance());
}

Game::~Game()
{
    // This only marks the levels; the loop below deletes them. Lookups made meanwhile, such as
    // FindLevelByFlags, skip marked levels.
    UnloadAllLevels();
    RenderServices* render = Rendering();
    // From the top down, and each level leaves the stack before it is deleted, so that a lookup
    // during its destruction does not find it.
    for (size_t i = levelStack.Count(); i-- > 0;) {
        Level* level = levelStack[i];
        levelStack.Erase(i, 1);
        DeleteLevel(level);
        if (render)
            render->PurgeReleasedTextures(2);
        if (sound)
            sound->Flush();
        lastCounter = 0;
    }
    // Parked levels are owned too.
    for (size_t i = parkedLevels.Count(); i-- > 0;) {
        Level* level = parkedLevels[i];
        parkedLevels.Erase(i, 1);
        DeleteLevel(level);
    }
    if (sound)
        sound->Shutdown();
    // Goes after the last DeleteLevel, which still purges this cache. The null left behind is what
    // the checks in other methods test.
    WorldDelete(typeCache);
    typeCache = nullptr;
    WorldDelete(controllers);
    controllers = nullptr;
    WorldDelete(sound);
    sound = nullptr;
    WorldDelete(memoryUnit);
    memoryUnit = nullptr;
    // A save or load still running holds a file of this game's file layer.
    SaveDevice::CancelRequest();
    if (fileSystem)
        fileSystem->UnmountAll();
    WorldDelete(fileSystem);
    fileSystem = nullptr;
    WorldDelete(text);
    text = nullptr;
    WorldDelete(history);
    history = nullptr;
    WorldDelete(settings);
    settings = nullptr;
    requestQueue.Erase(0, requestQueue.Count());
    WorldDelete(levelList);
    levelList = nullptr;
    WorldDelete(fontTable);
    fontTable = nullptr;
    if (GetGamePathResolver() == &Game::ResolvePathStatic) {
        SetGamePathResolver(nullptr);
        SetGameDataRoot(nullptr);
    }
    // Compared first, so that a host set by someone else in the meantime stays in place.
    if (GetTableHost() == this)
        SetTableHost(nullptr);
    if (ActorSoundList::World() == &WorldActorSounds::Instance())
        ActorSoundList::SetWorld(nullptr);
    if (g_game == this)
        g_game = nullptr;
}

// Gives the first listed name that is not among the failed levels: with A, B and C listed and A
// failed, it gives B. The pool counts its entries from 1. The comparison uses the resolved form,
// since that is the name levels are created with, but the returned text is the list's own. Null
// when the list is empty or every level in it has failed.
const char* Game::NextStartLevel() const
{
    for (uint32_t i = 1; levelList && i <= levelList->Count(); ++i) {
        String name(levelList->Get(i));
        ResolveRequestName(name);
        bool failed = false;
        for (size_t f = 0; f < m_failedLevels.Count() && !failed; ++f)
            failed = m_failedLevels[f].Compare(name.CStr()) == 0;
        if (!failed)
            return levelList->Get(i);
    }
    return nullptr;
}

// The caller has already taken the level out of the stack or the parked list. A level whose load
// failed is remembered by name, once, so that NextStartLevel does not offer it again and Tick does
// not retry it for ever.
void Game::DeleteLevel(Level* level)
{
    if (level->LoadFailed()) {
        bool known = false;
        for (size_t f = 0; f < m_failedLevels.Count() && !known; ++f)
            known = m_failedLevels[f].Compare(level->GetName()) == 0;
        if (!known)
            m_failedLevels.PushBack(String(level->GetName()));
    }
    // Would otherwise point at freed memory after the delete.
    if (currentLevel == level)
        currentLevel = nullptr;
    ScriptLog::DumpLevel(level, "unload");
    delete level;
    // Purged after the delete, so that types only this level used can count as unused.
    if (typeCache)
        typeCache->PurgeUnused();
    ReleaseCachedBlocks();
}

// ---- Base behaviour of the virtual operations ----

const char* Game::GetBuildDate()
{
    return "Oct  9 2003 17:44:55";
}

const char* Game::GetDefaultFontFile()
{
    return nullptr;
}

float Game::GetDefaultWakeRadius()
{
    return 0.0f;
}

int32_t Game::GetDefaultSoundDV()
{
    return 0;
}

// LoadLevel puts this and EndLevelLoad around a synchronous load. While the flag is set, Update
// reports progress and Render draws the loading screen.
void Game::BeginLevelLoad()
{
    loading = 1;
}

void Game::OnLoadProgress() {}

void Game::DrawLoadingScreen() {}

void Game::EndLevelLoad()
{
    loading = 0;
}

int32_t Game::GetShadowTextureIndex()
{
    return -1;
}

void* Game::GetShadowTexture(int32_t)
{
    return nullptr;
}

const char* Game::GetStartLevelName()
{
    return nullptr;
}

int32_t Game::ShouldUpdateActor(Level*, Actor*)
{
    return 1;
}

// With nothrow a failed allocation gives null, which PushLevel, PreloadLevel and LoadLevel test
// for.
Level* Game::CreateLevel(const char* name)
{
    return new (std::nothrow) Level(name);
}

Cause* Game::CreateCause(const char* name)
{
    return CreateEngineCause(name);
}

Event* Game::CreateEvent(const char* name)
{
    return CreateEngineEvent(name);
}

LinkCondition* Game::CreateLinkCondition(const char* name)
{
    return CreateEngineLinkCondition(name);
}

void Game::OnMaterialManagerInit(void*) {}

SurfaceType* Game::CreateSurfaceType(const char* name)
{
    return new SurfaceType(name);
}

uint32_t Game::FilterEffectFlags(uint32_t flags)
{
    return flags;
}

PfCoBlock* Game::CreateModeProperties()
{
    return new (std::nothrow) PfCoBlock;
}

Path* Game::CreatePath()
{
    return new (std::nothrow) Path;
}

PathNode* Game::CreatePathNode()
{
    return new (std::nothrow) PathNode;
}

NavNode* Game::CreateNavNode()
{
    return new (std::nothrow) NavNode;
}

NavLink* Game::CreateNavLink()
{
    return new (std::nothrow) NavLink;
}

NavData* Game::CreateNavData()
{
    return new (std::nothrow) NavData;
}

void Game::OnLevelActivated(Level*, int32_t) {}

void Game::OnControllersChanged(uint32_t, uint32_t) {}

void Game::Reserved36() {}

// Limits the step after timeScale has been applied: a stall of half a second counts as 0.1 s, and
// a high time scale cannot exceed that either.
float Game::FilterFrameTime(float dt)
{
    return Clamp(dt, 0.0f, 0.1f);
}

void Game::PrepareMemoryUnitJob(SaveRequest*) {}
void Game::OnMemoryUnitJobDone0(SaveRequest*) {}
void Game::OnMemoryUnitJobDone1(SaveRequest*) {}
void Game::OnMemoryUnitJobDone2(SaveRequest*) {}
void Game::OnMemoryUnitJobDone3(SaveRequest*) {}
void Game::OnMemoryUnitJobDone4(SaveRequest*) {}
void Game::OnMemoryUnitJobDone5(SaveRequest*) {}
void Game::Reserved45(uintptr_t, uintptr_t, uintptr_t) {}
void Game::OnHistoryChanged() {}

// Marks the stack and requests the level loaded last. The next Update deletes marked levels before
// it serves the request, so the old copy is gone when the new one loads. The request carries no
// tag and neither drawBelow nor passUpdate.
void Game::RestartLevel()
{
    UnloadAllLevels();
    String name(currentLevelName);
    RequestLevel(name.CStr(), 0, 0, nullptr);
}

Actor* Game::CreateEngineActor(Level*, const char* name, const char* typeKey, const char* meshFile)
{
    if (!typeKey || !typeKey[0])
        return nullptr;
    const EngineActorKindRow* row = FindEngineActorKind(typeKey, EngineActorKind::Table(), EngineActorKind::kRowCount);
    // A row whose create function gives null does not end the search; the portal check below still
    // runs.
    if (row)
        if (Actor* actor = row->create(name, typeKey, meshFile))
            return actor;
    // "Portal" goes to the top level's portal manager, which this program
    // makes without an implementation: it gives nothing.
    if (CompareNoCase(typeKey, "Portal") == 0)
        if (Level* top = GetTopLevel())
            if (top->portalManager)
                return top->portalManager->CreateActor(name, typeKey, meshFile);
    return nullptr;
}

// ---- Start-up ----

void Game::Init()
{
    if (levelList)
        levelList->Clear();
    UnloadAllLevels();
    // Comes before the other files, because the description sets the data root that the "$/" names
    // below are resolved under.
    LoadGame();
    if (RenderServices* render = Rendering())
        render->LoadDefaultTexture();
    // The String copy keeps the name intact while the index is read, since a further
    // ResolvePathStatic call would overwrite the shared buffer.
    if (fontTable)
        fontTable->ReadIndex(String(ResolvePathStatic("$/Data/Fonts/FontIndex.txt")).CStr());
    LoadHistory();
    if (text) {
        text->ReadIndex(String(ResolvePathStatic("$/Data/Text/TextIndex.txt")).CStr());
        text->LoadAll();
    }
    // The parser's last problem, if it left one, tells the user why the list is empty.
    if (!levelList || levelList->Count() == 0) {
        if (!m_gameFileProblem.IsEmpty())
            Fatal("There are no levels.\n%s\n", m_gameFileProblem.CStr());
        Fatal("There are no levels.\n");
    }
    // Tries all eight numbers, sound0.tre to sound7.tre; unlike in MountTreeFiles, a gap in the
    // numbering does not end the series.
    for (int i = 0; i < 8; ++i) {
        char archive[32];
        FormatString(archive, sizeof archive, "data\\sound\\sound%i.tre", i);
        String resolved(ResolvePathStatic(archive));
        if (fileSystem && !resolved.IsEmpty())
            fileSystem->Mount(resolved.CStr(), 0);
    }
    if (sound)
        sound->Start(String(ResolvePathStatic("data\\sound\\sound.ad6")).CStr());
    OpenSaveDevice(String(ResolvePathStatic("$/Data\\memcard\\memcard.mcf")).CStr());
}

void Game::LoadGame()
{
    for (int32_t attempt = 0; attempt < kGameFileAttempts; ++attempt) {
        // Cleared before each attempt, so that levels listed by a reading that broke off halfway
        // do not mix with the next one's.
        if (levelList)
            levelList->Clear();
        if (ParseGameFile())
            return;
        LogPrintf("Failed to load game.txt.\n");
    }
    if (levelList)
        levelList->Clear();
}

// Keeps one problem only: a later one replaces the earlier, while the log gets both. ParseGameFile
// clears it at its start, so after LoadGame it speaks of the last attempt.
void Game::GameFileProblem(const char* format, ...)
{
    char line[2 * kPathCapacity + 128];
    va_list arguments;
    va_start(arguments, format);
    VFormat(line, sizeof line, format, arguments);
    va_end(arguments);
    LogPrintf("%s\n", line);
    m_gameFileProblem = line;
}

// Reads the description and follows its "GoTo"s, setting the data root and filling the level list.
// False, for a first file that cannot be opened or an entry that is not accepted, makes LoadGame
// try again. True does not promise a level: a readable description without one also gives true and
// leaves its reason for Init to show.
bool Game::ParseGameFile()
{
    m_gameFileProblem = "";
    String current(installFolder);
    // The settings supply the path only when no install folder is set; otherwise "c:\game" becomes
    // "c:\game\Game.txt".
    if (current.IsEmpty() && settings) {
        current = settings->GetGameTxtPath();
    } else {
        if (!current.IsEmpty() && !IsSeparator(current.CStr()[current.Length() - 1]))
            current.AppendChar('\\');
        current.Append("Game.txt");
    }

    bool acceptLevels = true;
    // A start level named by the game is the only one listed. The file is still read for its data
    // paths, but its "Level" entries are skipped.
    if (const char* start = GetStartLevelName()) {
        if (levelList)
            levelList->Set(start, 0);
        acceptLevels = false;
    }

    TextPropertyReader reader;
    if (!reader.OpenFile(current.CStr())) {
        GameFileProblem("Game description '%s' %s.", PathForMessage(current.CStr()).CStr(),
                        g_fileHooks.Exists(current.CStr()) ? "could not be read" : "is missing");
        return false;
    }
    // A description that leaves no level says why: text that holds no
    // "* Key = value" entry at all, or entries without a "Level".
    int32_t entries = 0;
    auto finish = [&]() {
        if (acceptLevels && (!levelList || levelList->Count() == 0) && m_gameFileProblem.IsEmpty()) {
            if (entries == 0)
                GameFileProblem("Game description '%s' holds no entries (\"* Key = value\" lines).",
                                PathForMessage(current.CStr()).CStr());
            else
                GameFileProblem("Game description '%s' names no level (\"* Level = ...\").",
                                PathForMessage(current.CStr()).CStr());
        }
        return true;
    };
    // Each description file is followed once: "GoTo"s that lead back to a
    // file already read would loop for ever.
    std::vector<std::string> read;
    // Folds case and slashes, so that one file spelled in two ways still counts as already read.
    auto folded = [](const String& path) {
        std::string key(path.CStr());
        for (char& c : key)
            c = FoldForCompare(c);
        return key;
    };
    read.push_back(folded(current));
    char resolved[kPathCapacity];
    while (reader.Next()) {
        // Counts the entries of the current file only and starts again after a "GoTo", so that the
        // message in finish fits the file it names.
        ++entries;
        const char* value = reader.GetValueText();
        if (reader.IsKey("GoTo")) {
            String folder(value);
            // A relative folder is resolved under the data root set so far, not beside the
            // description as "DataPath" is. One with a leading separator or a drive letter is
            // taken as it stands.
            if (!IsSeparator(value[0]) && !HasDriveLetter(value)) {
                if (!ResolvePath(value, resolved)) {
                    GameFileProblem("Game description '%s' could not be read: the folder of its \"GoTo\" is longer "
                                    "than a path may be.",
                                    PathForMessage(current.CStr()).CStr());
                    return false;
                }
                folder = resolved;
            }
            if (!DataPathFits(current, "GoTo", folder))
                return false;
            SetDataPath(folder.CStr());
            // The reading goes on in the description file of that folder.
            String next(dataPath);
            if (!next.IsEmpty() && !IsSeparator(next.CStr()[next.Length() - 1]))
                next.AppendChar('\\');
            next.Append(FileNameOf(current.CStr()));
            std::string key = folded(next);
            // If A leads to B and B back to A, reading stops at B's "GoTo". The levels listed up
            // to there stay valid, hence the normal finish.
            if (std::find(read.begin(), read.end(), key) != read.end()) {
                LogPrintf("Game.txt: \"GoTo\" in '%s' leads back to '%s', which was already read; the chain ends there.\n",
                          PathForMessage(current.CStr()).CStr(), PathForMessage(next.CStr()).CStr());
                return finish();
            }
            // A chain that breaks here keeps what was read before it. It is recorded as a problem
            // only if levels are wanted and none has been listed yet.
            if (!reader.OpenFile(next.CStr())) {
                if (acceptLevels && (!levelList || levelList->Count() == 0))
                    GameFileProblem("Game description '%s' (where \"GoTo\" in '%s' leads) %s.",
                                    PathForMessage(next.CStr()).CStr(), PathForMessage(current.CStr()).CStr(),
                                    g_fileHooks.Exists(next.CStr()) ? "could not be read" : "is missing");
                return true;
            }
            // Recorded only once the file is open; from here on messages and relative paths refer
            // to the new file.
            read.push_back(key);
            current = next;
            entries = 0;
        } else if (reader.IsKey("DataPath")) {
            // Relative unless it has a drive letter (or, here, a leading '/').
            String path;
            // In "d:\game\Game.txt" the value "data" gives "d:\game\data".
            if (value[0] != '/' && !HasDriveLetter(value))
                path = FolderOf(current.CStr());
            path.Append(value);
            if (!DataPathFits(current, "DataPath", path))
                return false;
            SetDataPath(path.CStr());
        } else if (reader.IsKey("Level") && reader.GetDepth() == 0) {
            // Only entries outside blocks get here. A "Level" inside a block falls to the last
            // branch and fails the whole description.
            if (!acceptLevels)
                continue;
            // A level whose path is too long is left out, and the reading goes on with the next
            // entry.
            if (!ResolvePath(value, resolved)) {
                GameFileProblem("Game description '%s' names a level whose path is too long: '%s' under the data "
                                "root '%s' takes more than the %d characters a path may have.",
                                PathForMessage(current.CStr()).CStr(), value, DataRootForMessage().CStr(),
                                int(kPathCapacity - 1));
                continue;
            }
            if (levelList)
                levelList->Set(resolved, 0);
        } else {
            GameFileProblem("Game description '%s' could not be read: the key \"%s\"%s is not one it takes.",
                            PathForMessage(current.CStr()).CStr(), reader.GetKey(),
                            reader.GetDepth() > 0 ? " inside a block" : "");
            return false;
        }
    }
    return finish();
}

String Game::DataRootForMessage() const
{
    // As names are resolved under it: a final "." is not part of it.
    String root(dataPath);
    // "c:\data\." is shown as "c:\data\", while a root ending in ".." keeps both dots.
    if (root.Length() >= 1 && root.CStr()[root.Length() - 1] == '.' &&
        (root.Length() < 2 || root.CStr()[root.Length() - 2] != '.'))
        root.ChopRight(1);
    return PathForMessage(root.CStr());
}

// Checked before SetDataPath, which ignores a longer path without a word and would leave the old
// root in force. The limit includes the terminator, so a path may have kMaxDataPath - 1
// characters.
bool Game::DataPathFits(const String& file, const char* key, const String& path)
{
    if (path.Length() < kMaxDataPath)
        return true;
    GameFileProblem("Game description '%s' could not be read: the data path of its \"%s\", '%s', is %d characters "
                    "long; the game takes one of at most %d.",
                    PathForMessage(file.CStr()).CStr(), key, PathForMessage(path.CStr()).CStr(), int(path.Length()),
                    int(kMaxDataPath - 1));
    return false;
}

// Mounts the supertree archives first and then the patches, each series from 0 up to its first
// missing number. With supertree0, supertree1 and supertree3 on disk, the last is not mounted, but
// the patch series is still tried.
void Game::MountTreeFiles()
{
    static const char* const kPatterns[2] = {"supertree%i.tre", "patch%i.tre"};
    for (const char* pattern : kPatterns) {
        for (int i = 0; i < 100; ++i) {
            char archive[32];
            FormatString(archive, sizeof archive, pattern, i);
            char resolved[kPathCapacity];
            if (!ResolvePath(archive, resolved) || !g_fileHooks.Exists(resolved))
                break;
            if (fileSystem)
                fileSystem->Mount(resolved, 0);
        }
    }
}

// ---- The frame ----

void Game::Tick()
{
    // Taken before Update, so that a pad connected or removed during it shows as a difference
    // below.
    uint32_t padPresent = controllers ? controllers->padPresentMask : 0;

    uint64_t counter = ReadTimeStamp();
    double step = 0.0;
    // A zero counter means there is no earlier frame to measure from. Update and PushLevel reset
    // it when levels come or go, so the next frame steps by 0 s instead of the time the loading
    // took.
    if (lastCounter != 0)
        step = double(int64_t(counter - lastCounter)) * secondsPerTick * double(timeScale);
    // A time stamp that went backwards gives a negative difference, which counts as no time.
    if (step < 0.0)
        step = 0.0;
    lastCounter = counter;
    frameTime = FilterFrameTime(float(step));
    Update(frameTime);

    uint32_t nowPresent = controllers ? controllers->padPresentMask : 0;
    if (nowPresent != padPresent)
        OnControllersChanged(padPresent, nowPresent);
    if (auto* video = dynamic_cast<VideoPlayer*>(g_videoPlayer))
        video->Update();
    // With nothing on the stack and nothing requested, the first listed level that has not failed
    // is requested; the next Update loads it.
    if (levelStack.IsEmpty() && !pendingRequest.IsPending() && levelList && levelList->Count() > 0) {
        const char* next = NextStartLevel();
        if (!next)
            Fatal("There are no levels.\n");
        String first(next);
        RequestLevel(first.CStr(), 0, 0, nullptr);
    }
    g_fileHooks.Service();
}

void Game::Update(float dt)
{
    LinkList::StartFrame();
    RenderServices* render = Rendering();

    // Deletes levels that have run empty. Going backwards keeps the remaining indexes right when
    // one is erased.
    for (size_t i = levelStack.Count(); i-- > 0;) {
        Level* level = levelStack[i];
        level->FlushDeleteList();
        // A level whose load is still under way may have no actors yet, so only an idle or loaded
        // one can count as finished.
        bool settled = level->GetLoadState() == Level::kIdle || level->GetLoadState() == Level::kLoaded;
        if (!level->HasActors() && level->deferredCreators.IsEmpty() && settled) {
            levelStack.Erase(i, 1);
            DeleteLevel(level);
            lastCounter = 0;
        }
    }
    // Marked levels go before the parking pass, so a level marked for both is deleted rather than
    // parked.
    for (size_t i = levelStack.Count(); i-- > 0;) {
        Level* level = levelStack[i];
        if (!level->unload)
            continue;
        levelStack.Erase(i, 1);
        DeleteLevel(level);
        if (render)
            render->PurgeReleasedTextures(2);
        if (sound)
            sound->Flush();
        lastCounter = 0;
    }
    // The index moves on only when nothing was erased: with B parked out of A, B, C, C slides into
    // slot 1 and is looked at next.
    for (size_t i = 0; i < levelStack.Count();) {
        Level* level = levelStack[i];
        if (!level->park) {
            ++i;
            continue;
        }
        level->park = 0;
        levelStack.Erase(i, 1);
        parkedLevels.PushBack(level);
    }

    if (loading)
        OnLoadProgress();
    clock += dt;
    if (sound)
        sound->Update();

    if (pendingRequest.IsPending()) {
        // Copied and cleared before the load, so that a request made while the level loads is not
        // wiped out and waits for the next Update.
        LevelRequest request(pendingRequest);
        pendingRequest.name.Clear();
        // In a frame that serves a request only the requested level is updated; the rest of the
        // stack, the controllers and the memory unit wait for the next frame.
        if (Level* level = LoadLevel(request))
            level->Update(dt);
    } else {
        if (memoryUnit)
            memoryUnit->Poll();
        if (controllers)
            controllers->Reset();
        for (size_t i = levelStack.Count(); i-- > 0;) {
            Level* level = levelStack[i];
            // Catches a level that one above it has marked for parking during this same pass.
            if (!level->park) {
                // While the level updates, levelTime shows the time it will have after this step;
                // outside an update or a drawing it is 0.
                levelTime = level->time + dt;
                if (level->update)
                    level->Update(dt);
                levelTime = 0.0f;
            }
            // A level without passUpdate freezes everything below it, as a pause menu over a
            // running level needs.
            if (!level->passUpdate)
                break;
        }
    }

    ++frameCount;
    // The lowest flag bit of the top level's settings chooses the pad input mode.
    if (!levelStack.IsEmpty())
        SetPadInputMode(int(GetTopLevel()->worldSettings.flags & 1));
}

void Game::Render()
{
    if (loading)
        DrawLoadingScreen();
    if (levelStack.IsEmpty()) {
        if (RenderServices* render = Rendering())
            render->FogFrameEnd();
        return;
    }
    size_t first = 0;
    // Looks from the top for the first level that does not let lower ones show. With A, B and C
    // stacked and only C set to drawBelow, drawing starts at B. If all are set, it starts at the
    // bottom.
    for (size_t i = levelStack.Count(); i-- > 0;) {
        if (!levelStack[i]->drawBelow) {
            first = i;
            break;
        }
    }
    RenderServices* render = Rendering();
    for (size_t i = first; i < levelStack.Count(); ++i) {
        Level* level = levelStack[i];
        currentLevel = level;
        if (render) {
            render->SetRenderingLevel(level);
            // Cleared between levels, so that the depth left by a lower level does not hide parts
            // of the one drawn over it.
            if (i != first)
                render->ClearDepth();
        }
        levelTime = level->time;
        if (level->visible) {
            level->Render();
            if (render)
                render->FlushTextQueue(level);
        }
        currentLevel = nullptr;
        levelTime = 0.0f;
    }
    if (render)
        render->FogFrameEnd();
}

// ---- Level requests ----

void Game::RequestLevel(const char* levelName, int32_t drawBelow, int32_t passUpdate, const char* requestTag)
{
    // Copied before Reset, because the arguments may point into the pending request's own strings.
    // There is one pending request, and a new one replaces it.
    String name(levelName ? levelName : "");
    String tag(requestTag ? requestTag : "");
    pendingRequest.Reset();
    pendingRequest.name = name;
    pendingRequest.drawBelow = drawBelow;
    pendingRequest.passUpdate = passUpdate;
    pendingRequest.tag = tag;
    ResolveRequestName(pendingRequest.name);
}

void Game::SetPendingRequest(const LevelRequest& request)
{
    // The copy keeps the values intact if the argument is the pending request itself. The name is
    // not resolved here; LoadLevel does that.
    LevelRequest copy(request);
    pendingRequest = copy;
}

void Game::QueueLevelRequest(const char* levelName, int32_t drawBelow, int32_t passUpdate)
{
    if (!levelName || !levelName[0])
        return;
    QueuedLevelRequest request;
    request.name = levelName;
    request.drawBelow = uint8_t(drawBelow);
    request.passUpdate = uint8_t(passUpdate);
    ResolveRequestName(request.name);
    requestQueue.PushBack(request);
}

// Takes the newest entry first: after A and then B were queued, B is requested and A stays. It
// replaces any request still pending.
int32_t Game::TakeQueuedRequest()
{
    if (requestQueue.IsEmpty())
        return 0;
    QueuedLevelRequest request = requestQueue.Back();
    requestQueue.Erase(requestQueue.Count() - 1, 1);
    RequestLevel(request.name.CStr(), request.drawBelow, request.passUpdate, nullptr);
    return 1;
}

// The text belongs to the queue entry, so it must be used or copied before the queue changes.
const char* Game::GetLastQueuedLevelName() const
{
    return requestQueue.IsEmpty() ? nullptr : requestQueue[requestQueue.Count() - 1].name.CStr();
}

// ---- Stack and park ----

Level* Game::PushLevel(Level* level, int32_t drawBelow, int32_t passUpdate)
{
    // Null asks for a new level without a name. The stack owns the level from the push on.
    if (!level)
        level = CreateLevel(nullptr);
    if (!level)
        return nullptr;
    levelStack.PushBack(level);
    level->drawBelow = drawBelow;
    level->passUpdate = passUpdate;
    // A level coming back from the parked list may carry old marks, and the next Update would
    // delete or park it again.
    level->unload = 0;
    level->park = 0;
    lastCounter = 0;
    return level;
}

void Game::UnloadTopLevel()
{
    if (Level* top = GetTopLevel())
        top->unload = 1;
}

// Marks stacked levels only; parked ones stay.
void Game::UnloadAllLevels()
{
    for (size_t i = 0; i < levelStack.Count(); ++i)
        levelStack[i]->unload = 1;
}

// A mask of 0 sets no condition, and otherwise one shared bit is enough: mask 6 accepts flags 2.
// Both masks must accept, so two zeros select every level.
bool Game::PassesMasks(const Level* level, uint32_t mask, uint32_t mask2) const
{
    return (mask == 0 || (mask & level->worldSettings.flags)) && (mask2 == 0 || (mask2 & level->worldSettings.flags2));
}

bool Game::ParkLevelsByFlags(uint32_t mask, uint32_t mask2)
{
    bool any = false;
    for (size_t i = 0; i < levelStack.Count(); ++i) {
        Level* level = levelStack[i];
        if (!level->unload && PassesMasks(level, mask, mask2)) {
            level->park = 1;
            any = true;
        }
    }
    return any;
}

// A name picks the lowest matching level that is not marked for unloading; null picks the topmost
// such level. Update moves it to the parked list later.
bool Game::ParkLevel(const char* levelName)
{
    if (levelName) {
        for (size_t i = 0; i < levelStack.Count(); ++i) {
            Level* level = levelStack[i];
            if (!level->unload && CompareNoCase(level->GetName(), levelName) == 0) {
                level->park = 1;
                return true;
            }
        }
        return false;
    }
    for (size_t i = levelStack.Count(); i-- > 0;) {
        if (!levelStack[i]->unload) {
            levelStack[i]->park = 1;
            return true;
        }
    }
    return false;
}

// The first call creates the level, starts its load in the background and returns null. Later
// calls return the parked level, whatever state its load is in. LoadLevel takes it over without
// loading it again.
Level* Game::PreloadLevel(const char* levelName)
{
    String name(levelName ? levelName : "");
    // Resolved as a request resolves it, so that the request finds it.
    ResolveRequestName(name);
    if (Level* parked = FindLevelByName(name.CStr()))
        return parked;
    Level* level = CreateLevel(name.CStr());
    if (!level)
        return nullptr;
    parkedLevels.PushBack(level);
    level->StartAsyncLoad();
    return nullptr;
}

// Searches parked levels only and compares case exactly, so the name must be in its resolved form.
// FindLevelByNameReverse ignores case and searches the stack as well.
Level* Game::FindLevelByName(const char* levelName) const
{
    if (!levelName)
        return nullptr;
    for (size_t i = 0; i < parkedLevels.Count(); ++i)
        if (std::strcmp(parkedLevels[i]->GetName(), levelName) == 0)
            return parkedLevels[i];
    return nullptr;
}

// Ownership passes to the caller, which has to push the level or delete it.
Level* Game::TakeParkedLevel(const char* levelName)
{
    Level* level = FindLevelByName(levelName);
    for (size_t i = 0; level && i < parkedLevels.Count(); ++i) {
        if (parkedLevels[i] == level) {
            parkedLevels.Erase(i, 1);
            break;
        }
    }
    return level;
}

int32_t Game::DeleteParkedLevel(const char* levelName)
{
    Level* level = TakeParkedLevel(levelName);
    if (!level)
        return 0;
    DeleteLevel(level);
    return 1;
}

bool Game::DeleteParkedLevelsByFlags(uint32_t mask, uint32_t mask2)
{
    bool any = false;
    for (size_t i = parkedLevels.Count(); i-- > 0;) {
        Level* level = parkedLevels[i];
        if (!PassesMasks(level, mask, mask2))
            continue;
        parkedLevels.Erase(i, 1);
        DeleteLevel(level);
        any = true;
    }
    return any;
}

// Unlike ParkLevelsByFlags, this also counts levels already marked, so the result tells whether
// any level matches.
bool Game::MarkLevelsForUnload(uint32_t mask, uint32_t mask2)
{
    bool any = false;
    for (size_t i = 0; i < levelStack.Count(); ++i) {
        if (PassesMasks(levelStack[i], mask, mask2)) {
            levelStack[i]->unload = 1;
            any = true;
        }
    }
    return any;
}

// Null stands for the top level and gives false only on an empty stack. With a name, the topmost
// match is marked.
bool Game::MarkLevelForUnloadByName(const char* levelName)
{
    if (!levelName) {
        UnloadTopLevel();
        return GetTopLevel() != nullptr;
    }
    for (size_t i = levelStack.Count(); i-- > 0;) {
        if (CompareNoCase(levelStack[i]->GetName(), levelName) == 0) {
            levelStack[i]->unload = 1;
            return true;
        }
    }
    return false;
}

// A mask of 0 finds nothing here, whereas PassesMasks accepts every level for it.
Level* Game::FindLevelByFlags(uint32_t mask) const
{
    for (size_t i = levelStack.Count(); i-- > 0;)
        if (!levelStack[i]->unload && (levelStack[i]->worldSettings.flags & mask))
            return levelStack[i];
    return nullptr;
}

// Stacked levels win over parked ones, and within each list the one added last wins.
Level* Game::FindLevelByNameReverse(const char* levelName) const
{
    if (!levelName)
        return nullptr;
    for (size_t i = levelStack.Count(); i-- > 0;)
        if (!levelStack[i]->unload && CompareNoCase(levelStack[i]->GetName(), levelName) == 0)
            return levelStack[i];
    for (size_t i = parkedLevels.Count(); i-- > 0;)
        if (!parkedLevels[i]->unload && CompareNoCase(parkedLevels[i]->GetName(), levelName) == 0)
            return parkedLevels[i];
    return nullptr;
}

// Index 0 is the bottom of the stack; an index outside it gives null.
Level* Game::GetStackLevel(int32_t index) const
{
    return index >= 0 && size_t(index) < levelStack.Count() ? levelStack[size_t(index)] : nullptr;
}

Level* Game::GetTopLevel() const
{
    return levelStack.IsEmpty() ? nullptr : levelStack[levelStack.Count() - 1];
}

Level* Game::GetParkedLevel(int32_t index) const
{
    return index >= 0 && size_t(index) < parkedLevels.Count() ? parkedLevels[size_t(index)] : nullptr;
}

// Serves a request with the parked level of that name if there is one, else with a new level. Null
// only when none could be created; a level whose load failed is still returned and remains on the
// stack.
Level* Game::LoadLevel(const LevelRequest& request)
{
    ReleaseCachedBlocks();
    String name(request.name);
    ResolveRequestName(name);
    Level* level = TakeParkedLevel(name.CStr());
    bool isNew = level == nullptr;
    if (isNew)
        level = CreateLevel(name.CStr());
    if (!level)
        return nullptr;
    level->tag = request.tag;
    // Remembered for RestartLevel.
    currentLevelName = name;
    PushLevel(level, request.drawBelow, request.passUpdate);
    level->visible = request.visible;
    level->update = request.update;
    size_t count = levelStack.Count();
    // Swaps the new level with the one below: C pushed on A, B gives A, C, B. With a single level
    // there is nothing to go under.
    if (request.placeUnderTop && count >= 2 && levelStack[count - 1] == level) {
        levelStack[count - 1] = levelStack[count - 2];
        levelStack[count - 2] = level;
    }
    // A parked level was loaded, or began loading, before it was parked. A new one loads only now,
    // when it already has its place on the stack.
    if (isNew) {
        g_game->BeginLevelLoad();
        level->LoadSync(name.CStr());
        g_game->EndLevelLoad();
    }
    // The last argument is 1 for the first level activated and 0 afterwards.
    OnLevelActivated(level, levelLoadedBefore ? 0 : 1);
    levelLoadedBefore = 1;
    return level;
}

// ---- Paths ----

void Game::SetDataPath(const char* path)
{
    // A missing or overlong path leaves the previous root in force.
    if (!path || std::strlen(path) >= size_t(kMaxDataPath))
        return;
    // "." means the current folder and is stored as an empty root, so that resolved names get no
    // prefix.
    dataPath = std::strcmp(path, ".") == 0 ? "" : path;
    dataPath.MakeLower();
    // The root as resolved names begin with it.
    char root[kPathCapacity];
    // Resolving an empty name gives the root with its final separator, as in "c:\game\data\".
    SetGameDataRoot(ResolvePath("", root) ? root : nullptr);
}

// Puts a name under the data root, in lower case and with '\' only. With the root "c:\game\data",
// the names "$/Fonts/A.txt", "Fonts\A.txt" and "d:\Fonts\A.txt" all give
// "c:\game\data\fonts\a.txt". The buffer must hold kPathCapacity characters; on failure it holds
// an empty string.
bool Game::ResolvePath(const char* fileName, char* out) const
{
    out[0] = 0;
    if (!fileName)
        return false;
    const char* root = dataPath.CStr();
    size_t rootLength = size_t(dataPath.Length());
    const char* name = fileName;

    // A name that begins with the data root is kept whole (already resolved
    // ones too): the first characters of the root without a final "\." or
    // '.', whatever follows them.
    size_t compared = rootLength;
    if (rootLength > 2 && root[rootLength - 2] == '\\' && root[rootLength - 1] == '.')
        compared = rootLength - 2;
    else if (rootLength > 1 && root[rootLength - 1] == '.' && root[rootLength - 2] != '.')
        compared = rootLength - 1;
    // Names are resolved more than once on their way, a request's in RequestLevel and again in
    // LoadLevel; without this test the root would be put in front twice.
    bool keepWhole = rootLength > 0 && PathBeginsWith(name, root, compared);
    if (!keepWhole && rootLength == 0 && name[0] == '/')
        keepWhole = true;  // an absolute name without a data root
    if (!keepWhole && HasDriveLetter(name))
        name += 2;

    String result;
    if (keepWhole) {
        result = name;
    } else {
        if (IsSeparator(*name))
            ++name;
        if (*name == '$') {
            ++name;
            while (IsSeparator(*name))
                ++name;
        }
        if (rootLength > 0) {
            result.Assign(root, uint32_t(rootLength));
            // A root ending in a single '.' loses it.
            if (rootLength >= 1 && root[rootLength - 1] == '.' && (rootLength < 2 || root[rootLength - 2] != '.'))
                result.ChopRight(1);
            // The root "data\." has become "data\" and needs no separator, while ".." gets one:
            // "a.txt" becomes "..\a.txt".
            if (result.IsEmpty() || !IsSeparator(result.CStr()[result.Length() - 1]))
                result.AppendChar('\\');
        }
        result.Append(name);
    }
    // A result of exactly kPathCapacity characters is refused too, since the terminator needs a
    // place.
    if (result.Length() >= kPathCapacity) {
        LogPrintf("Path too long: '%s' under the data root '%s' takes %d characters, more than the %d a path may "
                  "have.\n",
                  fileName, DataRootForMessage().CStr(), int(result.Length()), int(kPathCapacity - 1));
        return false;
    }
    char* p = out;
    for (const char* s = result.CStr(); *s; ++s)
        *p++ = FoldForCompare(*s);
    *p = 0;
    // Lines name a file that is not on disk as the data spells it.
    RememberNameSpelling(out, result.CStr());
    return true;
}

// Does not return null: a null name or one that is too long gives an empty string. Without a game
// the name is copied unchanged, neither put under a root nor folded.
const char* Game::ResolvePathStatic(const char* fileName)
{
    if (!fileName) {
        g_sharedPath[0] = 0;
        return g_sharedPath;
    }
    if (g_game) {
        // The name may lie in the shared buffer itself.
        char resolved[kPathCapacity];
        // The result is not tested, because a failed call leaves the local buffer empty and that
        // is what gets copied.
        g_game->ResolvePath(fileName, resolved);
        std::memcpy(g_sharedPath, resolved, std::strlen(resolved) + 1);
        return g_sharedPath;
    }
    size_t length = std::strlen(fileName);
    if (length >= sizeof g_sharedPath) {
        LogPrintf("Path too long: '%s'\n", fileName);
        g_sharedPath[0] = 0;
    } else {
        std::memcpy(g_sharedPath, fileName, length + 1);
    }
    return g_sharedPath;
}

void Game::ResolvePathString(String& out, const char* fileName) const
{
    char resolved[kPathCapacity];
    ResolvePath(fileName, resolved);
    out = resolved;
}

// Only a name beginning with '$' goes under the data root and into lower case; others keep their
// case and just get '\' for '/'. A '$' name that is too long becomes empty.
void Game::ResolveRequestName(String& requestName) const
{
    if (requestName.IsEmpty())
        return;
    if (requestName.CStr()[0] == '$') {
        char resolved[kPathCapacity];
        ResolvePath(requestName.CStr(), resolved);
        requestName = resolved;
    } else {
        NormalisePath(requestName);
    }
}

void Game::NormalisePath(String& path)
{
    char* p = path.Data();
    for (int32_t i = 0; i < path.Length(); ++i)
        if (p[i] == '/')
            p[i] = '\\';
}

// Removes a drive letter, a "$" with its separator and leading separators in place, and returns
// how many characters went: "c:\Data\a.txt" becomes "Data\a.txt" and gives 3.
int32_t Game::StripPathPrefix(char* path)
{
    if (!path)
        return 0;
    char* p = path;
    if (HasDriveLetter(p))
        p += 2;
    if (p[0] == '$' && IsSeparator(p[1]))
        p += 2;
    while (IsSeparator(*p))
        ++p;
    int32_t removed = int32_t(p - path);
    // The two ranges overlap, which memmove allows; the extra character is the terminator.
    if (removed)
        std::memmove(path, p, std::strlen(p) + 1);
    return removed;
}

void Game::TrimPathName(String& path)
{
    if (path.IsEmpty())
        return;
    int32_t removed = StripPathPrefix(path.Data());
    // The prefix was cut in the raw characters, so the String's own length has to follow.
    if (removed)
        path.SetLength(path.Length() - removed);
    NormalisePath(path);
}

// ---- History, text and render defaults ----

void Game::ResetHistory()
{
    if (history)
        history->ResetAll();
}

int32_t Game::GetHistoryValue(uint32_t valueId) const
{
    return history ? history->GetValue(valueId) : 0;
}

// Levels hear of the value only when the table reports that setting it had an effect. Id 0 is
// ignored.
void Game::SetHistoryValue(uint32_t valueId, int32_t value, bool useDefaults)
{
    if (!history || valueId == 0)
        return;
    if (history->SetValue(valueId, value, useDefaults))
        NotifyHistoryChanged(valueId, value);
}

void Game::AddHistoryValue(uint32_t valueId, int32_t amount)
{
    if (!history || valueId == 0)
        return;
    // The table saturates the sum; so does the announcement.
    int64_t sum = int64_t(history->GetValue(valueId)) + amount;
    // In 64 bits the sum cannot wrap: 2147483000 plus 1000 is 2147484000, which is announced as
    // 2147483647. It is formed before the table is changed, from the old value.
    sum = sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : sum);
    if (history->AddToValue(valueId, amount))
        NotifyHistoryChanged(valueId, int32_t(sum));
}

// Reaches stacked levels that are not about to be unloaded; parked levels do not hear of the
// change.
void Game::NotifyHistoryChanged(uint32_t valueId, int32_t value)
{
    HistoryCauseArgument change{valueId, value, 0};
    for (size_t i = 0; i < levelStack.Count(); ++i)
        if (!levelStack[i]->unload)
            levelStack[i]->BroadcastHistoryChange(change);
}

void Game::LoadHistory()
{
    String list(ResolvePathStatic("Data\\History\\history.txt"));
    HistoryTable* table = WorldNew<HistoryTable>(list.CStr());
    // The old table goes only after the new one has been built. The generation number rises with
    // every load, so that a change of table can be noticed.
    WorldDelete(history);
    history = table;
    ++historyGeneration;
}

// Language 0 and the current language change nothing. The new id is set between unloading and
// loading, so the texts load with it in force.
void Game::SetLanguage(int32_t languageId)
{
    if (languageId == 0 || languageId == language)
        return;
    if (text)
        text->UnloadAll();
    language = languageId;
    if (text)
        text->LoadAll();
}

void Game::SetGlobalAlpha(float alpha)
{
    // Stored even when there are no render services to pass it to.
    globalAlpha = alpha;
    if (RenderServices* render = Rendering())
        render->SetGlobalAlpha(alpha);
}

// Works on four separate groups of four bits. In each, 5 sets bits 1 and 4 and clears 2, and 3
// sets bits 1 and 2 and clears 4; other values leave the group as it was. So 0x3000 sets 0x3000
// and clears 0x4000. A 7 counts as 5, because that is tested first.
void Game::SetRenderFlags(uint32_t flags)
{
    static const int kShifts[4] = {12, 16, 24, 28};
    for (int shift : kShifts) {
        uint32_t nibble = (flags >> shift) & 0xF;
        if ((nibble & 0x5) == 0x5) {
            renderFlags |= 0x5u << shift;
            renderFlags &= ~(0x2u << shift);
        } else if ((nibble & 0x3) == 0x3) {
            renderFlags |= 0x3u << shift;
            renderFlags &= ~(0x4u << shift);
        }
    }
}

// Gives 0 without render services, so a caller that divides by it must check.
int32_t Game::GetScreenWidth() const
{
    RenderServices* render = Rendering();
    return render ? render->GetScreenWidth() : 0;
}

int32_t Game::GetScreenHeight() const
{
    RenderServices* render = Rendering();
    return render ? render->GetScreenHeight() : 0;
}

// Goes to stacked levels, marked ones included, but not to parked levels.
void Game::NotifyResolutionChanged()
{
    for (size_t i = 0; i < levelStack.Count(); ++i)
        levelStack[i]->NotifyResolutionChanged();
}

// Called by the sound system through the function the constructor gave it. Levels marked for
// unloading are passed over.
void Game::UpdateLevelSounds()
{
    if (!sound)
        return;
    for (size_t i = 0; i < levelStack.Count(); ++i)
        if (!levelStack[i]->unload)
            sound->UpdateActorSounds(this, levelStack[i]);
}
