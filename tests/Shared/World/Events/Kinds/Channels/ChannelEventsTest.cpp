// The channel and actor-link events fired from link blocks on a level of
// real actors with the real actor links: "ChCh" at once and eased by its
// controller, "CoCh", "MachConn" and "DiscCh".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/TimedControllerList.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Channels/ChannelLink.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Kinds/Channels/ChannelEases.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Simulation/Links/ActorLink.h"
#include "Shared/World/Simulation/RealPathsSimulation.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// Counterpart of OnDied for other causes. One Load can hold several such blocks, and a test raises
// each at its own moment with FireCause, for example to make a link with "Died" and cut it later
// with "Taken".
Tools::LinkBlock On(const char* cause, std::vector<LinkEntry> events)
{
    Tools::LinkBlock block;
    block.cause = cause;
    block.events = std::move(events);
    return block;
}

// Where the actor stands once its pending moves (adds are requests) are made.
float X(Actor* actor)
{
    // The sum reads the same whether a channel wrote the position or left a request: an actor at
    // 10 with a request of 3 counts as 13.
    return actor->position.x + actor->motionRequest.x;
}
float Y(Actor* actor)
{
    return actor->position.y + actor->motionRequest.y;
}

size_t Controllers(Actor* actor)
{
    // Extras and list are both optional. An actor that lacks either counts as having no
    // controllers, so the count can be asked for at any time.
    return actor->extras && actor->extras->timedControllers ? actor->extras->timedControllers->Count() : 0;
}

// A yard whose actor links are the real ones.
struct LinkYard {
    // The body runs once both members are built, so the real links are installed after the yard's
    // own ServicesScope has been set up.
    explicit LinkYard(Format format) : yard(format) { GetWorldServices().simulation = &links; }
    // The links outlive the actors, whose destruction drops them.
    SimulationTest::RealPathsSimulation links;
    // Has to stay below links: members are destroyed in reverse order of declaration, which lets
    // the actors go while the links still exist.
    Yard yard;
};

class ChannelEvents : public ::testing::TestWithParam<Format> {
protected:
    // A test starts with a yard that is built but not yet loaded; tests that walk through cases
    // call Fresh again for each case.
    ChannelEvents() { Fresh(); }
    // A new yard in place of the last (only one may live at a time).
    void Fresh()
    {
        // The assignment alone would build the new yard before destroying the old one, and for a
        // moment two would live.
        host.reset();
        host = std::make_unique<LinkYard>(GetParam());
        // Points into host, so a yard or Actor pointer copied before Fresh dangles afterwards.
        // Tests fetch their actors again after each Load.
        yard = &host->yard;
    }
    // Loads the yard with its actors placed at once and free to turn, so that channels write
    // straight through.
    void Load(std::vector<Tools::LinkBlock> selfLinks)
    {
        yard->Load(std::move(selfLinks));
        // Has to follow yard->Load, because the actors exist only from then on.
        yard->level->ForEachActor([](Actor* actor) {
            actor->SetCollidable(false);
            // Or-ed in, so the other state flags keep their loaded values.
            actor->stateFlags |= Actor::kStateMayRotate;
        });
    }
    // Steps of uneven length that add up to the seconds.
    void Run(float seconds, std::vector<float> steps = {0.013f, 0.021f, 0.017f})
    {
        float left = seconds;
        // A rest below a microsecond counts as done, since repeated float subtraction need not end
        // at exactly 0.
        for (size_t i = 0; left > 1e-6f; ++i) {
            // The last step is cut to what is left. Run(0.2f) spends 0.051 s per round of three
            // steps; after three rounds and another 0.013 and 0.021 only 0.013 remains, which
            // replaces the 0.017.
            float dt = steps[i % steps.size()] < left ? steps[i % steps.size()] : left;
            yard->Step(dt);
            left -= dt;
        }
    }
    std::unique_ptr<LinkYard> host;
    Yard* yard = nullptr;
};

// Runs each TEST_P of the fixture once with text files and once with binary ones, so both loaders
// must give the same behaviour. The format's name takes the place of an index in the test name.
INSTANTIATE_TEST_SUITE_P(Formats, ChannelEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

} // namespace

// No case calls Step: without "Time" the change has to be complete when Fire returns, and no
// controller may be left behind.
TEST_P(ChannelEvents, ImmediateChangesByApplicationAndRange)
{
    // The target stands at x = 10; the game's frame time is 0.1 s.
    struct Case {
        const char* what;
        std::vector<LinkKey> keys;
        float x;
    };
    // The start value is 10. "T" multiplies by the frame time, so an add of 3 gives 10 + 3 * 0.1 =
    // 10.3; for a set it counts only together with a range, giving 5 * 0.1 = 0.5 instead of 5. The
    // range clamps the result and not the operand: 10 + 30 = 40 becomes 15, and 10 * 3 = 30
    // becomes 20. An unknown application leaves the 10 alone.
    const std::vector<Case> cases = {
        {"set channel 1", {LinkKey::Float("V", 5.0f)}, 5.0f},
        {"set ignores T without a range", {LinkKey::Float("V", 5.0f), LinkKey::Int("T", 1)}, 5.0f},
        {"set with T and a range", {LinkKey::Float("V", 5.0f), LinkKey::Int("T", 1), LinkKey::Float("Max", 10.0f)},
         0.5f},
        {"set clamped", {LinkKey::Float("V", 50.0f), LinkKey::Float("Min", 1.0f), LinkKey::Float("Max", 20.0f)}, 20.0f},
        {"add", {LinkKey::Int("App", 1), LinkKey::Float("V", 3.0f)}, 13.0f},
        {"add per frame", {LinkKey::Int("App", 1), LinkKey::Float("V", 3.0f), LinkKey::Int("T", 1)}, 10.3f},
        {"add in a range", {LinkKey::Int("App", 1), LinkKey::Float("V", 30.0f), LinkKey::Float("Max", 15.0f)}, 15.0f},
        {"multiply", {LinkKey::Int("App", 2), LinkKey::Float("V", 3.0f)}, 30.0f},
        {"multiply in a range", {LinkKey::Int("App", 2), LinkKey::Float("V", 3.0f), LinkKey::Float("Max", 20.0f)},
         20.0f},
        {"multiply ignores T without a range", {LinkKey::Int("App", 2), LinkKey::Float("V", 3.0f), LinkKey::Int("T", 1)},
         30.0f},
        {"unknown application", {LinkKey::Int("App", 3), LinkKey::Float("V", 3.0f)}, 10.0f},
        {"scaled by M2", {LinkKey::Float("V", 2.0f), LinkKey::Int("M", 2)}, 8.0f},
        {"spread of 0.5 around 4", {LinkKey::Float("V", 4.0f), LinkKey::Float("RV", 0.5f)}, 4.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        // Belongs to the game inside the yard, so it has to be set again after each Fresh.
        yard->game.frameTime = 0.1f;
        std::vector<LinkKey> keys = c.keys;
        // "TaCh" counts from zero while channels count from one: 0 is channel 1, the x position.
        keys.push_back(LinkKey::Int("TaCh", 0));
        Load({OnDied({At("ChCh", "target", keys)})});
        // Slot 2 is M2, which turns the "V" of 2 into 2 * 4 = 8. Cases without "M" must not be
        // touched by it.
        yard->level->expressionVariables[2] = 4.0f;
        yard->Fire();
        // "RV" spreads the value at random, so anything from 3.5 to 4.5 is right for that case;
        // the others are fixed numbers.
        const float eps = std::string(c.what).find("spread") != std::string::npos ? 0.5f : 1e-5f;
        EXPECT_NEAR(X(yard->Get("target")), c.x, eps) << c.what;
        EXPECT_EQ(Controllers(yard->Get("target")), 0u) << c.what;
    }
}

TEST_P(ChannelEvents, VariableOutsideM1ToM10ScalesByOneAndIsLogged)
{
    // Has to exist before Load, because the messages are counted before anything is fired: they
    // come while the links are read.
    ScriptTest::LogCapture log;
    Load({OnDied({At("ChCh", "target", {LinkKey::Int("TaCh", 0), LinkKey::Float("V", 5.0f), LinkKey::Int("M", 11)}),
                   At("ChCh", "other", {LinkKey::Int("TaCh", 0), LinkKey::Float("V", 5.0f), LinkKey::Int("M", -1)}),
                   At("ChCh", "player", {LinkKey::Float("V", 5.0f)})})});
    EXPECT_EQ(log.Count("ChCh: variable M11 does not exist"), 1);
    EXPECT_EQ(log.Count("ChCh: variable M-1 does not exist"), 1);
    // A bad index that fell back to slot 0 would show up as 5 * 7 = 35 instead of the unscaled 5.
    yard->level->expressionVariables[0] = 7.0f;
    yard->Fire();
    EXPECT_EQ(X(yard->Get("target")), 5.0f);
    EXPECT_EQ(X(yard->Get("other")), 5.0f);
    EXPECT_EQ(X(yard->Get("player")), 0.0f);  // without "TaCh" no channel
}

// An eased add must not drift with the frame rate. Each split covers the same 2 s in other steps
// and has to bring y from 0 to the full 10.
TEST_P(ChannelEvents, EasedAddIsExactAtItsTimeWhateverTheFrameSplit)
{
    // One single step, then 0.7 + 0.7 with a last step cut to 0.6, then uneven short steps, then a
    // steady sixtieth of a second.
    const std::vector<std::vector<float>> splits = {{2.0f}, {0.7f}, {0.013f, 0.021f, 0.017f}, {1.0f / 60.0f}};
    for (const std::vector<float>& split : splits) {
        Fresh();
        Load({OnDied({At("ChCh", "target", {LinkKey::Int("App", 1), LinkKey::Int("TaCh", 1),
                                                       LinkKey::Float("V", 10.0f), LinkKey::Float("Time", 2.0f)})})});
        yard->Fire();
        Actor* target = yard->Get("target");
        // The change waits in one timed controller; firing only creates it, and Step moves the
        // channel.
        ASSERT_EQ(Controllers(target), 1u);
        float left = 2.0f;
        // Steps like Run, with a check inside the loop after the first step.
        for (size_t i = 0; left > 1e-6f; ++i) {
            float dt = split[i % split.size()] < left ? split[i % split.size()] : left;
            yard->Step(dt);
            left -= dt;
            // After 0.7 of 2 s a linear add of 10 has reached 10 * 0.7 / 2 = 3.5.
            if (split.size() == 1 && split[0] == 0.7f && i == 0) {
                EXPECT_NEAR(Y(target), 3.5f, 1e-5f);
            }
        }
        EXPECT_NEAR(Y(target), 10.0f, 1e-5f) << split[0];
        // A further step must find no controller. One that lived on would add more to y.
        yard->Step(0.1f);
        EXPECT_NEAR(Y(target), 10.0f, 1e-5f) << "nothing after the end";
        EXPECT_EQ(Controllers(target), 0u);
    }
}

// Four known curves and an unknown one are sampled on the way. They differ in between but have to
// meet at the same end value.
TEST_P(ChannelEvents, EasedSetFollowsEachCurve)
{
    // From y 0 to 10 over 2 s, looked at after 0.5 s and 1 s.
    struct Case {
        int32_t curve;
        float atHalf;
        float atOne;
    };
    // With f as elapsed time over duration, 0.5 s gives f = 0.25 and 1 s gives f = 0.5. Curve 2 is
    // then 10 * 0.0625 = 0.625 and 10 * 0.25 = 2.5; curve 3 is 10 * (1 - 0.5625) = 4.375 and 10 *
    // (1 - 0.25) = 7.5.
    const std::vector<Case> cases = {
        {0, 2.5f, 5.0f},
        {1, 1.4644661f, 5.0f},          // (1 - cos(pi / 4)) / 2
        {2, 0.625f, 2.5f},              // f squared
        {3, 4.375f, 7.5f},              // 1 - (f - 1) squared
        {4, 12.387323f, 12.046057f},   // past the value, swinging back
        {9, 0.0f, 0.0f},                // an unknown curve gives 0 until the end
    };
    for (const Case& c : cases) {
        Fresh();
        Load({OnDied({At("ChCh", "target", {LinkKey::Int("TaCh", 1), LinkKey::Float("V", 10.0f),
                                                       LinkKey::Float("Time", 2.0f), LinkKey::Int("C", c.curve)})})});
        yard->Fire();
        Actor* target = yard->Get("target");
        yard->Step(0.5f);
        EXPECT_NEAR(Y(target), c.atHalf, 1e-4f) << c.curve;
        yard->Step(0.5f);
        EXPECT_NEAR(Y(target), c.atOne, 1e-4f) << c.curve;
        yard->Step(1.0f);
        // Compared without tolerance: at the end time the value itself is written, whatever the
        // curve gave before. That holds for curve 4, which was beyond 10 at both samples, and for
        // curve 9, which stood at 0.
        EXPECT_EQ(Y(target), 10.0f) << c.curve;
    }
}

// From x 10 (the target's start) with "V" 20 over 2 s, looked at after 0.5 s,
// 1 s and 2 s: a set eases over the difference from the start, an add over
// the value itself; an unknown curve gives 0 (set) or adds nothing (add)
// until the end.
TEST_P(ChannelEvents, EasedChangesStartFromTheChannelsValue)
{
    struct Case {
        int32_t application;
        int32_t curve;
        float atHalf, atOne, atEnd;
    };
    // Curve 2 at 0.5 s has the factor 0.0625. A set covers the way from 10 to 20, so 10 + 10 *
    // 0.0625 = 10.625; an add covers the whole 20, so 10 + 20 * 0.0625 = 11.25. At the end the set
    // stands at 20 and the add at 10 + 20 = 30.
    const std::vector<Case> cases = {
        {0, 0, 12.5f, 15.0f, 20.0f},
        {0, 2, 10.625f, 12.5f, 20.0f},
        {0, 9, 0.0f, 0.0f, 20.0f},
        {1, 0, 15.0f, 20.0f, 30.0f},
        {1, 2, 11.25f, 15.0f, 30.0f},
        {1, 9, 10.0f, 10.0f, 30.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        Load({OnDied({At("ChCh", "target", {LinkKey::Int("App", c.application), LinkKey::Int("TaCh", 0),
                                             LinkKey::Float("V", 20.0f), LinkKey::Float("Time", 2.0f),
                                             LinkKey::Int("C", c.curve)})})});
        Actor* target = yard->Get("target");
        // The expected numbers all rest on this start value, so a moved target stops the test
        // here.
        ASSERT_EQ(X(target), 10.0f);
        yard->Fire();
        yard->Step(0.5f);
        EXPECT_NEAR(X(target), c.atHalf, 1e-4f) << c.application << " " << c.curve;
        yard->Step(0.5f);
        EXPECT_NEAR(X(target), c.atOne, 1e-4f) << c.application << " " << c.curve;
        yard->Step(1.0f);
        EXPECT_NEAR(X(target), c.atEnd, 1e-4f) << c.application << " " << c.curve;
    }
}

TEST(ChannelEases, OvershootRisesSwingsAndSettles)
{
    // Times at or before 0 give exactly 0, and times at or after the duration give exactly 1, so a
    // caller may pass a time outside the range.
    EXPECT_EQ(ChannelEases::OvershootEase(-1.0f, 2.0f), 0.0f);
    EXPECT_EQ(ChannelEases::OvershootEase(0.0f, 2.0f), 0.0f);
    // The rise takes the first tenth of the duration, 0.2 of 2 s. Halfway up the value is 1 -
    // cos(45 degrees), about 0.293, and at 0.2 it is 1 for the first time.
    EXPECT_NEAR(ChannelEases::OvershootEase(0.1f, 2.0f), 1.0f - 0.70710678f, 1e-6f);
    EXPECT_NEAR(ChannelEases::OvershootEase(0.2f, 2.0f), 1.0f, 1e-6f);
    EXPECT_EQ(ChannelEases::OvershootEase(2.0f, 2.0f), 1.0f);
    EXPECT_EQ(ChannelEases::OvershootEase(5.0f, 2.0f), 1.0f);
    // Just before the end the swing has to be down to almost nothing, or the step to the exact 1
    // would be a visible jump.
    EXPECT_NEAR(ChannelEases::OvershootEase(1.999f, 2.0f), 1.0f, 1e-3f);
    // The result is the first angle minus the second, taken the short way: 10 - 350 = -340 becomes
    // 20, and with the arguments swapped it becomes -20.
    EXPECT_NEAR(ChannelEases::AngleDifferenceDegrees(10.0f, 350.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(ChannelEases::AngleDifferenceDegrees(350.0f, 10.0f), -20.0f, 1e-3f);
}

// From 350 to 10 the short way is 20 degrees up through 0. A plain interpolation would turn 340
// degrees down and stand at 265 after the first quarter.
TEST_P(ChannelEvents, EasedAngleTurnsTheShortWayRound)
{
    // "TaCh" 7 and 8 are channels 8 and 9, the yaw and the roll.
    for (int32_t channel : {8, 9}) {
        Fresh();
        Load({OnDied({At("ChCh", "target", {LinkKey::Int("TaCh", channel - 1), LinkKey::Float("V", 10.0f),
                                                 LinkKey::Float("Time", 1.0f)})})});
        Actor* target = yard->Get("target");
        // Set before firing, so that the ease starts from 350.
        SetActorChannel(target, channel, 350.0f);
        yard->Fire();
        yard->Step(0.25f);
        // 350 + 20 * 0.25 = 355. The comparison goes through the wrapped difference, so a channel
        // that reads -5 counts as the same direction.
        EXPECT_NEAR(ChannelEases::AngleDifferenceDegrees(GetActorChannel(target, channel), 355.0f), 0.0f, 1e-3f)
            << channel;
        // Now at 0.75 s: 350 + 20 * 0.75 = 365, which is 5 after the wrap.
        yard->Step(0.5f);
        EXPECT_NEAR(ChannelEases::AngleDifferenceDegrees(GetActorChannel(target, channel), 5.0f), 0.0f, 1e-3f)
            << channel;
        yard->Step(0.25f);
        EXPECT_NEAR(ChannelEases::AngleDifferenceDegrees(GetActorChannel(target, channel), 10.0f), 0.0f, 1e-3f)
            << channel;
    }
}

// Unlike the eased add, a multiply applies its full factor in each update, so the result depends
// on the number of steps: four updates of 0.25 s double x from 10 to 20, 40, 80 and 160.
TEST_P(ChannelEvents, EasedMultiplyActsOncePerUpdateAndOnceMoreAtTheEnd)
{
    Load({OnDied({At("ChCh", "target", {LinkKey::Int("TaCh", 0), LinkKey::Int("App", 2), LinkKey::Float("V", 2.0f),
                                             LinkKey::Float("Time", 1.0f)})})});
    Actor* target = yard->Get("target");
    yard->Fire();
    yard->Step(0.25f);
    EXPECT_EQ(X(target), 20.0f);
    yard->Step(0.25f);
    yard->Step(0.25f);
    yard->Step(0.25f);  // the last update multiplies too
    EXPECT_EQ(X(target), 160.0f);
    // The time was used up by the fourth step, so this one must not double again.
    yard->Step(0.25f);
    EXPECT_EQ(X(target), 160.0f);
    EXPECT_EQ(Controllers(target), 0u);
}

TEST_P(ChannelEvents, EasedAddStaysInItsRange)
{
    // Channel 16, the uniform scale, from 1.
    Load({OnDied({At("ChCh", "target", {LinkKey::Int("App", 1), LinkKey::Int("TaCh", 15), LinkKey::Float("V", 10.0f),
                                         LinkKey::Float("Time", 1.0f), LinkKey::Float("Max", 4.0f)})})});
    Actor* target = yard->Get("target");
    yard->Fire();
    // The scale has grown by 10 * 0.2 to 1 + 2 = 3, still below "Max".
    Run(0.2f);
    EXPECT_NEAR(target->scale.x, 3.0f, 1e-4f);
    // Without the range the scale would end at 11. It reaches 4 after 0.3 s and has to be held
    // there up to and including the end.
    Run(0.8f);
    EXPECT_EQ(target->scale.x, 4.0f);
}

TEST_P(ChannelEvents, ControllerGoesWithItsActor)
{
    Load({OnDied({At("ChCh", "target", {LinkKey::Int("TaCh", 0), LinkKey::Int("App", 1), LinkKey::Float("V", 10.0f),
                                             LinkKey::Float("Time", 2.0f)})})});
    yard->Fire();
    // A quarter of the ease is done, so the controller is still running when its actor is
    // destroyed.
    yard->Step(0.5f);
    yard->Get("target")->Destroy();
    yard->level->ProcessDeleteList();
    EXPECT_EQ(yard->Get("target"), nullptr);
    yard->Step(0.5f);  // the controller went with the actor's list
    // Takes the time since firing to 3 s, beyond the 2 s of the ease, so the moment at which it
    // would have ended is passed as well.
    yard->Step(2.0f);
}

TEST_P(ChannelEvents, LinkChannelDrivesTheTargetUntilDisconnected)
{
    // self's x drives the target's y (apply mode "set").
    Load({OnDied({At("CoCh", "target", {LinkKey::Int("ChA", 2), LinkKey::Float("A", 1.0f),
                                             LinkKey::Int("TaCh", 1), LinkKey::Int("App", 1)})}),
               On("Taken", {At("DiscCh", "target", {LinkKey::Int("Ch", 3)})}),
               On("NotTaken", {At("DiscCh", "target", {LinkKey::Int("Ch", 2)})})});
    Actor* self = yard->Get("self");
    Actor* target = yard->Get("target");
    yard->Fire();
    // Checked with ASSERT because the next line takes the link at index 0.
    ASSERT_EQ(self->CountChannelLinks(), 1);
    EXPECT_EQ(self->GetChannelLinkAt(0)->GetPartner(), target);
    self->position.x = 3.0f;
    // Called by hand because Yard::Step runs timed controllers only and leaves links alone.
    self->UpdateActorLinks(0.1f);
    EXPECT_NEAR(Y(target), 3.0f, 1e-5f);
    // "Ch" alone acts as "Co" 4: the links of another channel stay.
    self->FireCause(CauseId::Taken, nullptr, nullptr);
    EXPECT_EQ(self->CountChannelLinks(), 1);
    self->FireCause(CauseId::NotTaken, nullptr, nullptr);
    EXPECT_EQ(self->CountChannelLinks(), 0);
}

TEST_P(ChannelEvents, MachineConnectLinksBothWaysAtHotPointsAndUnlinks)
{
    yard->hotPoints = {{"Grip", 0, {0.0f, 1.0f, 0.0f}}, {"Hook", 0, {0.0f, -1.0f, 0.0f}}};
    Load({OnDied({At("MachConn", "target", {LinkKey::Int("Type", 0), LinkKey::Text("Shp", "Hook"),
                                            LinkKey::Text("Thp", "Grip")}),
                  At("MachConn", "player", {}),
                  At("MachConn", "other", {LinkKey::Int("A", 4), LinkKey::Int("Type", 3), LinkKey::Int("F", 1),
                                           LinkKey::Text("Shp", "Grip"), LinkKey::Text("Thp", "Nowhere")})}),
          On("Taken", {At("MachConn", "target", {LinkKey::Int("A", 1)})})});
    Actor* self = yard->Get("self");
    Actor* target = yard->Get("target");
    Actor* other = yard->Get("other");
    // Set before firing, because the third event hands this yaw over to self while it makes its
    // link.
    SetActorChannel(other, 8, 60.0f);
    yard->Fire();

    ActorLink* held = self->FindActorLinkWith(target);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->type, 1);  // "Type" 0 plus one
    // Without "Type" the link is a channel link.
    EXPECT_EQ(self->HasChannelLinkWith(yard->Get("player")), true);
    EXPECT_EQ(held->anchorHotPoint, 1);  // self's "Shp"
    EXPECT_EQ(held->childHotPoint, 0);   // the target's "Thp"
    EXPECT_EQ(target->GetLinkListOwner(), self);

    // "A" 4: the target (other) holds self; "Shp" names self's hot point, "Thp" other's.
    ActorLink* reversed = other->FindActorLinkWith(self);
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->type, 4);
    EXPECT_EQ(reversed->anchorHotPoint, -1);  // not found
    EXPECT_EQ(reversed->childHotPoint, 0);
    EXPECT_NEAR(GetActorChannel(self, 8), 60.0f, 0.05f);  // "F" 1: self took other's turn

    // "A" 1 cuts the link from self to the target and gives the target its freedom back. The link
    // in which other holds self is no part of that and has to stay.
    self->FireCause(CauseId::Taken, nullptr, nullptr);
    EXPECT_EQ(self->FindActorLinkWith(target), nullptr);
    EXPECT_EQ(target->GetLinkListOwner(), nullptr);
    EXPECT_NE(other->FindActorLinkWith(self), nullptr);
}

TEST_P(ChannelEvents, DisconnectBitByBit)
{
    // self drives the target's y by a channel link (channel 2); the target holds self.
    struct Case {
        const char* what;
        std::vector<LinkKey> keys;
        bool channelLinkStays;
        bool heldLinkStays;
    };
    // Two links run in opposite directions. Bits 1 and 4 of "Co" reach the channel link, which
    // self holds; bits 2 and 8 reach the positional one, which the target holds; 15 is all four
    // together. "Ch" narrows a bit to links of that channel, so a positional link, having none, is
    // spared.
    const std::vector<Case> cases = {
        {"no keys", {}, true, true},
        {"1: self's links to the target", {LinkKey::Int("Co", 1)}, false, true},
        {"2: the target's links to self", {LinkKey::Int("Co", 2)}, true, false},
        {"4: every holder's links to the target", {LinkKey::Int("Co", 4)}, false, true},
        {"8: all the target's links", {LinkKey::Int("Co", 8)}, true, false},
        {"Co 0 with Ch 2 acts as 4", {LinkKey::Int("Co", 0), LinkKey::Int("Ch", 2)}, false, true},
        {"1 limited to channel 3", {LinkKey::Int("Co", 1), LinkKey::Int("Ch", 3)}, true, true},
        {"1 limited to channel 2", {LinkKey::Int("Co", 1), LinkKey::Int("Ch", 2)}, false, true},
        {"2 limited to a channel spares positional links", {LinkKey::Int("Co", 2), LinkKey::Int("Ch", 2)}, true,
         true},
        {"all bits", {LinkKey::Int("Co", 15)}, false, false},
    };
    for (const Case& c : cases) {
        Fresh();
        // "CoCh" makes self the holder and "MachConn" with "A" 4 makes the target the holder,
        // which is what lets the bits be told apart.
        Load({OnDied({At("CoCh", "target", {LinkKey::Int("ChA", 2), LinkKey::Float("A", 1.0f),
                                              LinkKey::Int("TaCh", 1), LinkKey::Int("App", 1)}),
                      At("MachConn", "target", {LinkKey::Int("A", 4), LinkKey::Int("Type", 0)})}),
              On("Taken", {At("DiscCh", "target", c.keys)})});
        Actor* self = yard->Get("self");
        Actor* target = yard->Get("target");
        yard->Fire();
        // Both links must exist before the cut, or an expected removal would pass without anything
        // having been removed.
        ASSERT_EQ(self->CountChannelLinks(), 1) << c.what;
        ASSERT_NE(target->FindActorLinkWith(self), nullptr) << c.what;
        self->FireCause(CauseId::Taken, nullptr, nullptr);
        EXPECT_EQ(self->CountChannelLinks() == 1, c.channelLinkStays) << c.what;
        EXPECT_EQ(target->FindActorLinkWith(self) != nullptr, c.heldLinkStays) << c.what;
    }
}
