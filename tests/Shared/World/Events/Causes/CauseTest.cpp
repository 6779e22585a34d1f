/*
 * Tests script causes: plain ones against hand-made arguments, and those that look at collisions,
 * pads, paths, timelines, the movie player or the clock against prepared world state. Make builds
 * a cause from a name and a key text, and a table row then says what Test must return. The
 * CauseKinds fixture supplies the service doubles and a game for the second group. Pads and the
 * movie player are global, so the tests that set them put them back at the end. The final test
 * steps CauseRetriggerList through frame times.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "App/Input/ControllerState.h"
#include "App/Input/PadState.h"
#include "App/Video/VideoPlayer.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/Actor/ActorTimeline.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/TimeOfDay.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Events/Causes/Cause.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseFactory.h"
#include "Shared/World/Events/Causes/CauseRetriggerList.h"
#include "Shared/World/Events/Causes/CoBuCause.h"
#include "Shared/World/Events/Causes/KeySeqCause.h"
#include "Shared/World/Events/Causes/SoundCause.h"

namespace {

// A cause of that name with the keys of the text read into it; every key
// must be accepted.
std::unique_ptr<Cause> Make(const char* name, const std::string& keys)
{
    std::unique_ptr<Cause> cause(CreateEngineCause(name));
    EXPECT_TRUE(cause) << name;
    // The failure is already recorded and the null is handed on. Loops that check the result skip
    // the row, but chained calls such as Make(...)->Test need a name the factory knows.
    if (!cause)
        return cause;
    ScriptTest::Stream stream(keys);
    for (PropertyReader& r = stream.Reader(); !r.AtEnd(); r.Next())
        EXPECT_TRUE(cause->ReadProperty(r)) << name << ": " << r.GetKey();
    return cause;
}

TEST(Cause, CommonKeys)
{
    // The cC value 259 is 0x103, whose low byte is the 3 expected below.
    auto cause = Make("Died", "* cM = \"Idle\" * cR = -30.0 * cP = 6 * cC = 259");
    const Cause::Data& d = cause->GetData();
    EXPECT_STREQ(d.modeFilter.CStr(), "Idle");
    EXPECT_FLOAT_EQ(d.retriggerTime, -30.0f);  // plain seconds: negative means for ever
    EXPECT_EQ(d.platformMask, 6);
    EXPECT_EQ(d.conditionMode, 3);  // kept in one byte
    EXPECT_TRUE(cause->IsForThisPlatform());
    EXPECT_FALSE(Make("Died", "* cP = 4")->IsForThisPlatform());
    EXPECT_TRUE(Make("Died", "* cP = 1")->IsForThisPlatform());

    ScriptTest::Stream stream(std::string("* Other = 1"));
    EXPECT_FALSE(cause->ReadProperty(stream.Reader()));
}

TEST(Cause, KindsThatTestTheirArgument)
{
    // The argument is an untyped pointer, so a row must point at the type its kind reads; the
    // compiler would accept a counter argument for a sound cause.
    struct Case {
        const char* name;
        const char* keys;
        const void* argument;
        bool holds;
    };
    // The three numbers meet N, OV and V in that order. "N = 2 * C = 0 * V = 5" holds for {2, 4,
    // 5}, while {1, 4, 5} fails on the first number.
    const CounterCauseArgument counter2to5{2, 4, 5};
    const CounterCauseArgument counter1to5{1, 4, 5};
    const CounterCauseArgument counter2toMinus{2, 4, -1};
    const int32_t one = 1, zero = 0, six = 6;
    // C is tested against the first word and S against the second. Saved carries 4 there: S = 2
    // and S = 4 accept it, S = 1 and S = 8 do not. C = 2 fails on it because its first word is 1.
    const MemUCauseArgument saved{1, 1 << 2};     // kind 0, result 0
    const MemUCauseArgument failed{1, 1 << 3};    // kind 0, result 1
    const MemUCauseArgument loaded{2, 1 << 4};    // kind 1, result 2
    const SoundCauseArgument sound{0, 3, 1};
    // The last number marks the publication after loading. With "Itm = 5 * Val = 7" only changed
    // holds; initial needs IoS = 0 as well.
    const HistoryCauseArgument initial{5, 7, 1};
    const HistoryCauseArgument changed{5, 7, 0};
    const Case cases[] = {
        {"Counter", "* N = 2 * C = 0 * V = 5", &counter2to5, true},
        {"Counter", "* N = 2 * C = 0 * V = 5", &counter1to5, false},
        {"Counter", "* N = 2", &counter2to5, true},       // C 5, V 0: any non-negative value
        {"Counter", "* N = 2", &counter2toMinus, false},
        {"Counter", "* V = 5 * C = 0", &counter2to5, false},  // N 0 never matches
        {"Counter", "* N = 2 * OC = 2 * OV = 4", &counter2to5, false},
        {"Counter", "* N = 2 * OC = 3 * OV = 4", &counter2to5, true},
        {"Counter", "* N = 2", nullptr, false},
        {"Focus", "* C = 1", &one, true},
        {"Focus", "* C = 1", &zero, false},
        {"Focus", "* C = 2", &zero, true},
        {"Focus", "* C = 2", &one, false},
        {"Focus", "* C = 3", &zero, true},
        {"Focus", "* C = 4", &one, false},
        {"Level.", "* An = 6", &six, true},
        {"Level.", "* An = 9", &six, false},
        {"Level.", "* On = 6", &six, true},
        {"Level.", "* On = 7", &six, false},
        {"Level.", "", nullptr, true},
        {"Platform", "* C = 1", &one, true},
        {"Platform", "* C = 2", &one, false},
        {"MemU", "", &saved, false},       // C 1 and S 1: a result word above 4
        {"MemU", "", &failed, true},
        {"MemU", "* S = 2", &saved, true},
        {"MemU", "* S = 4", &saved, true},
        {"MemU", "* S = 8", &saved, false},
        {"MemU", "* C = 2 * S = 16", &loaded, true},
        {"MemU", "* C = 2", &saved, false},
        {"Sound", "* SC = 2 * LG = 1", &sound, true},
        {"Sound", "* SC = 3 * LG = 1", &sound, false},
        {"Sound", "* SC = 2", &sound, false},
        {"Sound", "* SC = 2 * LG = 1", nullptr, false},
        {"Name", "* Name = \"Open\"", "OPEN", true},
        {"Name", "* Name = \"Open\"", "Close", false},
        {"Name", "", nullptr, true},
        {"TestPath", "", "anything", true},
        {"TestPath", "* P = \"a\"", "A", true},
        {"TestPath", "* P = \"a\"", nullptr, false},
        {"Status", "* C = 1", nullptr, false},
        {"KeySeq", "* C = 0", nullptr, true},
        {"History", "* Itm = 5 * Val = 7", &changed, true},
        {"History", "* Itm = 5", &changed, false},  // "Comp" 0 against "Val" 0
        {"History", "* Itm = 5 * Val = 7", &initial, false},  // "IoS" 1: not the publication after loading
        {"History", "* Itm = 5 * IoS = 0 * Val = 7", &initial, true},
        {"History", "* Itm = 5 * Comp = 4 * Val = 7", &changed, false},
        {"History", "* Itm = 6", &changed, false},
    };
    for (const Case& c : cases) {
        auto cause = Make(c.name, c.keys);
        if (cause) {
            EXPECT_EQ(cause->Test(nullptr, nullptr, c.argument), c.holds) << c.name << " " << c.keys;
        }
    }
}

TEST(Cause, StoredForms)
{
    auto sound = Make("Sound", "");
    // Unset and 0 both end up as 1, so a stored key of 0 is not to be expected from either; the
    // KeySeq code 3 below stays as written.
    EXPECT_EQ(static_cast<SoundCause*>(sound.get())->GetKindData().key, 1);
    EXPECT_EQ(static_cast<SoundCause*>(Make("Sound", "* SC = 0").get())->GetKindData().key, 1);
    EXPECT_EQ(static_cast<KeySeqCause*>(Make("KeySeq", "* C = 0").get())->GetKindData().code, 1);
    EXPECT_EQ(static_cast<KeySeqCause*>(Make("KeySeq", "* C = 3").get())->GetKindData().code, 3);
}

// The causes that read the owner, the game or the video player.
class CauseKinds : public ::testing::Test {
protected:
    // Surface kind 0x100 is the game's alias of bit 1.
    class SurfaceGame : public WorldTest::TestGame {
    public:
        uint32_t FilterEffectFlags(uint32_t flags) override { return flags == 0x100 ? 0x1 : flags; }
    };

    // The order matters: services is constructed before the game and destroyed after it, so the
    // doubles are installed for the game's whole life.
    WorldTest::ServicesScope services;
    SurfaceGame game;
};

TEST_F(CauseKinds, CollidedTestsTheOtherActorAndTheSurface)
{
    Actor rock("rock", "", "");
    rock.category = 0x4;
    Actor tree("tree", "", "");
    struct Case {
        const char* keys;
        int32_t surface;  // -1: no contact record
        Actor* other;
        bool holds;
    };
    // The surface number is tested as bits. 6 is 4 + 2: MAny = 3 shares the 2 and holds, MAny = 9
    // shares nothing. MOnly = 6 needs both bits, so 7 passes and 4 fails; MNever = 4 fails on 6.
    // Surface 0x100 is filtered to 1 before the masks see it, so MAny = 1 and MNever = 256 both
    // hold.
    const Case cases[] = {
        {"", 6, nullptr, true},
        {"", -1, nullptr, true},
        {"* MAny = 3", 6, &rock, true},
        {"* MAny = 9", 6, &rock, false},
        {"* MOnly = 6", 7, &rock, true},
        {"* MOnly = 6", 4, &rock, false},
        {"* MNever = 8", 7, &rock, true},
        {"* MNever = 4", 6, &rock, false},
        {"* MAny = 1", 0x100, &rock, true},  // as the game filters it
        {"* MNever = 256", 0x100, &rock, true},
        {"* MAny = 1", -1, &rock, false},
        {"* MNever = 1", -1, &rock, true},
        {"* N = \"ROCK\" * MAny = 2", 6, &rock, true},
        {"* N = \"rock\" * MAny = 2", 6, &tree, false},
        {"* N = \"rock\"", 6, nullptr, false},  // level geometry: no other actor
        {"* Types = 4 * MOnly = 2", 6, &rock, true},
        {"* Types = 4 * MOnly = 2", 6, &tree, false},
    };
    for (const Case& c : cases) {
        auto cause = Make("Collided", c.keys);
        ContactRecord contact;
        contact.m_surface = c.surface;
        contact.m_other = c.other;
        // Without a record the masks find no bits, so MAny = 1 fails and MNever = 1 holds.
        const ContactRecord* argument = c.surface < 0 ? nullptr : &contact;
        EXPECT_EQ(cause->Test(c.other, &tree, argument), c.holds) << c.keys << " " << c.surface;
        // At a point the other actor comes from the contact (none without one).
        if (argument || !c.other) {
            EXPECT_EQ(cause->TestAtPoint(nullptr, argument), c.holds) << c.keys << " at a point";
        }
    }
}

TEST_F(CauseKinds, CoBuTestsThePortsTheBindingListensTo)
{
    // An active binding matches even with all of maskB set. A suspended one on port 0 needs bit 0
    // of maskB clear: 0x2 holds, 0x1 does not. A lost one goes by maskA: 0x1 holds with the
    // buttons on pad 0, 0x2 does not. With no binding, or a released one, the cause fails.
    enum Binding { kNone, kActive, kActivePort1, kSuspended, kLost, kReleased };
    struct Case {
        const char* keys;
        Binding binding;
        uint32_t held, pressed, released;
        uint32_t present, keptBack;  // masks 1 and 2 of the controller state
        bool holds;
    };
    const uint32_t all = ControllerState::kAllPads;
    // B is a button's index and the pad words are masks, so B = 3 is 0x8. C picks the word: 0
    // pressed, 1 released, 2 held, 3 not held; 4 fails even with the button in all three words.
    // Down bits must all be held (6 is not met by 0x2), Up bits must not be held, and one of the
    // Any bits is enough: 12 is met by 0x4.
    const Case cases[] = {
        {"* C = 0 * B = 3", kActive, 0x8, 0x8, 0, all, all, true},
        {"* C = 0 * B = 3", kActive, 0x8, 0, 0, all, all, false},  // held, but not pressed this frame
        {"* C = 1 * B = 3", kActive, 0, 0, 0x8, all, all, true},
        {"* C = 2 * B = 3", kActive, 0x8, 0, 0, all, all, true},
        {"* C = 3 * B = 3", kActive, 0, 0, 0, all, all, true},
        {"* C = 3 * B = 3", kActive, 0x8, 0, 0, all, all, false},
        {"* C = 4 * B = 3", kActive, 0x8, 0x8, 0x8, all, all, false},
        {"* Down = 6", kActive, 0x6, 0, 0, all, all, true},
        {"* Down = 6", kActive, 0x2, 0, 0, all, all, false},
        {"* Down = 6 * C = 2 * B = 0", kActive, 0x6, 0, 0, all, all, false},
        {"* Up = 1 * C = 2 * B = 1", kActive, 0x2, 0, 0, all, all, true},
        {"* Up = 1 * C = 2 * B = 1", kActive, 0x3, 0, 0, all, all, false},
        {"* Any = 12 * C = 2 * B = 0", kActive, 0x4, 0, 0, all, all, true},  // "Any" in place of "B"
        {"* Any = 12 * C = 2", kActive, 0x1, 0, 0, all, all, false},
        {"* C = 2 * B = 3", kActivePort1, 0x8, 0, 0, all, all, false},  // no pad on port 1
        {"", kNone, 0, 0, 0, all, all, false},
        {"", kReleased, 0, 0, 0, all, all, false},
        {"* C = 2 * B = 3", kSuspended, 0x8, 0, 0, all, 0x2, true},
        {"* C = 2 * B = 3", kSuspended, 0x8, 0, 0, all, 0x1, false},
        {"* C = 2 * B = 3", kLost, 0x8, 0, 0, 0x1, all, true},
        {"* C = 2 * B = 3", kLost, 0x8, 0, 0, 0x2, all, false},
    };
    ControllerState* controllers = game.GetControllers();
    ASSERT_NE(controllers, nullptr);
    for (const Case& c : cases) {
        Actor owner("owner", "", "");
        switch (c.binding) {
        case kNone: break;
        case kActive: owner.AssignController(0); break;
        case kActivePort1: owner.AssignController(1); break;
        case kSuspended:
            owner.AssignController(0);
            // The flag belongs to the binding that AssignController makes, so the assignment has
            // to come first.
            owner.controller->suspended = 1;
            break;
        case kLost: owner.MarkControllerLost(); break;
        case kReleased:
            // Assigned first, so that the row shows that releasing ends the listening, which kNone
            // cannot.
            owner.AssignController(0);
            owner.ReleaseController();
            break;
        }
        SetPadHeldBits(0, c.held);
        // The two words are set separately and have to agree: held 0x8 leaves every other button
        // in this one.
        SetPadNotHeldBits(0, c.held ^ kPadAllButtons);
        SetPadPressedBits(0, c.pressed);
        SetPadReleasedBits(0, c.released);
        controllers->maskA = c.present;
        controllers->maskB = c.keptBack;
        auto cause = Make("CoBu", c.keys);
        // The port is static and outlives the cause, so it is read before Test: a miss must leave
        // it as it was. A match on pad 0 is reported as 1.
        const int32_t before = CoBuCause::GetLastMatchingPort();
        EXPECT_EQ(cause->Test(nullptr, &owner, nullptr), c.holds) << c.keys << " binding " << c.binding;
        EXPECT_EQ(CoBuCause::GetLastMatchingPort(), c.holds ? 1 : before) << c.keys;
    }
    // The pad words are global and would otherwise carry over into later tests.
    ResetPadState();
}

TEST_F(CauseKinds, PathCausesTestTheOwnersPath)
{
    int pathObject = 0;
    // No Path object is made; the address serves as the key of pathInfo.
    Path* path = reinterpret_cast<Path*>(&pathObject);
    services.simulation.pathInfo[path] = {"Lift", 4};
    Actor owner("owner", "", "");
    owner.FollowPath(path);
    ASSERT_TRUE(owner.extras && owner.extras->pathFollower);
    // The follower comes from the simulation double, so the handle is a FakeFollower whose nodes
    // the test can set directly.
    auto* follower = reinterpret_cast<WorldTest::FakeFollower*>(owner.extras->pathFollower);
    struct Case {
        const char* name;
        const char* keys;
        int32_t arrived, departed;
        bool holds;
    };
    // Node counts from 1 in the text and from 0 in the follower: 1 means node 0, 3 means node 2,
    // and -1 means the last one, node 3 of Lift's 4.
    const Case cases[] = {
        {"PathArrive", "", 2, 1, true},  // any node
        {"PathArrive", "* Node = 1", 0, -1, true},
        {"PathArrive", "* Node = 1", 1, 0, false},
        {"PathArrive", "* Node = -1", 3, 2, true},
        {"PathArrive", "* Node = -1", 2, 3, false},
        {"PathArrive", "* Node = 3", 2, 1, true},
        {"PathDepart", "* Node = 3", 2, 1, false},
        {"PathDepart", "* Node = 3", 3, 2, true},
        {"PathArrive", "* PN = \"lift\"", 2, 1, true},
        {"PathArrive", "* PN = \"Stairs\"", 2, 1, false},
        {"PathDepart", "* Node = 2 * PN = \"LIFT\"", 2, 1, true},
    };
    for (const Case& c : cases) {
        // Arrived and departed differ in each row, so reading the wrong one shows: Node = 3 with 2
        // and 1 holds for PathArrive and fails for PathDepart.
        follower->nodes[SimulationServices::kArrivedNode] = c.arrived;
        follower->nodes[SimulationServices::kDepartedNode] = c.departed;
        EXPECT_EQ(Make(c.name, c.keys)->Test(&owner, &owner, nullptr), c.holds) << c.name << " " << c.keys;
    }

    // No path: even "any node" fails; a path of no nodes has no last node.
    Actor walker("walker", "", "");
    EXPECT_FALSE(Make("PathArrive", "")->Test(&walker, &walker, nullptr));
    EXPECT_FALSE(Make("PathDepart", "")->Test(nullptr, nullptr, nullptr));
    // Walker's address has no pathInfo entry and so no nodes. A last node worked out as 0 - 1
    // would equal the arrived -1 set next, yet the cause must fail.
    owner.SetPath(reinterpret_cast<Path*>(&walker));
    follower->nodes[SimulationServices::kArrivedNode] = -1;
    EXPECT_FALSE(Make("PathArrive", "* Node = -1")->Test(&owner, &owner, nullptr));
}

TEST_F(CauseKinds, TimeLiesInTheRecordedWindow)
{
    Actor owner("owner", "", "");
    owner.timeline = new ActorTimeline(nullptr);
    Actor bare("bare", "", "");
    struct Case {
        const char* keys;
        bool animation;
        float start, end;
        bool instigated;
        bool holds;
    };
    // A window whose end is below its start wraps: 1.8 to 0.5 takes in 1.9 and 0.2 but not 1.0.
    // Without an instigator the window does not decide, and the same 1.0 holds.
    const Case cases[] = {
        {"* Time = 1.5", false, 1.0f, 1.5f, true, false},  // the end is outside
        {"* Time = 1.5", false, 1.5f, 2.0f, true, true},
        {"* Time = 0.2", false, 1.8f, 0.5f, true, true},  // wrapped
        {"* Time = 1.9", false, 1.8f, 0.5f, true, true},
        {"* Time = 1.0", false, 1.8f, 0.5f, true, false},
        {"* Time = 1.0", false, 1.8f, 0.5f, false, true},  // no instigator
        {"* Time = 0.3", true, 0.25f, 0.5f, true, true},  // the animation's window
        {"* Time = 0.1", true, 0.25f, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        ActorTimeline& t = *owner.timeline;
        // The mode decides which pair of times the cause reads. The unused pair is set to 0 and 5,
        // so a row that should fail would pass if the wrong pair were read.
        t.mode = c.animation ? ActorTimeline::kAnimationDriven : ActorTimeline::kTimeDriven;
        // The other window holds the time, so that a mix-up shows.
        t.previousTime = c.animation ? 0.0f : c.start;
        t.currentTime = c.animation ? 5.0f : c.end;
        t.animationPreviousTime = c.animation ? c.start : 0.0f;
        t.animationTime = c.animation ? c.end : 5.0f;
        EXPECT_EQ(Make("Time", c.keys)->Test(c.instigated ? &owner : nullptr, &owner, nullptr), c.holds)
            << c.keys << " " << c.start << ".." << c.end;
    }
    // Bare is passed as the instigator too, because a null one would make the cause hold.
    EXPECT_FALSE(Make("Time", "")->Test(&bare, &bare, nullptr));  // no time component: an empty window
}

TEST_F(CauseKinds, VidStrComparesTheMovieWithoutItsExtension)
{
    // Open gives a non-null handle without touching a file and IsOpen hands out the stored one, so
    // a movie counts as open after Play.
    class HeldMovie : public VideoPlayer {
    public:
        void* Open() override { return this; }
        bool Stop() override { return true; }
        void* IsOpen() override { return m_openHandle; }
    };
    auto named = Make("VidStr", "* VN = \"$/Data/Video/Intro.bik\"");
    auto other = Make("VidStr", "* VN = \"$/Data/Video/Outro.bik\"");
    auto any = Make("VidStr", "");
    // Kept for the last line to put back: player is a local, and its address must not stay in the
    // global. EXPECT does not leave the function on a failure, so that line is still reached.
    RenderManager* saved = g_videoPlayer;
    g_videoPlayer = nullptr;
    EXPECT_TRUE(any->Test(nullptr, nullptr, nullptr));
    EXPECT_FALSE(named->Test(nullptr, nullptr, nullptr));  // no player
    HeldMovie player;
    g_videoPlayer = &player;
    player.Play("INTRO.bik", 1.0f);  // held as the resolved ".avi" name
    EXPECT_TRUE(named->Test(nullptr, nullptr, nullptr));
    EXPECT_FALSE(other->Test(nullptr, nullptr, nullptr));
    EXPECT_TRUE(any->Test(nullptr, nullptr, nullptr));
    g_videoPlayer = saved;
}

// Each kind of window, each transition bit, the default "C" and the "C" 0
// that becomes 20. Times are {day, hour, minute}; a previous day of -1 means
// the cause was raised without a previous reading.
TEST_F(CauseKinds, TodrWindowsAndTransitions)
{
    Level level("tod");
    // Test is given the owner but no level, so the owner has to be in the level whose clock the
    // rows set.
    Actor* owner = new Actor("owner", "", "");
    level.AddActor(owner, nullptr);
    ASSERT_NE(level.timeOfDay, nullptr);
    struct Time {
        int32_t day, hour, minute;
    };
    struct Case {
        const char* keys;
        Time now;
        Time before;
        bool holds;
    };
    // HC and MC are lengths added to the start: 22 + 6 = 28 hours wraps to 4, and minute 50 + 20 =
    // 70 wraps to 10. A D or H of -1 leaves that part open, so the window comes back each day or
    // each hour.
    const char* const kNight = "* D = -1 * H = 22 * M = 0 * HC = 6";  // 22:00 to 04:00
    const char* const kHour = "* D = -1 * H = -1 * M = 50 * MC = 20";  // minute 50 to minute 10 of any hour
    const char* const kDay = "* D = 1 * H = 2 * M = 0 * HC = 1";  // day 1, 02:00 to 03:00
    const char* const kEmpty = "* D = 0 * H = -1 * M = 0 * MC = 30";
    // C is a set of bits: 1 entering, 2 leaving, 4 and 8 the same moving forward, 16 and 32
    // backward, 64 inside and 128 outside without a previous reading, where 2 also holds outside.
    // C = 0 becomes 20, or 16 + 4, entering in both directions. 255 still fails from 11:59 to
    // 12:00, as both lie outside. For kHour, 3:55 after 7:49 counts as forward, because minute 55
    // is compared with 49.
    const Case cases[] = {
        {kNight, {0, 22, 0}, {0, 21, 59}, true},   // default "C" 4: entered moving forward
        {kNight, {0, 3, 59}, {0, 4, 0}, false},    // entered moving backward
        {kNight, {0, 4, 0}, {0, 3, 59}, false},    // left
        {kNight, {0, 23, 0}, {0, 22, 59}, false},  // no change
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 1", {0, 22, 0}, {0, 21, 59}, true},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 1", {0, 4, 0}, {0, 3, 59}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 2", {0, 4, 0}, {0, 3, 59}, true},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 2", {0, 22, 0}, {0, 21, 59}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 0", {0, 3, 59}, {0, 4, 0}, true},  // 20: entered backward
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 0", {0, 4, 0}, {0, 3, 59}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 8", {0, 4, 0}, {0, 3, 59}, true},  // left forward
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 8", {0, 21, 59}, {0, 22, 0}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 32", {0, 21, 59}, {0, 22, 0}, true},  // left backward
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 16", {0, 22, 0}, {0, 21, 59}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 64", {0, 1, 0}, {-1, 0, 0}, true},  // inside, no reading
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 64", {0, 12, 0}, {-1, 0, 0}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 128", {0, 12, 0}, {-1, 0, 0}, true},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 2", {0, 12, 0}, {-1, 0, 0}, true},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 1", {0, 12, 0}, {-1, 0, 0}, false},
        {"* D = -1 * H = 22 * M = 0 * HC = 6 * C = 255", {0, 12, 0}, {0, 11, 59}, false},  // outside both times
        // Minutes of the hour: the hours do not count, the window wraps at the hour.
        {kHour, {0, 3, 55}, {0, 7, 49}, true},
        {kHour, {0, 7, 5}, {0, 7, 4}, false},
        {"* D = -1 * H = -1 * M = 50 * MC = 20 * C = 2", {0, 7, 10}, {0, 7, 9}, true},  // the end is outside
        // An absolute window does not come back the next day.
        {kDay, {1, 2, 0}, {1, 1, 59}, true},
        {kDay, {2, 2, 0}, {2, 1, 59}, false},
        {"* D = 1 * H = 2 * M = 0 * HC = 1 * C = 2", {1, 3, 0}, {1, 2, 59}, true},
        {"* D = 1 * H = 2 * M = 0 * HC = 1 * C = 16", {1, 2, 30}, {2, 0, 0}, true},  // back a day into it
        // A day without an hour is an empty window: never inside.
        {"* D = 0 * H = -1 * M = 0 * MC = 30 * C = 64", {0, 0, 10}, {-1, 0, 0}, false},
        {"* D = 0 * H = -1 * M = 0 * MC = 30 * C = 128", {0, 0, 10}, {-1, 0, 0}, true},
        {kEmpty, {0, 0, 10}, {0, 0, 9}, false},
    };
    TimeOfDay& clock = *level.timeOfDay;
    for (const Case& c : cases) {
        clock.days = c.now.day;
        clock.hours = c.now.hour;
        clock.minutes = c.now.minute;
        // The reading takes minute, hour and day, the reverse of the table's order. All three are
        // integers, so a swap would compile without a word.
        const TimeOfDayReading previous{0.0f, c.before.minute, c.before.hour, c.before.day};
        const void* argument = c.before.day < 0 ? nullptr : &previous;
        EXPECT_EQ(Make("Todr", c.keys)->Test(nullptr, owner, argument), c.holds)
            << c.keys << " at " << c.now.day << " " << c.now.hour << ":" << c.now.minute << " from " << c.before.day
            << " " << c.before.hour << ":" << c.before.minute;
    }
}

TEST(CauseRetriggerList, TimesRunOutAndNegativeOnesStay)
{
    // The test owns the causes and the list is given plain pointers; declared first, the causes
    // are destroyed after the list.
    std::unique_ptr<Cause> a(CreateEngineCause("Died"));
    std::unique_ptr<Cause> b(CreateEngineCause("Taken"));
    std::unique_ptr<Cause> c(CreateEngineCause("Setup"));
    CauseRetriggerList list;
    list.Add(2.0f, a.get());
    list.Add(-1.0f, b.get());
    list.Add(0.5f, c.get());
    list.Update(0.25f);
    EXPECT_EQ(list.Count(), 3u);
    list.Update(0.25f);  // the frame time reaches what c had left
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_FALSE(list.Contains(c.get()));
    // Takes a from 1.5 to 0.5. These times are exact in binary, so the next step of 0.5 reaches
    // the end without rounding.
    list.Update(1.0f);
    EXPECT_TRUE(list.Contains(a.get()));
    EXPECT_FLOAT_EQ(list.Get(0).secondsLeft, 0.5f);
    list.Update(0.5f);
    EXPECT_FALSE(list.Contains(a.get()));
    // A negative time is not a countdown, so b stays however long the step is.
    list.Update(1000.0f);
    EXPECT_TRUE(list.Contains(b.get()));
    EXPECT_EQ(list.Count(), 1u);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
