/*
 * Tests the growable arrays: how capacity is chosen, how elements are copied, assigned and
 * destroyed, and what happens when memory runs out. Counted tallies element operations while
 * AllocCounter tallies blocks, so a test can tell growth from in-place work. Arrays of arrays and
 * arrays of links then show that copies and destructors really run, since a raw byte copy would
 * share storage or leave owners with stale links.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "../AllocCounter.h"
#include "Engine/Core/Containers/ListLink.h"
#include "Engine/Core/Containers/ListLinkOwner.h"
#include "Engine/Core/Containers/PairVector.h"
#include "Engine/Core/Containers/PtrVector.h"
#include "Engine/Core/Resources/ResourceRef.h"
#include "Engine/Core/Containers/Vector.h"
#include "Platform/Headless/HeadlessBackend.h"

namespace {

// An element that counts how it is copied, assigned and destroyed.
struct Counted {
    // The tallies are shared by all instances, temporaries included, so tests call ResetCounts
    // just before the step they measure. Construction from an int is not counted.
    static inline int copies = 0;
    static inline int assignments = 0;
    static inline int destructions = 0;
    static void ResetCounts() { copies = assignments = destructions = 0; }

    int value = 0;
    Counted(int v = 0) : value(v) {}
    Counted(const Counted& other) : value(other.value) { ++copies; }
    Counted& operator=(const Counted& other)
    {
        value = other.value;
        ++assignments;
        return *this;
    }
    ~Counted() { ++destructions; }
};

// A plain char array has no padding, so its size is exactly N.
template <size_t N>
struct Record {
    char bytes[N];
};

template <class V>
std::vector<int> Values(const V& v)
{
    std::vector<int> out;
    for (const auto& e : v)
        out.push_back(e.value);
    return out;
}

TEST(Vector, MinimumCapacityFollowsTheElementKind)
{
    CountedHooks hooks;
    struct Case {
        const char* kind;
        size_t capacity;
        // Holds the expected capacity in elements, not a size in bytes.
        size_t bytes;
    };
    // The plain records follow 128 / size rounded down: 128 / 12 gives 10 and 128 / 40 gives 3.
    // Pointers do not; they start at 32 whatever their size.
    PtrVector<int> pointers;
    pointers.PushBack(nullptr);
    Vector<Record<8>> eight;
    eight.PushBack({});
    Vector<Record<12>> twelve;
    twelve.PushBack({});
    Vector<Record<16>> sixteen;
    sixteen.PushBack({});
    Vector<Record<40>> forty;
    forty.PushBack({});
    Vector<ListLink> links;
    links.PushBack(ListLink());
    Vector<PtrVector<int>> arrays;
    arrays.PushBack(PtrVector<int>());
    PairVector<float, int> pairs;
    pairs.PushBack({1.0f, nullptr});
    Vector<ResourceRef> refs;
    refs.PushBack(ResourceRef());
    const Case cases[] = {
        {"pointer", pointers.Capacity(), 32},
        {"8-byte", eight.Capacity(), 16},
        {"12-byte", twelve.Capacity(), 10},
        {"16-byte", sixteen.Capacity(), 8},
        {"40-byte", forty.Capacity(), 3},
        {"ListLink", links.Capacity(), 10},
        {"PtrVector", arrays.Capacity(), 10},
        {"pair", pairs.Capacity(), 16},
        {"ResourceRef", refs.Capacity(), 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.capacity, c.bytes) << c.kind;
    // Blocks are recorded in the order of the first pushes, so index 0 is the pointer vector and 4
    // the 40-byte one; reordering the pushes would break these indexes.
    EXPECT_EQ(AllocCounter::sizes[0], 32 * sizeof(int*));
    EXPECT_EQ(AllocCounter::sizes[4], 3 * sizeof(Record<40>));
}

TEST(Vector, GrowsToTheLargestOfRequestDoubleAndMinimum)
{
    CountedHooks hooks;
    PtrVector<int> v;
    int x = 0;
    for (int i = 0; i < 32; ++i)
        v.PushBack(&x);
    EXPECT_EQ(v.Capacity(), 32u);
    EXPECT_EQ(AllocCounter::sizes.size(), 1u);
    // The 33rd element needs 33, doubling gives 64 and the minimum is 32, so 64 wins and the old
    // block is freed.
    v.PushBack(&x);
    EXPECT_EQ(v.Capacity(), 64u);
    EXPECT_EQ(AllocCounter::frees, 1u);

    PtrVector<int> w;
    w.PushBack(&x);
    // Here the request wins: 100 against a double of 64. The smaller request after it must not
    // shrink the storage.
    w.Reserve(100);
    EXPECT_EQ(w.Capacity(), 100u);
    w.Reserve(50);
    EXPECT_EQ(w.Capacity(), 100u);
    EXPECT_EQ(w.Count(), 1u);
    EXPECT_EQ(w[0], &x);
}

TEST(Vector, ReallocationCopiesThenDestroysTheOldElements)
{
    CountedHooks hooks;
    {
        Vector<Counted> v;
        v.Reserve(3);
        EXPECT_EQ(v.Capacity(), 32u);  // 128 / 4-byte element
        for (int i = 0; i < 32; ++i)
            v.PushBack(Counted(i));
        Counted::ResetCounts();
        v.PushBack(Counted(32));  // full: grow to 64
        // 32 old elements copied and destroyed, plus the temporary and the new one.
        EXPECT_EQ(Counted::copies, 33);
        // 32 old elements plus the temporary, which dies at the end of the push statement; the new
        // element lives on.
        EXPECT_EQ(Counted::destructions, 33);
        EXPECT_EQ(v.Capacity(), 64u);
        EXPECT_EQ(v[0].value, 0);
        EXPECT_EQ(v[32].value, 32);
        // Reset just before the scope closes, so the count below covers only the vector's own 33
        // elements.
        Counted::ResetCounts();
    }
    EXPECT_EQ(Counted::destructions, 33);
    EXPECT_TRUE(AllocCounter::live.empty());
}

TEST(Vector, PushingOwnElementWhileFullCopiesItFirst)
{
    CountedHooks hooks;
    Vector<Counted> v;
    for (int i = 0; i < 32; ++i)
        v.PushBack(Counted(i + 100));
    // The argument refers into the block that growth is about to replace, so it must be copied
    // before the old elements are destroyed.
    v.PushBack(v[5]);
    EXPECT_EQ(v[32].value, 105);
    // There is room for 35 in 64, so this works in place, and opening the gap overwrites slot 32,
    // the very element passed in. The value has to survive that shift.
    v.InsertCopies(0, 2, v[32]);
    EXPECT_EQ(v[0].value, 105);
    EXPECT_EQ(v[1].value, 105);
    EXPECT_EQ(v[2].value, 100);
}

TEST(Vector, InsertCopiesInPlaceOpensAGapFromTheBack)
{
    CountedHooks hooks;
    Vector<Counted> v;
    // The minimum of 32 applies, so the insert below has room and must not allocate.
    v.Reserve(5);
    v.PushBack(Counted(1));
    v.PushBack(Counted(2));
    v.PushBack(Counted(3));
    size_t allocations = AllocCounter::sizes.size();
    Counted::ResetCounts();
    // The tail 2, 3 is as long as the gap, so both are copy-constructed into slots 3 and 4, and
    // slots 1 and 2 are assigned 9. Two copies in all leave none for setting the value aside.
    v.InsertCopies(1, 2, Counted(9));
    EXPECT_EQ(Values(v), (std::vector<int>{1, 9, 9, 2, 3}));
    EXPECT_EQ(AllocCounter::sizes.size(), allocations);
    // The tail lands past the old end (constructed), the gap is assigned.
    EXPECT_EQ(Counted::copies, 2);
    EXPECT_EQ(Counted::assignments, 2);

    // A count of zero must leave the vector unchanged.
    v.InsertCopies(0, 0, Counted(7));
    EXPECT_EQ(v.Count(), 5u);
}

TEST(Vector, InsertBeyondCapacityBuildsNewStorage)
{
    CountedHooks hooks;
    Vector<Record<40>> v;  // room for 3
    v.PushBack({{'a'}});
    v.PushBack({{'b'}});
    v.PushBack({{'c'}});
    Record<40> x{{'x'}};
    v.InsertCopies(1, 4, x);
    ASSERT_EQ(v.Count(), 7u);
    EXPECT_EQ(v.Capacity(), 7u);  // max(7, 6, 3)
    std::string order;
    for (const auto& r : v)
        order += r.bytes[0];
    EXPECT_EQ(order, "axxxxbc");
}

TEST(Vector, EraseClipsAndReportsTheCount)
{
    CountedHooks hooks;
    int a = 0, b = 0, c = 0;
    PtrVector<int> v;
    v.PushBack(&a);
    v.PushBack(&b);
    v.PushBack(&c);
    // The result is the number of elements left, not the number removed. A start past the end
    // removes nothing and gives 3; the call with 100 is clipped to two elements and gives 1.
    EXPECT_EQ(v.Erase(5, 1), 3u);
    EXPECT_EQ(v.Count(), 3u);
    EXPECT_EQ(v.Erase(1, 100), 1u);
    EXPECT_EQ(v[0], &a);

    Vector<Counted> w;
    for (int i = 0; i < 5; ++i)
        w.PushBack(Counted(i));
    Counted::ResetCounts();
    // 3 and 4 are assigned down into slots 1 and 2, then the two vacated slots at the end are
    // destroyed.
    w.Erase(1, 2);
    EXPECT_EQ(Values(w), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Counted::assignments, 2);
    EXPECT_EQ(Counted::destructions, 2);
}

TEST(Vector, ResizeAppendsCopiesOrCutsTheTail)
{
    CountedHooks hooks;
    Vector<Counted> v;
    v.Resize(3, Counted(4));
    EXPECT_EQ(Values(v), (std::vector<int>{4, 4, 4}));
    // The fill value matters only when growing, so the 0 never appears.
    v.Resize(1, Counted(0));
    EXPECT_EQ(Values(v), (std::vector<int>{4}));
    // Cutting to zero destroys the elements but keeps the storage.
    v.Resize(0);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.Capacity(), 32u);
}

TEST(Vector, FailedStorageAllocationIsFatal)
{
    // With the headless backend a fatal exit arrives as a HeadlessExit exception and its code is
    // recorded, so the test can go on.
    Platform::HeadlessBackend& backend = Platform::UseHeadless();
    SetContainerAllocHooks([](size_t) -> void* { return nullptr; }, AllocCounter::Free);
    PtrVector<int> v;
    EXPECT_THROW(v.PushBack(nullptr), Platform::HeadlessExit);
    // No CountedHooks guard is in scope here, so the failing hook is removed by hand before later
    // tests allocate.
    SetContainerAllocHooks(nullptr, nullptr);
    // 32 pointers of 8 bytes make 256, so this text assumes a 64-bit build.
    EXPECT_NE(backend.Stdout().find("FATAL: Out of memory: container storage of 256 bytes"),
              std::string::npos);
    EXPECT_EQ(backend.Exits(), std::vector<int>{-666});
}

TEST(PtrVector, CopiesHaveTheirOwnStorage)
{
    CountedHooks hooks;
    // Only the addresses are used; the values are never read.
    int x[40];
    PtrVector<int> source;
    for (int& i : x)
        source.PushBack(&i);
    PtrVector<int> copy(source);
    EXPECT_EQ(copy.Size(), 40u);
    EXPECT_EQ(copy.Capacity(), 40u);  // exactly the count
    EXPECT_NE(copy.Begin(), source.Begin());
    EXPECT_EQ(copy[39], &x[39]);

    PtrVector<int> small;
    small.PushBack(&x[0]);
    PtrVector<int> smallCopy(small);
    EXPECT_EQ(smallCopy.Capacity(), 32u);  // at least the minimum

    PtrVector<int> empty;
    PtrVector<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Capacity(), 0u);

    copy.AssignSingle(&x[7]);
    EXPECT_EQ(copy.Size(), 1u);
    EXPECT_EQ(copy[0], &x[7]);
    // PushBack returns the address of the new slot, which lies in the current storage.
    int** slot = copy.PushBack(&x[8]);
    EXPECT_EQ(slot, copy.Begin() + 1);

    copy = source;
    EXPECT_EQ(copy.Size(), 40u);
}

TEST(PtrVector, AddUniqueSkipsNullAndPointersAlreadyThere)
{
    CountedHooks hooks;
    int x[2];
    PtrVector<int> v;
    EXPECT_TRUE(v.AddUnique(&x[0]));
    EXPECT_FALSE(v.AddUnique(&x[0]));
    // PushBack accepts null, as the capacity test shows; refusing it is a rule of AddUnique alone.
    EXPECT_FALSE(v.AddUnique(nullptr));
    EXPECT_TRUE(v.AddUnique(&x[1]));
    ASSERT_EQ(v.Size(), 2u);
    EXPECT_EQ(v[1], &x[1]);
}

TEST(PtrVector, ArraysOfArraysCopyEveryInnerArray)
{
    CountedHooks hooks;
    int x = 0;
    {
        Vector<PtrVector<int>> grid;
        PtrVector<int> row;
        row.PushBack(&x);
        grid.PushBack(row);
        grid.PushBack(row);
        // Each push copies the inner array into its own block, so neither grid row shares storage
        // with row or with the other.
        EXPECT_NE(grid[0].Begin(), row.Begin());
        EXPECT_NE(grid[0].Begin(), grid[1].Begin());
        Vector<PtrVector<int>> copy(grid);
        EXPECT_EQ(copy[1][0], &x);
        EXPECT_NE(copy[1].Begin(), grid[1].Begin());
    }
    // Every inner block must be freed along with its outer array, or entries would remain here.
    EXPECT_TRUE(AllocCounter::live.empty());
}

TEST(Vector, ArraysOfLinksJoinAndLeaveTheOwnersLists)
{
    CountedHooks hooks;
    ListLinkOwner a, b;
    Vector<ListLink> links;
    // The temporary joins a's list too and leaves when it is destroyed, so the counts below cover
    // just the vector's elements.
    links.PushBack(ListLink(&a));
    links.PushBack(ListLink(&b));
    links.PushBack(ListLink(&a));
    EXPECT_EQ(a.LinkCount(), 2u);
    EXPECT_EQ(b.LinkCount(), 1u);
    {
        Vector<ListLink> copy(links);
        EXPECT_EQ(a.LinkCount(), 4u);
        EXPECT_EQ(b.LinkCount(), 2u);
        for (int i = 0; i < 20; ++i)  // growth copies and destroys links
            copy.PushBack(ListLink(&b));
        // 2 + 20 = 22; links left registered from the storage given up during growth would push
        // this higher.
        EXPECT_EQ(b.LinkCount(), 22u);
        EXPECT_EQ(copy[0].Owner(), &a);
    }
    EXPECT_EQ(a.LinkCount(), 2u);
    // The third link is assigned down onto slot 0 and the two slots after it are destroyed, which
    // takes b's only link off its list.
    links.Erase(0, 2);
    EXPECT_EQ(a.LinkCount(), 1u);
    EXPECT_EQ(b.LinkCount(), 0u);
    EXPECT_EQ(links[0].Owner(), &a);
}

// Growth copies the old links first (each joins its owner's list at the
// front), then builds the pushed one, which ends up first in the list.
TEST(Vector, PushThatGrowsPutsTheNewLinkAtTheFrontOfItsList)
{
    CountedHooks hooks;
    ListLinkOwner owner;
    Vector<ListLink> links;
    for (int i = 0; i < 10; ++i)
        links.PushBack(ListLink(&owner));
    ASSERT_EQ(links.Capacity(), 10u);
    links.PushBack(ListLink(&owner));
    ASSERT_EQ(links.Capacity(), 20u);
    EXPECT_EQ(owner.FirstLink(), &links[10]);
    // Later links follow in the reverse of their copying order.
    ListLink* link = owner.FirstLink();
    // The decrement sits in the condition, so the body sees 10 down to 0 and the unsigned index
    // never wraps inside it.
    for (size_t i = 11; i-- > 0; link = link->NextLink())
        EXPECT_EQ(link, &links[i]);
    EXPECT_EQ(link, nullptr);

    // Pushing one of its own links while full still copies it first.
    for (int i = 0; i < 9; ++i)
        links.PushBack(ListLink(&owner));
    // 11 + 9 fills all 20 slots, so the next push has to grow while its argument lies in the old
    // block.
    ASSERT_EQ(links.Count(), links.Capacity());
    links.PushBack(links[3]);
    EXPECT_EQ(links[20].Owner(), &owner);
    EXPECT_EQ(owner.FirstLink(), &links[20]);
    EXPECT_EQ(owner.LinkCount(), 21u);
}

// The re-trigger list of event scripting keeps {seconds left, cause} pairs.
TEST(PairVector, HoldsValuePointerPairs)
{
    CountedHooks hooks;
    struct CauseDouble {
        int id;
    } collided{1}, died{22};
    PairVector<float, CauseDouble> retrigger;
    // The causes live on the stack, so the vector may hold their addresses but must not free them.
    retrigger.PushBack({2.5f, &collided});
    retrigger.PushBack({-1.0f, &died});
    EXPECT_EQ(retrigger.Capacity(), 16u);
    // The second pair moves down to index 0, and its value and pointer must stay together.
    retrigger.Erase(0, 1);
    ASSERT_EQ(retrigger.Count(), 1u);
    EXPECT_EQ(retrigger[0].pointer->id, 22);
    EXPECT_FLOAT_EQ(retrigger[0].value, -1.0f);
}

} // namespace
