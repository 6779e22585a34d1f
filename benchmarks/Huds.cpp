// The HUDs' frame on a device whose draw only copies the vertices (the
// engine's screen drawing and text queue on a headless shadow device, 640 x
// 480), each beside its peer in the same run:
// - Single: one Hud's Update and Draw and the text flush, beside a plain
//   ScreenSpriteHolder with copies of the same eleven sprites (same frames,
//   places, scales, alphas, visibility) and the same two numbers queued
//   directly. us per frame.
// - Four: four MultiplayerHuds in quarter views with every element shown,
//   updated and drawn, beside four Huds in the same views. us per frame.
// The sprites' frames are given a texture slot and a 32 x 32 size (no
// material manager: the material step is skipped on both sides).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Engine/Core/Data/FontTable.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Game/Actors/Cameras/PlayerViewCamera.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Actors/Player/PlayerGame.h"
#include "Game/Shell/CreateGame.h"
#include "Game/Shell/Hud/Hud.h"
#include "Game/Shell/Hud/MultiplayerHud.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "Game/Shell/Screen/CScreenSprite.h"
#include "Game/Shell/Screen/Font.h"
#include "Game/Shell/Screen/ScreenSpriteHolder.h"
#include "Game/Shell/Screen/TextQueue.h"
#include "Game/Weapons/Base/Weapon.h"
#include "Game/Weapons/Base/WeaponInventory.h"
#include "Game/Weapons/Types/WeaponTypeId.h"
#include "Game/Weapons/Types/WeaponTypeRecord.h"
#include "Platform/Direct3D/AdapterDescription.h"
#include "Platform/Direct3D/ShadowDevice.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/FontFileWriter.h"

namespace {

// The back buffer, the engine's screen size and the text queue's screen view all take this size.
// The quarter views in Stage are written out for 640 x 480, so a change here needs one there too.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A fixed step: how far the HUDs' animations get depends on the number of frames run, not on the
// speed of the machine.
constexpr float kFrame = 1.0f / 60.0f;

// Each draw ends in a memory copy, so the figures hold the processor's side of a frame only. Draws
// are also counted, which lets DrawsOf report how many a frame makes.
class CopyingDevice : public Platform::ShadowDevice {
public:
    CopyingDevice() : ShadowDevice(0, D3DDEVTYPE_HAL, nullptr, 0, Parameters(), Platform::CapableHardwareCaps(0))
    {
        // This one scene stays open for the whole run, as the frames in Stage begin none of their
        // own.
        BeginScene();
        // One MiB taken up front, so no draw has to allocate while it is timed.
        store.resize(size_t(1) << 20);
    }
    // Static, because the constructor calls it for the base class's arguments, before this class's
    // own members exist.
    static D3DPRESENT_PARAMETERS Parameters()
    {
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = kWidth;
        p.BackBufferHeight = kHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        return p;
    }
    std::vector<uint8_t> store;
    // A running total that is not reset; DrawsOf takes the difference around one frame.
    int64_t draws = 0;

protected:
    void DoDrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) override
    {
        // A list has three vertices a triangle; other types are counted as a strip or fan. Two
        // triangles are 6 vertices in a list and 4 in a strip. Line or point types would need a
        // case of their own.
        const size_t points = type == D3DPT_TRIANGLELIST ? size_t(count) * 3 : size_t(count) + 2;
        // A draw larger than the store is cut to its size, so the copy cannot write past the end;
        // it still counts as one draw.
        const size_t bytes = std::min(points * stride, store.size());
        std::memcpy(store.data(), vertices, bytes);
        ++draws;
        // Makes the compiler assume that memory is read here, so the copy into a store nobody
        // reads is not optimised away.
        benchmark::ClobberMemory();
    }
};

// Constant answers and no device calls, so state keeping adds nothing to either side.
struct NoStates : EngineStateCache {
    bool RefreshDevice(IDirect3DDevice9*) override { return true; }
    int32_t ReleaseDevice() override { return 0; }
};

// The drawing part is a Win32DX8_Draw, which the cast in Stage's constructor relies on.
struct Parts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine&) override { return new NoStates; }
};

// Joins the text queue to the engine's drawing, so that text triangles reach the same device and
// are counted with the sprites. The pointer is not owned: the drawing must outlive this object.
class Forwarding : public TextDrawing {
public:
    explicit Forwarding(Win32DX8_Draw* draw) : m_draw(draw) {}
    void DrawScreenTriangles(int32_t vertices, const Vec3* points, const uint32_t* colours, const float* uvs) override
    {
        m_draw->DrawScreenTriangles(vertices, points, colours, uvs);
    }

private:
    Win32DX8_Draw* m_draw;
};

// A held weapon that stays in its state.
struct PlainWeapon : Weapon {
    explicit PlainWeapon(int32_t type) : Weapon("Weapon", nullptr, nullptr) { SetWeaponType(type); }
    void GoExit() override {}
    void GoEnter() override {}
    void GoIdle() override {}
};

// Every frame of the sprite drawable: a texture slot, 32 x 32.
void GiveFrames(CScreenSprite* sprite)
{
    if (!sprite)
        return;
    // All frames are filled, not just the current one, so a sprite stays drawable if its HUD
    // switches to another frame.
    for (int32_t i = 0; i < sprite->GetFrameCount(); ++i)
        sprite->frames[size_t(i)] = CScreenSprite::Frame{1, 32, 32};
}

// A copy of the sprite's frames and drawing state.
CScreenSprite* CopySprite(const CScreenSprite* from)
{
    auto* sprite = new CScreenSprite(from->GetFrameCount());
    for (int32_t i = 0; i < from->GetFrameCount(); ++i)
        sprite->frames[size_t(i)] = from->GetFrame(i);
    // Values taken once: what the HUD changes on its own sprite afterwards does not reach the
    // copy.
    sprite->currentFrame = from->currentFrame;
    sprite->hotPoint = from->hotPoint;
    sprite->x = from->x;
    sprite->y = from->y;
    sprite->scaleX = from->scaleX;
    sprite->scaleY = from->scaleY;
    sprite->visible = from->visible;
    sprite->alpha = from->alpha;
    sprite->viewRelative = from->viewRelative;
    return sprite;
}

// Also gives the first part of MultiplayerSprites, since a MultiplayerHud is a Hud. The order here
// is the order in which the plain holder gets its copies.
std::vector<CScreenSprite*> HudSprites(Hud* hud)
{
    return {hud->m_crosshair, hud->m_healthPanel, hud->m_ammoIcon, hud->m_cross, hud->m_redCross, hud->m_hitTop,
        hud->m_hitRight, hud->m_hitLeft, hud->m_hitBottom, hud->m_stripeTop, hud->m_stripeBottom};
}

// The plain peer: the holder with the sprites and the two numbers queued
// as the HUD queues them.
struct PlainHolder {
    ScreenSpriteHolder* holder = nullptr;
    Player* player = nullptr;
    Camera* camera = nullptr;
    const Font* font = nullptr;
    // Both texts outlast the frame because SingleHud compares them with the HUD's last texts.
    // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 12 with its
    // terminator.
    char health[16] = {};
    char ammo[16] = {};

    void Draw()
    {
        holder->Draw();
        // The cast drops the fraction, so a health of 87.5 would be written as 87.
        std::snprintf(health, sizeof health, "%d", int32_t(player->GetHealth()));
        std::snprintf(ammo, sizeof ammo, "%d", player->GetInventory().GetCurrentAmmo());
        CameraView* view = camera->GetView();
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        view->GetViewport(&left, &top, &right, &bottom);
        // The level's address is the key of the queued text. Stage::Flush passes the same value,
        // so the two have to be changed together.
        const auto key = reinterpret_cast<uintptr_t>(player->GetLevel());
        // Places are shares of the view's size. A view 319 wide and 239 high puts the health at
        // about 25.5, 209.4 and the ammo at about 57.4, 209.4.
        font->QueueTextInViewEx(view, key, float(right - left) * 0.08f, float(bottom - top) * 0.876f, health, 1.0f,
            1.0f, 0, 0, 0, 0);
        font->QueueTextInViewEx(view, key, float(right - left) * 0.18f, float(bottom - top) * 0.876f, ammo, 1.0f,
            1.0f, 0, 0, 0, 0);
    }
};

// The engine on the copying device, the text queue, the game with one font,
// a level with four players in quarter views, each with a Hud and a
// MultiplayerHud, and one plain holder copying the first Hud.
struct Stage {
    Parts parts;
    CopyingDevice* device = nullptr;
    std::unique_ptr<Win32DX8_Engine> engine;
    Win32DX8_Draw* draw = nullptr;
    std::unique_ptr<Forwarding> forwarding;
    KavanGame* game = nullptr;
    Level* level = nullptr;
    const Font* font = nullptr;
    DMPlayer* players[4] = {};
    PlayerViewCamera* views[4] = {};
    Hud* huds[4] = {};
    MultiplayerHud* multi[4] = {};
    PlainHolder plain;

    Stage()
    {
        Platform::UseHeadless();
        // Registered before the engine is made and initialised, so that the engine gets its video
        // memory, drawing and state cache from this factory.
        SetEnginePartFactory(&parts);
        device = new CopyingDevice;
        engine = std::make_unique<Win32DX8_Engine>();
        engine->Init(nullptr, nullptr);
        engine->SetScreenSize(kWidth, kHeight);
        engine->InitDeviceObjects(device);
        draw = static_cast<Win32DX8_Draw*>(engine->Drawing());
        forwarding = std::make_unique<Forwarding>(draw);
        TextQueue::Init();
        TextQueue::SetDrawing(forwarding.get());
        TextQueue::ScreenView.SetViewport(0, 0, kWidth, kHeight);
        // The font table loads from a file, so a font is written to a temporary folder, which then
        // becomes the game's data path. A folder left by an earlier run is reused.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kavan4-bench-huds";
        std::filesystem::create_directories(folder);
        Tools::FontFileWriter::Grid(128, 8.0f, 12.0f, "font.dds").WriteFile((folder / "bench.fnt").string());
        game = static_cast<KavanGame*>(CreateGame(engine.get()));
        game->SetDataPath(folder.string().c_str());
        game->GetFontTable()->Load("$/bench.fnt");
        font = static_cast<const Font*>(game->GetFontTable()->GetFont(1));
        game->frameTime = kFrame;
        PlayerGame::SetCinemaRunning(false);
        PlayerGame::SetFlightGame(false);
        // No weapon file is read here: each record is pointed at its own type number, and the
        // table is then marked as loaded.
        WeaponTypeRecord::ResetAll();
        for (int32_t type = 0; type < WeaponTypeRecord::kCount; ++type)
            WeaponTypeRecord::Get(type).weapon = type;
        WeaponTypeRecord::SetRecordsLoaded(true);
        level = new Level("huds");
        game->PushLevel(level, 0, 0);
        // Left, top, right and bottom, the last pixel included: one view ends at 319 and its
        // neighbour starts at 320, so they share no pixel.
        const int32_t quarters[4][4] = {{0, 0, 319, 239}, {320, 0, 639, 239}, {0, 240, 319, 479},
            {320, 240, 639, 479}};
        for (int i = 0; i < 4; ++i) {
            DMPlayer* player = new DMPlayer("player", "DMPlayer", nullptr);
            player->Properties().eyeHeight = 1.6f;
            player->collideMask = 2;
            player->SetScoreRecord(new ScoreRecord);
            level->AddActor(player, nullptr);
            player->SetPosition(Vec3{float(i) * 4.0f, 0.0f, 0.0f});
            player->Initialise();
            player->Setup();
            player->SetHealth(87.0f, false, false);
            WeaponInventory& inventory = player->GetInventory();
            // Emptied first, so the sniper pistol is the only entry and back() below is certain to
            // be it.
            inventory.m_entries.clear();
            inventory.AddEntry(kWeaponSniperPistol, 0);
            inventory.m_entries.back().ammo[0] = 24;
            inventory.m_entries.back().enabled = 1;
            auto* weapon = new PlainWeapon(kWeaponSniperPistol);
            weapon->SetOwner(player);
            Level::AddAndInitialiseActor(level, weapon, nullptr);
            inventory.SetWeaponActor(weapon);
            players[i] = player;

            auto* view = new PlayerViewCamera;
            Level::AddAndInitialiseActor(level, view, nullptr);
            view->view.SetViewport(quarters[i][0], quarters[i][1], quarters[i][2], quarters[i][3]);
            view->SetViewPosition(3 + i);
            views[i] = view;

            Hud* hud = new Hud(player, view);
            Level::AddAndInitialiseActor(level, hud, nullptr);
            for (CScreenSprite* sprite : HudSprites(hud))
                GiveFrames(sprite);
            // Everything the HUD has in view: the hits held, the letterbox in.
            hud->m_hitDuration = 1e9f;
            hud->ShowHitLeft(1);
            hud->ShowHitRight(1);
            hud->ShowHitTop(1);
            hud->ShowHitBottom(1);
            hud->SetLetterbox(true);
            huds[i] = hud;

            // Takes the same player and view as the Hud above, so FourHuds compares the two
            // classes on equal data.
            auto* mp = new MultiplayerHud(player, view);
            Level::AddAndInitialiseActor(level, mp, nullptr);
            for (CScreenSprite* sprite : MultiplayerSprites(mp))
                GiveFrames(sprite);
            // Set before the hits are shown. At 1/60 a frame, 1e9 lasts 6e10 frames, so no hit
            // should run out while it is measured.
            mp->m_hitDuration = 1e9f;
            mp->ShowHitLeft(1);
            mp->ShowHitRight(1);
            mp->ShowHitTop(1);
            mp->ShowHitBottom(1);
            mp->ShowJumpBoots(1);
            mp->ShowShieldBelt(1);
            mp->ShowEmpathyPlate(1);
            mp->SetDeathHelmetState(1);
            mp->ShowSpeedBoost(3);
            mp->ShowHealthBoost(3);
            mp->ShowPowerBoost(3);
            mp->ShowRegenerate(3);
            mp->ShowPoisoning(true);
            mp->ShowRage(true);
            mp->ShowFlag(true);
            mp->ShowBagTag(true);
            multi[i] = mp;
        }
        // The letterbox fully in, the states of the first draw settled.
        for (int frame = 0; frame < 60; ++frame)
            FourHuds(false);
        // Made only after those 60 frames, one second of HUD time, because CopySprite takes the
        // values of the moment: copies made earlier would keep the letterbox where it stood before
        // it was in.
        plain.holder = new ScreenSpriteHolder(views[0]);
        Level::AddAndInitialiseActor(level, plain.holder, nullptr);
        for (CScreenSprite* sprite : HudSprites(huds[0]))
            plain.holder->AddSprite(CopySprite(sprite));
        plain.player = players[0];
        plain.camera = views[0];
        plain.font = font;
    }

    static std::vector<CScreenSprite*> MultiplayerSprites(MultiplayerHud* hud)
    {
        // The eleven sprites of the base class, then the seventeen of its own: 28 in all.
        std::vector<CScreenSprite*> sprites = HudSprites(hud);
        for (CScreenSprite* sprite : {hud->m_scorePanel, hud->m_speed, hud->m_healthBoost, hud->m_power,
                 hud->m_regenerate, hud->m_meters[0], hud->m_meters[1], hud->m_meters[2], hud->m_meters[3],
                 hud->m_jumpBoots, hud->m_shieldBelt, hud->m_empathyPlate, hud->m_deathHelmet, hud->m_poisoning,
                 hud->m_rage, hud->m_flag, hud->m_bagTag})
            sprites.push_back(sprite);
        return sprites;
    }

    // The level and the engine each keep a current camera. Both are switched before a HUD is
    // updated and drawn, or one would still hold the view of the previous HUD.
    void Select(int i)
    {
        level->currentCamera = views[i];
        engine->SetCamera(views[i]->view);
    }
    void Flush() { TextQueue::Flush(reinterpret_cast<uintptr_t>(level), true); }

    void OneHud()
    {
        Select(0);
        huds[0]->Update(kFrame);
        huds[0]->Draw();
        Flush();
    }
    // The same steps as OneHud with the holder in the HUD's place, so the difference of the two
    // times is what the HUD's own logic costs.
    void OnePlain()
    {
        Select(0);
        plain.holder->Update(kFrame);
        plain.Draw();
        Flush();
    }
    void FourHuds(bool multiplayer)
    {
        for (int i = 0; i < 4; ++i) {
            Select(i);
            Hud* hud = multiplayer ? multi[i] : huds[i];
            hud->Update(kFrame);
            hud->Draw();
        }
        // One flush for the four views: their players share one level, and so one key.
        Flush();
    }
};

Stage& GetStage()
{
    // Built on the first call, outside the timed loops, and shared by both benchmarks, so each run
    // starts from the state the last one left.
    static Stage* stage = new Stage; // kept to the program's end
    return *stage;
}

// The draws a frame leaves on the device.
int64_t DrawsOf(void (*frame)(Stage&))
{
    Stage& stage = GetStage();
    // The frame run here is not timed, so it also serves as a warm-up.
    const int64_t before = stage.device->draws;
    frame(stage);
    return stage.device->draws - before;
}

void SingleHud(benchmark::State& state)
{
    Stage& stage = GetStage();
    const bool hud = state.range(0) == 1;
    // The plus turns each lambda into a plain function pointer, the type DrawsOf takes, so both
    // branches have one type.
    const int64_t draws = DrawsOf(hud ? +[](Stage& s) { s.OneHud(); } : +[](Stage& s) { s.OnePlain(); });
    // The comparison is fair only if both sides write the same health and ammo. An empty ammo text
    // also fails, since two empty texts would compare equal.
    if (std::strcmp(stage.huds[0]->m_lastHealthText, stage.plain.health) != 0
        || std::strcmp(stage.huds[0]->m_lastAmmoText, stage.plain.ammo) != 0 || stage.plain.ammo[0] == '\0') {
        state.SkipWithError("the HUD and the holder draw different numbers");
        return;
    }
    for (auto _ : state) {
        if (hud)
            stage.OneHud();
        else
            stage.OnePlain();
    }
    state.counters["draws"] = double(draws);
    state.SetLabel(hud ? "Hud" : "plain holder");
}
// The order matters: Arg(0) runs the plain holder and fills its texts, which the check in the
// Arg(1) run reads. Each of the seven repetitions is reported beside the aggregates.
BENCHMARK(SingleHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(false);

void FourHuds(benchmark::State& state)
{
    Stage& stage = GetStage();
    const bool multiplayer = state.range(0) == 1;
    // For the MultiplayerHuds this is the first frame at all, as Stage's constructor settles only
    // the plain Huds; it is kept out of the timing.
    const int64_t draws =
        DrawsOf(multiplayer ? +[](Stage& s) { s.FourHuds(true); } : +[](Stage& s) { s.FourHuds(false); });
    for (auto _ : state)
        stage.FourHuds(multiplayer);
    state.counters["draws"] = double(draws);
    state.SetLabel(multiplayer ? "4 MultiplayerHud" : "4 Hud");
}
BENCHMARK(FourHuds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(false);

} // namespace
