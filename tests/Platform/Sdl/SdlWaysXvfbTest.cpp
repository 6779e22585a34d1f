// The ways on and the Grotto's edge played in a window by the keyboard, in
// real time, through SDL's events as a person's keys come: W walks the
// player through each archway beside a post (the Meadow's to the Grotto,
// the Grotto's back, the Meadow's to the Range), and in the Grotto up to
// its north wall, whose picture shows floor and wall as it comes near and
// the wall where it stops the player (once, the sky's flat blue: the
// player stood at an invisible wall). Run under xvfb-run.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Game/Actors/Player/Player.h"
#include "Platform/Sdl/SdlBackend.h"
#include "Shared/World/Core/Game/Level.h"
#include "tools/SampleDataWriter.h"
#include "tools/SampleFrontEnd.h"
#include "tools/SampleMeshes.h"
#include "tools/SampleSoldiers.h"
#include "tools/SampleWays.h"
#include "WatchedGame.h"
#include "WindowPicture.h"

namespace {

using Tools::SampleWays;
using WindowTest::FocusIs;
using WindowTest::PlayerOfPad;
using WindowTest::Seconds;
using WindowTest::Step;
using WindowTest::Steps;
using WindowTest::TopIs;
using WindowTest::WindowPicture;

// The share of the pixels between rows `top` and `bottom` (fractions of
// the height) that `kind` takes.
float Share(const std::vector<uint32_t>& pixels, int width, int height, float top, float bottom,
            const std::function<bool(int r, int g, int b)>& kind)
{
    int count = 0, all = 0;
    for (int y = int(top * float(height)); y < int(bottom * float(height)); ++y)
        for (int x = 0; x < width; ++x, ++all) {
            const uint32_t p = pixels[size_t(y * width + x)];
            count += kind(int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF));
        }
    return all ? float(count) / float(all) : 0.0f;
}

// The Grotto's sky (a dusk blue) and its grey stone.
bool SkyBlue(int r, int g, int b)
{
    return b > r + 40 && b > g + 20;
}

bool Stone(int r, int g, int b)
{
    return std::abs(r - g) < 40 && std::abs(b - g) < 48 && std::max(r, std::max(g, b)) > 24;
}

class SdlWays : public WindowTest::SampleGameTest<> {};

TEST_F(SdlWays, EachArchwayBesideAPostAndTheGrottosWallByKeys)
{
    // Beside a post, between the two.
    const float aside = Tools::kArchHalfWidth - 0.25f;
    using S = Tools::SampleSoldier;
    struct Way {
        const char* from;
        const char* to;
        float x, z;  // the exit's foot
    };
    const Way ways[] = {
        {"Meadow", "Grotto", S::kDoorX, S::kExitZ},
        {"Grotto", "Meadow", SampleWays::kMeadowExitX, SampleWays::kMeadowExitZ},
        {"Meadow", "Range", SampleWays::kRangeExitX, SampleWays::kRangeExitZ},
    };
    const float floor = Tools::kMeadowFloorHeight + 0.2f;

    auto onGround = [](const char* level) {
        return [level] { return TopIs(level) && PlayerOfPad(0) && PlayerOfPad(0)->IsOnGround(); };
    };
    std::vector<uint32_t> nearWall, atWall;
    int width = 0, height = 0;
    float stoppedAt = 0.0f, stoodAt = 0.0f, farthest = -1e9f, since = 0.0f, lastZ = 0.0f;
    int stillFrames = 0;
    // Enter is let go a few frames after its press: held on, it would pause
    // the level it loads.
    std::vector<Step> steps = {
        {"the menu comes", [] { return TopIs("Begin") && FocusIs(Tools::SampleFrontEnd::kStart); },
         Press(SDL_SCANCODE_RETURN)},
        {"Enter on Start loads the Meadow", onGround("Meadow")},
    };
    for (const Way& way : ways) {
        steps.push_back({std::string("in the ") + way.from + ", two and a half short of the archway to the " + way.to,
                         onGround(way.from), nullptr, [&, way] {
                             PlayerOfPad(0)->SetPosition(Vec3{way.x + aside, floor, way.z - 2.5f});
                             Key(SDL_SCANCODE_W, true);
                         }});
        steps.push_back({std::string("W through it beside a post leads to the ") + way.to, onGround(way.to),
                         nullptr, [&] { Key(SDL_SCANCODE_W, false); }, 0, 60.0f});
        if (std::string(way.to) != "Grotto")
            continue;
        // In the Grotto: four units short of its north wall, then W into it.
        steps.push_back({"the Grotto, four units short of its north wall", [] { return true; }, nullptr, [&] {
                             PlayerOfPad(0)->SetPosition(Vec3{0.0f, floor, Tools::kGrottoNorth - 4.0f});
                             since = Seconds();
                         }});
        steps.push_back({"the view near the wall", [&] { return Seconds() - since > 1.5f; }, nullptr, [&] {
                             nearWall = WindowPicture(m_window, &width, &height);
                             Key(SDL_SCANCODE_W, true);
                             since = Seconds();
                         }});
        // Until it comes no farther (the frames come slowly on a loaded
        // machine).
        steps.push_back({"W up to the wall, where the player stops",
                         [&] {
                             const float z = PlayerOfPad(0)->position.z;
                             stillFrames = z > farthest + 0.001f ? 0 : stillFrames + 1;
                             farthest = std::max(farthest, z);
                             return stillFrames >= 20 && z > Tools::kGrottoNorth - 3.0f;
                         },
                         nullptr,
                         [&] {
                             Key(SDL_SCANCODE_W, false);
                             stoppedAt = farthest;
                             stillFrames = 0;
                         },
                         0, 60.0f});
        // W let go: once it stands still, a second on.
        steps.push_back({"the player stands still at the wall",
                         [&] {
                             const float z = PlayerOfPad(0)->position.z;
                             stillFrames = std::abs(z - lastZ) < 0.001f ? stillFrames + 1 : 0;
                             lastZ = z;
                             return stillFrames >= 20;
                         },
                         nullptr,
                         [&] {
                             stoodAt = lastZ;
                             since = Seconds();
                         },
                         0, 60.0f});
        steps.push_back({"the view at the wall", [&] { return Seconds() - since > 1.0f; }, nullptr,
                         [&] { atWall = WindowPicture(m_window, &width, &height); }});
    }

    Steps played(std::move(steps));
    PlaySteps(played);
    const std::string stuck = played.Stuck();
    ASSERT_EQ(stuck, "") << "never came: " << stuck;

    // Stopped on the slabs, a unit or so short of the wall.
    EXPECT_LT(stoppedAt, Tools::kGrottoNorth);
    EXPECT_GT(stoppedAt, Tools::kGrottoNorth - 1.5f);
    EXPECT_LT(stoodAt, Tools::kGrottoNorth);
    EXPECT_GT(stoodAt, Tools::kGrottoNorth - 1.5f);
    ASSERT_FALSE(nearWall.empty());
    ASSERT_FALSE(atWall.empty());
    // Near it: the wall's stone fills the middle, the floor's the lower
    // part, the sky shows above the wall only.
    EXPECT_GT(Share(nearWall, width, height, 0.4f, 0.6f, Stone), 0.7f) << "the wall";
    EXPECT_GT(Share(nearWall, width, height, 0.8f, 1.0f, Stone), 0.5f) << "the floor";
    EXPECT_LT(Share(nearWall, width, height, 0.3f, 1.0f, SkyBlue), 0.05f);
    // At it: the wall, no sky.
    EXPECT_GT(Share(atWall, width, height, 0.0f, 1.0f, Stone), 0.8f);
    EXPECT_LT(Share(atWall, width, height, 0.0f, 1.0f, SkyBlue), 0.02f);
}

} // namespace
