/*
 * Follows resources through their pools, from the request for a name to the release of the data,
 * with a real memory manager and doubles for rendering. A plain pool of integers shows the common
 * rules: slots found by a normalised name, counted references, waiters, and loads that end late or
 * fail. The texture, geometry and animation pools then show what each adds to these. Services are
 * installed before the pools that call them and removed after those are destroyed. Several helpers
 * keep static state, because pools and hooks take plain functions, so that state has to be reset
 * for each test.
 */
#include "Engine/Core/Resources/ResourcePool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Resources/AnimPack.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Identity/Crc32.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/GeometryRecord.h"
#include "Engine/Core/Memory/MemoryManager.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "../ResourceTestDoubles.h"
#include "Support/TempDir.h"

namespace {

using namespace TestDoubles;

// Hashes the text exactly as given. The caller must pass the normalised form, in lower case and
// with backslashes, or the key will match no slot.
uint32_t Crc(const char* normalized)
{
    return Crc32(normalized, std::strlen(normalized));
}

// A pool of 32-bit values: the first four bytes of each file. Parsing may
// be held back to stand for a load that completes later.
struct IntPool {
    // While set, Parse only notes the slot and its value. The slot stays loading until the test
    // calls Complete.
    static inline bool defer = false;
    static inline std::vector<std::pair<int32_t, int32_t>> deferred;  // {index, value}
    static inline int parses = 0;
    static inline std::vector<int32_t> released;

    static void Parse(ResourcePool* pool, const uint8_t* buffer, int32_t size, int32_t index)
    {
        ++parses;
        int32_t value = 0;
        // Copies at most four bytes; a shorter file leaves the remaining bytes of the value zero.
        std::memcpy(&value, buffer, size < 4 ? size_t(size) : 4);
        if (defer) {
            deferred.push_back({index, value});
            return;
        }
        Complete(pool, index, value);
    }
    static void Complete(ResourcePool* pool, int32_t index, int32_t value)
    {
        // The block comes from the pool's own memory manager, since OnLoaded receives it as a
        // handle. That call ends the loading state and reaches the waiters, whether it comes from
        // Parse or later from a test.
        MemoryManager* manager = pool->GetMemoryManager();
        MemoryHandle handle = manager->Alloc(4, "int", 0);
        std::memcpy(manager->Lock(handle), &value, 4);
        pool->OnLoaded(index, handle, 4);
    }
    static void Release(ResourcePool*, void* data)
    {
        // The value is copied out while the data can still be read. The block itself is not freed
        // here.
        int32_t value;
        std::memcpy(&value, data, 4);
        released.push_back(value);
    }
    static void Reset()
    {
        defer = false;
        deferred.clear();
        parses = 0;
        released.clear();
    }
};

// Sets up all the pools for each test, whichever of them it uses. The integer pool is the
// exception and is made on demand by Ints.
class Pools : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless = &Platform::UseHeadless();
        IntPool::Reset();
        TextureImageServices::Install(&textures);
        GeometryServices::Install(&geometry);
        SkeletonStreamServices::Install(&skeletons);
        CreateMemoryManagerAndPurgeCache(0, 0);
        CreateAnimationPool();
        CreateTexturePool();
        CreateGeometryPool();
        // Taken after the setup, so it holds the working hooks that a test may replace.
        savedHooks = g_fileHooks;
    }
    void TearDown() override
    {
        // Restored before anything is destroyed, so that no hook of a finished test can run while
        // the pools go down.
        g_fileHooks = savedHooks;
        // This pool holds a pointer to the memory manager and must go before the manager does.
        intPool.reset();
        DestroyGeometryPool();
        DestroyTexturePool();
        DestroyAnimationPool();
        DestroyMemoryManagerAndPurgeCache();
        TextureImageServices::Install(nullptr);
        GeometryServices::Install(nullptr);
        SkeletonStreamServices::Install(nullptr);
        SetGamePathResolver(nullptr);
    }
    ResourcePool& Ints()
    {
        // Built on first use, by which time SetUp has made the memory manager that the pool takes.
        if (!intPool)
            intPool = std::make_unique<ResourcePool>(GetMemoryManager(), IntPool::Parse, IntPool::Release, nullptr, 4);
        return *intPool;
    }
    std::string WriteInt(const std::string& name, int32_t value)
    {
        std::vector<uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return dir.Write(name, bytes);
    }
    int32_t IntAt(ResourcePool& pool, int32_t index)
    {
        // -1 means that the slot gave no data, so a test should not store -1 as its value. On a
        // slot that is still loading, GetData first waits.
        int32_t value = -1;
        if (void* data = pool.GetData(index))
            std::memcpy(&value, data, 4);
        return value;
    }
    std::string Log() const { return headless->Stdout(); }

    Platform::HeadlessBackend* headless = nullptr;
    FakeTextureServices textures;
    FakeGeometryServices geometry;
    FakeSkeletonServices skeletons;
    TestSupport::TempDir dir;
    std::unique_ptr<ResourcePool> intPool;
    FileHooks savedHooks;
};

TEST_F(Pools, OneSlotHoweverTheNameIsSpeltSharedByCountedReferences)
{
    std::string path = WriteInt("Data/A.DDS", 42);
    // Differs from the first path in case, in the direction of the slashes and by a doubled
    // backslash. All of this must normalise to one key, so the second Load finds the slot and
    // parses nothing.
    std::string other = dir.Path() + "\\data\\\\a.dds";
    ResourceRef first = Ints().Load(path.c_str());
    ResourceRef second = Ints().Load(other.c_str());
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.GetIndex(), second.GetIndex());
    EXPECT_EQ(Ints().GetSlot(first.GetIndex()).refCount, 2);
    EXPECT_EQ(IntPool::parses, 1);
    EXPECT_EQ(IntAt(Ints(), first.GetIndex()), 42);
    EXPECT_EQ(Ints().FindByName(other.c_str()), first.GetIndex());

    ResourceRef copy = first;
    EXPECT_EQ(Ints().GetSlot(first.GetIndex()).refCount, 3);
    const ResourceRef& same = copy;
    copy = same;  // self-assignment changes nothing
    EXPECT_EQ(Ints().GetSlot(first.GetIndex()).refCount, 3);
    // With copy gone as well, the count falls from 3 to 1 and the data stays. Only the reset of
    // second brings it to 0 and releases the value.
    first.Reset();
    copy.Reset();
    EXPECT_TRUE(IntPool::released.empty());
    int32_t index = second.GetIndex();
    second.Reset();
    EXPECT_EQ(IntPool::released, std::vector<int32_t>{42});
    EXPECT_TRUE(Ints().GetSlot(index).IsFree());
    EXPECT_EQ(Ints().FindByName(path.c_str()), -1);

    // A free slot is reused by the next name.
    ResourceRef next = Ints().Load(WriteInt("b.dat", 5).c_str());
    EXPECT_EQ(next.GetIndex(), index);
}

TEST_F(Pools, AssignmentMovesTheCountFromOneSlotToTheOther)
{
    ResourceRef a = Ints().Load(WriteInt("a", 1).c_str());
    ResourceRef b = Ints().Load(WriteInt("b", 2).c_str());
    ResourceRef holder = a;
    // The count of a's slot drops from 2 to 1 and that of b's rises from 1 to 2. That leaves a as
    // the last holder of its slot, so its reset releases the value 1.
    holder = b;
    EXPECT_EQ(Ints().GetSlot(a.GetIndex()).refCount, 1);
    EXPECT_EQ(Ints().GetSlot(b.GetIndex()).refCount, 2);
    a.Reset();
    EXPECT_EQ(IntPool::released, std::vector<int32_t>{1});
}

// The form with an output reference: the output holds the slot as the
// returned reference does, and loading into it again moves its count.
TEST_F(Pools, LoadIntoAnOutputReference)
{
    ResourceRef out;
    {
        ResourceRef given = Ints().Load(out, WriteInt("a", 1).c_str());
        EXPECT_TRUE(out == given);
        // One count for out and one for given; the second ends with this scope.
        EXPECT_EQ(Ints().GetSlot(out.GetIndex()).refCount, 2);
    }
    int32_t first = out.GetIndex();
    EXPECT_EQ(Ints().GetSlot(first).refCount, 1);
    // The returned reference is dropped at once, which leaves out as the only holder of the new
    // slot. The old slot loses its last count and releases the value 1.
    Ints().Load(out, WriteInt("b", 2).c_str());
    EXPECT_NE(out.GetIndex(), first);
    EXPECT_EQ(Ints().GetSlot(out.GetIndex()).refCount, 1);
    EXPECT_EQ(IntPool::released, std::vector<int32_t>{1});
}

TEST_F(Pools, WaitersAreCalledAtOnceWhenLoadedAndOnceFromOnLoadedWhenLoading)
{
    static std::vector<uintptr_t> calls;
    calls.clear();
    auto note = [](uintptr_t user) { calls.push_back(user); };

    ResourceRef loaded = Ints().Load(WriteInt("loaded", 1).c_str());
    Ints().CallWhenLoaded(loaded, note, 1);
    EXPECT_EQ(calls, std::vector<uintptr_t>{1});

    // From here on a load stays open after Load returns, so the next waiters are queued and not
    // called.
    IntPool::defer = true;
    ResourceRef loading = Ints().Load(WriteInt("loading", 2).c_str());
    ASSERT_TRUE(Ints().GetSlot(loading.GetIndex()).IsLoading());
    Ints().CallWhenLoaded(loading, note, 2);
    Ints().CallWhenLoaded(loading, note, 3);
    EXPECT_EQ(Ints().GetSlot(loading.GetIndex()).refCount, 1);  // the references were consumed
    EXPECT_EQ(calls.size(), 1u);
    IntPool::Complete(&Ints(), IntPool::deferred[0].first, IntPool::deferred[0].second);
    EXPECT_EQ(calls, (std::vector<uintptr_t>{1, 2, 3}));
    EXPECT_EQ(Ints().WaiterCount(), 0u);
    // A second completion of the same slot finds no waiter left, so the number of calls stays at
    // 3.
    IntPool::Complete(&Ints(), loading.GetIndex(), 2);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(Pools, BlockingWaitPumpsServiceUntilTheLoadEnds)
{
    IntPool::defer = true;
    ResourceRef ref = Ints().Load(WriteInt("slow", 9).c_str());
    static ResourcePool* pool;
    // The hook is a plain function and cannot capture, so it reaches the pool and the counter
    // through statics.
    pool = &Ints();
    static int services;
    services = 0;
    // Runs once for each pass of a wait. The first GetData makes pass 1, where nothing completes,
    // and returns null. The GetData inside IntAt makes pass 2, which completes the load and yields
    // 9, so services ends at 2.
    g_fileHooks.Service = [] {
        // The second pass completes the load.
        if (++services == 2)
            IntPool::Complete(pool, IntPool::deferred[0].first, IntPool::deferred[0].second);
    };
    // The first pass finishes no load: the wait gives up rather than hang.
    EXPECT_EQ(Ints().GetData(ref.GetIndex()), nullptr);
    char expected[96];
    std::snprintf(expected, sizeof(expected), "Blocking on an async load for CRC=%x.\n",
                  Ints().GetSlot(ref.GetIndex()).crc);
    EXPECT_NE(Log().find(expected), std::string::npos);
    EXPECT_NE(Log().find("Gave up waiting"), std::string::npos);
    EXPECT_EQ(IntAt(Ints(), ref.GetIndex()), 9);
    EXPECT_EQ(services, 2);
}

TEST_F(Pools, ReleasedWhileLoadingItIsFreedWhenTheLoadEnds)
{
    IntPool::defer = true;
    ResourceRef ref = Ints().Load(WriteInt("late", 3).c_str());
    int32_t index = ref.GetIndex();
    ref.Reset();  // the wait gives up: the slot stays loading, unreferenced
    EXPECT_TRUE(Ints().GetSlot(index).IsLoading());
    // The slot keeps its name while it loads, so a new request for the file could still find it.
    EXPECT_NE(Ints().FindByName((dir / "late").c_str()), -1);
    // The load ends with nobody holding the slot, so the value goes straight to Release and the
    // slot becomes free.
    IntPool::Complete(&Ints(), index, 3);
    EXPECT_TRUE(Ints().GetSlot(index).IsFree());
    EXPECT_EQ(IntPool::released, std::vector<int32_t>{3});
}

TEST_F(Pools, MissingOrEmptyFileLeavesTheSlotNotLoadedAndTellsItsWaiters)
{
    static std::vector<bool> sawLoaded;
    sawLoaded.clear();
    static ResourcePool* pool;
    pool = &Ints();
    static int32_t slot;
    // An absent file and a file of no bytes must end alike, so both run through the same checks.
    for (std::string name : {dir / "missing.dat", dir.Write("empty.dat", std::vector<uint8_t>{})}) {
        ResourceRef ref = Ints().FindOrAddSlot(name.c_str());
        slot = ref.GetIndex();
        // Queued between claiming the slot and starting the load, because the load fails inside
        // StartLoad. The callback records the state it sees, and false shows that waiters are told
        // of a failure too.
        Ints().CallWhenLoaded(ref, [](uintptr_t) { sawLoaded.push_back(pool->GetSlot(slot).IsLoaded()); }, 0);
        Ints().StartLoad(ref.GetIndex(), name.c_str());
        EXPECT_TRUE(Ints().GetSlot(ref.GetIndex()).IsNotLoaded());
        EXPECT_EQ(Ints().GetData(ref.GetIndex()), nullptr);
        EXPECT_NE(Log().find("Could not load '" + name + "'"), std::string::npos);
    }
    EXPECT_EQ(sawLoaded, (std::vector<bool>{false, false}));
    // Neither file reached the parse function, which may therefore count on at least one byte.
    EXPECT_EQ(IntPool::parses, 0);
}

TEST_F(Pools, WaiterQueuedAgainByItsCallbackWaitsForTheNextLoad)
{
    static ResourcePool* pool;
    pool = &Ints();
    static int calls;
    calls = 0;
    static ResourceRef* held;
    std::string name = dir / "absent.dat";
    ResourceRef ref = Ints().FindOrAddSlot(name.c_str());
    held = &ref;
    // Told of a failed load, it asks again; bounded so that a fault ends.
    static void (*retry)(uintptr_t);
    retry = [](uintptr_t) {
        if (++calls < 5)
            pool->CallWhenLoaded(*held, retry, 0);
    };
    Ints().CallWhenLoaded(ref, retry, 0);
    // The failed load calls the waiter once, and the waiter it queues meanwhile is left for the
    // next load. If the pool also served waiters added during the round, calls would climb to 5
    // here.
    Ints().StartLoad(ref.GetIndex(), name.c_str());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Ints().WaiterCount(), 1u);
    Ints().StartLoad(ref.GetIndex(), name.c_str());
    EXPECT_EQ(calls, 2);
}

TEST_F(Pools, DestroyingAPoolReleasesWhatIsStillCounted)
{
    // The returned reference is dropped at once. No data was ever loaded, so this slot adds
    // nothing to the released values.
    Ints().FindOrAddSlot("never loaded");
    ResourceRef a = Ints().Load(WriteInt("a", 1).c_str());
    ResourceRef b = Ints().Load(WriteInt("b", 2).c_str());
    // These two counts belong to no reference object. After b.Reset the count is still 2, so only
    // the destruction of the pool can release the value, and it does so once and not once per
    // count.
    Ints().AddRef(b.GetIndex());
    Ints().AddRef(b.GetIndex());
    a.Reset();
    b.Reset();
    EXPECT_EQ(IntPool::released, std::vector<int32_t>{1});
    intPool.reset();
    EXPECT_EQ(IntPool::released, (std::vector<int32_t>{1, 2}));
}

TEST_F(Pools, NamesTooLongToKeyFindNothingAndLoadNothing)
{
    // Too long to be normalised into a key. Load answers with an invalid reference and adds no
    // slot, and the index -1 of a failed search may be passed to GetData, which gives null.
    std::string longName(1100, 'x');
    EXPECT_EQ(Ints().FindByName(longName.c_str()), -1);
    ResourceRef ref = Ints().Load(longName.c_str());
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(Ints().SlotCount(), 0u);
    EXPECT_EQ(Ints().GetData(-1), nullptr);
}

// ---- textures ---------------------------------------------------------------

TEST_F(Pools, TextureCountsAsLoadedOnceRegisteredAndGivesBackItsVideoHandle)
{
    // No such file is written: the double only records the name it is given, so the image is
    // loaded within this call.
    ResourceRef ref = GetTexturePool()->Load("Data/Textures/Wall.dds");
    int32_t index = ref.GetIndex();
    ASSERT_TRUE(GetTexturePool()->GetSlot(index).IsLoaded());
    EXPECT_EQ(GetTexturePool()->GetSlot(index).size, int32_t(sizeof(FakeImage)));
    auto* image = static_cast<FakeImage*>(GetTexturePool()->GetData(index));
    EXPECT_STREQ(image->name, "Data/Textures/Wall.dds");
    EXPECT_EQ(image->videoHandle, 100);
    // Another spelling of the same name shares the slot, so no second image is registered and the
    // handle is released only after both references are gone.
    ResourceRef again = GetTexturePool()->Load("data\\textures\\wall.DDS");
    EXPECT_EQ(textures.registered.size(), 1u);
    ref.Reset();
    again.Reset();
    EXPECT_EQ(textures.released, std::vector<int32_t>{100});
    EXPECT_EQ(textures.freed, std::vector<std::string>{"Data/Textures/Wall.dds"});
    EXPECT_TRUE(GetTexturePool()->GetSlot(index).IsFree());
}

// ---- geometry ---------------------------------------------------------------

TEST_F(Pools, GeometryRequestBuildsTheMeshWithTheRequestedFlagAndOption)
{
    static std::string resolved;
    resolved = dir.Write("Models/box.geo", GeometryFile(true, true, true, 11));
    // The resolver sends every path to the one file written above. It is a plain function, so the
    // path it returns lives in a static string; TearDown removes the resolver.
    SetGamePathResolver([](const char*) { return resolved.c_str(); });
    ResourceRef ref = GetGeometryPool()->Request("$/Models/box.geo", 1, 5);
    ASSERT_TRUE(GetGeometryPool()->GetSlot(ref.GetIndex()).IsLoaded());
    auto* record = static_cast<GeometryRecord*>(GetGeometryPool()->GetData(ref.GetIndex()));
    ASSERT_NE(record->mesh, nullptr);
    FakeMesh* mesh = FakeGeometryServices::Mesh(record->mesh);
    EXPECT_EQ(mesh->id, 11);
    EXPECT_EQ(mesh->async, 1);
    EXPECT_EQ(mesh->option, 5);
    EXPECT_EQ(reinterpret_cast<FakeStaticGeometry*>(record->staticGeometry)->value, 55);
    EXPECT_NE(record->splitPlanes, nullptr);
    EXPECT_EQ(GetGeometryPool()->LoadRequestCount(), 0u);
    // The record and every block counted while it was built.
    EXPECT_EQ(GetGeometryPool()->GetSlot(ref.GetIndex()).size, int32_t(sizeof(GeometryRecord) + 100));
    // The last reference takes all three parts of the record with it, each through its own delete
    // call.
    ref.Reset();
    EXPECT_EQ(geometry.meshesDeleted, 1);
    EXPECT_EQ(geometry.staticDeleted, 1);
    EXPECT_EQ(geometry.planesFreed, 1);
}

TEST_F(Pools, FailedGeometryRequestLeavesNoRequestForTheNextFileOfItsSlot)
{
    // Missing, or present but empty: neither reaches the parse function.
    for (std::string failing : {dir / "missing.geo", dir.Write("empty.geo", std::vector<uint8_t>{})}) {
        ResourceRef failed = GetGeometryPool()->Request(failing.c_str(), 1, 5);
        int32_t slot = failed.GetIndex();
        ASSERT_TRUE(GetGeometryPool()->GetSlot(slot).IsNotLoaded());
        // A request left behind here would be picked up by the next file loaded into the same slot
        // index.
        EXPECT_EQ(GetGeometryPool()->LoadRequestCount(), 0u);
        failed.Reset();

        // The freed slot's next file is built with its own request.
        std::string path = dir.Write("box.geo", GeometryFile(true));
        // Both values differ from the failed request's 1 and 5, so a leftover request would show
        // in the mesh.
        ResourceRef ref = GetGeometryPool()->Request(path.c_str(), 0, 9);
        // The check means something only if the slot is really the same one. Since ref ends with
        // each pass, the slot is free again for the second failing file.
        ASSERT_EQ(ref.GetIndex(), slot);
        auto* record = static_cast<GeometryRecord*>(GetGeometryPool()->GetData(slot));
        ASSERT_NE(record, nullptr);
        FakeMesh* mesh = FakeGeometryServices::Mesh(record->mesh);
        EXPECT_EQ(mesh->async, 0) << failing;
        EXPECT_EQ(mesh->option, 9) << failing;
    }
}

TEST_F(Pools, GeometryWithoutAFileFormOrMeshLoadsEmpty)
{
    // The first file has a FILE form with no mesh in it, the second has no FILE form at all.
    // Neither counts as a failure: the slot is loaded and its record has a null mesh.
    for (auto bytes : {GeometryFile(false, true), Tools::IffWriter::Encode({}, {}, false)}) {
        std::string path = dir.Write("plain.geo", bytes);
        ResourceRef ref = GetGeometryPool()->Request(path.c_str(), 0, 0);
        ASSERT_TRUE(GetGeometryPool()->GetSlot(ref.GetIndex()).IsLoaded());
        auto* record = static_cast<GeometryRecord*>(GetGeometryPool()->GetData(ref.GetIndex()));
        EXPECT_EQ(record->mesh, nullptr);
    }
    EXPECT_EQ(GetGeometryPool()->LoadRequestCount(), 0u);
}

TEST_F(Pools, GeometryWaitsForItsTexturesUntilPolled)
{
    geometry.texturesReady = false;
    std::string path = dir.Write("tree.geo", GeometryFile(true));
    ResourceRef ref = GetGeometryPool()->Request(path.c_str(), 1, 0);
    int32_t index = ref.GetIndex();
    EXPECT_TRUE(GetGeometryPool()->GetSlot(index).IsLoading());
    // A second request while loading queues nothing new.
    ResourceRef again = GetGeometryPool()->Request(path.c_str(), 1, 0);
    // The second request joined the load in progress, so one mesh was built and not two.
    EXPECT_EQ(geometry.meshesBuilt, 1);
    // Waiting cannot help here, since nothing polls the mesh meanwhile. GetData gives up and
    // returns null.
    EXPECT_EQ(GetGeometryPool()->GetData(index), nullptr);
    EXPECT_NE(Log().find("Blocking on an async load"), std::string::npos);

    // The material manager polls the meshes that wait.
    ASSERT_EQ(geometry.meshes.size(), 1u);
    // Poll answers 0 while the textures are missing and 1 when it has made the kept call, which
    // completes the slot.
    EXPECT_EQ(geometry.meshes[0]->wait.Poll(), 0);
    geometry.texturesReady = true;
    EXPECT_EQ(geometry.meshes[0]->wait.Poll(), 1);
    EXPECT_EQ(geometry.meshes[0]->wait.Poll(), 0);  // the kept call runs once
    ASSERT_TRUE(GetGeometryPool()->GetSlot(index).IsLoaded());
    EXPECT_NE(GetGeometryPool()->GetData(index), nullptr);
}

TEST_F(Pools, GeometryReleasedWhileWaitingForTexturesIsFreedWhenTheyArrive)
{
    geometry.texturesReady = false;
    ResourceRef ref = GetGeometryPool()->Request(dir.Write("bush.geo", GeometryFile(true)).c_str(), 0, 0);
    int32_t index = ref.GetIndex();
    // The slot cannot be freed yet, because the mesh's wait still has a call to make for it. It
    // stays loading with no references.
    ref.Reset();
    EXPECT_TRUE(GetGeometryPool()->GetSlot(index).IsLoading());
    geometry.texturesReady = true;
    // This ends the load, and the pool, finding no reference, deletes the mesh. The wait being
    // polled is part of that mesh, so Poll must not touch its members after the kept call.
    geometry.meshes[0]->wait.Poll();
    EXPECT_TRUE(GetGeometryPool()->GetSlot(index).IsFree());
    EXPECT_EQ(geometry.meshesDeleted, 1);
}

// ---- animations -------------------------------------------------------------

TEST_F(Pools, SingleAnimationFileLoadsIntoAStream)
{
    // The length is 0 because a single file carries no packed data for the stream.
    const std::string path = dir.Write("run.ani", AnimationImage(4, 0));
    ResourceRef ref = GetAnimationPool()->Load(path.c_str());
    ASSERT_TRUE(GetAnimationPool()->GetSlot(ref.GetIndex()).IsLoaded());
    auto* stream = FakeSkeletonServices::Stream(static_cast<SkeletonStream*>(GetAnimationPool()->GetData(ref.GetIndex())));
    EXPECT_EQ(stream->id, 4);
    EXPECT_EQ(GetAnimationPool()->GetSlot(ref.GetIndex()).size, int32_t(sizeof(FakeStream)));
    // The mesh side's request by name counts another reference on the same slot.
    ResourceRef again = GetAnimationPool()->RequestByName(path.c_str());
    EXPECT_EQ(again.GetIndex(), ref.GetIndex());
    EXPECT_EQ(GetAnimationPool()->GetSlot(ref.GetIndex()).refCount, 2);
    again.Reset();
    // The last of two references, so the stream is freed once.
    ref.Reset();
    EXPECT_EQ(skeletons.freed, 1);
}

// Counts file opens and passes them on to the hook kept in next. The user must set next and clear
// the counter first, since both are static.
struct OpenCounter {
    static inline int opens = 0;
    static inline FileOpenHook next = nullptr;
    static FileHandleRef Open(const char* name, const char* mode)
    {
        ++opens;
        return next(name, mode);
    }
};

TEST_F(Pools, PackIsReadOnceAndFillsOneSlotPerKey)
{
    // The two keys are made in different ways: NameKey is given mixed case, while Crc needs the
    // normalised text. The lookups by name below show that both match the pool's own keys.
    const uint32_t walk = Tools::AnimPackWriter::NameKey("Anims\\Walk.ANI");
    const uint32_t jump = Crc("anims\\jump.ani");
    std::string path = dir.Write("Anims/Hero.pak",
                                 AnimPackFile({{walk, 1, {1, 2, 3}}, {jump, 2, {4, 5}}}));
    OpenCounter::opens = 0;
    // The current hook has to be saved before it is replaced; the other way round, Open would call
    // itself without end. TearDown restores the original.
    OpenCounter::next = g_fileHooks.Open;
    g_fileHooks.Open = OpenCounter::Open;
    AnimationPool* pool = GetAnimationPool();
    AnimPack* pack = pool->AcquirePack(path.c_str(), 77);
    ASSERT_NE(pack, nullptr);
    // The second request returns the same pack and adds to its count without opening the file
    // again.
    EXPECT_EQ(pool->AcquirePack(path.c_str(), 77), pack);
    EXPECT_EQ(OpenCounter::opens, 1);
    EXPECT_EQ(pack->GetRefCount(), 2);
    EXPECT_EQ(pack->GetArgument(), 77u);

    int32_t walkSlot = pool->FindByName("Anims/Walk.ani");
    int32_t jumpSlot = pool->FindByName("anims\\jump.ani");
    ASSERT_GE(walkSlot, 0);
    ASSERT_GE(jumpSlot, 0);
    EXPECT_EQ(pool->GetSlot(walkSlot).refCount, 1);
    // A member reports size 0, unlike the slot of a single file, which reports its stream record.
    EXPECT_EQ(pool->GetSlot(walkSlot).size, 0);
    EXPECT_EQ(pool->GetSlot(walkSlot).pack, pack);
    auto* jumpStream = FakeSkeletonServices::Stream(static_cast<SkeletonStream*>(pool->GetData(jumpSlot)));
    EXPECT_EQ(jumpStream->id, 2);
    ASSERT_EQ(jumpStream->length, 2);
    EXPECT_EQ(jumpStream->data[0], 4);  // after the first member's three bytes

    // Another pool does not hold the pack: releasing it there changes nothing.
    GetTexturePool()->ReleasePack(pack);
    GetTexturePool()->ReleasePack(nullptr);
    EXPECT_EQ(pack->GetRefCount(), 2);
    EXPECT_EQ(pool->PackCount(), 1u);

    // A user of one member keeps the pack alive after the pack's own release.
    ResourceRef user(jumpSlot, pool);
    pool->ReleasePack(pack);
    EXPECT_EQ(pool->GetSlot(walkSlot).refCount, 1);
    // The pack's count falls from 2 through 1 to 0, and the pool drops it. The walk slot goes
    // free, but the reference in user still holds the jump slot, so neither stream is freed yet.
    pool->ReleasePack(pack);
    EXPECT_EQ(pool->PackCount(), 0u);
    EXPECT_TRUE(pool->GetSlot(walkSlot).IsFree());
    EXPECT_FALSE(pool->GetSlot(jumpSlot).IsFree());
    EXPECT_EQ(skeletons.freed, 0);
    // The last user of a member lets go, and only now are both streams freed, walk's included.
    user.Reset();
    EXPECT_TRUE(pool->GetSlot(jumpSlot).IsFree());
    EXPECT_EQ(skeletons.freed, 2);
}

// An AnimPAK put together by hand: T and N, the keys, the header images one
// after another, then the data from T on. Four spare bytes end the header
// part, so the data is found at T and not right after the last image.
TEST_F(Pools, PackLayoutFieldByField)
{
    std::vector<uint8_t> bytes;
    // Writes the low byte first: 0x01020304 goes out as 4, 3, 2, 1.
    auto u32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto append = [&bytes](const std::vector<uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    const std::vector<uint8_t> first = AnimationImage(11, 3);
    const std::vector<uint8_t> second = AnimationImage(12, 2);
    // T counts from the start of the file: 8 bytes for T and N, 4 for each key, both images and
    // the 4 spare bytes.
    const uint32_t headerSize = uint32_t(8 + 2 * 4 + first.size() + second.size() + 4);
    u32(headerSize);
    u32(2);
    u32(0xA1B2C3D4u);
    u32(0x01020304u);
    append(first);
    append(second);
    u32(0xEEEEEEEEu);
    ASSERT_EQ(bytes.size(), headerSize);
    ASSERT_LT(headerSize, 256u);  // one byte of T changes below
    // The data of both members back to back: three bytes for the first, two for the second,
    // matching the lengths in their images.
    append({7, 8, 9, 5, 6});

    AnimPack* pack = GetAnimationPool()->AcquirePack(dir.Write("hand.pak", bytes).c_str(), 0);
    ASSERT_NE(pack, nullptr);
    const struct {
        uint32_t key;
        int32_t id;
        std::vector<uint8_t> data;
    } members[] = {{0xA1B2C3D4u, 11, {7, 8, 9}}, {0x01020304u, 12, {5, 6}}};
    // Slots are filled in the order of the members, so slot i can be compared with member i.
    ASSERT_EQ(GetAnimationPool()->SlotCount(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetAnimationPool()->GetSlot(i).crc, members[i].key);
        auto* stream = FakeSkeletonServices::Stream(static_cast<SkeletonStream*>(GetAnimationPool()->GetData(i)));
        EXPECT_EQ(stream->id, members[i].id);
        ASSERT_EQ(stream->length, int32_t(members[i].data.size()));
        EXPECT_EQ(std::vector<uint8_t>(stream->data, stream->data + stream->length), members[i].data);
    }

    // The writer lays out the same bytes, without the spare ones.
    Tools::AnimPackWriter writer;
    writer.AddKeyed(0xA1B2C3D4u, first, {7, 8, 9});
    writer.AddKeyed(0x01020304u, second, {5, 6});
    std::vector<uint8_t> expected = bytes;
    // Cuts the four spare bytes from the end of the header part, so T must shrink by 4 as well.
    // Because T is below 256, changing its lowest byte is enough.
    expected.erase(expected.begin() + headerSize - 4, expected.begin() + headerSize);
    expected[0] = uint8_t(headerSize - 4);
    EXPECT_EQ(writer.Build(), expected);
}

TEST_F(Pools, BrokenPacksAreLoggedFreedAndAddNothing)
{
    std::vector<uint8_t> good = AnimPackFile({{1, 1, {9, 9}}, {2, 2, {8}}});
    // Returns a copy of the good pack with one 32-bit word replaced, low byte first. Offset 0 is T
    // and offset 4 is N.
    auto withWord = [&good](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        return bytes;
    };
    std::vector<uint8_t> truncatedData = good;
    // The second member expects one byte and now finds none, so AttachPacked answers -1.
    truncatedData.pop_back();
    std::vector<uint8_t> badImage = good;
    badImage[16 + 4 + 20] = 0x7F;  // the first image's form length becomes a wild negative
    // The first four cases break T or N alone. In the last one T is 16, which is where the two
    // keys end, so no room is left for the images that N promises.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"header smaller than itself", withWord(0, 4)},
        {"header past the file", withWord(0, uint32_t(good.size() + 1))},
        {"negative count", withWord(4, 0xFFFFFFFFu)},
        {"count past the header", withWord(4, 1000)},
        {"short file", std::vector<uint8_t>{1, 2, 3}},
        {"broken image table", badImage},
        {"data past the end", truncatedData},
        {"images missing", withWord(0, 16)},
    };
    for (const auto& [what, bytes] : cases) {
        headless->ClearStdout();
        // Every case writes to the same path, so a pack kept from an earlier case would also spoil
        // the later ones.
        std::string path = dir.Write("bad.pak", bytes);
        EXPECT_EQ(GetAnimationPool()->AcquirePack(path.c_str(), 0), nullptr) << what;
        EXPECT_NE(Log().find("Animation pack '"), std::string::npos) << what;
        EXPECT_EQ(GetAnimationPool()->SlotCount(), 0u) << what;
        EXPECT_EQ(GetAnimationPool()->PackCount(), 0u) << what;
    }
    // Some cases fail after streams were built. Equal counts show that these were freed again on
    // the way out.
    EXPECT_EQ(skeletons.freed, skeletons.constructed);
    // A pack file that is not there is no error of its own.
    headless->ClearStdout();
    // A null result alone does not tell an absent file from a broken one; the empty log does.
    EXPECT_EQ(GetAnimationPool()->AcquirePack((dir / "none.pak").c_str(), 0), nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(Pools, PacksStillHeldGoWithTheirPool)
{
    AnimPack* pack = GetAnimationPool()->AcquirePack(dir.Write("p.pak", AnimPackFile({{5, 1, {1}}})).c_str(), 0);
    ASSERT_NE(pack, nullptr);
    // The pack is still held, so the pool itself has to free its stream. TearDown destroys the
    // animation pool again, so a call without a pool must be accepted.
    DestroyAnimationPool();
    EXPECT_EQ(skeletons.freed, 1);
}

} // namespace
