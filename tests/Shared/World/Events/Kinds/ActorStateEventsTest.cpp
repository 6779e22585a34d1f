// The actor state events fired from link blocks of real type and instance
// files, text and binary: switches, visibility, collision, hiding, reset,
// fall, hold and release, flag bits, modes, the "Name" cause, fingers,
// attention, and the kinds that reach meshes and performances through the
// rendering doubles; and the bound on nested cause firings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorModeState.h"
#include "Shared/World/Core/Actor/ActorRenderState.h"
#include "Shared/World/Core/Channels/ActorLinkList.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Core/Services/ParticleServices.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Simulation/Collision/PhysicsBody.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using ScriptTest::Format;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// Each test gets a fresh yard in its format. Load reads the link blocks, Get finds an actor by
// name, and Fire sets off the "Died" links, so a test has to load before it looks up or fires.
class ActorStateEvents : public ::testing::TestWithParam<Format> {
protected:
    ActorStateEvents() : yard(GetParam()) {}
    Yard yard;
};

INSTANTIATE_TEST_SUITE_P(Formats, ActorStateEvents, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

// One row of the table below: "before" prepares the target and may be null, "events" is what the
// link fires, and "holds" judges the target afterwards.
struct Case {
    const char* what;
    std::vector<LinkEntry> events;
    std::function<void(Actor*)> before;
    std::function<bool(Actor*)> holds;
};

bool Collides(Actor* a)
{
    return (a->stateFlags & Actor::kStateCollides) != 0;
}

} // namespace

TEST_P(ActorStateEvents, EachKindChangesItsTarget)
{
    // This differs from the place the "Reset" row expects the target to return to, x 10 and y 0.
    // The row captures it by reference, so it has to outlive the table.
    const Vec3 moved{5.0f, 5.0f, 5.0f};
    // The rows run in order on the same target, so state left by one is seen by the next, and a
    // new row should set up what it depends on. Most start from the opposite state, so that an
    // event that does nothing fails. In "Set", on 12 adds bits 8 and 4 and off 4 then takes 4
    // away, leaving 8. The "GTFr" and "Texture change" rows check that the flags and life of the
    // target are left alone.
    const std::vector<Case> cases = {
        {"Turn on", {At("Turn on", "target")}, [](Actor* t) { t->on = 0; }, [](Actor* t) { return t->on == 1; }},
        {"Turn off", {At("Turn off", "target")}, [](Actor* t) { t->on = 1; }, [](Actor* t) { return t->on == 0; }},
        {"Turn invisible", {At("Turn invisible", "target")}, [](Actor* t) { t->SetVisible(true); },
         [](Actor* t) { return !t->IsVisible(); }},
        {"Turn visible", {At("Turn visible", "target")}, [](Actor* t) { t->SetVisible(false); },
         [](Actor* t) { return t->IsVisible(); }},
        {"Turn off collision", {At("Turn off collision", "target")},
         [](Actor* t) {
             // The target needs collision switched on first, or the event would have nothing to
             // turn off.
             t->SetBoundingRadius(1.0f, true);
             t->SetCollidable(true);
         },
         [](Actor* t) { return !Collides(t); }},
        {"Turn on collision", {At("Turn on collision", "target")}, [](Actor* t) { t->SetCollidable(false); },
         [](Actor* t) { return Collides(t); }},
        {"Set on 12 off 4", {At("Set", "target", {LinkKey::Int("on", 12), LinkKey::Int("off", 4)})},
         [](Actor* t) { t->a_fl = 0; }, [](Actor* t) { return t->a_fl == 8u; }},
        {"Set keeps other bits", {At("Set", "target", {LinkKey::Int("on", 1)})}, [](Actor* t) { t->a_fl = 0x40; },
         [](Actor* t) { return t->a_fl == 0x41u; }},
        {"Hold", {At("Hold", "target", {LinkKey::Float("P1F", 2.0f)})}, nullptr,
         [](Actor* t) { return t->IsHeld(); }},
        {"Hold without P1F ends a hold", {At("Hold", "target")}, [](Actor* t) { t->Hold(5.0f); },
         [](Actor* t) { return !t->IsHeld(); }},
        {"Release", {At("Release", "target")}, [](Actor* t) { t->Hold(5.0f); },
         [](Actor* t) { return !t->IsHeld(); }},
        {"Fall", {At("Fall", "target")}, nullptr,
         [](Actor* t) { return t->HasFiniteMass() && t->GetGravity() == 1.0f; }},
        {"Reset", {At("Reset", "target")}, [&moved](Actor* t) { t->SetPosition(moved); },
         [](Actor* t) { return t->position.x == 10.0f && t->position.y == 0.0f; }},
        {"Unhide", {At("Unhide", "target")}, [](Actor* t) { t->SetInactiveFor(-1.0f, false); },
         [](Actor* t) { return t->IsAlive(); }},
        {"GTFr", {At("GTFr", "target", {LinkKey::Float("Time", 3.0f)})}, [](Actor* t) { t->a_fl = 5; },
         [](Actor* t) { return t->a_fl == 5u && t->IsAlive(); }},
        {"Texture change", {At("Texture change", "target")}, [](Actor* t) { t->a_fl = 5; },
         [](Actor* t) { return t->a_fl == 5u && t->IsAlive(); }},
    };
    // Blocks are added in table order, so links[i] belongs to cases[i].
    std::vector<LinkBlock> links;
    for (const Case& c : cases)
        links.push_back(OnDied(c.events));
    // One level per case would be slow: every link is loaded once and
    // fired alone through a fresh list of its own.
    yard.Load({});
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    ASSERT_TRUE(self && target);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ScriptTest::Stream stream(GetParam(), {links[i]});
        LinkList list;
        list.Read(stream.Reader());
        // A block that was not read stops the test here, rather than showing up as an event
        // without effect.
        ASSERT_EQ(list.Count(), 1u) << c.what;
        if (c.before)
            c.before(target);
        // This list belongs to no actor, so self is passed as the owner and lends its own event
        // timers and retrigger list.
        list.FireCause(22, yard.level, nullptr, self, nullptr, &self->eventTimers, &self->retriggerList);
        EXPECT_TRUE(c.holds(target)) << c.what;
    }
}

TEST_P(ActorStateEvents, HideForATimeComesBackAndHideWithoutOneWaitsForUnhide)
{
    // One link hides both actors: the target for 2.5 seconds with "F" 1, the other with neither
    // key, so the two can be compared after the same firing.
    yard.Load({OnDied({At("Hide", "target", {LinkKey::Float("T", 2.5f), LinkKey::Int("F", 1)}),
                       At("Hide", "other")})});
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    yard.Fire();
    EXPECT_FALSE(target->IsAlive());
    EXPECT_FALSE(other->IsAlive());
    EXPECT_NE(target->behaviourFlags & Actor::kBehaviourTimersWhileInactive, 0u);  // "F" bit 0
    EXPECT_EQ(other->behaviourFlags & Actor::kBehaviourTimersWhileInactive, 0u);
    // Two steps of one second leave 0.5 of the target's 2.5, so it is still hidden after the loop.
    for (int i = 0; i < 2; ++i) {
        target->ServiceInactiveTime(1.0f);
        other->ServiceInactiveTime(1.0f);
    }
    EXPECT_FALSE(target->IsAlive());
    // The last half second uses up the time exactly; 2.5, 1 and 0.5 have exact float values, so no
    // rounding can leave a rest. The other actor gets 102 seconds in all and stays hidden.
    target->ServiceInactiveTime(0.5f);
    other->ServiceInactiveTime(100.0f);
    EXPECT_TRUE(target->IsAlive());
    EXPECT_FALSE(other->IsAlive());  // "T" 0: until an "Unhide"
}

TEST_P(ActorStateEvents, ChangeModeHonoursOldNewAndTheFirstPlayer)
{
    // The third event names the target but carries "SpTa" 2. If that key were ignored, the target
    // would end in Walk, so the check for Idle covers this event as well as the first.
    yard.Load({OnDied({At("Change mode", "target", {LinkKey::Text("Old", "walk"), LinkKey::Text("New", "Idle")}),
                       At("Change mode", "other", {LinkKey::Text("Old", "IDLE"), LinkKey::Text("New", "Walk")}),
                       At("Change mode", "target", {LinkKey::Int("SpTa", 2), LinkKey::Text("New", "Walk")})})});
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    Actor* player = yard.Get("player");
    ASSERT_TRUE(target->SetModeByName0("Idle"));
    ASSERT_TRUE(other->SetModeByName0("Idle"));
    yard.Fire();
    EXPECT_STREQ(target->GetModeName(), "Idle");  // "Old" walk is not its mode: unchanged
    EXPECT_STREQ(other->GetModeName(), "Walk");   // "Old" compared ignoring case
    EXPECT_STREQ(player->GetModeName(), "Walk");  // "SpTa" 2 acts on the first player
}

TEST_P(ActorStateEvents, ChangeModeWithoutNewRestartsTheModesAnimation)
{
    yard.Load({OnDied({At("Change mode", "target")})});
    Actor* target = yard.Get("target");
    // The mesh has to be there before the mode is set, so that the mode's animation is played on
    // the double and recorded.
    WorldTest::FakeAnimatedMesh* mesh = yard.GiveMesh(target);
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(target->SetModeByName0("Walk"));
    const size_t played = mesh->played.size();
    // Without this, the check for one more play could pass although the mode never started an
    // animation.
    ASSERT_GT(played, 0u);
    mesh->finished = true;  // the mode's animation ran out
    yard.Fire();
    EXPECT_EQ(mesh->played.size(), played + 1);
    EXPECT_STREQ(target->GetModeName(), "Walk");
}

TEST_P(ActorStateEvents, ChangeModeWithUsePTakesTheAnchorsModeOrTheDefault)
{
    // The target carries a default mode and the other actor a "New" mode, so each can show which
    // source the event really used.
    yard.Load({OnDied({At("Change mode", "target", {LinkKey::Int("UseP", 1), LinkKey::Text("DefM", "Idle")}),
                       At("Change mode", "other", {LinkKey::Int("UseP", 1), LinkKey::Text("New", "Idle")})})});
    Actor* self = yard.Get("self");
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    // The link list owner is the anchor that "UseP" reads. Only the target gets one.
    target->SetLinkListOwner(self);
    ASSERT_EQ(target->GetLinkListOwner(), self);

    ASSERT_TRUE(self->SetModeByName0("Walk"));
    yard.Fire();
    EXPECT_STREQ(target->GetModeName(), "Walk");  // the anchor's mode
    EXPECT_STREQ(other->GetModeName(), "");       // no anchor: nothing, "New" unused

    // Clearing the row leaves the mode state in place but takes the mode away, which is the case
    // where the anchor has nothing to hand on.
    self->modeState->row = nullptr;  // an anchor in no mode: "DefM"
    // The target is put in Walk again so that Idle can only come from "DefM".
    ASSERT_TRUE(target->SetModeByName0("Walk"));
    yard.Fire();
    EXPECT_STREQ(target->GetModeName(), "Idle");
}

TEST_P(ActorStateEvents, NameRaisesCauseSixWithItsTextAndSelfAsInstigator)
{
    // The answering link leaves two traces: "Set" marks the flags of the actor whose cause held,
    // and "Hey" records who the instigator was.
    LinkBlock answer;
    answer.cause = "Name";
    answer.causeKeys = {LinkKey::Text("Name", "ring")};
    answer.events = {LinkEntry{"Set", {LinkKey::Int("on", 1)}}, LinkEntry{"Hey", {LinkKey::Int("eS", 0)}}};
    // The "Name." event raises the "Name" cause on its target. The second argument of Load holds
    // the links of the actors that answer, where "RING" matches "ring" and "bell" does not.
    yard.Load({OnDied({At("Name.", "target", {LinkKey::Text("Name", "RING")}),
                       At("Name.", "other", {LinkKey::Text("Name", "bell")})})},
              {answer});
    yard.Fire();
    EXPECT_EQ(yard.Get("target")->a_fl, 1u);
    EXPECT_EQ(yard.Get("other")->a_fl, 0u);  // another text: the cause does not hold
    // The answering "Hey" (on the owner, K 0) names the instigator: self.
    EXPECT_EQ(yard.Noting("target")->notes, (std::vector<std::string>{"Hey target self null 0.000000"}));
}

TEST_P(ActorStateEvents, HeyPassesTheOtherActorTheMessageAndTheValue)
{
    // "K" picks the actor that is passed along: without it the instigator of the firing, with 1
    // the player that self joins below, and with 7 none.
    yard.Load({OnDied({At("Hey", "target", {LinkKey::Text("M", "look"), LinkKey::Float("V", 2.5f)}),
                       At("Hey", "other", {LinkKey::Int("K", 1)}), At("Hey", "player", {LinkKey::Int("K", 7)})})});
    yard.Get("self")->JoinList(yard.Get("player"));
    yard.Fire("self", yard.Get("other"));
    // A note lists the sender, the actor passed, the message and the value. A missing message is
    // noted as "null" and a missing value as 0.
    EXPECT_EQ(yard.Noting("target")->notes, (std::vector<std::string>{"Hey self other look 2.500000"}));
    EXPECT_EQ(yard.Noting("other")->notes, (std::vector<std::string>{"Hey self player null 0.000000"}));
    EXPECT_EQ(yard.Noting("player")->notes, (std::vector<std::string>{"Hey self none null 0.000000"}));
}

TEST_P(ActorStateEvents, FingerByNameInANamedLevelAndIntoEachSlot)
{
    // A second level with an actor of its own shows that "L" decides where the name in "N" is
    // looked up.
    Level* named = yard.game.PushLevel(new Level("far"), 0, 0);
    Actor* stranger = new Actor("stranger", "", "");
    named->AddActor(stranger, nullptr);
    // By default the event's target points at the actor named in "N". The last two events fail on
    // purpose, one for the actor and one for the level.
    std::vector<LinkEntry> events = {
        At("Finger", "target", {LinkKey::Text("N", "other"), LinkKey::Text("L", "yard")}),
        At("Finger", "player", {LinkKey::Text("N", "stranger"), LinkKey::Text("L", "far"), LinkKey::Int("F", 1)}),
        At("Finger", "self", {LinkKey::Text("N", "nobody"), LinkKey::Text("L", "yard")}),
        At("Finger", "self", {LinkKey::Text("N", "other"), LinkKey::Text("L", "nowhere")}),
    };
    // With "K" and no name, the event's target goes into that slot of the level. Slot 3 gets the
    // player and the others get "other", so a mixed-up slot number would show.
    for (int k = 1; k <= 6; ++k)
        events.push_back(At("Finger", k == 3 ? "player" : "other", {LinkKey::Int("K", k)}));
    yard.Load({OnDied(events)});
    yard.Fire();
    EXPECT_EQ(yard.Get("target")->GetFinger(), yard.Get("other"));
    EXPECT_EQ(stranger->GetFinger(), yard.Get("player"));  // "F" 1: the named actor points
    // With "F" 1 the direction turns round, so the player is pointed at and gets no finger itself.
    EXPECT_EQ(yard.Get("player")->GetFinger(), nullptr);
    EXPECT_EQ(yard.Get("self")->GetFinger(), nullptr);  // a missing actor or level: nothing
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(yard.level->GetNamedSlot(k), yard.Get(k == 3 ? "player" : "other")) << k;
    // The slots filled are those of the level the links fired in, not of the other level in the
    // game.
    EXPECT_EQ(named->GetNamedSlot(1), nullptr);
}

TEST_P(ActorStateEvents, MeshPlayAnimAndMatReachTheMeshDouble)
{
    // The first "Mat" has "A" 3 and sets both weights: "Al" 0.5 for the morph and "fn" 2 for the
    // animation. "WALK" finds "walk" because case is ignored.
    yard.Load({OnDied({At("PlayAnim", "target", {LinkKey::Int("Animation", 2)}),
                       At("Mat", "target",
                          {LinkKey::Text("MN", "WALK"), LinkKey::Int("A", 3), LinkKey::Float("Al", 0.5f),
                           LinkKey::Int("fn", 2)}),
                       At("Mat", "target", {LinkKey::Text("MN", "swim"), LinkKey::Int("A", 3)}),
                       At("Mesh", "other", {LinkKey::Text("Fi", Yard::kMeshFile)})})});
    Actor* target = yard.Get("target");
    Actor* other = yard.Get("other");
    WorldTest::FakeAnimatedMesh* mesh = yard.GiveMesh(target);
    ASSERT_NE(mesh, nullptr);
    // The other actor starts without a visual, so the one found at the end must come from the
    // "Mesh" event.
    EXPECT_EQ(other->visual, nullptr);
    // Calls made while the mesh was set up are dropped, so that the log can be compared as a
    // whole.
    mesh->calls.clear();
    yard.Fire();

    ASSERT_FALSE(mesh->played.empty());
    EXPECT_EQ(mesh->played.back().index, 2);
    EXPECT_EQ(mesh->played.back().rate, 1.0f);
    EXPECT_EQ(mesh->played.back().loop, 0);
    // Morph weights are kept by the actor until it draws; the animation
    // weight goes to channel 1 ("walk") at once; "swim" is unknown.
    ASSERT_NE(target->renderState, nullptr);
    // A single entry shows that the unknown "swim" added no weight of its own.
    ASSERT_NE(target->renderState->morphWeights, nullptr);
    ASSERT_EQ(target->renderState->morphWeights->Count(), 1u);
    EXPECT_EQ((*target->renderState->morphWeights)[0].morphId, 1);
    EXPECT_EQ((*target->renderState->morphWeights)[0].weight, 0.5f);
    EXPECT_EQ(mesh->calls, (std::vector<std::string>{"Weight 1 2.000000"}));

    ASSERT_NE(other->visual, nullptr);  // "Mesh" loaded the file
    EXPECT_TRUE(other->IsVisualReady());
    EXPECT_NE(other->GetAnimator(), nullptr);
}

TEST_P(ActorStateEvents, PlayPGStartsAndStopsTheLevelsPerformanceSet)
{
    // The event starts the set when "A" is absent and stops it with "A" 1. The two spellings of
    // the path, with and without "$/", lead to the same file. The third event, with "A" 2, adds
    // neither a start nor a stop.
    yard.Load({OnDied({At("PlayPG", "target", {LinkKey::Text("Name", "$/perf/gate.pg")}),
                       At("PlayPG", "target", {LinkKey::Text("Name", "perf/gate.pg"), LinkKey::Int("A", 1)}),
                       At("PlayPG", "target", {LinkKey::Text("Name", "perf/x.pg"), LinkKey::Int("A", 2)})})});
    yard.services.render.log.clear();
    yard.Fire();
    std::vector<std::string> calls;
    // The log holds other rendering calls too, so only lines beginning with one of the two words
    // are kept. Searching backwards from position 0 is a test for a prefix.
    for (const std::string& line : yard.services.render.log)
        if (line.rfind("Start ", 0) == 0 || line.rfind("Stop ", 0) == 0)
            calls.push_back(line);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("Start ", 0), 0u);
    EXPECT_NE(calls[0].find("perf\\gate.pg"), std::string::npos);  // resolved and normalised
    EXPECT_EQ(calls[1].rfind("Stop ", 0), 0u);
    EXPECT_NE(calls[1].find("perf\\gate.pg"), std::string::npos);
}

TEST_P(ActorStateEvents, AWasResetLinkThatResetsItselfEndsAtTheNestingBound)
{
    LinkBlock again;
    again.cause = "Was reset";
    // The event names no target and so acts on the link's owner. Each reset raises "Was reset"
    // again, which would recurse without end if nothing bounded it.
    again.events = {LinkEntry{"Reset", {}}};
    yard.Load({again});
    WorldTest::LogLines log;
    yard.Get("self")->Reset();
    EXPECT_EQ(log.Count("cause firings are already under way"), 1);
    // The depth is shared by all lists, so it has to come back to 0 once the firings unwind; a
    // count left behind would eat into the bound of later firings.
    EXPECT_EQ(LinkList::GetFiringDepth(), 0);
}

TEST_P(ActorStateEvents, TwoResetsOnAWasResetLinkEndAtTheFiringBudgetInOneLine)
{
    // Each firing starts two: the nesting bound alone would let 2^64 run.
    LinkBlock again;
    again.cause = "Was reset";
    // Every firing starts two more, so the number doubles at each level: 2, 4, 8 and so on. A
    // budget on the total is needed besides the bound on depth.
    again.events = {LinkEntry{"Reset", {}}, LinkEntry{"Reset", {}}};
    yard.Load({again});
    WorldTest::LogLines log;
    yard.Get("self")->Reset();
    // One line for all the refusals (the first at the nesting bound).
    EXPECT_EQ(log.Count("not fired (nor "), 1);
    // The shorter text is also part of the longer one, so a count of 1 for both means that no
    // other refusal was logged.
    EXPECT_EQ(log.Count("not fired"), 1);
    EXPECT_EQ(LinkList::GetFiringDepth(), 0);
    // The budget is the outer firing's: the next one runs as far, and is
    // told of once a frame.
    yard.Get("self")->Reset();
    EXPECT_EQ(log.Count("not fired"), 1);
    // The update begins a new frame, which lets the refusals be reported once more and brings the
    // total to 2.
    yard.game.Update(1.0f / 60.0f);
    yard.Get("self")->Reset();
    EXPECT_EQ(log.Count("not fired (nor "), 2);
}

TEST_P(ActorStateEvents, RemoveFiredByAParticleFinishesThatParticle)
{
    // A particle definition's link: the particle that raised the cause ends
    // gracefully; no actor is touched.
    yard.Load({});
    // The list stands for the links of a particle definition and belongs to no actor, so it is
    // read and fired directly instead of through the yard.
    LinkList definitionLinks;
    ScriptTest::Stream stream(GetParam(), {OnDied({LinkEntry{"Remove", {}}})});
    definitionLinks.Read(stream.Reader());
    Particle* spark = yard.behaviour.particles.SpawnEffect(yard.level, "spark", EffectSpawnRequest{});
    ASSERT_NE(spark, nullptr);
    // The particle is handed over with the cause, and "Remove" names no target, so the particle is
    // what the event works on.
    definitionLinks.FireCauseAtPoint(CauseId::Died, yard.level, spark, nullptr);
    const WorldTest::FakeParticle* fake = WorldTest::FakeParticles::Of(spark);
    EXPECT_TRUE(fake->finished);
    // Finished but still alive and not released: the event tells the particle to end and neither
    // kills it nor gives it back.
    EXPECT_TRUE(fake->alive);
    EXPECT_FALSE(fake->released);
    EXPECT_TRUE(yard.Get("self")->IsAlive());
    // An empty delete list shows that no actor was queued for removal in the particle's place.
    EXPECT_EQ(yard.level->deleteList.Count(), 0u);
}
