/*
 * Ties the engine's base game to this game's own levels, actors, rules and files. The constructor
 * makes the default rules and publishes the global pointer; Init sets the language, creates the
 * full-screen effects and requests the first screen. Each Update runs the base first and the rules
 * after it, while BeginLevelLoad, OnLoadProgress and EndLevelLoad bracket a load with its loading
 * screen. Options, cheats and the player's saved state live in history files looked up by name,
 * with a fallback for a missing one. The remaining methods make the objects the engine asks for,
 * limit which actors update and smooth the frame time.
 */
#include "Game/Shell/KavanGame.h"

#include <cstring>
#include <new>

#include "App/GameSettings.h"
#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "Engine/Core/Data/FontTable.h"
#include "Engine/Core/Data/HistoryFile.h"
#include "Engine/Core/Data/HistoryTable.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Managers/ManagerRegistry.h"
#include "Engine/Core/Math/FloatMath.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Memory/EngineHeap.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Engine/Core/Text/TextCompare.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Game/Actors/Base/GamePlainActor.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/Player.h"
#include "Game/Events/GameCauseFactory.h"
#include "Game/Events/GameEventFactory.h"
#include "Game/Shell/GameActorFactory.h"
#include "Game/Shell/Rules/DefaultRules.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenSpriteHolder.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Shell/Screen/Widget.h"
#include "Game/Shell/Session/LocalSession.h"
#include "Game/Shell/World/GameNavData.h"
#include "Game/Shell/World/GameNavLink.h"
#include "Game/Shell/World/GameNavNode.h"
#include "Game/Shell/World/GamePath.h"
#include "Game/Shell/World/GamePathNode.h"
#include "Game/Shell/World/GameSurfaceType.h"
#include "Game/Shell/World/GameWorld.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Shared/System/Effects/PrismEdgedBlurFullscreenEffect.h"
#include "Shared/System/Effects/RadialBlurFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect.h"
#include "Shared/System/Effects/WaterWarpFullscreenEffect_DX9.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/EngineActors/Camera.h"
#include "Shared/World/Core/Game/EffectList.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/WorldAlloc.h"
#include "Shared/World/Events/Script/ScriptLog.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"

namespace {

// Set by the constructor and cleared by the destructor; Get returns null outside that time, so its
// callers have to check.
KavanGame* g_kavanGame = nullptr;

// The loading screen is redrawn at most this often.
constexpr double kRedrawSeconds = 0.2;

// The text language and the front end's language value (item 6 of
// "Options.hst") of each installer language: 0 English (or none), 1 French,
// 2 German, 3 any other, 4 Spanish. English keeps the base texts.
struct LanguageChoice {
    int32_t textLanguage;
    int32_t frontEndValue;
};
// Indexed by the installer language. The two values do not run alike: index 3 gives text language
// 7 and front-end value 4, while Spanish, index 4, gives 6 and 3.
constexpr LanguageChoice kLanguageChoices[5] = {{0, 0}, {3, 1}, {4, 2}, {7, 4}, {6, 3}};
constexpr int32_t kInstallerGerman = 2;

// Every history file the game and its players read by name: the options (the
// cinema's volume among them), the front end, the saved game (the weapons
// and the saved health), the cheats, the memory unit, the control set-up and
// the multiplayer files.
constexpr const char* kHistoryFilesRead[] = {
    "Options.hst",          "FrontEnd.hst",     "SaveFile.hst",    "Cheats.hst",
    "MemoryUnit.hst",       "ControlSetup.hst", "MultiAdvancedOptions.hst",
    "MultiArsenal.hst",     "Multiplayer.hst",  "MultiPlayerJoin.hst",
};

// The part of a path after its last separator.
const char* FileNameOf(const char* path)
{
    // The result points into the given path. "Data\Options.hst" gives "Options.hst", a path
    // without separators comes back whole, and one ending in a separator gives an empty name.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}

} // namespace

KavanGame::KavanGame(Win32DX8_Engine* engine)
    : Game("Kavan4")
    , m_engine(engine)
{
    fieldOfView = 90.0f;
    // The table gets this game as its font factory.
    ReplaceRecord(fontTable, WorldNew<FontTable>(static_cast<FontFactory&>(*this)));
    // The allocation may fail and leave null, so each later use tests m_rules first.
    m_rules = new (std::nothrow) DefaultRules;
    EngineHeap::CreateBlockPool(32, 3072);
    g_kavanGame = this;
    ScriptLog::SetGameKindNames(&GameEventFactory::NameOf, &GameCauseFactory::NameOf);
    Actor::AddSetterClass<GamePlainActor>();
}

KavanGame::~KavanGame()
{
    // The gallery goes first, while the levels that hold its box still exist.
    StopShootingGallery();
    m_pendingLevelName.Clear();
    m_currentPlayer.Clear();
    delete m_rules;
    m_rules = nullptr;
    // A match cut short (the program quits) leaves its session: its views
    // are the levels' cameras, which go with this game.
    LocalSession::End();
    DeleteFullscreenEffects();
    // Cleared only when it still names this game, so that ending one game does not hide another.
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
        // An effect that could not be created leaves a null slot, which DeleteFullscreenEffects
        // passes over too.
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
    // A match cut short never released the players' view filters.
    DMPlayer::ReleaseSharedEffects();
    for (FullscreenEffect*& effect : m_startupEffects) {
        if (!effect)
            continue;
        // Taken off the kept list before the delete, or the list would go on holding a dead
        // pointer.
        EffectList::ForgetKept(effect);
        delete effect;  // leaves the registry itself
        effect = nullptr;
    }
    DMPlayer::DeleteSharedChameleon();
}

// ---- Loading screen ----

namespace {

// Whether the text holds the part, in any case.
bool ContainsNoCase(const char* text, const char* part)
{
    const size_t n = std::strlen(part);
    // A null text is read as an empty one and holds nothing.
    for (const char* p = text ? text : ""; *p; ++p)
        if (CompareNoCaseN(p, part, n) == 0)
            return true;
    return false;
}

} // namespace

void KavanGame::SetLevelSeed(bool on, int32_t seed)
{
    // The seed stays in force for each load that follows, so random numbers start from the same
    // point every time until it is switched off.
    s_levelSeedOn = on;
    s_levelSeed = seed;
}

void KavanGame::BeginLevelLoad()
{
    // Seeded ahead of the test for a running load, so a nested start seeds again as well.
    if (s_levelSeedOn)
        SeedRandom(s_levelSeed);
    if (IsLoading())
        return;
    Level* top = GetTopLevel();
    const char* name = top ? top->GetName() : "";
    // Going to a level whose name lacks "ingame" ends the running cinema's mark; the in-game
    // screens leave it as it was.
    if (!ContainsNoCase(name, "ingame"))
        cinemaRunning = 0;
    // The in-game save screen loads without a loading screen.
    if (ContainsNoCase(name, "ingamesave.atr"))
        return;
    const LoadingScreen::Settings settings{loadingBackground, loadingTitle, loadingLine1, loadingLine2,
                                           loadingLayout};
    const int32_t width = m_engine ? m_engine->ScreenWidth() : 0;
    const int32_t height = m_engine ? m_engine->ScreenHeight() : 0;
    // When no loading screen comes up, the base's start of the load is left out too.
    if (!m_loadingScreen.Show(top, settings, width, height))
        return;
    // The first tick redraws at once.
    m_redrawTimer = 100.0;
    // The first tick then adds the whole clock value to a timer that is already far above the
    // redraw interval.
    m_lastClock = 0.0;
    Game::BeginLevelLoad();
}

void KavanGame::OnLoadProgress()
{
    double now = GetTimeSeconds();
    m_redrawTimer += now - m_lastClock;
    m_lastClock = now;
    // The timer at exactly 0.0 doubles as the signal to redraw. Ticks 0.07 seconds apart add up to
    // 0.07, 0.14 and 0.21; the third passes 0.2, sets the timer back and draws.
    if (m_redrawTimer > kRedrawSeconds)
        m_redrawTimer = 0.0;
    if (!IsLoading() || m_redrawTimer != 0.0)
        return;
    ++m_redraws;
    // Turned once per redraw and not by elapsed time, so slow loading steps also slow the sprite.
    m_loadingScreen.AdvanceRotatingSprite();
    bool device = m_engine && m_engine->Device();
    // Without a device no frame is opened or closed, but the drawing and the flush below still
    // run.
    if (device)
        m_engine->BeginFrame();
    DrawLoadingScreen();
    // The texts queued by the draw have to go out before the frame ends, under the loading level's
    // key.
    TextQueue::Flush(reinterpret_cast<uintptr_t>(m_loadingScreen.GetLoadingLevel()), true);
    if (device) {
        m_engine->EndFrameFlag();
        m_engine->EndFrame(true);
    }
}

void KavanGame::DrawLoadingScreen()
{
    if (IsLoading())
        m_loadingScreen.Draw();
}

void KavanGame::EndLevelLoad()
{
    // A load that showed no loading screen skips this part, but the base's end runs in both cases.
    if (IsLoading()) {
        m_loadingScreen.Hide();
        // Every load needs a "LoadingScreen" event of its own.
        loadingBackground[0] = 0;
    }
    Game::EndLevelLoad();
}

// ---- Shooting gallery ----

void KavanGame::StartShootingGallery()
{
    Level* top = GetTopLevel();
    // A second start would spawn another box and lose the pointers to the first holder and sight.
    if (galleryActive || !top)
        return;
    m_galleryBox.Set(top->SpawnActor(nullptr, "ShootingGallery", kGalleryBox, Vec3{0.0f, 0.0f, 130.0f}, nullptr));
    m_galleryHeld = 0.0f;
    // This game owns both the holder and the sight. Either may be null, which the drawing and the
    // update allow for.
    gallerySpriteHolder = new (std::nothrow) ScreenSpriteHolder(nullptr);
    gallerySight = new (std::nothrow) CScreenSprite(1);
    if (gallerySight) {
        gallerySight->SetTexture(0, kGallerySight);
        gallerySight->currentFrame = 0;
        gallerySight->SetPosition(0.59f, 0.4f);
        gallerySight->hotPoint = CScreenSprite::kCentre;
        if (gallerySpriteHolder)
            gallerySpriteHolder->AddSprite(gallerySight);
    }
    galleryActive = 1;
}

void KavanGame::UpdateShootingGallery(float dt)
{
    Actor* box = m_galleryBox.Get();
    const PadState& pad = GetPadState(0);
    constexpr uint32_t kDirections = 0x1 | 0x2 | 0x4 | 0x8;
    float speed = 16.0f;
    // After 0.4 seconds of holding, the speed grows with the time held: 19 at 0.5 seconds, 22 at 1
    // second, and 28 from 2 seconds on.
    if (m_galleryHeld > 0.4f) {
        speed = 16.0f + 6.0f * m_galleryHeld;
        speed = speed < 28.0f ? speed : 28.0f;
    }
    if (box) {
        // Step i belongs to bit i of the pad's held mask. Steps add up, so opposite directions
        // cancel and two crossing ones move the box diagonally.
        const Vec3 steps[4] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
        for (int32_t i = 0; i < 4; ++i)
            if (pad.held & (1u << i))
                box->SetPosition(box->position + steps[i] * (speed * dt));
    }
    // Counted after the move, so this frame used the time held up to the last one; letting go of
    // all four directions starts again from zero.
    m_galleryHeld = (pad.held & kDirections) ? m_galleryHeld + dt : 0.0f;
    Level* top = GetTopLevel();
    // Maps x from -27 to 27 and y from -22 to 22 onto the screen's 0 to 1, with y turned over. A
    // box at (0, 0) puts the sight at (0.5, 0.5), and x 13.5 gives 0.75.
    if (box && gallerySight && top && top->GetCamera(0))
        gallerySight->SetPosition((box->position.x + 27.0f) / 54.0f, 1.0f - (box->position.y + 22.0f) / 44.0f);
    if (box && (pad.pressed & 0x800))
        box->SpawnEffect(kGalleryShot, 0, false, false, false, false, Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f},
                         -1, nullptr);
}

void KavanGame::StopShootingGallery()
{
    // Update and the destructor may both get here, so a gallery already stopped is left alone.
    if (!galleryActive)
        return;
    // The box may be gone already, for instance with its level; the reference then gives null.
    if (Actor* box = m_galleryBox.Get())
        box->Destroy();
    m_galleryBox.Clear();
    if (gallerySpriteHolder) {
        // The holder goes before the sight, since it still refers to that sprite.
        gallerySpriteHolder->Destroy();
        delete gallerySpriteHolder;
    }
    delete gallerySight;
    gallerySpriteHolder = nullptr;
    gallerySight = nullptr;
    galleryActive = 0;
}

void KavanGame::Render()
{
    Game::Render();
    if (galleryActive && gallerySpriteHolder) {
        // The sprites are drawn after the base has rendered, so the top level is made current for
        // this one call and cleared again.
        currentLevel = GetTopLevel();
        gallerySpriteHolder->Draw();
        currentLevel = nullptr;
    }
}

// ---- Start-up and frame ----

void KavanGame::Init()
{
    gallerySpriteHolder = nullptr;
    const int installer = GameSettings::GetLanguage();
    // An installer value outside 0 to 4 takes English, which leaves the base texts in place.
    const LanguageChoice choice = installer >= 0 && installer < 5 ? kLanguageChoices[installer] : LanguageChoice{0, 0};
    if (choice.textLanguage != 0)
        SetLanguage(choice.textLanguage);
    Game::Init();
    ReportUnlistedHistoryFiles();
    CreateFullscreenEffects();
    // Direct writes: each clamped to the item's maximum, nobody told.
    m_historyFiles = HistoryFiles{FindHistoryFile("Options.hst"), FindHistoryFile("FrontEnd.hst"), historyGeneration};
    if (HistoryFile* options = m_historyFiles.options)
        options->SetValue(kOptionLanguageItem, choice.frontEndValue);
    // This item tells German from the rest, 2 against 1, unlike the options item above with its
    // five values.
    if (HistoryFile* frontEnd = m_historyFiles.frontEnd)
        frontEnd->SetValue(kFrontEndLanguageItem, installer == kInstallerGerman ? 2 : 1);
    m_loadingScreen.CreateRotatingSprite();
    RequestLevel(kFirstScreen, 0, 0, nullptr);
}

void KavanGame::Update(float dt)
{
    if (galleryActive) {
        UpdateShootingGallery(dt);
        Level* top = GetTopLevel();
        // The gallery ends as soon as this level is marked for unloading, before the base's update
        // runs.
        if (top && top->unload && ContainsNoCase(top->GetName(), "firstinteractive"))
            StopShootingGallery();
    }
    // The rules hear of a marked level ahead of the base's update. One that is still marked on the
    // next frame is reported again.
    for (size_t i = 0; m_rules && i < levelStack.Count(); ++i)
        if (levelStack[i]->unload)
            m_rules->OnLevelUnloaded(levelStack[i]);
    Game::Update(dt);
    if (IsWaitingScreenUp())
        SetPadInputMode(kPadWindowKeys);
    // Finished rules are replaced at once, so the default ones already get this frame's update; if
    // their allocation fails, the test below finds null.
    if (m_rules && m_rules->IsFinished())
        InstallRules(new (std::nothrow) DefaultRules);
    if (m_rules && !m_rules->IsPaused())
        m_rules->Update(dt);
}

bool KavanGame::IsWaitingScreenUp() const
{
    const Actor* screen = m_waitingScreen.Get();
    // A screen with another level on top of it does not count. Testing the screen's own level for
    // null keeps a missing level from matching a missing top level.
    return screen && screen->alive && screen->level && screen->level == GetTopLevel();
}

void KavanGame::InstallRules(GameRules* rules)
{
    // The game takes ownership. Without this test, installing the current rules again would delete
    // the object being kept.
    if (rules == m_rules)
        return;
    delete m_rules;
    m_rules = rules;
}

void KavanGame::LoadGame()
{
    Game::LoadGame();
    MountTreeFiles();
}

void KavanGame::ReportUnlistedHistoryFiles() const
{
    // The table has named what it could not read; a file the list leaves out
    // would go unsaid, and the game then runs as without it.
    if (!history)
        return;
    // A file the table has already reported is skipped, so the log does not name it twice.
    for (const char* name : kHistoryFilesRead)
        if (!FindHistoryFile(name) && !history->WasReported(name))
            LogPrintf("The history list names no \"%s\"; the game runs without its values.\n", name);
}

HistoryFile* KavanGame::FindHistoryFile(const char* fileName) const
{
    if (!history || !fileName)
        return nullptr;
    // The table counts its files from 1, so the last index equals the count.
    for (int32_t i = 1; i <= history->GetFileCount(); ++i) {
        HistoryFile* file = history->GetFile(i);
        if (file && CompareNoCase(FileNameOf(file->GetPath().CStr()), fileName) == 0)
            return file;
    }
    return nullptr;
}

// Keeps the two files looked up most, with the generation they were found in; pointers from before
// a reload would belong to the replaced files.
const KavanGame::HistoryFiles& KavanGame::RememberedHistoryFiles() const
{
    // Before Init nothing is remembered; after a reload the files are found again.
    if (m_historyFiles.generation != 0 && m_historyFiles.generation != historyGeneration)
        m_historyFiles = HistoryFiles{FindHistoryFile("Options.hst"), FindHistoryFile("FrontEnd.hst"), historyGeneration};
    return m_historyFiles;
}

// ---- Options ----

bool KavanGame::IsOption1On() const
{
    const HistoryFile* options = GetOptionsHistory();
    // Any value other than 1 is off, but a missing options file counts as on; options 2 and 3
    // follow the same rule.
    return !options || options->GetValue(1) == 1;
}

bool KavanGame::IsOption2On() const
{
    const HistoryFile* options = GetOptionsHistory();
    return !options || options->GetValue(2) == 1;
}

bool KavanGame::IsOption3On() const
{
    const HistoryFile* options = GetOptionsHistory();
    return !options || options->GetValue(3) == 1;
}

bool KavanGame::IsOption4On() const
{
    const HistoryFile* options = GetOptionsHistory();
    // Unlike the first three, this option is off when there is no options file.
    return options && options->GetValue(4) == 1;
}

uint32_t KavanGame::FilterEffectFlags(uint32_t flags)
{
    if (IsOption4On())
        return flags;
    // With option 4 off, two flags are each exchanged for 0x4000. Flags 0x1005 first become 0x5001
    // and then 0x4001; the other bits pass through.
    if (flags & 0x4u)
        flags = (flags & ~0x4u) | 0x4000u;
    if (flags & 0x1000u)
        flags = (flags & ~0x1000u) | 0x4000u;
    return flags;
}

// ---- Update culling ----

bool KavanGame::IsInFrontOfCamera(Camera* camera, Actor* actor)
{
    Matrix orientation;
    camera->view.GetOrientation(&orientation);
    // The yaw of the view's Euler angles (0 for a view straight up or down);
    // only the horizontal direction counts.
    Vec3 angles;
    orientation.ToEulerAngles(angles);
    // A yaw of 0 gives (0, 0, 1). With y at zero, a difference in height does not count in the
    // products below.
    Vec3 forward{Sin(angles.y), 0.0f, Cos(angles.y)};
    forward.Normalize();
    // Compares the distances along the forward direction. For a camera at z 10 with yaw 0, an
    // actor at z 5 gives -5 and is behind. The small tolerance lets an actor level with the camera
    // count as in front.
    return Dot(forward, actor->position) - Dot(forward, camera->position) > -0.00001f;
}

int32_t KavanGame::ShouldUpdateActor(Level* level, Actor* actor)
{
    // The test below measures from camera 0 alone, which would be wrong for several views, so a
    // multiplayer match updates all its actors.
    if ((m_rules && m_rules->IsMultiplayer()) || !level)
        return 1;
    Camera* camera = level->GetCamera(0);
    if (!camera)
        return 1;
    const uint32_t category = actor->category;
    // Actors that carry the hit mark, have no category or have one of these category bits go on at
    // any distance.
    if ((actor->a_fl & GamePlainActor::kHitMark) || category == 0 || (category & (0x8u | 0x4000000u | 0x1000u | 0x2000u | 0x80u | 0x2u)))
        return 1;
    if (AsWidget(actor) || actor == level->GetDeity())
        return 1;
    if (actor->type && !actor->type->GetSplitRegion().IsEmpty())
        return 1;

    float range = kUpdateRange;
    // Dense fog that ends nearer than the usual range shortens it to the fog's end, where actors
    // can no longer be seen; thinner or farther fog changes nothing.
    if (level->fog && (level->fog->GetFlags() & 1u) && level->fog->GetDensity() > 0.99f &&
        level->fog->GetEnd() < kUpdateRange)
        range = level->fog->GetEnd();
    const bool watched = (category & 0x20u) || (actor->a_fl & 0x4u);
    Vec3 offset = actor->position - camera->position;
    // Compares squares and so needs no root. With a range of 50, an offset of (30, 0, 40) gives
    // 2500 on both sides and still updates.
    if (Dot(offset, offset) <= range * range)
        return 1;
    // Beyond the range only AI and corpses in front of the camera go on.
    return watched && IsInFrontOfCamera(camera, actor) ? 1 : 0;
}

// ---- Level activation and controllers ----

void KavanGame::OnLevelActivated(Level* level, int32_t first)
{
    // PreloadWeaponTypes sets the mark itself when it is done, so this happens once per game.
    if (first && !weaponsPreloaded)
        PreloadWeaponTypes(level);
    // A multiplayer mode whose start waits starts here.
    if (m_rules && m_rules->IsMultiplayer()) {
        // The cast is unchecked: rules that answer true to IsMultiplayer have to derive from
        // MultiplayerMode.
        MultiplayerMode* mode = static_cast<MultiplayerMode*>(m_rules);
        if (mode->startPending)
            mode->StartMatch(level);
    }
    // Read again at each activation; without the cheats file the earlier value stays.
    if (HistoryFile* cheats = FindHistoryFile("Cheats.hst"))
        galleryCheat = cheats->GetValue(kGalleryCheatItem);
    if (level && ContainsNoCase(level->GetName(), "background") && galleryCheat == 1)
        StartShootingGallery();
}

void KavanGame::PreloadWeaponTypes(Level* level)
{
    // The records count as not loaded while one actor per weapon type is made and deleted again,
    // and as loaded once all types have been tried.
    WeaponTypeRecord::SetRecordsLoaded(false);
    int32_t skipped = 0;
    const char* firstSkipped = nullptr;
    for (int32_t type = 0; type < WeaponTypeRecord::kCount; ++type) {
        const char* file = WeaponTypeRecord::Get(type).actorFile;
        String resolved(ResolvePathStatic(file));
        Actor* actor = nullptr;
        // A missing file would make a plain actor of its name: it is passed over.
        if (!resolved.IsEmpty() && g_fileHooks.Exists(resolved.CStr()))
            actor = Level::CreateActorFromTypeFile(level, "FPSWeapons", file);
        if (!actor) {
            // The log names the first file passed over and gives the number of all of them, which
            // keeps it to one line.
            if (!firstSkipped)
                firstSkipped = file;
            ++skipped;
            continue;
        }
        delete actor;
    }
    if (skipped)
        LogPrintf("Weapon types: %d of %d weapon files are missing or make no actor (the first: %s).\n", skipped,
                  WeaponTypeRecord::kCount, firstSkipped);
    WeaponTypeRecord::SetRecordsLoaded(true);
    weaponsPreloaded = 1;
}

void KavanGame::OnControllersChanged(uint32_t previous, uint32_t current)
{
    const HistoryFile* frontEnd = GetFrontEndHistory();
    // The reconnect screen is for a front-end controls value of 3 outside a cinema; without the
    // front-end file nothing happens either.
    if (cinemaRunning || !frontEnd || frontEnd->GetValue(kFrontEndControlsItem) != 3)
        return;
    for (int pad = 0; pad < 4; ++pad) {
        const uint32_t bit = 1u << pad;
        const bool known = controllers && (controllers->maskA & bit);
        // What remains is a known pad whose bit has just gone out: with previous 3 and current 1,
        // pad 1 is the lost one. A newly connected pad is passed over.
        if (!((previous ^ current) & bit) || !known || (current & bit))
            continue;
        if (Level* top = GetTopLevel()) {
            String name(top->GetName());
            // The level on top is queued by name and marked for unloading before the reconnect
            // screen is requested.
            QueueLevelRequest(name.CStr(), 1, 0);
            top->unload = 1;
        }
        RequestLevel(kReconnectScreen, 1, 0, nullptr);
        // One lost pad is enough for the screen, so further ones are not looked at.
        return;
    }
}

// ---- The carried player ----

float KavanGame::GetSavedPlayerHealth()
{
    // The request is used up by the first call, and later calls read the saved value again.
    if (m_fullHealthRequest) {
        m_fullHealthRequest = 0;
        return kFullHealth;
    }
    HistoryFile* save = FindHistoryFile("SaveFile.hst");
    // Without a save file the player starts with full health.
    return save ? float(save->GetValue(kSavedHealthItem)) : kFullHealth;
}

void KavanGame::SavePlayerState()
{
    // What is written now is carried into the next level: a loaded game's
    // weapons are no longer taken as they are.
    m_loadedGameLevel.Clear();
    WritePlayerState(true);
}

void KavanGame::SavePlayerStateForGameSave(std::vector<int32_t>& entered)
{
    entered.clear();
    // Copied before WritePlayerState changes the file, so that RestoreSaveFileItems can undo those
    // changes. Items count from 1 and the vector from 0, so item 1 is entered[0].
    if (HistoryFile* save = FindHistoryFile("SaveFile.hst"))
        for (int32_t i = 1; i <= save->Count(); ++i)
            entered.push_back(save->GetValue(i));
    WritePlayerState(false);
}

void KavanGame::RestoreSaveFileItems(const std::vector<int32_t>& entered)
{
    HistoryFile* save = FindHistoryFile("SaveFile.hst");
    // A list of another length does not belong to this file, for instance when it was empty
    // because no file was found, and nothing is written.
    if (!save || size_t(save->Count()) != entered.size())
        return;
    // Written straight into the items and so past SetValue with its limit, which gives back
    // exactly the values read earlier.
    for (int32_t i = 1; i <= save->Count(); ++i)
        save->GetItem(i).value = entered[size_t(i - 1)];
}

void KavanGame::WritePlayerState(bool leaving)
{
    Actor* player = m_currentPlayer.Get();
    HistoryFile* save = FindHistoryFile("SaveFile.hst");
    if (!player || !save)
        return;
    // The weapon inventory writes its carry-over state first.
    if (Player* carried = ToPlayer(player)) {
        // Both calls store the weapons, one for moving on to the next level and one for a save
        // made while the level goes on.
        if (leaving)
            carried->GetInventory().SaveOnLevelExit();
        else
            carried->GetInventory().SaveForGameSave();
    }
    // Cut to a whole number and kept at 1 or more: 57.9 is saved as 57, and 0.6 as 1, so the
    // player does not arrive with no health.
    int32_t health = int32_t(player->GetHealth());
    save->SetValue(kSavedHealthItem, health < 1 ? 1 : health);
}

void KavanGame::ReleaseSavedPlayer()
{
    m_fullHealthRequest = 0;
    m_currentPlayer.Clear();
    m_loadedGameLevel.Clear();
}

bool KavanGame::EntersLoadedGame(const Level* level)
{
    if (m_loadedGameLevel.IsEmpty())
        return false;
    // The name is kept on a match, so asking again for the same level gives the same answer;
    // SavePlayerState and ReleaseSavedPlayer clear it.
    if (level && CompareNoCase(level->GetName(), m_loadedGameLevel.CStr()) == 0)
        return true;
    // Entering a different level ends the loaded game's claim, and coming back to its level later
    // no longer counts.
    m_loadedGameLevel.Clear();
    return false;
}

void KavanGame::LoadPendingLevel()
{
    // Nothing was loaded: unloading would leave the game with no level.
    if (m_pendingLevelName.IsEmpty()) {
        LogPrintf("No saved game was loaded: the levels stay.\n");
        return;
    }
    UnloadAllLevels();
    String name(m_pendingLevelName);
    RequestLevel(name.CStr(), 0, 0, nullptr);
    m_pendingLevelName.Clear();
    // Taken from the request just made and not from the pending name, so that EntersLoadedGame
    // compares the level with the name it was requested under.
    m_loadedGameLevel = GetPendingRequest().name;
}

// ---- Factories ----

Level* KavanGame::CreateLevel(const char* name)
{
    return new (std::nothrow) GameWorld(name);
}

Actor* KavanGame::CreateActor(Level* level, const char* name, const char* typeKey, const char* meshFile)
{
    // The game's own table is asked before the engine, so its entry wins for a key that both know.
    const GameActorFactoryRow* row = GameActorFactory::Find(typeKey);
    if (row && row->create)
        return row->create(name, typeKey, meshFile);  // null when the allocation failed
    // A row not built yet goes on as an unknown key; of the game's keys the
    // engine knows only "Actor", whose kind is the plain actor too.
    if (row)
        return GameActorFactory::CreatePlainActor(name, typeKey, meshFile);
    if (Actor* actor = CreateEngineActor(level, name, typeKey, meshFile))
        return actor;
    // An unknown key still gives a plain actor, so a level with an unfamiliar type can go on
    // loading.
    return GameActorFactory::CreatePlainActor(name, typeKey, meshFile);
}

Cause* KavanGame::CreateCause(const char* name)
{
    // For causes the base is asked first and wins for a name both know; CreateEvent below asks in
    // the opposite order, so there the game's events win.
    if (Cause* cause = Game::CreateCause(name))
        return cause;
    return GameCauseFactory::Create(name);
}

Event* KavanGame::CreateEvent(const char* name)
{
    if (Event* event = GameEventFactory::Create(name))
        return event;
    return Game::CreateEvent(name);
}

SurfaceType* KavanGame::CreateSurfaceType(const char* name)
{
    // Plain new throws when memory runs out, whereas CreateLevel and CreateNavData return null, so
    // callers meet two kinds of failure.
    return new GameSurfaceType(name);
}

Path* KavanGame::CreatePath()
{
    return new GamePath;
}

PathNode* KavanGame::CreatePathNode()
{
    return new GamePathNode;
}

NavNode* KavanGame::CreateNavNode()
{
    return new GameNavNode;
}

NavData* KavanGame::CreateNavData()
{
    return new (std::nothrow) GameNavData;
}

float KavanGame::FilterFrameTime(float dt)
{
    // Written as a negated test so that a time that is not a number becomes 0 too.
    if (!(dt > 0.0f))
        dt = 0.0f;
    if (dt > 0.1f)
        dt = 0.1f;
    // Read before this sample can complete the ring: the call that fills it still returns its own
    // time, and averaging begins with the next one.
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
        // Leaves out one lowest and one highest sample so that a single hitch does not show. The
        // factor of one sixth makes a mean for a ring of eight, so it must change along with
        // kSmoothingSamples. Six samples of 0.016 with one of 0.010 and one of 0.100 sum to 0.206;
        // less 0.110 that leaves 0.096, and the result is 0.016.
        result = (sum - lowest - highest) * 0.16666667f;
        // The lower limit applies to the mean alone; until the ring is full a time of 0 is passed
        // on as it is.
        if (result < 0.001f)
            result = 0.001f;
    }
    // The next sample then overwrites the oldest one, and the ring stays full for good.
    if (++m_sampleIndex == kSmoothingSamples) {
        m_sampleIndex = 0;
        m_ringFull = true;
    }
    return result;
}

NavLink* KavanGame::CreateNavLink()
{
    return new GameNavLink;
}

TableFont* KavanGame::MakeFont(const char* name)
{
    // Returns null when the allocation fails.
    return new (std::nothrow) Font(name);
}

int32_t KavanGame::RestoreDeviceObjects()
{
    // The table may be missing, as its allocation in the constructor can fail; the result is 0
    // either way.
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
