// The golden pictures of the sample's match on the egl platform: the two
// players' views of the arena, one above the other, each facing the other
// (the game program on a script of the golden's own: "Versus" on the menu);
// on the sample's duel script the death panel over the victim's view just after the duel's first kill; and
// the scoreboard over the end camera's view, 140 frames after the second
// kill, its continue prompt shown with the keys it names (before the duel
// script's next press would continue past it), a picture at the start of
// every row; and the flying deathmatch's two views in the sky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "App/Input/PadScript.h"
#include "Engine/Core/Runtime/EngineRuntime.h"
#include "Game/Actors/Multiplayer/DMPlayer.h"
#include "Game/Shell/KavanGame.h"
#include "Game/Shell/Rules/MultiplayerMode.h"
#include "Game/Shell/Rules/ScoreRecord.h"
#include "GameFixture.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Shared/World/Core/Game/Level.h"
#include "Support/Golden.h"
#include "Support/SurfacelessRenderer.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"
#include "tools/PadScriptWriter.h"
#include "tools/SampleArena.h"

namespace {

using GameGolden::RendererName;

// The running game on the egl platform, seeded, on the sample's duel script.
class ArenaGolden : public GameFixture {
protected:
    Platform::HeadlessBackend& Backend() override
    {
        Platform::Install(&m_egl);
        AppFramework_DX9::ResetProcessState();
        GameSettings::ResetCaches();
        return m_egl;
    }
    void Customise() override
    {
        passMenu = false;
        KavanGame::SetLevelSeed(true, 4242);
        // The program measures its clock at start; unmeasured, every frame
        // would be the smoothing's floor of a millisecond, and a test run
        // before in the process would leave its own measure.
        CalibrateTimeStampClock();
    }
    void TearDown() override
    {
        InstallPadScript(nullptr);
        KavanGame::SetLevelSeed(false, 0);
        GameFixture::TearDown();
        Platform::UseHeadless();
    }

    static DMPlayer* Player(const char* name)
    {
        Level* top = g_game->GetTopLevel();
        Actor* actor = top && PadScript::NamesLevel("Arena", top->GetName()) ? top->FindActorByName(name) : nullptr;
        return actor ? AsDMPlayer(actor) : nullptr;
    }
    void StartTheDuel()
    {
        std::string error;
        ASSERT_TRUE(m_script.LoadFile(dir.Path() + "/Data/PadScripts/ArenaDuel.txt", &error)) << error;
        InstallPadScript(&m_script);
        Start();
        ASSERT_TRUE(RunUntil([] { return Player("ASH") && Player("BIRCH"); }, 10.0f));
    }
    std::vector<uint32_t> Picture()
    {
        auto* device = static_cast<Platform::GlDevice*>(app->Device());
        std::vector<uint32_t> pixels = device->ReadBackBuffer();
        for (uint32_t& pixel : pixels)
            pixel |= 0xFF000000u;
        return pixels;
    }

    Platform::EglBackend m_egl;
    PadScript m_script;
};

} // namespace

namespace {

// The game program on a pad script (the sample's duel when empty), stopped
// after `frames` frames: its last picture, 640 x 480.
void ShootTheDuel(uint32_t frames, std::vector<uint32_t>* pixels, const Tools::PadScriptWriter* own = nullptr,
                  const std::string& sample = Tools::SampleArena::kDuelScript)
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/duel.png";
    const std::string program = OwnGameFolder(dir);
    const std::string data = program.substr(0, program.rfind('/'));
    std::string script = data + "/" + sample.substr(2);
    if (own) {
        script = dir.Path() + "/script.txt";
        ASSERT_TRUE(own->WriteFile(script));
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=" +
                                std::to_string(frames) + " KAVAN4_SEED=4242 KAVAN4_PAD_SCRIPT='" + script +
                                "' KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" +
                                dir.Path() + "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program +
                                "' >'" + dir.Path() + "/run.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(TestSupport::ReadPng(shot, &width, &height, pixels));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);
}

// The program's frames before the arena's first.
constexpr uint32_t kFramesBeforeTheArena = 10;

} // namespace

// The game program on a script of its own: both players turn to face each
// other across the floor and pad 0's walks toward pad 1's, so each view
// shows the other's body and club.
TEST(RenderGolden, SplitScreen)
{
    Tools::PadScriptWriter script;
    script.Note("Face to face: both players turn toward each other, pad 0's walks up.");
    script.Frame(1, {"kPadKeyDown"});
    script.Frame(3, {"kPadKeyConfirm"});
    script.After("Arena");
    for (int pad : {0, 1}) {
        script.Pad(pad);
        script.Span(0, 9, {});
        script.Span(10, 32, {}, -1.0f, 0.0f);
        script.Span(33, 39, {});
        script.Span(40, 200, pad == 0 ? std::vector<std::string>{"kPadMoveForward"} : std::vector<std::string>{});
        script.Span(201, 260, {});
    }
    std::vector<uint32_t> pixels;
    ShootTheDuel(kFramesBeforeTheArena + 215, &pixels, &script);
    if (::testing::Test::HasFatalFailure())
        return;
    // The two halves are two views from two places.
    size_t differing = 0;
    for (size_t y = 0; y < 239; ++y)
        for (size_t x = 0; x < 640; ++x)
            differing += pixels[y * 640 + x] != pixels[(y + 240) * 640 + x];
    EXPECT_GT(differing, size_t(640 * 239 / 10));
    EXPECT_GOLDEN("RenderGolden.SplitScreen", 640, 480, pixels, RendererName());
}

// The duel a quarter of a second after the first kill: the victim's view
// (below) follows its corpse under the death panel; the killer's (above)
// says "You fragged BIRCH" near its top left in letters of the match's
// font, their capitals seven pixels tall (the default font at the queue's
// scale drew them two or three pixels tall, faint on the wall).
TEST(RenderGolden, DeathPanel)
{
    std::vector<uint32_t> pixels;
    ShootTheDuel(kFramesBeforeTheArena + Tools::SampleArena::kFirstDeath + 15, &pixels);
    if (::testing::Test::HasFatalFailure())
        return;
    // The rows of the message's letters, light on the reddish wall.
    int rows = 0;
    for (size_t y = 60; y < 100; ++y) {
        bool letter = false;
        for (size_t x = 60; x < 200 && !letter; ++x)
            letter = (pixels[y * 640 + x] & 0xFFu) >= 0x90u;
        rows += letter;
    }
    EXPECT_GE(rows, 7) << "the message's letters";
    EXPECT_GOLDEN("RenderGolden.DeathPanel", 640, 480, pixels, RendererName());
}

// The flying deathmatch a little under a second in: each view shows its
// flier against the Sky's sky, passing the floor's pillars; no part of
// either view is left black (before the sky only the bodies and the floor
// far below were drawn).
TEST(RenderGolden, FlyingDeathmatch)
{
    std::vector<uint32_t> pixels;
    ShootTheDuel(kFramesBeforeTheArena + 50, &pixels, nullptr, Tools::SampleArena::kFlyingScript.file);
    if (::testing::Test::HasFatalFailure())
        return;
    for (size_t half : {0, 1}) {
        size_t black = 0;
        for (size_t y = half * 240; y < half * 240 + 239; ++y)
            for (size_t x = 0; x < 640; ++x)
                black += (pixels[y * 640 + x] & 0xFFFFFFu) == 0;
        EXPECT_LT(black, size_t(640 * 239 / 50)) << (half ? "the lower view" : "the upper view");
    }
    EXPECT_GOLDEN("RenderGolden.FlyingDeathmatch", 640, 480, pixels, RendererName());
}

// The running game: the kills are reported to the mode as a player's death
// reports them (one egl game a process: a second one in the same process
// finds the first's file system).
TEST_F(ArenaGolden, Scoreboard)
{
    StartTheDuel();
    MultiplayerMode* mode = MultiplayerMode::GetRunning();
    ASSERT_NE(mode, nullptr);
    DMPlayer* ash = Player("ASH");
    DMPlayer* birch = Player("BIRCH");
    // Two kills by BIRCH, reported as a player's death reports them.
    for (DMPlayer* player : {ash, birch})
        if (!player->GetScoreRecord())
            player->SetScoreRecord(new ScoreRecord);
    for (int i = 0; i < 2; ++i) {
        Frame(30);
        ++birch->GetScoreRecord()->kills;
        mode->OnPlayerKilled(ash, birch);
    }
    Frame(140);
    const std::vector<uint32_t> pixels = Picture();
    ASSERT_EQ(pixels.size(), size_t(640) * 480);
    auto at = [&](uint32_t x, uint32_t y) { return pixels[size_t(y) * 640 + x] & 0xFFFFFFu; };
    // The table's first column: the power bolt over the header, each player's
    // snapshot (a tan head over blue shoulders) at the start of its row, not
    // empty boxes.
    EXPECT_EQ(at(136, 210), 0xF0D030u) << "the header's bolt";
    EXPECT_EQ(at(140, 236), 0xC09060u) << "BIRCH's snapshot, its head";
    EXPECT_EQ(at(140, 250), 0x2850D0u) << "BIRCH's snapshot, its shoulders";
    EXPECT_EQ(at(140, 264), 0xC09060u) << "ASH's snapshot, its head";
    // The prompt beside the controller's A names the keys on a second line,
    // which reaches past the short "Continue".
    size_t keys = 0;
    for (uint32_t y = 396; y < 430; ++y)
        for (uint32_t x = 505; x < 585; ++x)
            keys += ((at(x, y) >> 16) & 0xFF) >= 0xB0 && ((at(x, y) >> 8) & 0xFF) >= 0xB0 && (at(x, y) & 0xFF) >= 0xB0;
    EXPECT_GT(keys, 20u) << "\"Enter, Space or Escape\" beside \"Continue\"";
    // The device's own renderer: a surfaceless probe would leave the headless
    // platform current, where the tear-down's close would miss the game's window.
    const std::string renderer = static_cast<Platform::GlDevice*>(app->Device())->Renderer();
    EXPECT_GOLDEN("RenderGolden.Scoreboard", 640, 480, pixels, renderer);
}
