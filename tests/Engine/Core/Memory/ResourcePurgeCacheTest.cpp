/*
 * Checks the cache that holds one extra reference to each loaded texture, geometry and animation,
 * so a resource stays loaded after its last user lets go. The tests load through the real pools,
 * with fake services recording what is freed, and then watch the references go through level
 * pruning, a full release, an out-of-memory purge or the destruction of a pool. Each test has to
 * call Start first, because the cache is enabled or disabled on creation.
 */
#include "Engine/Core/Memory/ResourcePurgeCache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Memory/MainHeapMemoryManager.h"
#include "Engine/Core/Resources/ResourceCrcSet.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "../ResourceTestDoubles.h"
#include "Support/TempDir.h"

namespace {

using namespace TestDoubles;

// The resources a level needs, given by hand; an empty set means that it needs none.
class CrcSet : public ResourceCrcSet {
public:
    bool Contains(uint32_t crc) const override { return crcs.count(crc) != 0; }
    std::set<uint32_t> crcs;
};

// A manager whose free figure grows by two image sizes with every texture
// image freed (the image's video data going with it).
class BudgetManager : public MainHeapMemoryManager {
public:
    explicit BudgetManager(const FakeTextureServices& textures)
        : MainHeapMemoryManager(nullptr, 0), textures(textures)
    {
    }
    // Computed from the fake's list of freed images, so a purge sees its own progress: 0 at first,
    // two image sizes after one free.
    size_t FreeBytes() override { return textures.freed.size() * 2 * sizeof(FakeImage); }
    // Only a reference, so the fake services must outlive the manager.
    const FakeTextureServices& textures;
};

class PurgeCache : public ::testing::Test {
protected:
    // Installs the fakes before the pools are created, and creates the manager and cache before
    // the pools. TearDown undoes this in reverse, so the fakes are still installed while the pools
    // free their contents.
    void Start(int32_t enabled)
    {
        Platform::UseHeadless();
        TextureImageServices::Install(&textures);
        GeometryServices::Install(&geometry);
        SkeletonStreamServices::Install(&skeletons);
        CreateMemoryManagerAndPurgeCache(enabled, 0);
        CreateAnimationPool();
        CreateTexturePool();
        CreateGeometryPool();
        cache = GetResourcePurgeCache();
    }
    void TearDown() override
    {
        DestroyGeometryPool();
        DestroyTexturePool();
        DestroyAnimationPool();
        DestroyMemoryManagerAndPurgeCache();
        TextureImageServices::Install(nullptr);
        GeometryServices::Install(nullptr);
        SkeletonStreamServices::Install(nullptr);
    }
    int32_t RefCount(const ResourceRef& ref) { return ref.GetPool()->GetSlot(ref.GetIndex()).refCount; }
    // Loads a texture and lets its user go: only the cache holds it then.
    int32_t CacheOnly(const char* name)
    {
        // The index is read before user is destroyed at the end of the function; the slot stays
        // loaded only if the cache is enabled.
        ResourceRef user = GetTexturePool()->Load(name);
        return user.GetIndex();
    }

    FakeTextureServices textures;
    FakeGeometryServices geometry;
    FakeSkeletonServices skeletons;
    ResourcePurgeCache* cache = nullptr;
};

TEST_F(PurgeCache, DisabledCacheKeepsNothing)
{
    Start(0);
    ResourceRef ref = GetTexturePool()->Load("a.dds");
    EXPECT_TRUE(cache->Textures().IsEmpty());
    ref.Reset();
    EXPECT_EQ(textures.freed.size(), 1u);
}

TEST_F(PurgeCache, EnabledCacheKeepsOneReferenceUntilTheLevelDoesNotNeedIt)
{
    Start(1);
    ResourceRef first = GetTexturePool()->Load("Data/Rock.dds");
    ResourceRef second = GetTexturePool()->Load("data\\rock.dds");
    ASSERT_EQ(cache->Textures().Count(), 1u);
    // Both spellings name one texture, as case and slash direction do not count: two users plus
    // the cache make 3.
    EXPECT_EQ(RefCount(first), 3);
    uint32_t crc = GetTexturePool()->GetSlot(first.GetIndex()).crc;
    int32_t index = first.GetIndex();
    first.Reset();
    second.Reset();
    EXPECT_TRUE(GetTexturePool()->GetSlot(index).IsLoaded());
    EXPECT_EQ(GetTexturePool()->GetSlot(index).refCount, 1);

    CrcSet needed;
    needed.crcs.insert(crc);
    // The texture's crc is in the set, so the cache keeps its reference; the empty set below makes
    // it drop the last one, which frees the slot.
    cache->PruneToLevel(needed);
    EXPECT_TRUE(GetTexturePool()->GetSlot(index).IsLoaded());
    cache->PruneToLevel(CrcSet());
    EXPECT_TRUE(GetTexturePool()->GetSlot(index).IsFree());
    EXPECT_EQ(textures.freed, std::vector<std::string>{"Data/Rock.dds"});
}

TEST_F(PurgeCache, KeepsGeometryAndAnimationsTooAndReleasesAllBackToFront)
{
    Start(1);
    TestSupport::TempDir dir;
    GetGeometryPool()->Request(dir.Write("g.geo", GeometryFile(false)).c_str(), 0, 0);
    GetAnimationPool()->Load(dir.Write("a.ani", AnimationImage(1, 0)).c_str());
    CacheOnly("t1.dds");
    CacheOnly("t2.dds");
    EXPECT_EQ(cache->Geometry().Count(), 1u);
    EXPECT_EQ(cache->Animations().Count(), 1u);
    cache->ReleaseAll();
    // The reverse of the load order.
    EXPECT_EQ(textures.freed, (std::vector<std::string>{"t2.dds", "t1.dds"}));
    EXPECT_EQ(skeletons.freed, 1);
    EXPECT_EQ(GetGeometryPool()->FindByName((dir / "g.geo").c_str()), -1);
}

TEST_F(PurgeCache, PurgeFreesOneResourceThatMakesRoomElseAsManyAsItTakes)
{
    Start(1);
    BudgetManager budget(textures);
    const size_t image = sizeof(FakeImage);
    CacheOnly("t1.dds");
    // The cache's reference comes on top of this one, so the count is 2 and a purge has to pass
    // the texture over.
    ResourceRef held = GetTexturePool()->Load("t2.dds");  // a user still holds it
    CacheOnly("t3.dds");
    CacheOnly("t4.dds");

    // Tier one: the first cache-only texture whose size alone makes room.
    EXPECT_EQ(ResourcePurgeCache::PurgeOnOutOfMemory(&budget, 0, image - 1), 1);
    EXPECT_EQ(textures.freed, std::vector<std::string>{"t1.dds"});
    // Tier two: no single texture makes room, so cache-only textures go in
    // order until the free figure (two images now) has grown by the request.
    EXPECT_EQ(ResourcePurgeCache::PurgeOnOutOfMemory(&budget, 0, 3 * image), 1);
    // Two images are free after t1. Freeing t3 makes that four, a growth of 2, which is short of
    // 3; t4 makes it six, a growth of 4, and the purge stops. t2 is skipped because held still
    // uses it.
    EXPECT_EQ(textures.freed, (std::vector<std::string>{"t1.dds", "t3.dds", "t4.dds"}));
    // Nothing cache-only is left: no success.
    EXPECT_EQ(ResourcePurgeCache::PurgeOnOutOfMemory(&budget, 0, 1), 0);
    EXPECT_EQ(cache->Textures().Count(), 1u);
    EXPECT_EQ(RefCount(held), 2);
}

TEST_F(PurgeCache, PoolsGoingFirstTakeTheCachesReferencesWithThem)
{
    Start(1);
    CacheOnly("t.dds");
    // TearDown destroys this pool a second time, so DestroyTexturePool has to accept a pool that
    // is already gone.
    DestroyTexturePool();
    EXPECT_TRUE(cache->Textures().IsEmpty());
    EXPECT_EQ(textures.freed.size(), 1u);
}

} // namespace
