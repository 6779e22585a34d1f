// The camera, screen and level events fired from link blocks of real type
// and instance files, text and binary: "Camera" bit by bit on the level's
// target camera, shakes and flashes from an actor and from a particle, the
// fog's bits, "Level" on a game with a stack of levels, and "Group.".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "App/Input/ActionMapper.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Game/Game.h"
#include "Shared/World/Core/Game/PendingActor.h"
#include "Shared/World/Core/Game/PendingActorList.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenFlashEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenShakeEvent.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Simulation/Cameras/CameraShake.h"
#include "Shared/World/Simulation/Cameras/TargetCamera.h"
#include "Shared/World/Simulation/Lighting/FogSettings.h"
#include "Shared/World/Simulation/WorldActors/ScreenFlash.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// A player's view camera stands in for the operations the engine's target
// camera leaves without a body: it notes each call.
class RecordingCamera : public TargetCamera {
public:
    // Each override writes one line, name first and then the numbers in parameter order, so "Add
    // target 0 1 1" means actor "target", weighted 0, a 1 and b 1. The tests compare these strings
    // whole, so a change of wording here must be made in the case tables too.
    int32_t AddFramedActor(Actor* actor, int32_t weighted, float a, float b) override
    {
        calls.push_back("Add " + Name(actor) + " " + std::to_string(weighted) + " " + Number(a) + " " + Number(b));
        return 1;
    }
    int32_t RemoveFramedActor(Actor* actor) override
    {
        calls.push_back("Remove " + Name(actor));
        return 1;
    }
    void SetFollowTuning(float d0, float d1, float d2, float d3) override
    {
        calls.push_back("Follow " + Number(d0) + " " + Number(d1) + " " + Number(d2) + " " + Number(d3));
    }
    void SetFieldOfViewRange(float lower, float upper) override
    {
        calls.push_back("Range " + Number(lower) + " " + Number(upper));
    }
    void SetSecondaryTarget(Actor* actor) override { calls.push_back("Secondary " + Name(actor)); }

    // A null actor is written as "none", which is how clearing the secondary target shows up in
    // the log as "Secondary none" instead of crashing.
    static std::string Name(Actor* actor) { return actor ? actor->GetName() : "none"; }
    // Rounding to whole numbers keeps the log free of float formatting. Values that differ by less
    // than a unit can look alike, 1.2 and 1 for instance, so the cases use whole numbers.
    static std::string Number(float value) { return std::to_string(int(std::lround(value))); }
    std::vector<std::string> calls;
};

class CameraLevelEvents : public ::testing::TestWithParam<Format> {
protected:
    CameraLevelEvents() : holder(std::make_unique<Yard>(GetParam())) {}

    // One game at a time: a table's case replaces the test's Y().
    Yard& Fresh()
    {
        // The old yard has to go first. A plain assignment would build the new yard while the old
        // one still lives. References and pointers taken from the earlier yard are invalid after
        // this line.
        holder.reset();
        holder = std::make_unique<Yard>(GetParam());
        return *holder;
    }
    Yard& Y() { return *holder; }

    // The level's first camera, loaded with self's "Died" link firing the events.
    RecordingCamera* LoadWithCamera(std::vector<LinkEntry> events)
    {
        Y().Load({OnDied(std::move(events))});
        auto* camera = new RecordingCamera;
        Level::AddAndInitialiseActor(Y().level, camera, nullptr);
        Y().level->AddCamera(camera);
        return camera;
    }

    // A particle of the test's particle service at the point.
    Particle* ParticleAt(const Vec3& point)
    {
        Y().behaviour.particles.level = Y().level;
        EffectSpawnRequest request;
        request.position = point;
        return Y().behaviour.particles.SpawnEffect(Y().level, "spark", request);
    }

    std::unique_ptr<Yard> holder;
};

// Each TEST_P below runs twice, once with text files and once with binary ones, and the format's
// name ends the test's name. An expectation therefore has to hold for both.
INSTANTIATE_TEST_SUITE_P(Formats, CameraLevelEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

// Compares exactly, without a tolerance. That suits positions which are only copied from small
// whole numbers; a computed position would need a near comparison.
bool Same(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// One row of the camera table. The keys leave out "Do", which the test adds from actions, and
// calls is the complete expected log, so an empty list means that no recorded call may happen.
struct CameraCase {
    const char* what;
    int32_t actions;
    std::vector<LinkKey> keys;
    std::vector<std::string> calls;
};

} // namespace

TEST_P(CameraLevelEvents, CameraCallsTheTargetCameraBitByBit)
{
    // Rows without keys also pin the defaults: weighted 0 with both floats 1 for framing, and -1
    // for each tuning and range value. Tuning must not decrease from FR1 to FR4: 1 3 2 4 is
    // dropped because 3 is above 2, while the equal values 1 1 1 1 and -1 -1 -1 -1 go through.
    const std::vector<CameraCase> cases = {
        {"0x1 frames the target", 0x1, {}, {"Add target 0 1 1"}},
        {"0x2 removes it", 0x2, {}, {"Remove target"}},
        {"0x3 frames it and does not remove it", 0x3, {}, {"Add target 0 1 1"}},
        {"0x4 tuning in order", 0x4,
         {LinkKey::Float("FR1", 1), LinkKey::Float("FR2", 2), LinkKey::Float("FR3", 3), LinkKey::Float("FR4", 4)},
         {"Follow 1 2 3 4"}},
        {"0x4 tuning out of order does nothing", 0x4,
         {LinkKey::Float("FR1", 1), LinkKey::Float("FR2", 3), LinkKey::Float("FR3", 2), LinkKey::Float("FR4", 4)},
         {}},
        {"0x4 default tuning (all -1)", 0x4, {}, {"Follow -1 -1 -1 -1"}},
        {"0x8 field of view range", 0x8, {LinkKey::Float("FVL", 30), LinkKey::Float("FVU", 80)}, {"Range 30 80"}},
        {"0x1000 secondary target", 0x1000, {}, {"Secondary target"}},
        {"0x2000 no secondary target", 0x2000, {}, {"Secondary none"}},
        {"0x3000 secondary target only", 0x3000, {}, {"Secondary target"}},
        {"every call in order", 0x1 | 0x4 | 0x8 | 0x1000,
         {LinkKey::Float("FR1", 1), LinkKey::Float("FR2", 1), LinkKey::Float("FR3", 1), LinkKey::Float("FR4", 1)},
         {"Add target 0 1 1", "Follow 1 1 1 1", "Range -1 -1", "Secondary target"}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& fresh = Fresh();
        // The row is const, so its keys are copied before "Do" is added.
        std::vector<LinkKey> keys = c.keys;
        keys.push_back(LinkKey::Int("Do", c.actions));
        fresh.Load({OnDied({At("Camera", "target", keys)})});
        // A new camera for each row starts with an empty log, so no call from an earlier row can
        // leak into the comparison.
        auto* camera = new RecordingCamera;
        Level::AddAndInitialiseActor(fresh.level, camera, nullptr);
        fresh.level->AddCamera(camera);
        fresh.Fire();
        // Comparing the whole list catches a missing call, an extra call and a wrong order alike.
        EXPECT_EQ(camera->calls, c.calls);
    }
}

TEST_P(CameraLevelEvents, CameraTargetsRollFieldOfViewAndHeight)
{
    // Four actions share one event here, and each has its own result below, so none may stop the
    // others. The angles are given in degrees in the keys and arrive in radians: 50 becomes about
    // 0.8727 and 90 about 1.5708.
    RecordingCamera* camera = LoadWithCamera(
        {At("Camera", "target",
            {LinkKey::Int("Do", 0x20 | 0x10 | 0x80 | 0x200), LinkKey::Float("TFV", 50), LinkKey::Float("FVCT", 2),
             LinkKey::Float("RDT", 90), LinkKey::Int("RDR", 1), LinkKey::Float("AYO", 1.5f)})});
    Actor* target = Y().Get("target");
    Y().Fire();
    EXPECT_EQ(camera->GetTarget(), target);
    // The end of the ease is checked, not the current field of view, because FVCT asks for a
    // change over two seconds and no time passes in this test.
    EXPECT_NEAR(camera->fieldOfViewEase.to, 50.0f * 0.017453292f, 1e-5f);
    EXPECT_FLOAT_EQ(camera->fieldOfViewEase.duration, 2.0f);
    EXPECT_NEAR(camera->roll, 1.5707963f, 1e-5f);  // no time: rolled at once
    EXPECT_FLOAT_EQ(camera->heightOffset, 1.5f);
}

TEST_P(CameraLevelEvents, CameraZeroesTheRollOnlyWith0x180AndDropsItsTarget)
{
    // RDT, RDR and RTM describe a one-second roll to 90 degrees. With both bits of 0x180 set they
    // must be ignored, and the roll goes straight to zero.
    RecordingCamera* camera = LoadWithCamera({At("Camera", "target",
                                                 {LinkKey::Int("Do", 0x180 | 0x40), LinkKey::Float("RDT", 90),
                                                  LinkKey::Int("RDR", 1), LinkKey::Float("RTM", 1)})});
    // The camera starts with a target other than the event's, so a null target afterwards shows
    // that it was dropped.
    camera->SetTarget(Y().Get("other"), false);
    camera->ChangeViewAngle(1.0f, 1, 5.0f);  // still easing
    // A roll that is not zero, on top of the running ease, makes both checks mean something: the
    // event must reset the value and also stop the ease, which could otherwise move the roll again
    // later.
    camera->roll = 0.5f;
    Y().Fire();
    EXPECT_EQ(camera->roll, 0.0f);
    EXPECT_FALSE(camera->rollEase.HasTimeLeft());
    EXPECT_EQ(camera->GetTarget(), nullptr);
}

TEST_P(CameraLevelEvents, CameraKeepsAWeakReferenceWith0x400)
{
    // Two blocks are needed, one to store the reference and one to clear it, so LoadWithCamera,
    // which takes only "Died" events, does not fit. Fire() sets off the first block and TurnOn()
    // on "self" the second.
    Y().Load({OnDied({At("Camera", "target", {LinkKey::Int("Do", 0x400)})}),
               [] {
                   Tools::LinkBlock clear;
                   clear.cause = "Turned on";
                   clear.events = {At("Camera", "target", {LinkKey::Int("Do", 0x800)})};
                   return clear;
               }()});
    auto* camera = new RecordingCamera;
    Level::AddAndInitialiseActor(Y().level, camera, nullptr);
    Y().level->AddCamera(camera);
    Actor* target = Y().Get("target");
    Y().Fire();
    EXPECT_EQ(camera->reserved.Get(), target);
    Y().Get("self")->TurnOn();  // 0x800 clears it
    EXPECT_EQ(camera->reserved.Get(), nullptr);
    // Stores the reference again, since 0x800 has just emptied it. Without this the null after the
    // deletion would prove nothing, which is also why the next check is an ASSERT.
    Y().Fire();
    ASSERT_EQ(camera->reserved.Get(), target);
    target->Destroy();
    // Works through the delete list now, so the destroyed target is gone before the reference is
    // read.
    Y().level->ProcessDeleteList();
    EXPECT_EQ(camera->reserved.Get(), nullptr);  // not a dangling pointer
}

TEST_P(CameraLevelEvents, CameraNeedsATargetCamera)
{
    // The same link is fired twice, first with no camera and then with one of the wrong type. The
    // first shot has no expectation of its own; it only has to return.
    Y().Load({OnDied({At("Camera", "target", {LinkKey::Int("Do", 0x20 | 0x200), LinkKey::Float("AYO", 3)})})});
    Y().Fire();  // no camera at all
    auto* plain = new BlendedCamera;
    Level::AddAndInitialiseActor(Y().level, plain, nullptr);
    Y().level->AddCamera(plain);
    Y().Fire();  // a blended camera is not a target camera
    EXPECT_EQ(plain->roll, 0.0f);
}

TEST_P(CameraLevelEvents, ShakeAndFlashStartAtTheActingActor)
{
    // The numbers differ from key to key so that a mix-up shows. Time becomes duration, ShakeType
    // mode, ShakeDirections axes, Magnitude strength, EdgeMagnitude farStrength and Freq speed.
    Y().Load({OnDied({LinkEntry{"Screen shake",
                                 {LinkKey::Float("Time", 2), LinkKey::Int("ShakeType", 1),
                                  LinkKey::Int("ShakeDirections", 3), LinkKey::Float("Magnitude", 0.7f),
                                  LinkKey::Float("Radius", 9), LinkKey::Float("EdgeMagnitude", 0.1f),
                                  LinkKey::Float("Freq", 4)}},
                       LinkEntry{"Screen flash", {}}})});
    // Moved before the link fires, because the effects are expected where the actor stands at that
    // moment.
    Y().Get("self")->SetPosition(Vec3{1, 2, 3});
    Y().Fire();
    // The cast is unchecked and relies on the name belonging to this type alone. A failed lookup
    // stays null through the cast, so the ASSERT after it still catches it.
    auto* shake = static_cast<CameraShake*>(Y().level->FindActorByName("CameraShake"));
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(Same(shake->position, Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(shake->duration, 2.0f);
    EXPECT_EQ(shake->mode, 1);
    EXPECT_EQ(shake->axes, 3u);
    EXPECT_FLOAT_EQ(shake->strength, 0.7f);
    EXPECT_FLOAT_EQ(shake->farStrength, 0.1f);
    EXPECT_FLOAT_EQ(shake->radius, 9.0f);
    EXPECT_FLOAT_EQ(shake->speed, 4.0f);
    // Default keys: black and clear, but it runs its 0.1 + 1 + 0.1 s.
    auto* flash = static_cast<ScreenFlash*>(Y().level->FindActorByName("ScreenFlash"));
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(Same(flash->position, Vec3{1, 2, 3}));
    EXPECT_NEAR(flash->GetEndTime(), 1.2f, 1e-5f);
    EXPECT_EQ(flash->GetAlpha(), 0.0f);
}

TEST_P(CameraLevelEvents, ShakeAndFlashStartAtAFiringParticle)
{
    // No links are loaded: the events are built by hand with their default values and called
    // directly, so the particle is the only source of a position.
    Y().Load({});
    Particle* spark = ParticleAt(Vec3{4, 5, 6});
    ScreenShakeEvent shake;
    ScreenFlashEvent flash;
    shake.ExecuteAtPoint(spark);
    flash.ExecuteAtPoint(spark);
    Actor* shaker = Y().level->FindActorByName("CameraShake");
    Actor* flasher = Y().level->FindActorByName("ScreenFlash");
    ASSERT_NE(shaker, nullptr);
    ASSERT_NE(flasher, nullptr);
    EXPECT_TRUE(Same(shaker->position, Vec3{4, 5, 6}));
    EXPECT_TRUE(Same(flasher->position, Vec3{4, 5, 6}));
}

TEST_P(CameraLevelEvents, FogBitByBit)
{
    // actions goes into the "A" key and the remaining fields are the expected state afterwards.
    // Every row passes the same fog keys, so only the action bits decide which of them take
    // effect.
    struct FogCase {
        const char* what;
        int32_t actions;
        uint32_t flags;
        float begin, end, density;
        uint32_t colour;
    };
    // Before: flags 0x5, range 10 to 50 (and targets), density 0.5, colour white.
    const std::vector<FogCase> cases = {
        {"0x1 sets the flags", 0x1, 0x2, 10, 50, 0.5f, 0xFFFFFFFFu},
        {"0x2 adds flags", 0x2, 0x7, 10, 50, 0.5f, 0xFFFFFFFFu},
        {"0x4 clears flags", 0x4, 0x5, 10, 50, 0.5f, 0xFFFFFFFFu},
        {"0x8 begin only", 0x8, 0x5, 3, 50, 0.5f, 0xFFFFFFFFu},
        {"0x10 end only", 0x10, 0x5, 10, 70, 0.5f, 0xFFFFFFFFu},
        {"0x20 density", 0x20, 0x5, 10, 50, 0.25f, 0xFFFFFFFFu},
        {"0x40 colour", 0x40, 0x5, 10, 50, 0.5f, 0x112233u},
        {"0x6 adds then clears", 0x6, 0x5, 10, 50, 0.5f, 0xFFFFFFFFu},
    };
    for (const FogCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& fresh = Fresh();
        fresh.Load({OnDied({LinkEntry{"Fog",
                                      {LinkKey::Int("A", c.actions), LinkKey::Int("f_f", 2), LinkKey::Float("f_t", 0.25f),
                                       LinkKey::Float("f_bd", 3), LinkKey::Float("f_ed", 70),
                                       LinkKey::Int("f_c", 0x112233)}}})});
        auto fog = std::make_unique<FogSettings>();
        fog->SetFlags(0x5);
        // This one call sets the current range and its targets, while density needs a second call
        // for its target. Colour is not set, so the white in the table is what a new FogSettings
        // starts with.
        fog->SetRangeNow(10, 50);
        fog->SetDensityNow(0.5f);
        fog->SetTargetDensity(0.5f);
        fresh.level->fog = fog.get();
        fresh.Fire();
        // The level only borrows the fog, which is freed at the end of this pass while the yard
        // lives on until the next Fresh(). The pointer has to be taken back before that.
        fresh.level->fog = nullptr;
        EXPECT_EQ(fog->GetFlags(), c.flags);
        EXPECT_FLOAT_EQ(fog->GetTargetBegin(), c.begin);
        EXPECT_FLOAT_EQ(fog->GetTargetEnd(), c.end);
        EXPECT_FLOAT_EQ(fog->GetTargetDensity(), c.density);
        EXPECT_EQ(fog->GetTargetPackedColor(), c.colour);
        // Only the targets move at once; the current range drifts later.
        EXPECT_FLOAT_EQ(fog->GetBegin(), 10.0f);
        EXPECT_FLOAT_EQ(fog->GetEnd(), 50.0f);
    }
}

namespace {

// The game's level state as one line: the stack (name, unload, flags), the
// queue and the pending request.
std::string Describe(Game& game)
{
    std::string out;
    for (int32_t i = 0; i < game.GetStackCount(); ++i) {
        Level* level = game.GetStackLevel(i);
        out += std::string(level->GetName()) + (level->unload ? "!" : "") + "[" + std::to_string(level->drawBelow) +
               std::to_string(level->passUpdate) + std::to_string(level->visible) + std::to_string(level->update) +
               "] ";
    }
    out += "queue";
    for (size_t i = 0; i < game.requestQueue.Count(); ++i)
        out += " " + std::string(game.requestQueue[i].name.CStr()) + std::to_string(game.requestQueue[i].drawBelow) +
               std::to_string(game.requestQueue[i].passUpdate);
    const LevelRequest& r = game.GetPendingRequest();
    out += " pending " + std::string(r.name.CStr());
    // The flags and tag appear only for a live request: "far 11110 'gate'" ends with placeUnderTop
    // 0 and the tag. Without one the line ends in "pending " and its trailing space, which the
    // expected strings must keep.
    if (r.IsPending())
        out += " " + std::to_string(r.drawBelow) + std::to_string(r.passUpdate) + std::to_string(r.visible) +
               std::to_string(r.update) + std::to_string(r.placeUnderTop) + " '" + r.tag.CStr() + "'";
    return out;
}

struct LevelCase {
    const char* what;
    std::vector<LinkKey> keys;
    std::string after;
};

} // namespace

TEST_P(CameraLevelEvents, LevelDrivesTheGamesRequests)
{
    // The F bits can be read off the results. 0x1 | 0x2 | 0x40 turns the yard's 0011 into 1101:
    // drawBelow and passUpdate on, visible off. On "base", 0x2 and 0x80 give 0110: passUpdate on,
    // update off. In the 0x10 row, 0x100 accounts for the final 1, placeUnderTop. "BASE" finding
    // "base" shows that level names ignore case.
    const std::vector<LevelCase> cases = {
        {"0x0E clears, queues its own level, then the named one", {LinkKey::Int("Do", 0x0E), LinkKey::Text("LN", "b")},
         "base[0011] yard[0011] queue yard00 b00 pending "},
        {"0x1 with a name unloads the top and requests it",
         {LinkKey::Int("Do", 0x1), LinkKey::Text("LN", "far"), LinkKey::Text("EN", "gate"), LinkKey::Int("F", 3)},
         "base[0011] yard![0011] queue old00 pending far 11110 'gate'"},
        {"0x1 without a name takes the queued request", {LinkKey::Int("Do", 0x1)},
         "base[0011] yard![0011] queue pending old 00110 ''"},
        {"0x80 unloads every level", {LinkKey::Int("Do", 0x80), LinkKey::Text("LN", "far")},
         "base![0011] yard![0011] queue old00 pending far 00110 ''"},
        {"controlsetup.atr shows the input screen and takes the queue",
         {LinkKey::Int("Do", 0x1), LinkKey::Text("LN", "Menus/ControlSetup.atr")},
         "base[0011] yard![0011] queue pending old 00110 ''"},
        {"0x10 with a name makes a pending request of the flags",
         {LinkKey::Int("Do", 0x10), LinkKey::Text("LN", "far"), LinkKey::Text("EN", "door"),
          LinkKey::Int("F", 0x1 | 0x40 | 0x80 | 0x100)},
         "base[0011] yard[0011] queue old00 pending far 10001 'door'"},
        {"0x10 without a name takes the queue", {LinkKey::Int("Do", 0x10)},
         "base[0011] yard[0011] queue pending old 00110 ''"},
        {"0x100 sets the flags of its own level", {LinkKey::Int("Do", 0x100), LinkKey::Int("F", 0x1 | 0x2 | 0x40)},
         "base[0011] yard[1101] queue old00 pending "},
        {"0x100 on a named level, set and cleared", {LinkKey::Int("Do", 0x100), LinkKey::Text("LN", "BASE"),
                                                     LinkKey::Int("F", 0x2 | 0x4 | 0x10 | 0x80)},
         "base[0110] yard[0011] queue old00 pending "},
        {"0x400 by name", {LinkKey::Int("Do", 0x400), LinkKey::Text("LN", "base")},
         "base![0011] yard[0011] queue old00 pending "},
        {"0x400 without a name marks the top", {LinkKey::Int("Do", 0x400)},
         "base[0011] yard![0011] queue old00 pending "},
        {"0x400 by type masks", {LinkKey::Int("Do", 0x400), LinkKey::Int("Ty", 0x4)},
         "base![0011] yard[0011] queue old00 pending "},
        {"0x400 by the sub mask alone", {LinkKey::Int("Do", 0x400), LinkKey::Int("Su", 0x8)},
         "base[0011] yard![0011] queue old00 pending "},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.what);
        Yard& fresh = Fresh();
        fresh.Load({OnDied({LinkEntry{"Level", c.keys}})});
        // A stack of two: "base" below the yard, drawn; "old" waits in the queue.
        Level* base = new Level("base");
        // Gives "base" the bit that the Ty 0x4 row looks for. The yard gets 0x8 in flags2 below
        // for the Su row, so each mask picks out a different level.
        base->worldSettings.flags = 0x4;
        // Inserting at index 0 pushes the yard up to index 1, which makes it the top level that
        // the rows without a name act on.
        fresh.game.levelStack.InsertCopies(0, 1, base);
        fresh.level->worldSettings.flags2 = 0x8;
        // Queue and pending request are brought to a known state, with "old" the only entry
        // waiting, so whatever else Describe() prints was caused by the event.
        fresh.game.ClearLevelQueue();
        fresh.game.QueueLevelRequest("old", 0, 0);
        fresh.game.pendingRequest.Reset();
        fresh.level->visible = 1;
        fresh.Fire();
        // The whole state is compared, so a row also fails when its action changes a level or
        // request it should have left alone.
        EXPECT_EQ(Describe(fresh.game), c.after);
    }
}

TEST_P(CameraLevelEvents, LevelShowsTheInputScreenForTheControlSetup)
{
    // The headless backend records platform calls as text lines, which lets the test count how
    // often the input screen was opened without showing one.
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    Yard& yard = Fresh();
    yard.Load({OnDied({LinkEntry{"Level", {LinkKey::Int("Do", 0x1), LinkKey::Text("LN", "$/Menus/ControlSetup.atr")}}}),
               [] {
                   Tools::LinkBlock other;
                   other.cause = "Turned on";
                   other.events = {LinkEntry{"Level", {LinkKey::Int("Do", 0x1), LinkKey::Text("LN", "setup.atr")}}};
                   return other;
               }()});
    // The window handle is a made-up value that is not null; there is no real window behind it.
    InitInput(reinterpret_cast<HWND>(uintptr_t(0x100)));
    GetActionState();
    // Counts the lines that begin with "ConfigureDevices(". The count is a running total, so
    // seeing 1 again after the second event means that no further screen was opened.
    auto screens = [&headless] {
        return std::count_if(headless.Calls().begin(), headless.Calls().end(),
                             [](const std::string& line) { return line.rfind("ConfigureDevices(", 0) == 0; });
    };
    yard.game.QueueLevelRequest("old", 0, 0);
    yard.Fire();
    EXPECT_EQ(screens(), 1);
    EXPECT_STREQ(yard.game.GetPendingRequest().name.CStr(), "old");  // then the queue
    // "setup.atr" is only the tail of the special name, so it must be treated as an ordinary level
    // and replace the pending "old".
    yard.Get("self")->TurnOn();
    EXPECT_EQ(screens(), 1);  // any other name is requested
    EXPECT_STREQ(yard.game.GetPendingRequest().name.CStr(), "setup.atr");
    // Ends what InitInput began, so no input state is left for the next test. The checks above are
    // EXPECTs, which let the test run on to this line even when one fails.
    ShutdownInput();
}

TEST_P(CameraLevelEvents, LevelPreloadsAndUnloadsPreloadedLevels)
{
    Y().Load({OnDied({LinkEntry{"Level", {LinkKey::Int("Do", 0x40), LinkKey::Text("LN", "cave")}}}),
               [] {
                   Tools::LinkBlock drop;
                   drop.cause = "Turned on";
                   drop.events = {LinkEntry{"Level", {LinkKey::Int("Do", 0x200), LinkKey::Text("LN", "cave")}}};
                   return drop;
               }()});
    Y().Fire();
    // An ASSERT, because the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(Y().game.GetParkedCount(), 1);
    EXPECT_STREQ(Y().game.GetParkedLevel(0)->GetName(), "cave");
    Y().Get("self")->TurnOn();
    EXPECT_EQ(Y().game.GetParkedCount(), 0);
}

TEST_P(CameraLevelEvents, GroupSwitchesAPendingGroupOnce)
{
    // The first event finds its group by the G key and the second, having none, by its target's
    // name. The third names a group that does not exist and must pass without touching the other
    // two.
    Y().Load({OnDied({LinkEntry{"Group.", {LinkKey::Int("A", 5), LinkKey::Text("G", "cellar")}},
                       At("Group.", "target", {LinkKey::Int("A", 0x2)}),
                       LinkEntry{"Group.", {LinkKey::Int("A", 5), LinkKey::Text("G", "nowhere")}}})});
    PendingActorList groups;
    PendingActor* cellar = groups.GetOrCreate(1);
    cellar->name = "cellar";
    PendingActor* named = groups.GetOrCreate(2);
    named->name = "TARGET";  // found by the target's name, in any case
    // Starts switched on, so the zeros at the end can only come from the event.
    named->visible = named->active = 1;
    Y().level->splitRegions = &groups;
    Y().Fire();
    // The list is a local that the level merely borrows, and the yard outlives it, so the pointer
    // is cleared before the list goes out of scope.
    Y().level->splitRegions = nullptr;
    EXPECT_EQ(cellar->visible, 1);
    EXPECT_EQ(cellar->active, 1);
    EXPECT_EQ(named->visible, 0);
    EXPECT_EQ(named->active, 0);
}
