// Where each of the twelve move handlers sends its command: the swimming
// handler in water, else the climbing one while climbing, else the on-foot
// one; the held left, right and back ask about climbing first.
#include <gtest/gtest.h>

#include <string>

#include "PlayerTestSupport.h"

using PlayerTest::PlayerWorld;

namespace {

// A player whose medium the test sets and that notes the command heard.
class RoutedPlayer : public Player {
public:
    using Player::Player;

    // The medium comes straight from the two fields, so the test can set up all four combinations,
    // even climbing while in water, without geometry or a mode change.
    bool IsInWater() override { return water; }
    bool IsClimbing() override { return climbing; }

// The # operator turns the handler's name into the string stored in heard, so the table's strings
// must match the names letter for letter. The base handler is not called. A press takes two floats
// and a release one, hence two macros, and override stops the build if a signature no longer
// matches a virtual of the base.
#define NOTE_PRESS(name) \
    void name(float, float) override { heard = #name; }
#define NOTE_RELEASE(name) \
    void name(float) override { heard = #name; }
    NOTE_PRESS(OnFootLeftPressed)
    NOTE_PRESS(OnFootLeftHeld)
    NOTE_RELEASE(OnFootLeftReleased)
    NOTE_PRESS(OnFootRightPressed)
    NOTE_PRESS(OnFootRightHeld)
    NOTE_RELEASE(OnFootRightReleased)
    NOTE_PRESS(OnFootForwardPressed)
    NOTE_PRESS(OnFootForwardHeld)
    NOTE_RELEASE(OnFootForwardReleased)
    NOTE_PRESS(OnFootBackPressed)
    NOTE_PRESS(OnFootBackHeld)
    NOTE_RELEASE(OnFootBackReleased)
    NOTE_PRESS(OnSwimForwardPressed)
    NOTE_PRESS(OnSwimForwardHeld)
    NOTE_RELEASE(OnSwimForwardReleased)
    NOTE_PRESS(OnSwimBackHeld)
    NOTE_PRESS(OnSwimLeftPressed)
    NOTE_RELEASE(OnSwimSidewaysReleased)
    NOTE_PRESS(OnSwimRightPressed)
    NOTE_PRESS(OnClimbUpPressed)
    NOTE_PRESS(OnClimbUpHeld)
    NOTE_RELEASE(OnClimbVerticalReleased)
    NOTE_PRESS(OnClimbDownPressed)
    NOTE_PRESS(OnClimbDownHeld)
    NOTE_PRESS(OnClimbLeftPressed)
    NOTE_PRESS(OnClimbLeftHeld)
    NOTE_RELEASE(OnClimbLeftReleased)
    NOTE_PRESS(OnClimbRightPressed)
    NOTE_PRESS(OnClimbRightHeld)
    NOTE_RELEASE(OnClimbRightReleased)
#undef NOTE_PRESS
#undef NOTE_RELEASE

    bool water = false;
    bool climbing = false;
    // Holds only the last command noted; empty means that none arrived.
    std::string heard;
};

// Calls the handlers directly instead of stepping the world with a pad: twelve rows in four
// mediums, 48 calls.
TEST(PlayerMoveRoutes, EachMoveGoesToTheHandlerOfItsMedium)
{
    PlayerWorld world;
    RoutedPlayer* player = world.AddPlayer<RoutedPlayer>({0, 0, 0});
    struct Row {
        const char* move;
        // Exactly one of press and release is set in a row; the loop calls press unless it is
        // null.
        void (Player::*press)(float, float); // or
        void (Player::*release)(float);
        const char* foot;
        const char* swim;
        const char* climb;
        // Matters only when both flags are set; with one or none, the medium alone decides.
        bool climbingFirst;
    };
    // Some moves share a handler: in water left held expects the pressed one, and both sideways
    // releases expect OnSwimSidewaysReleased.
    const Row rows[] = {
        {"left pressed", &Player::OnMoveLeftPressed, nullptr, "OnFootLeftPressed", "OnSwimLeftPressed",
            "OnClimbLeftPressed", false},
        {"left held", &Player::OnMoveLeftHeld, nullptr, "OnFootLeftHeld", "OnSwimLeftPressed",
            "OnClimbLeftHeld", true},
        {"left released", nullptr, &Player::OnMoveLeftReleased, "OnFootLeftReleased",
            "OnSwimSidewaysReleased", "OnClimbLeftReleased", false},
        {"right pressed", &Player::OnMoveRightPressed, nullptr, "OnFootRightPressed", "OnSwimRightPressed",
            "OnClimbRightPressed", false},
        {"right held", &Player::OnMoveRightHeld, nullptr, "OnFootRightHeld", "OnSwimRightPressed",
            "OnClimbRightHeld", true},
        {"right released", nullptr, &Player::OnMoveRightReleased, "OnFootRightReleased",
            "OnSwimSidewaysReleased", "OnClimbRightReleased", false},
        {"forward pressed", &Player::OnMoveForwardPressed, nullptr, "OnFootForwardPressed",
            "OnSwimForwardPressed", "OnClimbUpPressed", false},
        {"forward held", &Player::OnMoveForwardHeld, nullptr, "OnFootForwardHeld", "OnSwimForwardHeld",
            "OnClimbUpHeld", false},
        {"forward released", nullptr, &Player::OnMoveForwardReleased, "OnFootForwardReleased",
            "OnSwimForwardReleased", "OnClimbVerticalReleased", false},
        {"back pressed", &Player::OnMoveBackPressed, nullptr, "OnFootBackPressed", "OnSwimBackHeld",
            "OnClimbDownPressed", false},
        {"back held", &Player::OnMoveBackButton, nullptr, "OnFootBackHeld", "OnSwimBackHeld",
            "OnClimbDownHeld", true},
        {"back released", nullptr, &Player::OnMoveBackReleased, "OnFootBackReleased", "OnSwimForwardReleased",
            "OnClimbVerticalReleased", false},
    };
    for (const Row& row : rows) {
        // Bit 0 is water and bit 1 climbing: 0 is on foot, 1 swims, 2 climbs and 3 does both.
        for (int medium = 0; medium < 4; ++medium) {
            player->water = medium & 1;
            player->climbing = medium & 2;
            // Only medium 3 reaches the last test: left held then expects OnClimbLeftHeld, left
            // pressed OnSwimLeftPressed.
            const char* expected = !player->water && !player->climbing ? row.foot
                : !player->climbing                                    ? row.swim
                : !player->water                                       ? row.climb
                : row.climbingFirst                                    ? row.climb
                                                                       : row.swim;
            // Zeroed before each call so that input left by an earlier one cannot affect the
            // route.
            for (float& input : player->m_moveInput)
                input = 0.0f;
            // Without this a call that notes nothing could pass on the previous name: left held
            // expects OnClimbLeftHeld in both medium 2 and medium 3.
            player->heard.clear();
            if (row.press)
                (player->*row.press)(0.5f, 1.0f);
            else
                (player->*row.release)(0.5f);
            EXPECT_EQ(player->heard, expected) << row.move << (player->water ? ", in water" : "")
                                               << (player->climbing ? ", climbing" : "");
        }
    }
    // The last pass leaves both flags set; the player is put back on foot before the world is
    // destroyed at the end of the scope.
    player->water = false;
    player->climbing = false;
}

} // namespace
