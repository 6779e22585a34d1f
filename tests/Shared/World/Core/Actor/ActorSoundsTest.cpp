// Actors' and levels' sounds on the real world core: the "[Microphone]"
// listener, the actor's pass culling by range, the cause "Sound" and the
// level suspending its lists.
#include "tests/App/Sound/SoundFixture.h"

#include "App/Sound/ActorSoundList.h"
#include "App/Sound/SoundSystem.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Channels/ActorChannels.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/EngineActors/Microphone.h"
#include "Shared/World/Core/Services/WorldActorSounds.h"
#include "Shared/World/Events/Causes/CauseArguments.h"
#include "Shared/World/Events/Causes/CauseId.h"
#include "Shared/World/Core/WorldTestSupport.h"

using namespace WorldTest;

namespace {

using namespace SoundTest;

// Keeps a copy of each argument that arrives with the cause "Sound" and then lets the base handle
// the cause as usual. The copies are by value, so they can be read after the frame in which they
// were raised.
class SoundActor : public Actor {
public:
    explicit SoundActor(const char* name) : Actor(name, "SoundActor", "") {}
    void FireCause(int32_t id, Actor* other, const void* argument) override
    {
        if (id == CauseId::Sound && argument)
            heard.push_back(*static_cast<const SoundCauseArgument*>(argument));
        Actor::FireCause(id, other, argument);
    }
    std::vector<SoundCauseArgument> heard;
};

class ActorSoundsTest : public SoundFixture {
protected:
    void TearDown() override
    {
        // The order matters: the level goes first, with the actors and sound lists that hold
        // voices, then the sound system that serves those voices, and the base fixture last.
        level.reset();
        system.Shutdown();
        SoundFixture::TearDown();
    }

    // A looping 3D tone of one second.
    int32_t AddLoop3D()
    {
        Tools::SampleFileWriter w(0);
        w.BaseBlock().loopCount = 0;
        w.Block3D({0, 0, 0, 1, 100});
        return AddStatic(22050, w, 0x20);
    }

    // The tests add their samples before this call, which mounts the files and opens the bank. A
    // failed ASSERT in a helper leaves only the helper, so the test itself would go on.
    void Start()
    {
        Mount(game.GetFileSystem());
        ASSERT_EQ(system.Start(bankPath.c_str()), 0);
    }

    SoundActor* AddActor(const char* name, const Vec3& at)
    {
        SoundActor* actor = new SoundActor(name);
        // The position is set before the actor is initialised, so it starts out where the test
        // wants it.
        actor->SetPosition(at);
        Level::AddAndInitialiseActor(level.get(), actor, nullptr);
        return actor;
    }

    // A frame: the sound update, then the level.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The sound clock and the level both move by 50 ms, so sound time and world time stay
            // in step.
            backend->AdvanceClock(50 * kMs);
            system.Update();
            level->Update(0.05f);
        }
    }

    static SoundRef RefTo(int32_t id)
    {
        SoundRef ref;
        // The id is narrowed to 16 bits, so it has to fit in an int16_t.
        ref.soundId = int16_t(id);
        return ref;
    }

    static SoundListener Listener()
    {
        SoundListener l{};
        // Reads the listener back from the sound API, so the tests see what has reached the sound
        // side and not what the actor believes.
        SoundApiGetListener(&l);
        return l;
    }

    ServicesScope services;
    TestGame game;
    SoundSystem system;
    std::unique_ptr<Level> level = std::make_unique<Level>("Sounds");
};

TEST_F(ActorSoundsTest, TheMicrophonePlacesTheListener)
{
    AddStatic(100);
    Start();
    Actor* proxy = new Actor("Proxy", "Widget: Screen proxy", "");
    proxy->SetPosition(Vec3{1, 2, 3});
    level->AddActor(proxy, nullptr);
    // The proxy has to be in place before CreateListener, because the new microphone takes its
    // position from it.
    level->screenProxy = proxy;
    Actor* made = level->CreateListener();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "[Microphone]");
    EXPECT_EQ(level->GetListenerCount(), 1);
    EXPECT_EQ(level->GetListener(0), made);
    EXPECT_EQ(made->category & Actor::kCategoryListener, Actor::kCategoryListener);
    EXPECT_EQ(made->updateOrder, 127);
    EXPECT_EQ(made->position.z, 3.0f) << "at the screen proxy";

    made->SetPosition(Vec3{10, 20, 30});
    made->SetRotationEuler(Vec3{0, 0, 0});
    Frame();
    SoundListener l = Listener();
    EXPECT_EQ(l.position[0], 10.0f);
    EXPECT_EQ(l.position[2], 30.0f);
    Vec3 back = made->GetBackDirection();
    Vec3 up = made->GetUpDirection();
    // The listener's front is compared with the actor's back direction, so this axis is reversed
    // as well as the top one.
    EXPECT_EQ(l.front[2], back.z);
    EXPECT_EQ(l.top[1], -up.y) << "up runs the other way";

    static_cast<Microphone*>(made)->disabled = 1;
    // The actor itself moves to x = -5, yet the listener must still report the 10 from the last
    // enabled frame.
    made->SetPosition(Vec3{-5, 0, 0});
    Frame();
    EXPECT_EQ(Listener().position[0], 10.0f) << "a disabled microphone leaves the listener";
}

TEST_F(ActorSoundsTest, AnActorsSoundStopsWhileTheMicrophoneIsFarAndComesBack)
{
    int32_t loop = AddLoop3D();
    Start();
    Actor* mic = level->CreateListener();
    SoundActor* source = AddActor("Source", Vec3{0, 0, 0});
    source->sounds = new ActorSoundList;
    SoundRef ref = RefTo(loop);
    SoundVoice* voice = source->sounds->Play(ref, 0, true);
    ASSERT_NE(voice, nullptr);
    // The range is set between Play and the start, so it already holds when the sound begins: 20
    // units between source and microphone.
    source->sounds->SetRangeByRef(ref, 20, 1);
    source->sounds->StartByRef(ref);
    source->SetPosition(Vec3{3, 0, 4});
    Frame();
    float at[3] = {};
    SoundApiGetVoice3D(voice, 0, at);
    EXPECT_EQ(at[0], 3.0f) << "the sound follows its actor";
    EXPECT_EQ(at[2], 4.0f);

    // The source stands at z = 4 with the same x, so the distance is 26, beyond the range of 20.
    // Further down z = 10 brings it to 6, and the sound returns.
    mic->SetPosition(Vec3{3, 0, 30});
    int frames = 0;
    // The limit of 8 frames ends the loop even if the state never changes; the check after it then
    // fails on the count.
    for (; frames < 8 && source->sounds->EntryAt(0).state != kSoundEntryWaiting; ++frames)
        Frame();
    EXPECT_LE(frames, 5) << "the listener moves one frame, the culling within the next four";
    // The entry's state changes first; two more frames let the voice itself come to rest.
    Frame(2);
    EXPECT_EQ(voice->m_state, kVoiceIdle);

    mic->SetPosition(Vec3{3, 0, 10});
    for (frames = 0; frames < 8 && source->sounds->EntryAt(0).state != kSoundEntryPlaying; ++frames)
        Frame();
    EXPECT_LE(frames, 5);
    // The pointer from the first Play is read again here, so the sound comes back on the voice it
    // had before.
    EXPECT_NE(voice->m_state, kVoiceIdle);
}

// Picks the keys heard from one kind of list: 0 is the actor's own, 1 the level's. The check on
// the first field covers every argument, including those of the other kind.
std::vector<int32_t> Keys(const std::vector<SoundCauseArgument>& heard, int32_t listKind)
{
    std::vector<int32_t> keys;
    for (const SoundCauseArgument& a : heard) {
        EXPECT_EQ(a.first, 0);
        if (a.listKind == listKind)
            keys.push_back(a.key);
    }
    return keys;
}

TEST_F(ActorSoundsTest, FinishedKeyedSoundsRaiseTheCauseOnTheActorOrOnTheLevel)
{
    // This sample does not loop and is short enough to end within the four frames below, which is
    // what raises the cause.
    int32_t once = AddStatic(1000);
    Start();
    level->CreateListener();
    SoundActor* a = AddActor("A", Vec3{0, 0, 0});
    SoundActor* b = AddActor("B", Vec3{0, 0, 0});
    a->sounds = new ActorSoundList;
    a->sounds->Play(RefTo(once), 5, true);
    a->sounds->StartByKey(5);
    ASSERT_NE(level->soundList, nullptr);
    level->soundList->Play(RefTo(once), 6, true);
    level->soundList->StartByKey(6);
    Frame(4);
    // The braces make a list with the single key 5, not five elements.
    EXPECT_EQ(Keys(a->heard, 0), std::vector<int32_t>{5}) << "the actor's own list";
    EXPECT_EQ(Keys(a->heard, 1), std::vector<int32_t>{6}) << "the level's list, on every actor";
    EXPECT_EQ(Keys(b->heard, 0), std::vector<int32_t>{});
    EXPECT_EQ(Keys(b->heard, 1), std::vector<int32_t>{6});
    EXPECT_EQ(a->sounds->EntryAt(0).state, kSoundEntryFinished);
    // Four more frames raise nothing new: the finished entry stays in the list but has already
    // reported, so actor A still has its two arguments, one from each list.
    Frame(4);
    EXPECT_EQ(a->heard.size(), 2u) << "once";
}

TEST_F(ActorSoundsTest, ALevelSuspendsItsOwnAndEveryActorsSounds)
{
    int32_t loop = AddLoop3D();
    int32_t other = AddLoop3D();
    Start();
    level->CreateListener();
    SoundActor* a = AddActor("A", Vec3{0, 0, 0});
    a->sounds = new ActorSoundList;
    SoundVoice* mine = a->sounds->Play(RefTo(loop), 1, true);
    // Only the actor's sound is given a range and the flag after it. The level's sound gets no
    // such call, which is why the two part ways after ResumeSounds.
    a->sounds->SetRangeByKey(1, 20, 1);
    a->sounds->StartByKey(1);
    SoundVoice* levels = level->soundList->Play(RefTo(other), 2, true);
    level->soundList->StartByKey(2);
    Frame();
    level->SuspendSounds();
    EXPECT_TRUE(a->sounds->IsSuspended());
    EXPECT_TRUE(level->soundList->IsSuspended());
    Frame(2);
    EXPECT_EQ(mine->m_state, kVoiceIdle);
    EXPECT_EQ(levels->m_state, kVoiceIdle);
    level->ResumeSounds();
    EXPECT_FALSE(a->sounds->IsSuspended());
    // Resuming clears the suspended state at once, but the voice gets a few frames to start again.
    Frame(4);
    EXPECT_NE(mine->m_state, kVoiceIdle) << "a sound with the restart flag comes back";
    EXPECT_EQ(levels->m_state, kVoiceIdle);
}

} // namespace

TEST_F(ActorSoundsTest, PlaySoundMakesTheListOnFirstUseAndChannelsReachItsKeys)
{
    int32_t loop = AddLoop3D();
    Start();
    SoundActor* actor = AddActor("singer", Vec3{0, 0, 0});
    EXPECT_EQ(actor->sounds, nullptr);
    // The list is missing until this call creates it. The second argument is the key, by which the
    // start and the channels below find the sound.
    ASSERT_NE(actor->PlaySound(RefTo(loop), 2), nullptr);
    ASSERT_NE(actor->sounds, nullptr);
    EXPECT_TRUE(actor->sounds->StartByKey(2));
    Frame();
    // Channels 45 and 47 are the volume and pitch of sound key 2; key 1 has no sound.
    SetActorChannel(actor, 45, 0.7f);
    // The pitch comes back as 1200, so the limit on the volume further down does not apply to it.
    SetActorChannel(actor, 47, 1200.0f);
    Frame();
    EXPECT_NEAR(GetActorChannel(actor, 45), 0.7f, 1e-4f);
    EXPECT_NEAR(GetActorChannel(actor, 47), 1200.0f, 1e-2f);
    EXPECT_EQ(GetActorChannel(actor, 44), 0.0f);
    // The volume is kept within [0, 1].
    SetActorChannel(actor, 45, 3.0f);
    Frame();
    EXPECT_NEAR(GetActorChannel(actor, 45), 1.0f, 1e-4f);
}
