/*
 * Checks the list of frames behind an animation controller holder: adding, selecting, sharing,
 * loops between lists, and destruction. NamedHolder writes its name to g_destroyed when it dies,
 * so a test can prove that a frame was deleted once, in order, or not yet. Text output goes to
 * g_log while a test runs. The fixture clears both records before each test and puts the text
 * output back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Math/Random.h"
#include "Engine/Core/Memory/MemoryHooks.h"
#include "Shared/System/AnimationControllerHolder.h"
#include "Shared/System/AnimationFrameList.h"

namespace {

// A holder that notes its destruction, with what its list pointer was then.
struct Destroyed {
    std::string name;
    // True if the holder still pointed to a list when its destructor began.
    bool hadList;
};
std::vector<Destroyed> g_destroyed;

class NamedHolder : public AnimationControllerHolder {
public:
    explicit NamedHolder(std::string name)
        : m_name(std::move(name))
    {
    }
    // A derived destructor body runs before the base destructor, so the pointer is read before the
    // base class can release the list.
    ~NamedHolder() override { g_destroyed.push_back({ m_name, frameList != nullptr }); }

private:
    std::string m_name;
};

std::vector<std::string> g_log;
// Copies the text, so the log does not depend on how long the caller's buffer lives.
void KeepLine(const char* text)
{
    g_log.emplace_back(text);
}

class AnimationFrameListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_destroyed.clear();
        g_log.clear();
        SetTextOutput(KeepLine, nullptr);
    }
    // Without this, output from later tests would still land in g_log.
    void TearDown() override { ResetTextOutput(); }

    // 0 means still alive, 1 destroyed once; a higher number would mean a second deletion of the
    // same frame.
    int Destructions(const std::string& name) const
    {
        int count = 0;
        for (const Destroyed& d : g_destroyed)
            count += d.name == name;
        return count;
    }
};

TEST_F(AnimationFrameListTest, ANullFrameMakesOneEmptyList)
{
    AnimationControllerHolder holder;
    // AddFrame returns the number of frames held, and null adds none. It still creates the list,
    // which the second null call must reuse.
    EXPECT_EQ(holder.AddFrame(nullptr), 0);
    AnimationFrameList* list = holder.frameList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mode, uint32_t(SelectCurrent));
    EXPECT_EQ(list->currentIndex, 0u);
    EXPECT_EQ(holder.AddFrame(nullptr), 0);
    EXPECT_EQ(holder.frameList, list);
}

TEST_F(AnimationFrameListTest, FramesKeepTheirOrderAndAreCounted)
{
    AnimationControllerHolder holder;
    NamedHolder* a = new NamedHolder("a");
    NamedHolder* b = new NamedHolder("b");
    NamedHolder* c = new NamedHolder("c");
    EXPECT_EQ(holder.AddFrame(a), 1);
    EXPECT_EQ(holder.AddFrame(b), 2);
    EXPECT_EQ(holder.AddFrame(c), 3);
    EXPECT_EQ(holder.frameList->frames[0], a);
    EXPECT_EQ(holder.frameList->frames[2], c);
    holder.Clear();
    // The last added goes first.
    ASSERT_EQ(g_destroyed.size(), 3u);
    EXPECT_EQ(g_destroyed[0].name, "c");
    EXPECT_EQ(g_destroyed[2].name, "a");
}

TEST_F(AnimationFrameListTest, SelectionModes)
{
    AnimationControllerHolder holder;
    NamedHolder* f[3] = { new NamedHolder("0"), new NamedHolder("1"), new NamedHolder("2") };
    for (NamedHolder* frame : f)
        holder.AddFrame(frame);
    AnimationFrameList* list = holder.frameList;

    EXPECT_EQ(list->SelectFrame(), f[0]); // current

    // Selecting the current frame did not move the index, so the sequence starts at 0. Five picks
    // over three frames show the wrap.
    list->mode = SelectSequential;
    const int expected[] = { 0, 1, 2, 0, 1 };
    for (int index : expected)
        EXPECT_EQ(list->SelectFrame(), f[index]);

    // A mode that selection does not know returns null and must leave the index where it was.
    list->mode = 7;
    const uint32_t before = list->currentIndex;
    EXPECT_EQ(list->SelectFrame(), nullptr);
    EXPECT_EQ(list->currentIndex, before);

    // A random choice is remembered as the current frame.
    SeedRandom(1234);
    list->mode = SelectRandom;
    AnimationControllerHolder* chosen = list->SelectFrame();
    list->mode = SelectCurrent;
    EXPECT_EQ(list->SelectFrame(), chosen);
}

TEST_F(AnimationFrameListTest, RandomChoiceFollowsTheGenerator)
{
    AnimationControllerHolder holder;
    for (int i = 0; i < 5; ++i)
        holder.AddFrame(new NamedHolder("f"));
    AnimationFrameList* list = holder.frameList;
    list->mode = SelectRandom;
    SeedRandom(99);
    std::vector<int32_t> draws;
    // Records the raw draws first; reseeding then makes SelectFrame consume the same ones. The
    // comparison stays in step only if a selection takes exactly one draw.
    for (int i = 0; i < 20; ++i)
        draws.push_back(Random());
    SeedRandom(99);
    for (int32_t r : draws) {
        // Repeats the selection arithmetic in double, because other rounding could push a product
        // over a whole number and change the index. A draw of 16384 gives about 0.5 x 5 = 2.5, so
        // frame 2.
        const double product = (double(r) * double(3.0518509e-05f)) * 5.0;
        // The fraction is cut off, and the remainder brings a product that reaches 5 back to frame
        // 0.
        const uint32_t index = uint32_t(uint64_t(int64_t(product))) % 5u;
        EXPECT_EQ(list->SelectFrame(), list->frames[index]) << r;
        EXPECT_EQ(list->currentIndex, index);
    }
}

TEST_F(AnimationFrameListTest, OneFrameAndEmptyListsInEveryMode)
{
    AnimationControllerHolder holder;
    holder.AddFrame(nullptr);
    AnimationFrameList* list = holder.frameList;
    for (uint32_t mode : { 0u, 1u, 2u, 3u }) {
        list->mode = mode;
        // With a count of zero there is nothing to take a remainder by, so selection must end with
        // null before any index arithmetic.
        EXPECT_EQ(list->SelectFrame(), nullptr) << mode;
        EXPECT_EQ(list->currentIndex, 0u);
    }
    NamedHolder* only = new NamedHolder("only");
    // The frame joins the list made by the null call, so the pointer taken above remains valid.
    holder.AddFrame(only);
    list->mode = SelectRandom;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(list->SelectFrame(), only);
        EXPECT_EQ(list->currentIndex, 0u);
    }
}

TEST_F(AnimationFrameListTest, CycleFlag)
{
    // A frame whose own list is the list it joins.
    AnimationControllerHolder owner;
    owner.AddFrame(nullptr);
    AnimationFrameList* list = owner.frameList;
    NamedHolder* leaf = new NamedHolder("leaf");
    owner.AddFrame(leaf);
    EXPECT_FALSE(list->flags & AnimationFrameList::Cyclic);

    NamedHolder* other = new NamedHolder("other");
    // A frame with a list of its own is no loop as long as nothing below it leads back to the list
    // it joins.
    other->AddFrame(new NamedHolder("deep"));
    owner.AddFrame(other);
    EXPECT_FALSE(list->flags & AnimationFrameList::Cyclic);

    NamedHolder* self = new NamedHolder("self");
    // The link must be in place before AddFrame, since the flag is set while the frame is being
    // added.
    self->frameList = list; // leads straight back
    owner.AddFrame(self);
    EXPECT_TRUE(list->flags & AnimationFrameList::Cyclic);
    owner.Clear();
    EXPECT_EQ(Destructions("self"), 1);
    EXPECT_EQ(Destructions("deep"), 1);
    for (const Destroyed& d : g_destroyed)
        if (d.name == "self") {
            // The link back was cut before the frame was deleted; otherwise its destructor would
            // reach the list that is being destroyed.
            EXPECT_FALSE(d.hadList);
        }
}

TEST_F(AnimationFrameListTest, ALoopIsDestroyedOnceEach)
{
    // L -> f -> M -> g -> L, closed by adding f to L.
    NamedHolder* owner = new NamedHolder("owner");
    owner->AddFrame(nullptr);
    AnimationFrameList* l = owner->frameList;
    NamedHolder* f = new NamedHolder("f");
    NamedHolder* g = new NamedHolder("g");
    f->AddFrame(g);
    // Nothing is flagged yet: L does not hold f, so the chain is still open.
    g->frameList = l;
    // The search has to go through f, M and g to find L again, so looking only at the new frame's
    // own list would miss this loop.
    owner->AddFrame(f);
    EXPECT_TRUE(l->flags & AnimationFrameList::Cyclic);
    // Deleting the owner starts the whole chain, and the loop must not bring it round to a frame
    // already deleted.
    delete owner;
    EXPECT_EQ(Destructions("owner"), 1);
    EXPECT_EQ(Destructions("f"), 1);
    EXPECT_EQ(Destructions("g"), 1);
    for (const Destroyed& d : g_destroyed)
        if (d.name == "g") {
            EXPECT_FALSE(d.hadList);
        }
}

TEST_F(AnimationFrameListTest, ALoopClosedBelowIsStillDestroyedOnce)
{
    // The loop is closed in M, so L never learns it is on one.
    NamedHolder* owner = new NamedHolder("owner");
    NamedHolder* f = new NamedHolder("f");
    owner->AddFrame(f);
    AnimationFrameList* l = owner->frameList;
    NamedHolder* g = new NamedHolder("g");
    g->frameList = l;
    // The search starts from the list being added to, here M, so M gets the flag and L does not.
    f->AddFrame(g);
    EXPECT_FALSE(l->flags & AnimationFrameList::Cyclic);
    EXPECT_TRUE(f->frameList->flags & AnimationFrameList::Cyclic);
    // Destruction starts at L, which has no flag, and must still end after one pass.
    delete owner;
    EXPECT_EQ(Destructions("f"), 1);
    EXPECT_EQ(Destructions("g"), 1);
}

TEST_F(AnimationFrameListTest, ClearAndReset)
{
    AnimationControllerHolder empty;
    // Clear accepts a holder without a list, also twice, and does not create one.
    empty.Clear();
    empty.Clear();
    EXPECT_EQ(empty.frameList, nullptr);

    // Reset drops one holder's share: the list lives on in the copy.
    AnimationControllerHolder holder;
    holder.AddFrame(new NamedHolder("kept"));
    AnimationControllerHolder copy(holder);
    AnimationFrameList* list = holder.frameList;
    EXPECT_EQ(copy.frameList, list);
    holder.Reset();
    EXPECT_EQ(holder.frameList, nullptr);
    EXPECT_EQ(Destructions("kept"), 0);
    EXPECT_EQ(copy.frameList->Count(), 1u);
    // The last reference frees it.
    copy.Reset();
    EXPECT_EQ(copy.frameList, nullptr);
    EXPECT_EQ(Destructions("kept"), 1);
}

TEST_F(AnimationFrameListTest, CopiesShareTheListAndTheLastFreesIt)
{
    NamedHolder* first = new NamedHolder("first");
    first->AddFrame(new NamedHolder("frame"));
    // The copy constructor shares the list and does not clone the frame; the assignment below does
    // the same.
    NamedHolder* second = new NamedHolder(*first);
    AnimationControllerHolder third;
    third = *second;
    delete first;
    delete second;
    EXPECT_EQ(Destructions("frame"), 0);
    ASSERT_NE(third.frameList, nullptr);
    // Having a list is different from being held by one.
    EXPECT_FALSE(third.IsHeldByList());
    // Assigning an empty holder gives up the last share, which deletes the frame.
    third = AnimationControllerHolder();
    EXPECT_EQ(Destructions("frame"), 1);
}

TEST_F(AnimationFrameListTest, AFrameHeldByAListIsRefused)
{
    AnimationControllerHolder a;
    AnimationControllerHolder b;
    NamedHolder* frame = new NamedHolder("frame");
    EXPECT_EQ(a.AddFrame(frame), 1);
    // A refusal returns the unchanged count of the list asked: 1 for a, and 0 for b below. Both
    // refusals write a line.
    EXPECT_EQ(a.AddFrame(frame), 1);
    EXPECT_EQ(b.AddFrame(frame), 0);
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "AnimationFrameList: a frame that a list already holds is refused\n");
    a.Clear();
    // Only a owns the frame, so clearing b must not delete it a second time.
    b.Clear();
    EXPECT_EQ(Destructions("frame"), 1);
}

TEST_F(AnimationFrameListTest, NoBlockForAListLeavesTheFrameTheCallers)
{
    // Starts from the current hooks so that only the allocation function differs.
    MemoryHooks failing = CurrentMemoryHooks();
    failing.Alloc = [](size_t) -> void* { return nullptr; };
    MemoryHooks previous;
    // The first argument receives the hooks that were in force, the second is installed.
    SetMemoryHooks(&previous, &failing);
    AnimationControllerHolder holder;
    // The frame is on the stack, so a list that took it over would delete memory that new never
    // returned.
    NamedHolder frame("kept");
    const int32_t count = holder.AddFrame(&frame);
    MemoryHooks restored;
    // Put back before the checks, so that neither they nor the destructors run with an allocator
    // that returns null.
    SetMemoryHooks(&restored, &previous);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(holder.frameList, nullptr);
    EXPECT_FALSE(frame.IsHeldByList());
}

} // namespace
