/*
 * Checks how link blocks are read into events: which keys are accepted, how their values are
 * converted or limited on the way into the stored data, and what is logged when one is refused. A
 * test describes a block, ReadBlock writes it in the format under test and reads it back, and the
 * test then inspects the resulting links through ReadLinks, which owns them. A second group skips
 * the reader and looks at events straight from the factory, to pin down the defaults a key left
 * out would keep. The last test feeds single properties to a PfCoBlock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Containers/PtrVector.h"
#include "Shared/World/Events/ScriptTestSupport.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/CameraEvent.h"
#include "Shared/World/Events/Kinds/Channels/ChannelChangeEvent.h"
#include "Shared/World/Events/Kinds/Media/ControllerEvent.h"
#include "Shared/World/Events/Kinds/Numbers/CounterEvent.h"
#include "Shared/World/Events/Kinds/Channels/DisconnectEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/DisplayMessageEvent.h"
#include "Shared/World/Events/Script/Event.h"
#include "Shared/World/Events/Script/EventFactory.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/FogEvent.h"
#include "Shared/World/Events/Kinds/Motion/ForceImpulseEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/LightningEvent.h"
#include "Shared/World/Events/Script/Link.h"
#include "Shared/World/Events/Kinds/Channels/LinkChannelEvent.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Kinds/Channels/MachineConnectEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/MotionBlurEvent.h"
#include "Shared/World/Events/Kinds/Motion/MoveEvent.h"
#include "Shared/World/Events/Script/PfCoBlock.h"
#include "Shared/World/Events/Kinds/ActorState/PlayAnimEvent.h"
#include "Shared/World/Events/Kinds/Media/PlaySoundEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/PostGFEvent.h"
#include "Shared/World/Events/Kinds/Motion/RegisterSpringEvent.h"
#include "Shared/World/Events/Kinds/Media/RumbleEvent.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenFlashEvent.h"
#include "Shared/World/Simulation/WorldActors/Lightning.h"
#include "Shared/World/Events/Kinds/CameraScreenLevel/ScreenShakeEvent.h"
#include "Shared/World/Events/Kinds/Numbers/SetTimerEvent.h"
#include "Shared/World/Events/Kinds/Media/SoundGroupEvent.h"
#include "Shared/World/Events/Kinds/SpawnDamage/SpawnActorEvent.h"
#include "Shared/World/Events/Kinds/PostProcess/SuckHoleEvent.h"
#include "Shared/World/Events/Kinds/Motion/TurnEvent.h"
#include "Shared/World/Events/Kinds/Motion/VelocityEvent.h"
#include "Shared/World/Events/Causes/SoundCause.h"
#include "Shared/World/Events/Kinds/Media/VideoStreamEvent.h"
#include "Shared/World/Events/Kinds/TextWidgets/WidgetEvent.h"

using ScriptTest::Format;
using Tools::LinkKey;

namespace {

// The links that one block makes, owned.
struct ReadLinks {
    // Holds raw pointers filled by ReadLinkBlock; the destructor deletes them, so events and their
    // data must not be used after this object is gone.
    PtrVector<Link> links;
    ~ReadLinks()
    {
        for (Link* link : links)
            delete link;
    }
    // Both indices count from 0 and are not checked here, so tests assert the number of links
    // first.
    Event* EventAt(size_t link, size_t event) { return links[link]->GetEvents().Get(event); }
};

// Sends the block through the real reader in the given format. New links end up in out, whose
// owner frees them.
void ReadBlock(Format format, const Tools::LinkBlock& block, ReadLinks& out)
{
    ScriptTest::Stream stream(format, {block});
    ReadLinkBlock(out.links, stream.Reader());
}

// One block with the cause "Died" and a single event, so the event is found at link 0, event 0.
Tools::LinkBlock OneEvent(const std::string& name, std::vector<LinkKey> keys)
{
    Tools::LinkBlock block;
    block.cause = "Died";
    block.events = {{name, std::move(keys)}};
    return block;
}

// Holds no state; it exists to run each reading test in both the text and the binary format.
class EventRead : public ::testing::TestWithParam<Format> {};

INSTANTIATE_TEST_SUITE_P(Formats, EventRead, ::testing::Values(Format::Text, Format::Binary),
                         [](const auto& info) { return std::string(ScriptTest::FormatName(info.param)); });

TEST_P(EventRead, CommonKeysWithFramesAsSeconds)
{
    // Created before reading starts, so that it catches the lines the reader logs for each key.
    ScriptTest::LogCapture log;
    ReadLinks read;
    ReadBlock(GetParam(),
              OneEvent("Remove", {LinkKey::Float("eD", -30.0f), LinkKey::Float("eX", -6.0f), LinkKey::Float("eP", 25.0f),
                                  LinkKey::Int("TargetId", 7), LinkKey::Int("HPX", 3), LinkKey::Text("HotP", "Hand"),
                                  LinkKey::Text("Mode", "Idle"), LinkKey::Text("eA", "Bob"), LinkKey::Int("eL", -2),
                                  LinkKey::Int("eS", 21), LinkKey::Int("eE", 5), LinkKey::Int("eF", 2),
                                  LinkKey::Text("TargetName", "ignored")}),
              read);
    ASSERT_EQ(read.links.Count(), 1u);
    const Event::Data& d = read.EventAt(0, 0)->GetData();
    // A negative time counts frames at 60 per second: -30 becomes 30 / 60 = 0.5 seconds, and the
    // spread of -6 becomes 0.1. A positive time, as in the tests below, is taken as seconds.
    EXPECT_FLOAT_EQ(d.delay, 0.5f);
    EXPECT_FLOAT_EQ(d.spread, 0.1f);
    EXPECT_FLOAT_EQ(d.percent, 25.0f);
    EXPECT_EQ(d.targetId, 7);
    EXPECT_EQ(d.hotPointIndex, 3);
    EXPECT_STREQ(d.hotPointName.CStr(), "Hand");
    EXPECT_STREQ(d.modeFilter.CStr(), "Idle");
    EXPECT_STREQ(d.actorName.CStr(), "Bob");
    EXPECT_EQ(d.loopFilter, -2);
    EXPECT_EQ(d.targetSelector, 21);
    EXPECT_EQ(d.effectorSelector, 5);
    EXPECT_EQ(d.platformFlags, 2);
    // Not set by a key: the kind comes from the event's name, "Remove".
    EXPECT_EQ(d.kindId, 11);
    EXPECT_EQ(log.Count("Rejected"), 0);
    // One line for each of the 13 keys above. "TargetName" counts as accepted too, though no field
    // is checked for it.
    EXPECT_EQ(log.Count("Accepted"), 13);
}

TEST_P(EventRead, RepeatCountsAreStoredAsDataMinusOne)
{
    struct Case {
        int32_t data;
        // The count is kept in one unsigned byte, so values above 127 look different once the
        // firing rules read it as signed.
        uint8_t stored;
        int32_t repeats;  // as the firing rules read it
        bool logged;
    };
    // Negative data is stored as 255, and both 0 and 1 as 0. From there the stored value is data
    // minus one: 129 gives 128, read back as -128, and 256 gives 255, read back as -1. From 257 on
    // the result no longer fits a byte, so it is held at 255 and logged.
    const Case cases[] = {{-5, 255, -1, false},   {-1, 255, -1, false}, {0, 0, 0, false},       {1, 0, 0, false},
                          {2, 1, 1, false},       {3, 2, 2, false},     {128, 127, 127, false}, {129, 128, -128, false},
                          {256, 255, -1, false},  {257, 255, -1, true}, {100000, 255, -1, true}};
    for (const Case& c : cases) {
        ScriptTest::LogCapture log;
        ReadLinks read;
        ReadBlock(GetParam(), OneEvent("Remove", {LinkKey::Int("eR", c.data)}), read);
        ASSERT_EQ(read.links.Count(), 1u);
        Event* event = read.EventAt(0, 0);
        EXPECT_EQ(event->GetData().repeatCount, c.stored) << c.data;
        EXPECT_EQ(event->GetRepeats(), c.repeats) << c.data;
        // Compares two truths: exactly one "repeat count" line where the row expects a log, and
        // not exactly one elsewhere.
        EXPECT_EQ(log.Count("repeat count") == 1, c.logged) << c.data;
    }
}

TEST_P(EventRead, UnknownKeysAreReportedAndReadingGoesOn)
{
    ScriptTest::LogCapture log;
    ReadLinks read;
    // The unknown key stands first on purpose. If the reader lost its place on it, the delay after
    // it would be wrong or missing.
    ReadBlock(GetParam(), OneEvent("Remove", {LinkKey::Int("Bogus", 1), LinkKey::Float("eD", 2.0f)}), read);
    ASSERT_EQ(read.links.Count(), 1u);
    EXPECT_FLOAT_EQ(read.EventAt(0, 0)->GetDelay(), 2.0f);
    // The key's name may be logged in capitals or as written, so both spellings are counted, and
    // together they must give one line.
    EXPECT_EQ(log.Count("Link property ** ERROR ** Rejected: 'BOGUS'") + log.Count("Link property ** ERROR ** Rejected: 'Bogus'"),
              1);
}

TEST_P(EventRead, AlternativesMakeOneEventEachWithTheSameKeys)
{
    ReadLinks read;
    // Each part in angle brackets is joined to the common name, which gives "Turn on" and "Turn
    // off" in that order.
    ReadBlock(GetParam(), OneEvent("Turn <on><off>", {LinkKey::Float("eD", 1.0f), LinkKey::Int("eR", 3)}), read);
    ASSERT_EQ(read.links.Count(), 1u);
    EventList& events = read.links[0]->GetEvents();
    ASSERT_EQ(events.Count(), 2u);
    EXPECT_EQ(events.Get(0)->GetKindId(), 72);  // "Turn on"
    EXPECT_EQ(events.Get(1)->GetKindId(), 71);  // "Turn off"
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(events.Get(i)->GetDelay(), 1.0f);
        // The data value 3 is stored as 2, for both events: the keys are applied to each
        // alternative and not used up by the first.
        EXPECT_EQ(events.Get(i)->GetRepeats(), 2);
    }
}

TEST_P(EventRead, AnUnknownEventSkipsItsKeysSilently)
{
    ScriptTest::LogCapture log;
    Tools::LinkBlock block;
    block.cause = "Died";
    // The first event has no kind to read its keys. They must still be skipped, or "Remove" after
    // them would be misread.
    block.events = {{"NoSuchEvent", {LinkKey::Int("eR", 3), LinkKey::Int("Bogus", 1)}},
                    {"Remove", {LinkKey::Float("eD", 4.0f)}}};
    ReadLinks read;
    ReadBlock(GetParam(), block, read);
    ASSERT_EQ(read.links.Count(), 1u);
    // The unknown event leaves no gap in the list, so "Remove" is event 0.
    ASSERT_EQ(read.links[0]->GetEvents().Count(), 1u);
    EXPECT_FLOAT_EQ(read.EventAt(0, 0)->GetDelay(), 4.0f);
    // Even "Bogus" goes unreported here, unlike an unknown key on an event that exists.
    EXPECT_EQ(log.Count("Rejected"), 0);
}

TEST_P(EventRead, KindKeysWithTheirStoredForms)
{
    ReadLinks read;
    Tools::LinkBlock block;
    block.cause = "Died";
    // The checks below find each event by its position in this list, so a new entry belongs at the
    // end or the indices must be moved along.
    block.events = {
        {"Start timer", {LinkKey::Float("eD", 5.0f)}},
        {"CounterE", {LinkKey::Int("A", 0), LinkKey::Int("V", 3)}},
        {"CounterE", {LinkKey::Int("V", 3)}},
        {"Turn", {LinkKey::Float("S", 90.0f), LinkKey::Int("M", 0)}},
        {"Move", {LinkKey::Float("S", 90.0f), LinkKey::Int("D", 2)}},
        {"DiscCh", {LinkKey::Int("Ch", 3)}},
        {"Controller", {LinkKey::Int("CNum", 9)}},
        {"Play sound", {LinkKey::Float("FO", 0.0f), LinkKey::Int("DV", -5)}},
        {"MachConn", {LinkKey::Int("Type", 3)}},
        {"Wdgt.", {LinkKey::Int("w_fc", 0x000102), LinkKey::Int("w_bc", 0x030201), LinkKey::Text("w_t", "a\\tb")}},
        {"SpawnActor", {LinkKey::Float("RotY", 90.0f)}},
        {"ChCh", {LinkKey::Int("TaCh", 0), LinkKey::Float("RV", 2.0f), LinkKey::Float("V", 5.0f)}},
        {"CoCh", {LinkKey::Int("TaCh", 6), LinkKey::Int("App", 1), LinkKey::Float("A", 2.0f), LinkKey::Int("E1", 9),
                  LinkKey::Float("E1M", 0.5f), LinkKey::Float("eD", 1.0f)}},
    };
    ReadBlock(GetParam(), block, read);
    ASSERT_EQ(read.links.Count(), 1u);
    // Guards the casts below. If one event were dropped, the later ones would shift and
    // static_cast would treat them as the wrong kind without notice.
    ASSERT_EQ(read.links[0]->GetEvents().Count(), block.events.size());
    auto* timer = static_cast<SetTimerEvent*>(read.EventAt(0, 0));
    EXPECT_FLOAT_EQ(timer->GetKindData().time, 5.0f);
    // For a timer "eD" is the running time, so the 5 seconds land in time and the common delay
    // stays 0.
    EXPECT_FLOAT_EQ(timer->GetDelay(), 0.0f);
    EXPECT_EQ(timer->GetKindData().start, 1);
    // "A" is stored plus one, so a given 0 becomes 1 and differs from the key left out, which the
    // next event shows as 0.
    EXPECT_EQ(static_cast<CounterEvent*>(read.EventAt(0, 1))->GetKindData().action, 1);
    EXPECT_EQ(static_cast<CounterEvent*>(read.EventAt(0, 2))->GetKindData().action, 0);
    const MoveData::Data& turn = static_cast<TurnEvent*>(read.EventAt(0, 3))->GetMove().GetData();
    // Turn speeds are given in degrees and stored in radians: 90 becomes half of pi. The same "S"
    // on "Move" below stays 90.
    EXPECT_NEAR(turn.speed, 1.5707963f, 1e-5f);
    EXPECT_EQ(turn.moverRole, 1);
    const MoveData::Data& move = static_cast<MoveEvent*>(read.EventAt(0, 4))->GetMove().GetData();
    EXPECT_FLOAT_EQ(move.speed, 90.0f);
    // No "M" was given, so the role stays 0, whereas "M" 0 on the turn gave 1. "D" is stored as it
    // stands, without adding one.
    EXPECT_EQ(move.moverRole, 0);
    EXPECT_EQ(move.referenceRole, 2);
    // Counted from one: "Ch" 3 is stored as 4.
    EXPECT_EQ(static_cast<DisconnectEvent*>(read.EventAt(0, 5))->GetKindData().what, 4);
    // The controller number 9 is not kept; the field ends as -1.
    EXPECT_EQ(static_cast<ControllerEvent*>(read.EventAt(0, 6))->GetKindData().controller, -1);
    const PlaySoundEvent::Data& sound = static_cast<PlaySoundEvent*>(read.EventAt(0, 7))->GetKindData();
    // A fade-out of 0 is stored as -1, the same as the default, and a negative distance is raised
    // to 0.
    EXPECT_FLOAT_EQ(sound.fadeOut, -1.0f);
    EXPECT_EQ(sound.distance, 0);
    EXPECT_EQ(sound.actions, 1);
    EXPECT_EQ(static_cast<MachineConnectEvent*>(read.EventAt(0, 8))->GetKindData().linkType, 4);
    const WidgetEvent::Data& widget = static_cast<WidgetEvent*>(read.EventAt(0, 9))->GetKindData();
    // The text colour gains full alpha, from 0x000102 to 0xFF000102, while the background colour
    // keeps its value.
    EXPECT_EQ(widget.textColour, 0xFF000102u);
    EXPECT_EQ(widget.backgroundColour, 0x030201u);
    // The escape, written as a backslash and a t in the data, has become one tab character.
    EXPECT_STREQ(widget.text.CStr(), "a\tb");
    EXPECT_FLOAT_EQ(widget.widthScale, -1.0f);
    // An angle in degrees, converted to radians like the turn speed.
    EXPECT_NEAR(static_cast<SpawnActorEvent*>(read.EventAt(0, 10))->GetKindData().yaw, 1.5707963f, 1e-5f);
    auto* change = static_cast<ChannelChangeEvent*>(read.EventAt(0, 11));
    // Channel 0 in the data is 1 here. "V" and "RV" go to separate fields, the value and its
    // random spread.
    EXPECT_EQ(change->GetChange().GetData().channel, 1);
    EXPECT_FLOAT_EQ(change->GetChange().GetData().value, 5.0f);
    EXPECT_FLOAT_EQ(change->GetKindData().randomSpread, 2.0f);
    auto* curves = static_cast<LinkChannelEvent*>(read.EventAt(0, 12));
    const ChannelModifier& modifier = curves->GetModifier();
    // "TaCh" 6 and "App" 1 are stored plus one, but the curve kind "E1" below stays 9.
    EXPECT_EQ(modifier.target, 7);     // angle X
    EXPECT_EQ(modifier.applyMode, 2);  // set
    EXPECT_FLOAT_EQ(modifier.gainA, 2.0f);
    EXPECT_EQ(modifier.curves[0].kind, 9);
    EXPECT_FLOAT_EQ(modifier.curves[0].magnitude, 0.5f);
    // On this kind "eD" is an ordinary delay again, unlike on the timer at the head of the list.
    EXPECT_FLOAT_EQ(curves->GetData().delay, 1.0f);
}

// Keys the file counts from 0 and the program from 1: the largest int has
// no next one, so it is refused with a line naming the key, and the field
// keeps what it had (as with the key left out).
TEST_P(EventRead, KeysCountedFromOneRefuseTheLargestIntWithALine)
{
    // Names a key counted from one and the way to the field it fills. The getter repeats the casts
    // because each kind keeps its data in a type of its own.
    struct Case {
        const char* event;  // empty: the "Sound" cause
        const char* key;
        int32_t (*field)(ReadLinks&);
    };
    const Case cases[] = {
        {"Move", "M", [](ReadLinks& r) { return static_cast<MoveEvent*>(r.EventAt(0, 0))->GetMove().GetData().moverRole; }},
        {"Vel.", "Ac", [](ReadLinks& r) { return static_cast<VelocityEvent*>(r.EventAt(0, 0))->GetKindData().moverRole; }},
        {"ChCh", "TaCh",
         [](ReadLinks& r) { return static_cast<ChannelChangeEvent*>(r.EventAt(0, 0))->GetChange().GetData().channel; }},
        {"CounterE", "A", [](ReadLinks& r) { return static_cast<CounterEvent*>(r.EventAt(0, 0))->GetKindData().action; }},
        {"CoCh", "TaCh", [](ReadLinks& r) { return static_cast<LinkChannelEvent*>(r.EventAt(0, 0))->GetModifier().target; }},
        {"CoCh", "App",
         [](ReadLinks& r) { return static_cast<LinkChannelEvent*>(r.EventAt(0, 0))->GetModifier().applyMode; }},
        {"MachConn", "Type",
         [](ReadLinks& r) { return static_cast<MachineConnectEvent*>(r.EventAt(0, 0))->GetKindData().linkType; }},
        {"", "SC",
         [](ReadLinks& r) { return static_cast<SoundCause*>(r.links[0]->GetCause())->GetKindData().key; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.key);
        // Builds the same block with or without the key, so the reads below differ in nothing
        // else.
        auto block = [&](std::vector<LinkKey> keys) {
            Tools::LinkBlock b;
            if (*c.event) {
                b.cause = "Died";
                b.events = {{c.event, std::move(keys)}};
            } else {
                b.cause = "Sound";
                // The last row tests a key of the cause, so it goes into the cause's keys; the
                // event beside it carries none.
                b.causeKeys = std::move(keys);
                b.events = {{"Remove", {}}};
            }
            return b;
        };
        // Read first without the key, to learn the value the field has to keep. Comparing with it
        // saves the table a column of defaults.
        ReadLinks without;
        ReadBlock(GetParam(), block({}), without);
        ASSERT_EQ(without.links.Count(), 1u);
        // Starts after the first read, so that the count below covers just the refused key.
        ScriptTest::LogCapture log;
        ReadLinks largest;
        ReadBlock(GetParam(), block({LinkKey::Int(c.key, INT32_MAX)}), largest);
        ASSERT_EQ(largest.links.Count(), 1u);
        EXPECT_EQ(c.field(largest), c.field(without));
        // The line may or may not quote the value. The two wordings do not contain each other, so
        // their counts add up to one for a single report.
        EXPECT_EQ(log.Count(std::string(c.key) + " = 2147483647 is out of range and not taken.") +
                      log.Count(std::string(c.key) + " is out of range and not taken."),
                  1);
        ReadLinks below;
        // The largest value that still has a next one: 2147483646 is stored as 2147483647 without
        // overflow.
        ReadBlock(GetParam(), block({LinkKey::Int(c.key, INT32_MAX - 1)}), below);
        EXPECT_EQ(c.field(below), INT32_MAX) << "one below is taken, counted from one";
    }
}

// A fresh event of that name, as the factory makes it, seen as its kind.
template <class Kind>
const typename Kind::Data& Fresh(const char* name, std::vector<std::unique_ptr<Event>>& keep)
{
    // The event is owned by keep, and the returned reference points into the event. When the
    // vector grows it moves the pointers and not the events, so references from earlier calls stay
    // good.
    keep.emplace_back(CreateEngineEvent(name));
    // ASSERT_NE cannot be used here, as it needs a function returning void.
    EXPECT_NE(keep.back(), nullptr) << name;
    // The cast is unchecked: Kind has to be the class the factory makes for this name.
    return static_cast<Kind*>(keep.back().get())->GetKindData();
}

TEST(EventDefaults, KindsStartWithTheirDefaultsBeforeAnyKey)
{
    // Declared first and kept to the end of the test, since the data references below live in its
    // events.
    std::vector<std::unique_ptr<Event>> keep;
    const PlaySoundEvent::Data& sound = Fresh<PlaySoundEvent>("Play sound", keep);
    // These are the values before any key is read. The reading test above shows the same 1 and -1
    // for a sound event that gives neither an action nor a usable fade-out.
    EXPECT_EQ(sound.actions, 1);
    EXPECT_FLOAT_EQ(sound.fadeOut, -1.0f);
    EXPECT_EQ(sound.distance, 30);
    EXPECT_EQ(sound.list, 0);
    // "Snd" without "C" sets group parameter 1.
    const SoundGroupEvent::Data& group = Fresh<SoundGroupEvent>("Snd", keep);
    EXPECT_EQ(group.which, 2);
    EXPECT_FLOAT_EQ(group.value, 0.0f);
    EXPECT_EQ(group.source, 0);
    EXPECT_FLOAT_EQ(Fresh<VideoStreamEvent>("VidStr.", keep).value, 1.0f);
    EXPECT_FLOAT_EQ(Fresh<RumbleEvent>("Rumble", keep).time, 1.0f);
    EXPECT_EQ(Fresh<PlayAnimEvent>("PlayAnim", keep).animation, -1);

    const CameraEvent::Data& camera = Fresh<CameraEvent>("Camera", keep);
    EXPECT_FLOAT_EQ(camera.weight, 1.0f);
    // For these camera fields -1 is the starting value, so a given 0 can be told from a key left
    // out.
    for (float v : {camera.follow1, camera.follow2, camera.follow3, camera.follow4, camera.fieldOfViewLower,
                    camera.fieldOfViewUpper, camera.targetFieldOfView})
        EXPECT_FLOAT_EQ(v, -1.0f);
    EXPECT_FLOAT_EQ(camera.fieldOfViewTime, 1.0f);
    const ScreenShakeEvent::Data& shake = Fresh<ScreenShakeEvent>("Screen shake", keep);
    EXPECT_FLOAT_EQ(shake.time, 1.0f);
    EXPECT_FLOAT_EQ(shake.magnitude, 0.5f);
    EXPECT_FLOAT_EQ(shake.frequency, 1.0f);
    const ScreenFlashEvent::Data& flash = Fresh<ScreenFlashEvent>("Screen flash", keep);
    EXPECT_FLOAT_EQ(flash.time, 1.0f);
    EXPECT_FLOAT_EQ(flash.fadeInTime, 0.1f);
    EXPECT_FLOAT_EQ(flash.fadeOutTime, 0.1f);
    const DisplayMessageEvent::Data& message = Fresh<DisplayMessageEvent>("Display message", keep);
    // The same 5 seconds and scale 1 that a message created without those keys shows in the widget
    // tests.
    EXPECT_FLOAT_EQ(message.time, 5.0f);
    EXPECT_FLOAT_EQ(message.scale, 1.0f);
    const FogEvent::Data& fog = Fresh<FogEvent>("Fog", keep);
    EXPECT_FLOAT_EQ(fog.fogDensity, 1.0f);
    EXPECT_FLOAT_EQ(fog.fogEnd, 100.0f);
    EXPECT_EQ(fog.fogColour, 0xFFFFFFFFu);

    const ForceImpulseEvent::Data& force = Fresh<ForceImpulseEvent>("Force impulse", keep);
    EXPECT_FLOAT_EQ(force.forceOut, 10.0f);
    EXPECT_FLOAT_EQ(force.forceUp, 10.0f);
    EXPECT_FLOAT_EQ(force.forceSide, 0.0f);
    EXPECT_FLOAT_EQ(force.centreScale, 1.0f);
    EXPECT_FLOAT_EQ(force.edgeScale, 0.0f);
    const RegisterSpringEvent::Data& spring = Fresh<RegisterSpringEvent>("RegSrng", keep);
    EXPECT_FLOAT_EQ(spring.mass, 1.0f);
    EXPECT_FLOAT_EQ(spring.damping, 0.4f);

    EXPECT_FLOAT_EQ(Fresh<MotionBlurEvent>("PostMB", keep).amount, 1.0f);
    const PostGFEvent::Data& pobb = Fresh<PostGFEvent>("PostGF", keep);
    EXPECT_FLOAT_EQ(pobb.amount, 1.0f);
    EXPECT_EQ(pobb.width, 64);
    EXPECT_EQ(pobb.height, 64);
    const SuckHoleEvent::Data& hole = Fresh<SuckHoleEvent>("PostSH", keep);
    EXPECT_FLOAT_EQ(hole.centreX, 0.5f);
    EXPECT_FLOAT_EQ(hole.centreY, 0.5f);
    // The newest event is still the "PostSH" one, so this check must stand before the next call to
    // Fresh. The actions are read through the base class PostEffectEvent and are not part of the
    // kind's data.
    EXPECT_EQ(static_cast<PostEffectEvent*>(keep.back().get())->GetActions(), 1);

    const LightningEvent::Data& bolt = Fresh<LightningEvent>("LtngTrig", keep);
    EXPECT_FLOAT_EQ(bolt.arch, 1.0f);
    // A third of pi, which is 60 degrees in radians.
    EXPECT_FLOAT_EQ(bolt.jitterAngle, 1.0471976f);
    EXPECT_FLOAT_EQ(bolt.segmentLength, 0.35f);
    EXPECT_FLOAT_EQ(bolt.lengthVariation, 0.15f);
    EXPECT_EQ(bolt.minimumSteps, 5);
    EXPECT_EQ(bolt.life, -1);
    EXPECT_EQ(bolt.branchLifeMin, 20);
    EXPECT_EQ(bolt.branchLifeMax, 120);
    EXPECT_EQ(bolt.branchSegmentsMin, 20);
    EXPECT_EQ(bolt.branchSegmentsMax, 80);
    EXPECT_EQ(bolt.turnOn, 1);

    // The common keys of a fresh event.
    const Event::Data& common = keep.back()->GetData();
    // Read from the newest event, the lightning one. Index -1 means no hot point was given, since
    // 0 would be a valid index.
    EXPECT_EQ(common.hotPointIndex, -1);
    EXPECT_EQ(common.repeatCount, 0);
    EXPECT_FLOAT_EQ(common.delay, 0.0f);
}

TEST_P(EventRead, LightningMinimumStepsStayWhereTheirFloatConvertsBack)
{
    // Pairs of data and stored value. A float has 24 significant bits, so 2147483647 rounds up to
    // 2147483648, which no longer fits an int32. 2147483520 is the largest float below that. Both
    // are held at kMaxMinimumSteps, while small numbers, negative ones included, pass unchanged.
    const int32_t cases[][2] = {{7, 7}, {-3, -3}, {Lightning::kMaxMinimumSteps, Lightning::kMaxMinimumSteps},
                                {2147483520, Lightning::kMaxMinimumSteps}, {2147483647, Lightning::kMaxMinimumSteps}};
    for (const auto& c : cases) {
        ReadLinks read;
        ReadBlock(GetParam(), OneEvent("LtngTrig", {LinkKey::Int("mbf", c[0])}), read);
        ASSERT_EQ(read.links.Count(), 1u);
        EXPECT_EQ(static_cast<LightningEvent*>(read.EventAt(0, 0))->GetKindData().minimumSteps, c[1]) << c[0];
    }
}

TEST(PfCoBlock, KeysAndStoredForms)
{
    // Each row starts from a new block, so a field that its key does not touch shows the default:
    // count 0 and mode flags 4.
    struct Case {
        const char* text;
        int32_t count, modeFlags;
        int accepted;
    };
    // "PfCo" 3 is stored as 2, but 0 gives 1. "Mf" 0 clears the mode flags, while "pfBu" and
    // "PfSh" at 0 are accepted and leave both checked values alone. An unknown key returns 0 and
    // changes neither.
    const Case cases[] = {{"* PfCo = 3", 2, 4, 1}, {"* PfCo = 0", 1, 4, 1}, {"* Mf = 0", 0, 0, 1},
                          {"* pfBu = 0", 0, 4, 1}, {"* PfSh = 0", 0, 4, 1}, {"* Other = 1", 0, 4, 0}};
    for (const Case& c : cases) {
        // This stream is made from raw text instead of a block and a format, which is why the test
        // is not run per format.
        ScriptTest::Stream stream{std::string(c.text)};
        PfCoBlock block;
        EXPECT_EQ(block.ReadProperty(stream.Reader()), c.accepted) << c.text;
        EXPECT_EQ(block.GetData().count, c.count) << c.text;
        EXPECT_EQ(block.GetModeFlags(), c.modeFlags) << c.text;
    }
}

} // namespace
