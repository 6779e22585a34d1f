// The golden picture of the Meadow as the player sees it on its walk: the
// game program on the egl platform (a scripted clock) driven by the sample's
// pad script MeadowWalk.txt, drawn at frame 250, once the player has walked
// north past the stone toward the gate and turned right; and the creature's
// bite as the player sees it on the creature's pad script, drawn at frame
// 705, just after its first bite, the creature in the middle; and the
// soldier's scene from the doorway on the soldier's pad script, drawn at
// frame 740: the door open, the soldier popped up behind its marker, the
// turret turned to the dummy (the bite, from straight ahead, shades both
// top corners of the view with the hit indicator's red, the soldier's shot,
// from the front right, that corner); and the HUD of the held weapons: the pistol
// firing at the target on MeadowArms at frame 100 (crosshair, health, the
// bullet icon and the count), the shotgun just taken on MeadowPickup at frame
// 70 (its popup and the shells icon), and the rocket's blast blooming at the
// target on MeadowRocket at frame 111 (the launcher and its count); and the
// guided device steered on RangeArms at frame 4680: its view through the
// radial blur's capture, with the scan lines, the green band and the gauges
// of its overlay; and the ways on past the doorway with their signs, and
// the Grotto's north wall as a player walks up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Support/Golden.h"
#include "Support/SurfacelessRenderer.h"
#include "OwnGameFolder.h"
#include "Support/TempDir.h"

namespace {

using GameGolden::RendererName;

// The game program on egl, run for `frames` on the sample pad script
// `script` (or, given its `text`, a script of the test's own), its last
// frame read back; empty on failure.
std::vector<uint32_t> Screenshot(const char* script, int frames, const std::string& extra,
                                 const std::string& text = "")
{
    TestSupport::TempDir dir;
    const std::string shot = dir.Path() + "/view.png";
    const std::string program = OwnGameFolder(dir);
    const std::string data = program.substr(0, program.rfind('/'));
    std::string scriptPath = data + "/Data/PadScripts/" + script;
    if (!text.empty()) {
        scriptPath = dir.Path() + "/" + script;
        std::ofstream(scriptPath) << text;
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 KAVAN4_PLATFORM=egl KAVAN4_WINDOWED=1 KAVAN4_FRAMES=" +
                                std::to_string(frames) + " " + extra + " KAVAN4_PAD_SCRIPT='" + scriptPath + "' "
                                "KAVAN4_SCREENSHOT='" + shot + "' XDG_RUNTIME_DIR='" + dir.Path() +
                                "' KAVAN4_REGISTRY='" + dir.Path() + "/registry.txt' '" + program + "' >'" +
                                dir.Path() + "/run.log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << dir.Path() << "/run.log";
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(TestSupport::ReadPng(shot, &width, &height, &pixels));
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    if (width != 640u || height != 480u)
        pixels.clear();
    return pixels;
}

// The hit indicators of the quarters in `lit` (bit n for quarter n: 0 top
// left, 1 top right, 2 bottom left, 3 bottom right) shade their corners
// red; the other corners show the scene. A 16 x 16 patch 8 pixels in from
// each corner, its redness (red over the larger of green and blue). A
// fading shade over the Meadow's blue sky is not red by itself: a lit
// corner beside an unlit one in the same row is redder than it by 32, one
// without such a neighbour red by 32.
void ExpectHitShading(const std::vector<uint32_t>& pixels, unsigned lit)
{
    int least[4], most[4];
    for (int corner = 0; corner < 4; ++corner) {
        const uint32_t left = corner % 2 ? 640 - 24 : 8, top = corner / 2 ? 480 - 24 : 8;
        least[corner] = 255;
        most[corner] = -255;
        for (uint32_t y = top; y < top + 16; ++y)
            for (uint32_t x = left; x < left + 16; ++x) {
                const uint32_t p = pixels[y * 640 + x];
                const int red = int(p >> 16 & 0xFF) - std::max(int(p >> 8 & 0xFF), int(p & 0xFF));
                least[corner] = std::min(least[corner], red);
                most[corner] = std::max(most[corner], red);
            }
    }
    for (int corner = 0; corner < 4; ++corner) {
        const int beside = corner ^ 1;
        if (!(lit >> corner & 1u))
            EXPECT_LT(most[corner], 16) << "corner " << corner << ": no hit from there";
        else if (!(lit >> beside & 1u))
            EXPECT_GE(least[corner], most[beside] + 32) << "corner " << corner << ": the hit's shading";
        else
            EXPECT_GE(least[corner], 32) << "corner " << corner << ": the hit's shading";
    }
}

// The share of the pixels between rows `top` and `bottom` that `kind` takes.
float Share(const std::vector<uint32_t>& pixels, uint32_t top, uint32_t bottom,
            const std::function<bool(int r, int g, int b)>& kind)
{
    uint32_t count = 0;
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            const uint32_t p = pixels[y * 640 + x];
            count += kind(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
        }
    return float(count) / float((bottom - top) * 640);
}

// A clear sky's blue; a flat sky-box blue; grey stone.
bool SkyBlue(int r, int g, int b)
{
    return b > r + 40 && b > g + 20;
}

bool Stone(int r, int g, int b)
{
    return std::abs(r - g) < 40 && std::abs(b - g) < 48 && std::max(r, std::max(g, b)) > 24;
}

} // namespace

TEST(RenderGolden, PlayerView)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowWalk.txt", 250, "");
    ASSERT_FALSE(pixels.empty());
    EXPECT_GOLDEN("RenderGolden.PlayerView", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, CreatureAttack)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowCreature.txt", 705, "KAVAN4_SEED=4242");
    ASSERT_FALSE(pixels.empty());
    // Bitten from straight ahead: both front quarters.
    ExpectHitShading(pixels, 1u | 2u);
    EXPECT_GOLDEN("RenderGolden.CreatureAttack", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, SoldierScene)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowSoldier.txt", 740, "");
    ASSERT_FALSE(pixels.empty());
    ExpectHitShading(pixels, 2u);
    EXPECT_GOLDEN("RenderGolden.SoldierScene", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, Hud)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowArms.txt", 100, "");
    ASSERT_FALSE(pixels.empty());
    EXPECT_GOLDEN("RenderGolden.Hud", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, HudPickup)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowPickup.txt", 70, "");
    ASSERT_FALSE(pixels.empty());
    EXPECT_GOLDEN("RenderGolden.HudPickup", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, RocketExplosion)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowRocket.txt", 111, "");
    ASSERT_FALSE(pixels.empty());
    EXPECT_GOLDEN("RenderGolden.RocketExplosion", 640u, 480u, pixels, RendererName());
}

TEST(RenderGolden, GuidedDevice)
{
    const std::vector<uint32_t> pixels =
        Screenshot("RangeArms.txt", 4680, "KAVAN4_LEVEL_REQUESTS='10:$/Data/Levels/Range/Range.atr'");
    ASSERT_FALSE(pixels.empty());
    // The scene is captured whole while the blur is on: the floor reaches
    // the bottom corners of the view, under the overlay's tint.
    for (uint32_t x : {8u, 620u}) {
        const uint32_t p = pixels[470 * 640 + x];
        EXPECT_GT((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF), 60u) << "x " << x;
    }
    EXPECT_GOLDEN("RenderGolden.GuidedDevice", 640u, 480u, pixels, RendererName());
}

// Past the doorway on the soldier's walk, at frame 500: the two archways,
// each with its sign ("RANGE", "GROTTO"), the Meadow's north wall and its
// sky, blue over the wall (it was black).
TEST(RenderGolden, WaysOn)
{
    const std::vector<uint32_t> pixels = Screenshot("MeadowSoldier.txt", 500, "");
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(Share(pixels, 0, 100, [](int r, int g, int b) { return SkyBlue(r, g, b) || std::min(r, std::min(g, b)) > 200; }), 0.95f)
        << "the sky: blue and clouds";
    EXPECT_GOLDEN("RenderGolden.WaysOn", 640u, 480u, pixels, RendererName());
}

// The Grotto walked north toward its north wall, four units short of it:
// the floor's slabs and the wall's stone, no sky below the wall's top (at
// its edge the view was once the sky's flat blue: the wall stood there
// undrawn).
TEST(RenderGolden, GrottoEdge)
{
    const std::string walk = "1 kPadKeyConfirm\nafter Grotto\n0-29 -\n30-198 kPadMoveForward\n199-260 -\n";
    const std::vector<uint32_t> pixels = Screenshot("GrottoEdge.txt", 240,
        "KAVAN4_LEVEL_REQUESTS='10:$/Data/Levels/Grotto/Grotto.atr'", walk);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(Share(pixels, 200, 280, Stone), 0.7f) << "the wall";
    EXPECT_GT(Share(pixels, 400, 480, Stone), 0.5f) << "the floor";
    EXPECT_LT(Share(pixels, 150, 480, SkyBlue), 0.05f);
    EXPECT_GOLDEN("RenderGolden.GrottoEdge", 640u, 480u, pixels, RendererName());
}
