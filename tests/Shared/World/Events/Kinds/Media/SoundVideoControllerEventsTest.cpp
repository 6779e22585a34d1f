// The sound, video and controller events fired from link blocks on a level
// of real actors, on the headless sound device with a bank of tones, a
// video player double whose videos end when told, and the real controller
// state: "Play sound", "Snd", "VidStr.", "Rumble", "RmblAD", "Controller".
#include "tests/App/Sound/SoundFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "App/Input/ControllerState.h"
#include "App/RenderManager.h"
#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundSystem.h"
#include "App/Video/VideoPlayer.h"
#include "Shared/World/Core/Actor/ControllerBinding.h"
#include "Shared/World/Simulation/Collision/ContactRecord.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Shared/World/Core/Services/WorldServices.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Events/Kinds/EventKindsTestSupport.h"
#include "Shared/World/Events/Kinds/Media/VideoStreamEvent.h"

using EventKindsTest::At;
using EventKindsTest::OnDied;
using EventKindsTest::Yard;
using Tools::LinkBlock;
using Tools::LinkEntry;
using Tools::LinkKey;

namespace {

// Makes a block for a cause other than "Died", which the fixture's Fire then raises on self.
LinkBlock On(const char* cause, std::vector<LinkEntry> events)
{
    LinkBlock block;
    block.cause = cause;
    block.events = std::move(events);
    return block;
}

// Opens every video; its video ends when Stop is asked.
class ScriptedVideo : public VideoPlayer {
public:
    // The player itself serves as the handle: any pointer other than null means that the video
    // opened.
    void* Open() override
    {
        ++opened;
        open = true;
        return this;
    }
    bool Stop() override
    {
        // Reports true only for a video that was open, so a second Stop announces no second end.
        const bool was = open;
        open = false;
        return was;
    }
    void* IsOpen() override { return open ? this : nullptr; }
    bool open = false;
    int opened = 0;
};

// Puts a Yard on top of the sound fixture and swaps the global video player for the double. Each
// test adds what samples it needs, calls Load once, and then fires causes on self.
class SoundVideoControllerEvents : public SoundTest::SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        yard = std::make_unique<Yard>(ScriptTest::Format::Text);
        // The global is kept and put back in TearDown, because the double lives only as long as
        // the fixture.
        previousVideo = g_videoPlayer;
        g_videoPlayer = &video;
    }
    void TearDown() override
    {
        g_videoPlayer = previousVideo;
        // The yard, with its game and sound system, goes before the base fixture is taken down,
        // the reverse of SetUp.
        yard.reset();
        SoundFixture::TearDown();
    }
    // Two tones (ids 0 and 1) in the bank, the system started, then the yard loaded.
    void Load(std::vector<LinkBlock> selfLinks, std::vector<LinkBlock> typeLinks = {},
              std::vector<Tools::InstanceActor> extraActors = {})
    {
        // Ids follow the order of adding. A sample that a test adds before Load takes id 0 and
        // moves these two up by one.
        AddStatic(22050);
        AddStatic(22050);
        // The bank has to be reachable through the game's own file system before Start opens it by
        // path.
        Mount(yard->game.GetFileSystem());
        ASSERT_EQ(Sounds()->Start(bankPath.c_str()), 0);
        yard->Load(std::move(selfLinks), std::move(typeLinks), std::move(extraActors));
    }
    // For causes other than "Died", always on self; yard->Fire covers "Died".
    void Fire(int32_t cause) { yard->Get("self")->FireCause(cause, nullptr, nullptr); }
    ControllerState& Controllers() { return *yard->game.GetControllers(); }
    // The game's own sound system.
    SoundSystem* Sounds() { return yard->game.GetSoundSystem(); }
    static SoundRef Tone(int16_t id)
    {
        // A reference that holds just the id, enough for FindByRef to find the entry of that tone.
        SoundRef ref;
        ref.soundId = id;
        return ref;
    }

    ScriptedVideo video;
    RenderManager* previousVideo = nullptr;
    std::unique_ptr<Yard> yard;
};

} // namespace

// With nothing but "SoundFile" in the event, the entry shows the defaults: a radius of 30, key 0
// and no hot point.
TEST_F(SoundVideoControllerEvents, PlaySoundWithOnlyASoundPlaysOnTheTargetWithinThirty)
{
    Load({OnDied({At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1")})})});
    Actor* target = yard->Get("target");
    yard->Fire();
    // An actor has no sound list until a sound is made on it, so the pointer is checked before
    // use.
    ASSERT_NE(target->sounds, nullptr);
    ASSERT_EQ(target->sounds->Count(), 1u);
    const ActorSoundEntry& entry = target->sounds->EntryAt(0);
    EXPECT_EQ(entry.reference.soundId, 1);
    EXPECT_EQ(entry.radius, 30);
    EXPECT_EQ(entry.key, 0);
    EXPECT_EQ(entry.state, kSoundEntryPlaying);
    EXPECT_EQ(entry.hotPoint, -1);
    // The sound belongs to the actor the event aims at; the actor that owns the link gets no list.
    EXPECT_EQ(yard->Get("self")->sounds, nullptr);
}

TEST_F(SoundVideoControllerEvents, ARefusedSoundIsMadeButNeitherPlacedNorStarted)
{
    Load({OnDied({At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1")}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=0"), LinkKey::Int("LG", 1)})})});
    // Makes AllowsSound return false for every sound on the target. The second event puts its
    // entry in the level's list, yet the target's refusal counts for it too.
    static_cast<EventKindsTest::NotingActor*>(yard->Get("target"))->refusesSounds = true;
    yard->Fire();
    struct Case {
        const char* what;
        ActorSoundList* list;
        int16_t sound;
    };
    for (const Case& c : {Case{"the target's list", yard->Get("target")->sounds, 1},
                          Case{"the level's list", yard->level->soundList, 0}}) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.list, nullptr);
        ASSERT_EQ(c.list->Count(), 1u);
        const ActorSoundEntry& entry = c.list->EntryAt(0);
        EXPECT_EQ(entry.reference.soundId, c.sound);
        // Refusal does not prevent the entry: it is in the list but still in its first state, and
        // the radius is the list's default because placing was skipped.
        EXPECT_EQ(entry.state, kSoundEntryMade);
        EXPECT_EQ(entry.radius, ActorSoundList::kDefaultRadius);
    }
}

TEST_F(SoundVideoControllerEvents, EntryOperationsByKeyAndByReference)
{
    // Shorthand for events on tone 0. The calls pass "SC" 5 as well, so they address the entry by
    // key, while the tone 1 events have no key and go by reference.
    auto play = [](std::vector<LinkKey> keys) {
        keys.push_back(LinkKey::Text("SoundFile", "S=0"));
        return At("Play sound", "target", keys);
    };
    // "Died" makes two entries, tone 0 under key 5 and tone 1 without a key. Of the later causes,
    // "A" 0x20 sets a volume, 0x10 stops and erases, and 2 only stops.
    Load({OnDied({play({LinkKey::Int("SC", 5), LinkKey::Int("DV", 12), LinkKey::Int("F", 8)}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1")})}),
          On("Taken", {play({LinkKey::Int("A", 0x20), LinkKey::Int("SC", 5), LinkKey::Float("VV", 0.25f)}),
                       At("Play sound", "target",
                          {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("A", 0x20), LinkKey::Float("VV", 0.5f)})}),
          On("NotTaken", {play({LinkKey::Int("A", 0x20), LinkKey::Int("SC", 5), LinkKey::Float("VV", -0.125f),
                                LinkKey::Int("VT", 1)})}),
          On("Held", {play({LinkKey::Int("A", 0x10), LinkKey::Int("SC", 5)})}),
          On("Dropped", {At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("A", 2)})})});
    Actor* target = yard->Get("target");
    yard->Fire();
    ActorSoundList* list = target->sounds;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2u);
    // Points into the list, so it must not be used after the erase by key further down.
    ActorSoundEntry* keyed = list->FindByKey(5);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->radius, 12);
    EXPECT_EQ(keyed->restart, 1);  // "F" bit 3
    Fire(CauseId::Taken);
    EXPECT_FLOAT_EQ(list->GetVolumeByKey(5), 0.25f);
    // "VT" 1 turns "VV" into a change of the present volume: 0.25 - 0.125 = 0.125.
    Fire(CauseId::NotTaken);  // relative
    EXPECT_FLOAT_EQ(list->GetVolumeByKey(5), 0.125f);
    Fire(CauseId::Held);  // stop and erase by key
    EXPECT_EQ(list->FindByKey(5), nullptr);
    // Both entries were made by the same kind of event on the same actor, so this shows that the
    // erase kept to its key.
    ASSERT_EQ(list->Count(), 1u);
    EXPECT_NE(list->FindByRef(Tone(1)), nullptr);
    Fire(CauseId::Dropped);  // stop by reference keeps the entry
    EXPECT_EQ(list->Count(), 1u);
}

// "A" 2 by key stops the keyed entry over the fade-out: without "FO", or
// with "FO" 0, over the sample's own release time (half a second here).
TEST_F(SoundVideoControllerEvents, AStopByKeyFadesOverTheReleaseUnlessAFadeOutIsGiven)
{
    Tools::SampleFileWriter released(0);
    released.BaseBlock().release = 0.5f;
    // Added before Load, which gives it id 0. The events below name "S=0" and so play the sample
    // with the release of 0.5 s.
    AddStatic(4 * SoundTest::kRate, released);
    auto play = [](int32_t key) {
        return At("Play sound", "target", {LinkKey::Text("SoundFile", "S=0"), LinkKey::Int("SC", key)});
    };
    // Adds the stop, the key and the sound to whatever fade the case passes in; an empty list
    // leaves "FO" out.
    auto stop = [](int32_t key, std::vector<LinkKey> fade) {
        fade.push_back(LinkKey::Int("A", 2));
        fade.push_back(LinkKey::Int("SC", key));
        fade.push_back(LinkKey::Text("SoundFile", "S=0"));
        return At("Play sound", "target", fade);
    };
    Load({OnDied({play(5), play(6), play(7)}), On("Held", {stop(5, {})}),
          On("Taken", {stop(6, {LinkKey::Float("FO", 0.0f)})}),
          On("NotTaken", {stop(7, {LinkKey::Float("FO", 0.2f)})})});
    yard->Fire();
    ActorSoundList* list = yard->Get("target")->sounds;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3u);
    Update();
    struct Case {
        int32_t cause;
        const char* what;
        int updates;  // of 50 ms until the buffer stops
    };
    // One update is 50 ms. The release of 0.5 s takes 10 updates, and a "FO" of 0.2 s takes 4. A
    // "FO" of 0 does not cut the sound off but falls back to the release.
    const Case cases[] = {
        {CauseId::Held, "no fade-out", 10}, {CauseId::Taken, "fade-out 0", 10}, {CauseId::NotTaken, "fade-out 0.2", 4}};
    for (const Case& c : cases) {
        // The recorded calls add up over the whole test, so each case waits for one more stop than
        // there was before it fired.
        const size_t stopped = Calls(".Stop()").size();
        Fire(c.cause);
        int updates = 0;
        // The limit of 40 updates, 2 s, turns a fade that does not end into a failed count instead
        // of an endless loop.
        while (Calls(".Stop()").size() == stopped && updates < 40) {
            Update();
            ++updates;
        }
        EXPECT_EQ(updates, c.updates) << c.what;
    }
    EXPECT_EQ(list->Count(), 3u) << "a stop keeps the entries";
}

TEST_F(SoundVideoControllerEvents, ContactPlacementNeedsACollision)
{
    yard->hotPoints = {{"Mouth", 0, {0.0f, 2.0f, 0.0f}}};
    Load({OnDied({At("Play sound", "target", {LinkKey::Text("SoundFile", "S=0"), LinkKey::Int("F", 1)}),
                  At("Play sound", "other", {LinkKey::Text("SoundFile", "S=0"), LinkKey::Text("HPN", "Mouth")}),
                  At("Play sound", "player",
                     {LinkKey::Text("SoundFile", "S=0"), LinkKey::Float("OX", 1.0f), LinkKey::Float("OZ", 2.0f)})})});
    yard->Fire();
    // Outside a collision the sound is made but ends before it starts.
    ASSERT_EQ(yard->Get("target")->sounds->Count(), 1u);
    EXPECT_EQ(yard->Get("target")->sounds->EntryAt(0).state, kSoundEntryMade);
    const ActorSoundEntry& atMouth = yard->Get("other")->sounds->EntryAt(0);
    EXPECT_EQ(atMouth.hotPoint, 0);
    EXPECT_EQ(atMouth.state, kSoundEntryPlaying);
    // "OX" and "OZ" go straight into the entry's offset, with no collision needed.
    const ActorSoundEntry& offset = yard->Get("player")->sounds->EntryAt(0);
    EXPECT_EQ(offset.offset.x, 1.0f);
    EXPECT_EQ(offset.offset.z, 2.0f);

    // Inside one: the offset to the contact point.
    ContactRecord contact{};
    // The target stands at (10, 0, 0), so the offset to this point is (2, 1, 0).
    contact.m_hit.point = Vec3{12.0f, 1.0f, 0.0f};
    contact.m_surface = 3;
    yard->level->currentContact = &contact;
    // Drops the entry of the first firing, so that index 0 is the one made during the contact.
    yard->Get("target")->sounds->Clear();
    yard->Fire();
    // The contact is a local of this test; the level must not keep a pointer to it.
    yard->level->currentContact = nullptr;
    const ActorSoundEntry& atContact = yard->Get("target")->sounds->EntryAt(0);
    EXPECT_EQ(atContact.state, kSoundEntryPlaying);
    EXPECT_EQ(atContact.offset.x, 2.0f);
    EXPECT_EQ(atContact.offset.y, 1.0f);
}

TEST_F(SoundVideoControllerEvents, ListWideBitsAndOtherLists)
{
    Load({OnDied({At("Play sound", "target", {LinkKey::Text("SoundFile", "S=0")}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("LG", 1)}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("LG", 2)}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("LG", 3)})}),
          On("Taken", {At("Play sound", "target", {LinkKey::Int("A", 0x100)})}),
          On("NotTaken", {At("Play sound", "target", {LinkKey::Int("A", 0x200)})})});
    Actor* target = yard->Get("target");
    yard->Fire();
    // "LG" chooses the list: 1 is the level's, 2 is the game's, and without it the sound goes to
    // the target's own.
    ASSERT_NE(yard->level->soundList, nullptr);
    EXPECT_NE(yard->level->soundList->FindByRef(Tone(1)), nullptr);
    EXPECT_NE(Sounds()->GameSounds()->FindByRef(Tone(1)), nullptr);
    // Only the event without "LG" added to the target's list; none of the values 1, 2 and 3 did.
    EXPECT_EQ(target->sounds->Count(), 1u);
    // "A" 0x100 suspends the list as a whole and 0x200 resumes it. Neither event names a sound.
    Fire(CauseId::Taken);
    EXPECT_TRUE(target->sounds->IsSuspended());
    Fire(CauseId::NotTaken);
    EXPECT_FALSE(target->sounds->IsSuspended());
}

TEST_F(SoundVideoControllerEvents, SoundGroupParametersInOrderFromTheirSource)
{
    // The bits of "C" choose the parameters: 1 is volume (index 0), 2 is pan (index 1) and 8 is
    // pitch (index 3). The first event sets volume and pan to 0.5, the second takes the pitch from
    // M2, and the third overwrites the pan. The last has no bit set, so its "V" of 0 must leave
    // the volume alone.
    Load({OnDied({At("Snd", "target", {LinkKey::Int("C", 0x3), LinkKey::Float("V", 0.5f)}),
                  At("Snd", "target", {LinkKey::Int("C", 0x8), LinkKey::Int("Fnc", 2)}),
                  At("Snd", "target", {LinkKey::Int("C", 0x2), LinkKey::Int("Fnc", 7)}),
                  At("Snd", "target", {LinkKey::Int("C", 0), LinkKey::Float("V", 0.0f)})})});
    // Slot 2 is the M2 that "Fnc" 2 reads when the second event fires.
    yard->level->expressionVariables[2] = 300.0f;
    yard->Fire();
    SoundManager* manager = SoundManager::Instance();
    ASSERT_NE(manager, nullptr);
    float value = 0.0f;
    manager->GetGroupParam(0, 0, &value);
    EXPECT_FLOAT_EQ(value, 0.5f);  // volume
    manager->GetGroupParam(0, 1, &value);
    EXPECT_FLOAT_EQ(value, 1.0f);  // pan, last from a source that is neither "V" nor M1 to M5
    manager->GetGroupParam(0, 3, &value);
    EXPECT_FLOAT_EQ(value, 300.0f);  // pitch from M2
}

TEST_F(SoundVideoControllerEvents, VideoEndRaisesVidStrOnEveryActorOfItsLevel)
{
    // Every actor counts the cause by growing.
    Load({OnDied({At("VidStr.", "target", {LinkKey::Text("VN", "Data\\Video\\intro.avi")}),
                  At("VidStr.", "target", {})}),
          On("Taken", {At("VidStr.", "target", {LinkKey::Int("A", 1)})})},
         {On("VidStr", {LinkEntry{"ChCh", {LinkKey::Int("TaCh", 15), LinkKey::Int("App", 1), LinkKey::Float("V", 1.0f)}}})});
    yard->Fire();
    EXPECT_EQ(video.opened, 1);  // the one without a name plays nothing
    // The level travels as the argument of the completion, which is how the end of the video finds
    // the actors to notify.
    EXPECT_EQ(video.CompletionArgument(), yard->level);
    // "A" 1 stops the open video. Its end raises "VidStr" on the level's actors, and the link in
    // their shared type adds 1 to each one's scale, from 1 to 2.
    Fire(CauseId::Taken);
    for (const char* name : {"self", "target", "other", "player"})
        EXPECT_EQ(yard->Get(name)->scale.x, 2.0f) << name;
    Fire(CauseId::Taken);  // nothing open: no second end
    EXPECT_EQ(yard->Get("self")->scale.x, 2.0f);
}

TEST_F(SoundVideoControllerEvents, AVideoOfALevelThatWentEndsWithoutIt)
{
    Load({});
    // Not pushed onto the game, so the test owns it and can delete it while the video is still
    // open.
    Level* gone = new Level("gone");
    ASSERT_NE(video.Play("intro", 1.0f), nullptr);
    // Registers the same kind of completion that a "VidStr." event leaves behind, with the level
    // as its argument.
    video.SetCompletion(&VideoStreamEvent::OnVideoEnd, gone);
    delete gone;
    // Destroying the level has to clear the argument, since the player outlives it.
    EXPECT_EQ(video.CompletionArgument(), nullptr);
    EXPECT_TRUE(video.PollFinished());  // ends without calling into freed memory
}

TEST_F(SoundVideoControllerEvents, RumbleNearAPointAndOnSelfsOwnPad)
{
    // "Who" 1 picks self's own pad. The other two look for a player around self: the player stands
    // 10 away, inside a "Rad" of 20 and outside one of 5.
    Load({OnDied({At("Rumble", "target", {LinkKey::Int("Who", 1), LinkKey::Float("Ints", 0.5f), LinkKey::Float("Time", 2.0f)})}),
          On("Taken", {At("Rumble", "target", {LinkKey::Float("Ints", 0.75f), LinkKey::Float("Rad", 20.0f),
                                               LinkKey::Float("EMlt", 1.0f)})}),
          On("NotTaken", {At("Rumble", "target", {LinkKey::Float("Ints", 0.75f), LinkKey::Float("Rad", 5.0f),
                                                  LinkKey::Float("EMlt", 1.0f)})})});
    yard->Get("self")->SetControllerPort(1);
    yard->Get("target")->SetControllerPort(1);
    yard->Get("player")->SetControllerPort(1);
    // This is the mask that "RmblAD" sets and clears; it is emptied before the rumbles are fired.
    Controllers().maskC = 0;
    {
        // Each firing has a capture of its own, so the counts do not add up across the three
        // blocks.
        ScriptTest::LogCapture log;
        yard->Fire();  // self's pad, not the target's
        EXPECT_EQ(log.Count("rumble: 0.500000 for 2.000000 seconds"), 1);
    }
    {
        ScriptTest::LogCapture log;
        Fire(CauseId::Taken);  // the player is 10 from self
        // Without "Time" the rumble lasts one second. With "EMlt" 1 the 0.75 arrives undiminished
        // over the distance of 10.
        EXPECT_EQ(log.Count("rumble: 0.750000 for 1.000000 seconds"), 1);
    }
    {
        ScriptTest::LogCapture log;
        Fire(CauseId::NotTaken);
        // Searches for the bare word, so a rumble of any strength would be noticed.
        EXPECT_EQ(log.Count("rumble"), 0);
    }
}

TEST_F(SoundVideoControllerEvents, ControllerAndRumbleMasks)
{
    struct Case {
        const char* kind;
        std::vector<LinkKey> keys;
        uint32_t preset;  // every mask before
        uint32_t maskA, maskB, maskC;
    };
    // The lower 31 bits, the value a mask takes when all ports are set at once.
    const uint32_t all = 0x7fffffffu;
    // "TAct" 7 sets and 6 clears bits in mask A; 4 sets and 5 clears them in mask B. "CNum" counts
    // from one, so 3 means bit 2, 0x4, while 9 and -1 lie outside the ports and mean the whole
    // mask. "RmblAD" acts on mask C, clearing it without "Actn" and setting it with 1. The action
    // 3 of either kind changes nothing.
    const std::vector<Case> cases = {
        {"Controller", {LinkKey::Int("TAct", 7), LinkKey::Int("CNum", 2)}, 0u, 0x2u, 0u, 0u},
        {"Controller", {LinkKey::Int("TAct", 7), LinkKey::Int("CNum", 9)}, 0u, all, 0u, 0u},
        {"Controller", {LinkKey::Int("TAct", 7)}, 0u, 0x1u, 0u, 0u},  // no "CNum": port 1
        {"Controller", {LinkKey::Int("TAct", 4), LinkKey::Int("CNum", 3)}, 0u, 0u, 0x4u, 0u},
        {"Controller", {LinkKey::Int("TAct", 4), LinkKey::Int("CNum", -1)}, 0u, 0u, all, 0u},
        {"Controller", {LinkKey::Int("TAct", 5), LinkKey::Int("CNum", 3)}, all, all, all & ~0x4u, all},
        {"Controller", {LinkKey::Int("TAct", 5), LinkKey::Int("CNum", 9)}, all, all, 0u, all},
        {"Controller", {LinkKey::Int("TAct", 6), LinkKey::Int("CNum", 1)}, all, all & ~0x1u, all, all},
        {"Controller", {LinkKey::Int("TAct", 6), LinkKey::Int("CNum", 9)}, all, 0u, all, all},
        {"Controller", {LinkKey::Int("TAct", 3)}, 0u, 0u, 0u, 0u},
        {"RmblAD", {}, all, all, all, 0u},
        {"RmblAD", {LinkKey::Int("Actn", 1)}, 0u, 0u, 0u, all},
        {"RmblAD", {LinkKey::Int("Actn", 3)}, 0u, 0u, 0u, 0u},
    };
    // Each case on an actor of its own, aimed at itself.
    std::vector<Tools::InstanceActor> actors;
    // The actors are named c0, c1 and so on, so a single Load serves the whole table and the index
    // finds the actor again.
    for (size_t i = 0; i < cases.size(); ++i) {
        Tools::InstanceActor actor;
        actor.type = "$/types/thing.atr";
        actor.properties = {Tools::PropertyNode::Text("Name", "c" + std::to_string(i))};
        // The entry has no selector keys, unlike those made by At, and so acts on the actor that
        // raises it.
        actor.links = {OnDied({LinkEntry{cases[i].kind, cases[i].keys}})};
        actors.push_back(actor);
    }
    Load({}, {}, actors);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The masks belong to the game and carry over from case to case. Presetting all three also
        // shows that a case leaves the other masks alone.
        Controllers().maskA = Controllers().maskB = Controllers().maskC = c.preset;
        yard->Fire(("c" + std::to_string(i)).c_str());
        EXPECT_EQ(Controllers().maskA, c.maskA) << i;
        EXPECT_EQ(Controllers().maskB, c.maskB) << i;
        EXPECT_EQ(Controllers().maskC, c.maskC) << i;
    }
}

TEST_F(SoundVideoControllerEvents, ControllerBindsTheTargetAndThePlayer)
{
    Load({OnDied({At("Controller", "target", {LinkKey::Int("TAct", 1), LinkKey::Int("CNum", 3),
                                              LinkKey::Int("PAct", 1)})}),
          On("Taken", {At("Controller", "target", {LinkKey::Int("TAct", 2), LinkKey::Int("PAct", 2)})}),
          On("NotTaken", {At("Controller", "other", {LinkKey::Int("TAct", 9)})})});
    Actor* target = yard->Get("target");
    Actor* player = yard->Get("player");
    yard->Fire();
    ASSERT_NE(target->controller, nullptr);
    EXPECT_TRUE(target->IsControllerActive());
    // "CNum" counts ports from one and the binding from zero, so 3 becomes 2. "PAct" 1 gives the
    // player the same port.
    EXPECT_EQ(target->GetControllerPort(), 2);
    ASSERT_NE(player->controller, nullptr);
    EXPECT_EQ(player->GetControllerPort(), 2);
    // Action 2 switches both bindings off but keeps the objects, which is why they can still be
    // read below.
    Fire(CauseId::Taken);
    EXPECT_FALSE(target->controller->active);
    EXPECT_FALSE(player->controller->active);
    EXPECT_EQ(yard->Get("other")->controller, nullptr);
    // An action of 9 is still enough to give the actor a binding, which it did not have a moment
    // ago.
    Fire(CauseId::NotTaken);
    EXPECT_NE(yard->Get("other")->controller, nullptr);
}

namespace {

// The particle double, with the actor its collision struck.
class StrikingParticles : public WorldTest::FakeParticles {
public:
    bool GetStruckActor(Particle*, Actor** actor, Vec3* normal) override
    {
        *actor = struck;
        *normal = Vec3{0.0f, 1.0f, 0.0f};
        // Answers true only when a struck actor was set; the normal points straight up in either
        // case.
        return struck != nullptr;
    }
    Actor* struck = nullptr;
};

} // namespace

TEST_F(SoundVideoControllerEvents, FiredFromAParticle)
{
    // A particle raises self's links here, so "Who" 1 means the actor that the particle struck,
    // and "Rad" is measured from the particle. The player is 10 from self and 1 from the particle,
    // so a radius of 3 reaches it only from the particle's position.
    Load({OnDied({At("Rumble", "target", {LinkKey::Int("Who", 1), LinkKey::Float("Ints", 0.25f)}),
                  At("Rumble", "target", {LinkKey::Float("Ints", 0.75f), LinkKey::Float("Rad", 3.0f),
                                          LinkKey::Float("EMlt", 1.0f)}),
                  At("Play sound", "target", {LinkKey::Text("SoundFile", "S=1"), LinkKey::Int("LG", 2)}),
                  At("Display message", "target", {LinkKey::Text("Text", "Hit")}),
                  At("Snd", "target", {LinkKey::Float("V", 0.5f)})})});
    StrikingParticles particles;
    particles.level = yard->level;
    particles.struck = yard->Get("other");
    // The struck actor is looked up through this service, so it has to be installed before the
    // firing.
    GetWorldServices().particles = &particles;
    WorldTest::FakeParticle particle;
    particle.request.position = Vec3{0.0f, 0.0f, -9.0f};  // a unit from the player
    yard->Get("other")->SetControllerPort(1);
    yard->Get("player")->SetControllerPort(1);
    Controllers().maskC = 0;
    ScriptTest::LogCapture log;
    // Goes through self's link list directly, since Fire knows no particle. The cast passes the
    // double off as the opaque Particle that the service is asked about.
    yard->Get("self")->GetLinkList()->FireCauseAtPoint(CauseId::Died, yard->level,
                                                        reinterpret_cast<Particle*>(&particle), nullptr);
    // The double is a local, so the services must let go of it before the test ends.
    GetWorldServices().particles = nullptr;
    EXPECT_EQ(log.Count("rumble: 0.250000 for 1.000000 seconds"), 1);  // the struck actor's pad
    EXPECT_EQ(log.Count("rumble: 0.750000 for 1.000000 seconds"), 1);  // the player near the point
    // Sounds for the game's list need no actor as their place and work from a particle too.
    EXPECT_NE(Sounds()->GameSounds()->FindByRef(Tone(1)), nullptr);
    int messages = 0;
    yard->level->ForEachActor([&](Actor* actor) {
        auto* widget = KindCast<WorldTest::FakeWidget>(actor);
        // Messages are widgets among the level's actors; the cast gives null for the others. rfind
        // with position 0 matches only at the start of the text.
        messages += widget && widget->made.rfind("Message Hit", 0) == 0 ? 1 : 0;
    });
    // Exactly one, so the message is not repeated for each actor or player.
    EXPECT_EQ(messages, 1);
}
