/*
 * Tests how effects turn into particles and how those particles reach the renderer. Most tests add
 * definitions to a World, spawn an effect by name and run frames, then read the items the world's
 * renderer kept; the spawn record and chain tests work on those objects directly. Definitions must
 * be complete before the spawn that uses them. Mesh particles are observed another way: a
 * recording mesh copies the game's global alpha, colour and flags at the moment it is drawn, so a
 * game has to exist before the frame runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RuntimeTestSupport.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Runtime/ParticleSpawnRecord.h"

namespace {

using RuntimeTest::LogCapture;
using RuntimeTest::World;

TEST(EffectSpawnTest, EntriesBecomeARootAndItsChildren)
{
    World world;
    world.AddParticle("a");
    world.AddParticle("b");
    // An entry pairs a particle with an optional emitter. The first entry becomes the root, and
    // the other two become its children 0 and 1.
    world.AddEffect("three", { { "a", nullptr }, { "b", nullptr }, { "b", nullptr } });
    world.AddEffect("one", { { "a", nullptr } });
    Particle* root = world.Spawn("three", Vec3{1.0f, 2.0f, 3.0f});
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsEmitter());
    EXPECT_TRUE(root->HasFlag(PF_INITIALISED));
    // Children are linked in at the front, so the list starts with the last one made (index 1) and
    // goes on to index 0.
    Particle* newest = static_cast<ParticleEmitter*>(root)->GetFirstChild();
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->GetIndex(), 1);
    EXPECT_EQ(newest->m_nextSibling->GetIndex(), 0);
    EXPECT_FALSE(newest->IsEmitter());
    // The root's update placed the children relative to it.
    EXPECT_FLOAT_EQ(newest->GetPosition().y, 2.0f);

    Particle* single = world.Spawn("one");
    ASSERT_NE(single, nullptr);
    // An effect of one entry still gets an emitter as its root, even though the entry names no
    // emitter.
    EXPECT_TRUE(single->IsEmitter());
    EXPECT_EQ(single->GetParent(), nullptr);
}

TEST(EffectSpawnTest, ARefusedEntryStopsTheRest)
{
    World world;
    world.AddParticle("a");
    ParticleDefinition* refused = world.AddParticle("refused");
    // A live limit of 0 refuses the very first particle of this definition.
    refused->m_liveLimit = 0;
    ParticleDefinition* c = world.AddParticle("c");
    world.AddEffect("stops", { { "a", nullptr }, { "refused", nullptr }, { "c", nullptr } });
    Particle* root = world.Spawn("stops");
    ASSERT_NE(root, nullptr);
    // The root was made from the first entry and stays. The third entry is never tried, which the
    // live count of c shows. If the refused entry comes first there is no root to hold the rest,
    // so the spawn returns null.
    EXPECT_EQ(static_cast<ParticleEmitter*>(root)->GetLiveChildCount(), 0);
    EXPECT_EQ(c->m_liveCount, 0);
    world.AddEffect("refusedFirst", { { "refused", nullptr }, { "a", nullptr } });
    EXPECT_EQ(world.Spawn("refusedFirst"), nullptr);
}

TEST(EffectSpawnTest, SpawnRecordsResetAndCopy)
{
    World world;
    ParticleSpawnRecord r;
    EXPECT_EQ(r.m_relativeToParent, 1);
    EXPECT_EQ(r.m_updateNow, 1);
    r.m_handle.SetActor(world.owner);
    r.m_handle.m_hotPoint = 2;
    r.m_handle.m_follow = 1;
    r.m_index = 4;
    {
        // A copied record links its handle to the actor in its own right: two links while the copy
        // lives, one again once the block ends.
        ParticleSpawnRecord copy(r);
        EXPECT_EQ(copy.m_handle.GetActor(), world.owner);
        EXPECT_EQ(world.owner->LinkCount(), 2u);
    }
    EXPECT_EQ(world.owner->LinkCount(), 1u);
    // Reset clears the index, takes the new time and lets go of the actor, but the handle's hot
    // point and follow setting survive. Code that reuses a record has to set those two itself.
    r.Reset(2.5f);
    EXPECT_EQ(r.m_index, 0);
    EXPECT_FLOAT_EQ(r.m_time, 2.5f);
    EXPECT_EQ(r.m_handle.GetActor(), nullptr);
    EXPECT_EQ(r.m_handle.m_hotPoint, 2);
    EXPECT_EQ(r.m_handle.m_follow, 1);
    EXPECT_EQ(world.owner->LinkCount(), 0u);
}

TEST(RenderListTest, ChainsOrderByBlend)
{
    World world;
    world.list.Reset();
    const int32_t blends[] = { 1, 0, 1, 2, 0 };
    ParticleRenderItem* items[5];
    for (int i = 0; i < 5; ++i) {
        items[i] = world.list.TakeItem();
        items[i]->m_flags = uint8_t(blends[i]);
        world.list.AddToChain(items[i], 3);
    }
    // Arrivals 1, 0, 1, 2, 0: the first 0 goes in front, the second 1 and the 2 are appended
    // because they are not below the last mode, and the final 0 goes in front of everything.
    const ParticleRenderItem* expected[] = { items[4], items[1], items[0], items[2], items[3] };
    const ParticleRenderItem* at = world.list.GetChain(3).first;
    for (const ParticleRenderItem* e : expected) {
        ASSERT_EQ(at, e);
        at = at->m_next;
    }
    EXPECT_EQ(at, nullptr);
    EXPECT_EQ(world.list.GetChain(3).last, items[3]);
    // Only chain 3 was used, so it is both ends of the range.
    EXPECT_EQ(world.list.LowestChain(), 3);
    EXPECT_EQ(world.list.HighestChain(), 3);
}

// An item whose mode is not below the last item's is appended, so a run of
// one mode at the end keeps its arrival order; NORMAL items, and items whose
// mode is not above the first one's, go in front.
TEST(RenderListTest, ChainsAppendAnItemWhoseModeIsNotBelowTheLast)
{
    struct Case {
        std::vector<int32_t> blends;
        std::vector<int32_t> order; // arrival indices, first to last
    };
    // In the third case each 1 is below the last mode and not above the first, so it goes in front
    // and the order turns round. In the last case a 2 fits neither end; it is put in after the 1
    // and ahead of items with an equal or higher mode, so the later 2 stands before the earlier
    // one.
    const Case cases[] = {
        { { 1, 1 }, { 0, 1 } },
        { { 2, 2, 2 }, { 0, 1, 2 } },
        { { 2, 1, 1 }, { 2, 1, 0 } },
        { { 0, 3, 3, 0 }, { 3, 0, 1, 2 } },
        { { 1, 3, 2, 2 }, { 0, 3, 2, 1 } },
    };
    for (const Case& c : cases) {
        World world;
        world.list.Reset();
        std::vector<ParticleRenderItem*> items;
        for (int32_t blend : c.blends) {
            items.push_back(world.list.TakeItem());
            items.back()->m_flags = uint8_t(blend);
            world.list.AddToChain(items.back(), 2);
        }
        const ParticleRenderItem* at = world.list.GetChain(2).first;
        for (int32_t i : c.order) {
            ASSERT_EQ(at, items[size_t(i)]) << "arrival " << i << " of " << c.blends.size();
            at = at->m_next;
        }
        EXPECT_EQ(at, nullptr);
        // An insertion at either end or in the middle has to keep the last pointer right, since
        // the next append is decided by it.
        EXPECT_EQ(world.list.GetChain(2).last, items[size_t(c.order.back())]);
    }
}

TEST(RenderListTest, SortedListsDrawTheFarthestFirst)
{
    World world;
    ParticleDefinition* glow = world.AddParticle("glow");
    glow->m_drawOrder = 2;
    glow->m_blend = 1;
    world.AddEffect("glow", { { "glow", nullptr } });
    // Camera at z = -20 looking along +z.
    const float distances[] = { 1.0f, 9.0f, 4.0f };
    for (float d : distances)
        world.Spawn("glow", Vec3{0.0f, 0.0f, -20.0f + d});
    world.Frame();
    ASSERT_EQ(world.renderer.items.size(), 3u);
    EXPECT_FLOAT_EQ(world.renderer.items[0].position.z, -11.0f);
    EXPECT_FLOAT_EQ(world.renderer.items[1].position.z, -16.0f);
    EXPECT_FLOAT_EQ(world.renderer.items[2].position.z, -19.0f);
    // A frame hands over lists 0 to 3 in turn; rendering with 2 ends with list 4.
    EXPECT_EQ(world.renderer.lists, (std::vector<int32_t>{ 0, 1, 2, 3 }));
    world.Render(2);
    EXPECT_EQ(world.renderer.lists.back(), 4);
}

// Items whose texture slot is outside the table are not drawn; one line per
// definition says so.
TEST(RenderListTest, TextureSlotsOutsideTheTableAreNotDrawn)
{
    World world;
    ParticleDefinition* bad = world.AddParticle("bad");
    // The first slot past the table, so this definition is never drawn.
    bad->m_firstTexture = ParticleRenderList::kSlotsWithoutLoader;
    ParticleDefinition* framed = world.AddParticle("framed");
    // The last valid slot: frame 0 can be drawn, but each later frame moves one slot on and out of
    // the table. The check therefore has to look at the slot after animation, not only at the
    // first texture.
    framed->m_firstTexture = ParticleRenderList::kSlotsWithoutLoader - 1;
    framed->m_frameCount = 4;
    framed->m_gridSide = 1;
    framed->m_frameRate = 100.0f;
    framed->m_flags |= PDF_NO_FRAME_PHASE;
    world.AddEffect("bad", { { "bad", nullptr } });
    world.AddEffect("framed", { { "framed", nullptr } });
    world.Spawn("bad");
    world.Spawn("bad");
    world.Spawn("framed");
    LogCapture log;
    world.Frame();
    world.Frame();
    world.Frame();
    // Three particles over three frames still give two lines, one for each definition.
    EXPECT_EQ(log.Count("texture slot outside"), 2);
    for (const auto& item : world.renderer.items)
        EXPECT_LT(item.slot, ParticleRenderList::kSlotsWithoutLoader);
}

// One effect, fixed seed, 120 frames: every particle's position, colour and
// frame. A changed order of random draws changes the record.
TEST(EffectRecordingTest, MatchesTheStoredRecording)
{
    World world(1000, 4242);
    ParticleDefinition* holder = world.AddParticle("holder", 100.0f);
    // The holder only carries the emitter. It is not drawn, so the record contains sparks alone.
    holder->m_flags |= PDF_NOT_DRAWN;
    ParticleDefinition* spark = world.AddParticle("spark", 1.0f);
    spark->m_flags |= PDF_KINEMATIC | PDF_COLOUR_OVER_LIFE;
    spark->m_flags &= ~PDF_RELATIVE_TO_PARENT;
    spark->m_velocity = Vec3{0.0f, 4.0f, 0.0f};
    // The variances here and below make each spark depend on several random draws, which is what
    // lets the hash notice a changed order of draws.
    spark->m_velocityVariance = Vec3{2.0f, 1.0f, 2.0f};
    spark->m_gravityScale = 1.0f;
    spark->m_maxSpeed = -1.0f;
    spark->m_lifetimeVariance = 0.3f;
    spark->m_colourCount = 4;
    spark->m_colours[0] = 0x0000FFu;
    spark->m_colours[1] = 0x00FF00u;
    spark->m_colours[2] = 0xFF0000u;
    spark->m_colours[3] = 0x808080u;
    spark->m_frameCount = 8;
    spark->m_frameRate = 12.0f;
    spark->m_frameRateVariance = 4.0f;
    spark->m_frameAnimation = kFrameLoopRandom;
    spark->m_fadeOutTime = 0.5f;
    spark->m_startScaleVariance = Vec3{0.2f, 0.2f, 0.0f};
    world.AddEffect("spark_1Part_", { { "spark", nullptr } });
    EmitterDefinition* e = world.AddEmitter("spray", "spark_1Part_", 0.05f, 0);
    e->m_shape = kShapeCircle;
    e->m_shapeSize[0] = 2.0f;
    e->m_shapeSize[1] = 6.2831855f;
    e->m_intervalVariance = 0.02f;
    e->m_spread = 0.3f;
    e->m_flags = EDF_VARY_INTERVAL;
    world.AddEffect("spray", { { "holder", "spray" } });
    ASSERT_NE(world.Spawn("spray"), nullptr);

    uint64_t hash = 1469598103934665603ull;
    // Mixes a value in byte by byte, lowest first, with an XOR and then a multiplication as in
    // FNV-1a. Shifting instead of reading memory keeps the result free of the machine's byte
    // order. The start value, the order of the fields and their widths all belong to the stored
    // hash.
    const auto mix = [&](uint64_t v) {
        for (int b = 0; b < 8; ++b) {
            hash ^= (v >> (8 * b)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    size_t drawn = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // Cleared before each frame, so an item is mixed in only for the frame that drew it.
        world.renderer.items.clear();
        world.Frame();
        for (const auto& item : world.renderer.items) {
            // Positions are rounded to thousandths, so tiny float differences seldom matter. The
            // signed step keeps negative values well defined: -0.25 is mixed in as -250 extended
            // to 64 bits.
            mix(uint64_t(int64_t(std::lround(item.position.x * 1000.0f))));
            mix(uint64_t(int64_t(std::lround(item.position.y * 1000.0f))));
            mix(uint64_t(int64_t(std::lround(item.position.z * 1000.0f))));
            mix(item.colour);
            mix(uint64_t(item.particle->m_lastRawFrame));
        }
        drawn += world.renderer.items.size();
    }
    // Makes sure that the hash covers a real amount of drawing; a failure here says more than a
    // hash mismatch would.
    EXPECT_GT(drawn, 1000u);
    // On a mismatch the message gives the new hash in hex and the number of items drawn.
    EXPECT_EQ(hash, 0x35aa3e61234d465aull) << std::hex << hash << std::dec << " drawn " << drawn;
}

} // namespace

#include "../ParticleTestSupport.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Engine/Core/Resources/AsyncResourceHandle.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/World/Core/Game/Game.h"
#include "tools/ParticleFileWriter.h"

namespace {

// The smallest game that can be constructed. The tests declare it before the World, so it is also
// destroyed after it.
class MeshGame : public Game {
public:
    MeshGame() : Game("ParticleTest") {}
    const char* GetGameName() override { return "ParticleTest"; }
    float GetDefaultFadeNearDistance() override { return 0.0f; }
    float GetDefaultFadeFarDistance() override { return 0.0f; }
    Actor* CreateActor(Level*, const char*, const char*, const char*) override { return nullptr; }
};

// Copies the global state during the draw itself, because the caller puts it back straight
// afterwards and a test could no longer see it.
class RecordingMesh : public AsyncResourceHandle {
public:
    RecordingMesh() : AsyncResourceHandle("mesh", 0, 0, nullptr) {}
    void Render(uintptr_t transform, uintptr_t) override
    {
        ++calls;
        alpha = g_game->globalAlpha;
        colour = g_game->globalColour;
        flags = g_game->renderFlags;
        // The transform arrives as an address in an integer. Row 3 of the matrix is the
        // translation, so this is the height the mesh is drawn at.
        y = reinterpret_cast<const Matrix*>(transform)->m[3][1];
    }
    int calls = 0;
    uint32_t flags = 0;
    float alpha = 0.0f;
    uint32_t colour = 0;
    float y = 0.0f;
};

// A mesh particle with alpha 127 draws with the global alpha scaled by
// 127/255 and its colour, and puts both back.
TEST(RenderListTest, MeshesDrawWithTheirAlphaAndColour)
{
    MeshGame game;
    game.globalAlpha = 0.8f;
    World world;
    RecordingMesh mesh;
    ParticleDefinition* rock = world.AddParticle("rock");
    rock->m_flags |= PDF_MESH;
    rock->m_mesh = &mesh;
    // 255 x 0.5 = 127.5 is cut to 127, so the mesh sees 0.8 x 127 / 255, about 0.398, rather than
    // exactly 0.4.
    rock->SetFormula(kFormulaFade, "0.5");
    rock->m_colours[0] = 0x00FF8040u;
    world.AddEffect("rock", { { "rock", nullptr } });
    world.Spawn("rock", Vec3{0.0f, 3.0f, 0.0f});
    world.Frame();
    ASSERT_EQ(mesh.calls, 1);
    EXPECT_NEAR(mesh.alpha, 0.8f * 127.0f / 255.0f, 1e-5f);
    EXPECT_EQ(mesh.colour & 0x00FFFFFFu, 0x00FF8040u);
    EXPECT_FLOAT_EQ(mesh.y, 3.0f);
    EXPECT_FLOAT_EQ(game.globalAlpha, 0.8f);
    EXPECT_EQ(game.globalColour, 0xFFFFFFFFu);
    // The mesh was declared after the world and is destroyed first, so the definition must not
    // keep pointing at it.
    rock->m_mesh = nullptr;
}

// The mesh draws with the render flags merged with 0x3000 (the group at bit
// 12 in its 0x3 mode, whatever it held), and the saved flags are merged back.
TEST(RenderListTest, MeshesDrawWithTheRenderFlagsGroup0x3000)
{
    // Merging replaces a group only where the incoming flags hold something in it. In the first
    // case the saved 5 comes back over the 3. In the last the saved group is empty, so merging it
    // back changes nothing and 0x3000 stays set.
    const uint32_t cases[][3] = {
        // saved, while the mesh draws, afterwards
        { 0x05035000u, 0x05033000u, 0x05035000u },
        { 0x05033000u, 0x05033000u, 0x05033000u },
        { 0x00000000u, 0x00003000u, 0x00003000u },
    };
    for (const auto& c : cases) {
        MeshGame game;
        game.renderFlags = c[0];
        World world;
        RecordingMesh mesh;
        ParticleDefinition* rock = world.AddParticle("rock");
        rock->m_flags |= PDF_MESH;
        rock->m_mesh = &mesh;
        world.AddEffect("rock", { { "rock", nullptr } });
        world.Spawn("rock");
        world.Frame();
        ASSERT_EQ(mesh.calls, 1);
        EXPECT_EQ(mesh.flags, c[1]) << std::hex << c[0];
        EXPECT_EQ(game.renderFlags, c[2]) << std::hex << c[0];
        rock->m_mesh = nullptr;
    }
}

// Gives a recording mesh for any name; the cast in the test below relies on that.
class MeshResources : public ParticleResources {
public:
    AsyncResourceHandle* CreateMesh(const char*) override { return new RecordingMesh; }
};

// A mesh particle whose definition lacks its mesh draws the one the loader
// holds under its mesh name, and keeps it; one the loader lacks draws nothing.
TEST(RenderListTest, AMeshParticleWithoutItsMeshFindsItInTheLoadersTable)
{
    ParticleTest::DataRoot root;
    // Declared in order of dependence: the loader uses the resources and the world uses the
    // loader, so the world is destroyed first.
    MeshResources resources;
    ParticleLoader loader{&resources};
    MeshGame game;
    World world;
    world.manager.m_loader = &loader;
    std::vector<std::string> values = Tools::ParticleFileWriter::PartDefValues("rock.x");
    // With the first value TRUE the loaded rock is a mesh particle, so the loader makes and holds
    // a mesh for rock.x.
    values[0] = "TRUE";
    root.Write("\\data\\particle\\rock.parx", Tools::ParticleFileWriter::PartDef(values));
    String path(root.Resolve("\\data\\particle\\rock.parx").c_str());
    ASSERT_TRUE(loader.LoadParticleFile(world.library, path, String("rock")));
    auto* mesh = static_cast<RecordingMesh*>(world.library.FindParticleDefinition(NameHash::Compute("rock"))->m_mesh);
    ASSERT_NE(mesh, nullptr);

    ParticleDefinition* pebble = world.AddParticle("pebble");
    pebble->m_flags |= PDF_MESH;
    // For a mesh particle the texture name serves as the mesh name. Pebble asks for the mesh that
    // rock brought in; nothing loaded ghost.x.
    pebble->m_textureName = String("rock.x");
    ParticleDefinition* ghost = world.AddParticle("ghost");
    ghost->m_flags |= PDF_MESH;
    ghost->m_textureName = String("ghost.x");
    world.AddEffect("both", { { "pebble", nullptr }, { "ghost", nullptr } });
    world.Spawn("both", Vec3{0.0f, 2.0f, 0.0f});
    world.Frame();
    // Rock itself is never spawned, so this one call comes from pebble.
    EXPECT_EQ(mesh->calls, 1);
    EXPECT_EQ(pebble->m_mesh, mesh);
    EXPECT_EQ(ghost->m_mesh, nullptr);
    world.Frame();
    EXPECT_EQ(mesh->calls, 2);
    world.manager.KillAll();
    world.manager.m_loader = nullptr;
}

} // namespace
