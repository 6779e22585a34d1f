/*
 * Runs precache lists through a level's PrecacheList and checks what gets loaded, counted, logged
 * and pruned. The Precache fixture installs fake services beneath the resource pools; a test then
 * writes assets and a .pcl list into a temporary directory, and Run hands that list to
 * level.precacheRunner. Results are read back from the runner's counts, the fakes' records, the
 * captured log and the purge cache. RootActor records how much was loaded when it was initialised,
 * which makes the order of loading visible. Set-up order matters: services go in before the pools,
 * and the level goes away before either.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/FileSystem.h"
#include "Engine/Core/Memory/ResourcePurgeCache.h"
#include "Engine/Core/Resources/AnimationPool.h"
#include "Engine/Core/Resources/GeometryPool.h"
#include "Engine/Core/Resources/TexturePool.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Game/Level.h"
#include "Shared/World/Core/Game/PrecacheList.h"
#include "Shared/World/Core/BehaviourTestSupport.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tests/Engine/Core/ResourceTestDoubles.h"
#include "tools/ActorTypeWriter.h"
#include "tools/PrecacheListWriter.h"
#include "tools/TreeFileBuilder.h"

using namespace WorldTest;
using Tools::PrecacheListWriter;

namespace {

// The level's root actor notes what was loaded when it was initialised.
class RootActor : public Actor {
public:
    // Keeps references to the fixture's fakes, so the actor must not be initialised after they are
    // gone.
    RootActor(TestDoubles::FakeTextureServices& textures, FakeParticles& particles)
        : Actor("[Level]", "Level", ""), m_textures(textures), m_particles(particles)
    {
    }
    // The numbers are taken before the base class runs, so nothing that Actor::Initialise does can
    // change them. The counter tells a single call from none or a repeat.
    void Initialise() override
    {
        ++initialised;
        texturesThen = m_textures.registered.size();
        particleLoadsThen = m_particles.loader.size();
        Actor::Initialise();
    }
    int initialised = 0;
    size_t texturesThen = 0;
    size_t particleLoadsThen = 0;

private:
    TestDoubles::FakeTextureServices& m_textures;
    FakeParticles& m_particles;
};

class Precache : public ::testing::Test {
protected:
    // Installs the fakes before creating the pools, so that a pool which asks for a service finds
    // the fake. The data path is set before a test resolves any name.
    Precache()
    {
        TextureImageServices::Install(&textures);
        GeometryServices::Install(&geometry);
        SkeletonStreamServices::Install(&skeletons);
        CreateMemoryManagerAndPurgeCache(1, 0);
        CreateAnimationPool();
        CreateTexturePool();
        CreateGeometryPool();
        game.SetDataPath(dir.Path().c_str());
        // The level needs the actor twice: in its actor list through AddActor, and as rootActor.
        // The fixture's own pointer is for looking at the counters, and the fixture does not
        // delete the actor.
        root = new RootActor(textures, behaviour.particles);
        level.AddActor(root, nullptr);
        level.rootActor = root;
    }
    ~Precache() override
    {
        // Members are destroyed after this body ends, so without the reset the level would outlive
        // the pools its resources came from. The level reference dangles from here on.
        levelHolder.reset();
        DestroyGeometryPool();
        DestroyTexturePool();
        DestroyAnimationPool();
        DestroyMemoryManagerAndPurgeCache();
        // The fakes are still alive here because they are members. Clearing the pointers now keeps
        // the next test from reaching objects that no longer exist.
        TextureImageServices::Install(nullptr);
        GeometryServices::Install(nullptr);
        SkeletonStreamServices::Install(nullptr);
    }
    std::string Resolved(const char* name) { return Game::ResolvePathStatic(name); }
    // Writes to the place that Run reads from; both take the bare list name, without directory or
    // extension, and default to "test".
    void WriteList(const PrecacheListWriter& list, const std::string& name = "test")
    {
        dir.Write("data/precachelists/autolists/" + name + ".pcl", list.Str());
    }
    void Run(const std::string& name = "test")
    {
        // The drive-letter form of the file WriteList puts under data/precachelists/autolists in
        // the temporary directory. The string must stay alive until Run returns, because paths
        // holds its bare pointer.
        std::string path = "y:\\data\\precachelists\\autolists\\" + name + ".pcl";
        const char* paths[] = {path.c_str()};
        level.precacheRunner->Run(paths, 1);
    }
    PrecacheList& List() { return *level.precacheRunner; }
    std::vector<std::string> Loader() const { return behaviour.particles.loader; }

    TestSupport::TempDir dir;
    TestDoubles::FakeTextureServices textures;
    TestDoubles::FakeGeometryServices geometry;
    TestDoubles::FakeSkeletonServices skeletons;
    ServicesScope services;
    BehaviourScope behaviour;
    TestGame game;
    // Declared after the services and the game, so it is built once they exist. The reference
    // below is bound to it and therefore has to stay after it.
    std::unique_ptr<Level> levelHolder = std::make_unique<Level>("test");
    Level& level = *levelHolder;
    RootActor* root = nullptr;
};

} // namespace

TEST(PrecacheKinds, ByTheExtensionOfTheFileName)
{
    // Kind 8 is what a name gets when no extension matches. The match is on the whole last
    // extension: "p.parx.bak" and "q.atrx" both give 8, and the dot in the directory of
    // "dir.x\r.atr" does not hide its ".atr", which gives 6.
    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {
        {"a\\b.tgax", 0}, {"b.bmpx", 0}, {"c.tpk", 0}, {"d.mtf", 1}, {"e.atf", 1}, {"f.anm", 2}, {"g.amc", 2},
        {"h.apk", 2},     {"i.parx", 3}, {"j.ppk", 3}, {"k.emi", 4}, {"l.eff", 5}, {"m.atr", 6}, {"n.wav", 8},
        {"noextension", 8}, {"o.tga", 8}, {"p.parx.bak", 8}, {"q.atrx", 8}, {"dir.x\\r.atr", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrecacheList::GetFileKind(c.name), c.kind) << c.name;
}

// One list with an item of nearly every sort, including a duplicate, a missing file and the
// level's own geometry, followed by a second run on the same level.
TEST_F(Precache, LoadsEveryKindAndReports)
{
    dir.Write("data/textures/wall.dds", std::string("dds"));
    dir.Write("data/textures/floor.dds", std::string("dds"));
    dir.Write("data/meshes/crate.mtf", TestDoubles::GeometryFile(true));
    dir.Write("data/levels/test.mtf", TestDoubles::GeometryFile(true));
    dir.Write("data/anims/walk.anm", TestDoubles::AnimationImage(3, 40));
    dir.Write("data/particle/smoke.parx", std::string("smoke"));
    dir.Write("data/particle/fx/sparks.eff", std::string("sparks"));
    dir.Write("data/textures/readme.txt", std::string("not loaded"));
    Tools::ActorTypeDescription crate;
    crate.name = "data\\types\\crate.atr";
    dir.Write("data/types/crate.atr", Tools::ActorTypeText({crate}));

    PrecacheListWriter list;
    list.Header();
    list.File("data\\textures\\Wall.tgax");     // loaded as wall.dds
    list.File("data\\textures\\floor.bmpx");
    list.File("data\\particle\\smoke.parx");
    list.File("data\\Levels\\test.mtf");        // the level's own geometry: dropped
    list.File("data\\meshes\\crate.mtf");
    list.File("data\\anims\\walk.anm");
    list.File("data\\particle\\fx\\sparks.eff");
    list.File("data\\types\\crate.atr");
    list.File("data\\types\\crate.atr");        // cached already
    list.File("data\\missing\\gone.atr");       // no file: skipped
    list.File("data\\textures\\readme.txt", false);
    // Written as "1234_*sound"; the two SoundItem calls below pass their own text, one of them
    // without the "*sound" marker. All three are counted as sound items.
    list.Sound(1234);
    list.SoundItem("*sound");
    list.SoundItem("no marker");
    WriteList(list);

    LogLines log;
    // The game's progress may already have moved during set-up, so the test compares the
    // difference.
    int progressBefore = game.progress;
    Run();

    EXPECT_EQ(textures.registered.size(), 2u);
    // Textures are registered in list order, so wall.dds comes first.
    EXPECT_NE(textures.registered[0].find("wall.dds"), std::string::npos);
    EXPECT_EQ(List().TextureCount(), 2u);
    EXPECT_EQ(List().GeometryCount(), 1u);
    EXPECT_EQ(List().AnimationCount(), 1u);
    EXPECT_EQ(root->initialised, 1);
    // Both textures were loaded before the root actor was initialised and no particle was,
    // although two particle loads follow by the end of the run.
    EXPECT_EQ(root->texturesThen, 2u);
    EXPECT_EQ(root->particleLoadsThen, 0u);
    // Each entry holds the kind number, the resolved path and a short name. The short name loses
    // "data\particle\" and the extension but keeps a subdirectory, as in "fx\sparks".
    EXPECT_EQ(Loader(), (std::vector<std::string>{"Load 3 " + Resolved("data\\particle\\smoke.parx") + " smoke",
                                                   "Load 5 " + Resolved("data\\particle\\fx\\sparks.eff") + " fx\\sparks"}));
    ASSERT_NE(game.GetTypeCache()->Find(Resolved("data\\types\\crate.atr").c_str()), nullptr);
    EXPECT_EQ(game.GetTypeCache()->Count(), 1u);
    EXPECT_EQ(List().VoiceCount(), 0u);  // no sound system runs here: nothing to load into
    // The list has 14 entries. The level's own geometry and the missing gone.atr drop out, which
    // leaves 2 textures, 1 geometry, 1 animation, 2 particle files, 2 actor types, readme.txt and
    // 3 sounds: 12.
    EXPECT_EQ(game.progress - progressBefore, 12);  // every item found, the sounds too

    EXPECT_EQ(log.Count("**************************************************"), 10);
    EXPECT_EQ(log.Count("** Textures  Memory Used in PreCache   = "), 1);
    EXPECT_EQ(log.Count("  Count 2 "), 2);  // textures and actor types
    EXPECT_EQ(log.Count("** Geometry  Memory Used in PreCache   = "), 1);
    EXPECT_EQ(log.Count("** Emiiters  Memory Used in PreCache   = 0  Count 0 "), 1);
    EXPECT_EQ(log.Count("** Sound     Memory Used in PreCache   = "), 1);
    EXPECT_EQ(log.Count("  Count 3 "), 1);  // the three sound items
    EXPECT_EQ(log.Count("** Total Memory Free: "), 1);
    EXPECT_EQ(log.Count("Memory Free Before Deleting: "), 1);
    EXPECT_EQ(log.Count("Memory Free After Deleting: "), 1);
    // Counts list items, so the repeated crate.atr makes 2 here while the type cache above holds
    // one type.
    EXPECT_EQ(List().GetCount(PrecacheList::kActorType), 2);
    EXPECT_EQ(List().GetCount(PrecacheList::kGeometry), 1);

    // A second run on the same level adds to what the first loaded.
    PrecacheListWriter more;
    more.Header();
    more.File("data\\meshes\\crate.mtf");
    WriteList(more, "more");
    Run("more");
    // The same crate.mtf is counted again, so 1 becomes 2: the second run does not drop what the
    // first one loaded.
    EXPECT_EQ(List().GeometryCount(), 2u);
    EXPECT_EQ(root->initialised, 1);
}

TEST_F(Precache, AListWithoutItsHeaderIsEmpty)
{
    dir.Write("data/textures/wall.dds", std::string("dds"));
    dir.Write("data/textures/old.dds", std::string("dds"));
    {
        // The reference ends with the block, leaving the texture unused but still in the purge
        // cache.
        ResourceRef cached = GetTexturePool()->Load(Resolved("data\\textures\\old.dds").c_str());
    }
    ASSERT_EQ(GetResourcePurgeCache()->Textures().Count(), 1u);
    // Forgets the registration made by the set-up load, so the check after the run sees the run's
    // own work alone.
    textures.registered.clear();
    PrecacheListWriter list;
    // No Header call comes first, so the list lacks its "PF" entry and this item is never loaded.
    list.File("data\\textures\\wall.tgax");
    WriteList(list);
    LogLines log;
    Run();
    EXPECT_TRUE(textures.registered.empty());
    // An empty list is not a failed one: its eight sections are still reported, each with zero. A
    // malformed pack or an absent list reports none.
    EXPECT_EQ(log.Count("Memory Used in PreCache   = 0  Count 0 "), 8);
    EXPECT_EQ(GetResourcePurgeCache()->Textures().Count(), 0u);  // pruned all the same
    EXPECT_EQ(root->initialised, 0);
}

// The root actor is initialised in the other tests' runs that load textures; with geometry alone
// it is not, though the geometry still loads.
TEST_F(Precache, WithoutTexturesTheRunLeavesTheRootActorAlone)
{
    dir.Write("data/meshes/crate.mtf", TestDoubles::GeometryFile(true));
    PrecacheListWriter list;
    list.Header();
    list.File("data\\meshes\\crate.mtf");
    WriteList(list);
    Run();
    EXPECT_EQ(List().GeometryCount(), 1u);
    EXPECT_EQ(root->initialised, 0);
}

TEST_F(Precache, APackShortOfMembersLoadsNothing)
{
    dir.Write("data/textures/wall.dds", std::string("dds"));
    PrecacheListWriter list;
    list.Header();
    list.File("data\\textures\\wall.tgax");
    // Declares two members but writes one, so the reader meets the next file entry where it
    // expects the second member.
    list.Pack("data\\particle\\pack.ppk", {"data\\particle\\a.parx"}, 2);
    list.File("data\\textures\\wall.tgax");
    WriteList(list);
    {
        LogLines log;
        Run();
        EXPECT_EQ(log.Count("Bad Token Count in "), 1);
        EXPECT_EQ(log.Count("Memory Used in PreCache"), 0);
        // Not even the valid texture ahead of the pack was loaded, so the list is read through to
        // its end before loading starts.
        EXPECT_TRUE(textures.registered.empty());
    }
    LogLines missing;
    // No list of this name was written. The run returns without a report.
    Run("absent");
    EXPECT_EQ(missing.Count("Memory Used in PreCache"), 0);
}

TEST_F(Precache, CacheIsPrunedToTheListedFiles)
{
    dir.Write("data/textures/wall.dds", std::string("dds"));
    dir.Write("data/textures/old.dds", std::string("dds"));
    {
        // Both references are released at the end of the block, yet both textures stay cached
        // until the run decides which to keep.
        ResourceRef kept = GetTexturePool()->Load(Resolved("data\\textures\\wall.dds").c_str());
        ResourceRef dropped = GetTexturePool()->Load(Resolved("data\\textures\\old.dds").c_str());
    }
    ASSERT_EQ(GetResourcePurgeCache()->Textures().Count(), 2u);
    PrecacheListWriter list;
    list.Header();
    // Names the cached file itself, which is enough to keep it; old.dds is not listed and goes.
    list.File("data\\textures\\wall.dds");
    WriteList(list);
    Run();
    EXPECT_EQ(GetResourcePurgeCache()->Textures().Count(), 1u);
    EXPECT_EQ(List().Contains(0u), false);  // the lists are gone after the run
}

TEST_F(Precache, ParticlePacksAndTheCompanionArchive)
{
    Tools::TreeFileBuilder pack;
    // Members are stored under resolved names, the same form in which the list's names are looked
    // up.
    pack.Add(Resolved("data\\particle\\fire.parx"), std::string("fire!"));
    pack.Add(Resolved("data\\particle\\spark.emi"), std::string("spark"));
    pack.Add(Resolved("data\\particle\\notes.txt"), std::string("notes"));
    dir.Write("data/particle/pack.ppk", pack.Build());

    // The archive beside the list holds a texture that is nowhere else.
    Tools::TreeFileBuilder archive;
    archive.Add(Resolved("data\\textures\\archived.dds"), std::string("dds"));
    // The archive's name is the list's name with "0.tre" in place of ".pcl", in the same
    // directory.
    dir.Write("data/precachelists/autolists/test0.tre", archive.Build());

    PrecacheListWriter list;
    list.Header();
    list.Pack("data\\particle\\pack.ppk",
              {"data\\particle\\fire.parx", "data\\particle\\spark.emi", "data\\particle\\notes.txt",
               "data\\particle\\absent.parx"});
    // This pack does not exist, so its member is skipped even though the first pack has a file of
    // that name.
    list.Pack("data\\particle\\nopack.ppk", {"data\\particle\\fire.parx"});
    list.File("data\\textures\\archived.bmpx");
    WriteList(list);
    Run();
    // "Pack" and "NoPack" bracket the reads from one pack. notes.txt is in the pack but has no
    // particle kind, and absent.parx is not in it, so neither reaches the loader.
    EXPECT_EQ(Loader(), (std::vector<std::string>{"Pack", "Read 3 fire fire! in pack", "Read 4 spark spark in pack",
                                                   "NoPack"}));
    EXPECT_EQ(textures.registered.size(), 1u);
    // fire.parx is listed under both packs but counts once, and spark.emi is of another kind.
    EXPECT_EQ(List().GetCount(PrecacheList::kParticle), 1);
    EXPECT_FALSE(g_fileHooks.Exists(Resolved("data\\textures\\archived.dds").c_str()));  // unmounted again
}

TEST_F(Precache, PackMembersOutsideThePackAreSkipped)
{
    Tools::TreeFileBuilder pack;
    pack.Add(Resolved("data\\particle\\fire.parx"), std::string("fire!"));
    pack.Add(Resolved("data\\particle\\spark.emi"), std::string("spark"));
    std::vector<uint8_t> bytes = pack.Build();
    // The first directory entry's size runs past the end.
    bytes[4 + 4] = 0xFF;
    // Both members hold five bytes, so a size with these two bytes set to 0xFF reaches far beyond
    // the data. The other entry stays intact and must still load.
    bytes[4 + 5] = 0xFF;
    dir.Write("data/particle/pack.ppk", bytes);
    PrecacheListWriter list;
    list.Header();
    list.Pack("data\\particle\\pack.ppk", {"data\\particle\\fire.parx", "data\\particle\\spark.emi"});
    WriteList(list);
    LogLines log;
    Run();
    EXPECT_EQ(log.Count("lies outside the pack"), 1);
    EXPECT_EQ(Loader().size(), 3u);  // the pack, the one good member, no pack
}

// Loading "$/levels/castle.atr" must run castle.pcl without a call to Run. The fixture's own
// level, named "test", plays no part.
TEST_F(Precache, ALevelLoadRunsTheListNamedAfterItsFile)
{
    Tools::ActorTypeDescription levelType;
    levelType.name = "$/levels/castle.atr";
    dir.Write("levels/castle.atr", Tools::ActorTypeText({levelType}));
    dir.Write("data/textures/wall.dds", std::string("dds"));
    PrecacheListWriter list;
    list.Header();
    list.File("data\\textures\\wall.tgax");
    WriteList(list, "castle");
    {
        Level castle("$/levels/castle.atr");
        castle.LoadSync("$/levels/castle.atr");
        ASSERT_EQ(textures.registered.size(), 1u);
        ASSERT_NE(castle.precacheRunner, nullptr);
        EXPECT_EQ(castle.precacheRunner->TextureCount(), 1u);
    }
    // The fog is switched to the precache flags for the run and back.
    const std::vector<std::string>& fog = services.simulation.fogLog;
    // The second search starts from "Apply 1", so it passes only if the switch back comes after
    // the switch to the precache flags.
    auto during = std::find(fog.begin(), fog.end(), "Apply 1");
    ASSERT_NE(during, fog.end());
    EXPECT_NE(std::find(during, fog.end(), "Apply 0"), fog.end());
}

namespace {

// A list written by hand. Each item reader moves once past its item and the
// loop once more, so the entry after an item is used up in its place: a
// "SITEM" there is still read (it is tested after "PR"), a second "PR" is
// not.
TEST_F(Precache, TheLayoutFieldByField)
{
    for (const char* file : {"data/textures/wall.dds", "data/textures/floor.dds", "data/notes.lst"})
        dir.Write(file, std::string("x"));
    dir.Write("data/meshes/crate.mtf", TestDoubles::GeometryFile(true));
    // The file exists, so its absence from the geometry count comes from how the list is read and
    // not from a missing file.
    dir.Write("data/meshes/lost.mtf", TestDoubles::GeometryFile(true));
    dir.Write("data/anims/walk.anm", TestDoubles::AnimationImage(3, 40));
    // Names match in any case: "DATA\Textures\Wall.TGAX" finds wall.dds, and "*SOUND" still marks
    // a sound. The line starting with "#" is skipped like the one with ";". The flag "F" on
    // floor.bmpx does not stop it from loading.
    dir.Write("data/precachelists/autolists/test.pcl", "; made by hand\r\n"
                                                       "* PF = \"any header\"\r\n"
                                                       "* PR = \"DATA\\Textures\\Wall.TGAX\"\r\n"
                                                       "* ST = \"T\"\r\n"
                                                       "* PR = \"data\\meshes\\crate.mtf\"\r\n"
                                                       "* SITEM = \"1234_*SOUND\"\r\n"
                                                       "* ST = \"T\"\r\n"
                                                       "* PR = \"data\\anims\\walk.anm\"\r\n"
                                                       "* PR = \"data\\meshes\\lost.mtf\"\r\n"
                                                       "# * PR = \"data\\meshes\\lost.mtf\"\r\n"
                                                       "* PRSL[2] = \"data\\notes.lst\"\r\n"
                                                       "* SI = \"a.parx\" * ST = \"T\"\r\n"
                                                       "* SI = \"b.parx\" * ST = \"F\"\r\n"
                                                       "* PR = \"data\\textures\\floor.bmpx\"\r\n"
                                                       "* ST = \"F\"\r\n");
    int progressBefore = game.progress;
    Run();
    ASSERT_EQ(textures.registered.size(), 2u);
    EXPECT_NE(textures.registered[0].find("wall.dds"), std::string::npos);
    EXPECT_NE(textures.registered[1].find("floor.dds"), std::string::npos);
    EXPECT_EQ(List().GeometryCount(), 1u);  // crate; lost.mtf was used up as walk.anm's flag entry
    EXPECT_EQ(List().AnimationCount(), 1u);
    EXPECT_EQ(List().GetCount(PrecacheList::kSound), 1);
    // wall, crate, the sound, walk, the pack and floor make 6. The pack ticks once, whatever its
    // two members are.
    EXPECT_EQ(game.progress - progressBefore, 6);  // the pack of no known kind still ticks
}

// Bad lists: a "PRSL" whose members are not all "SI"
// logs the entry it met instead and nothing is loaded or reported.
TEST_F(Precache, BadListsLoadNothing)
{
    dir.Write("data/textures/wall.dds", std::string("dds"));
    // Each list opens with a valid texture, so an empty registration list proves that the whole
    // list was refused. In the first, "PR" stands where the second of two members belongs; in the
    // second, "Si2" is not accepted as "SI".
    const struct {
        const char* list;
        const char* log;
    } cases[] = {
        {"* PF = \"h\" * PR = \"data\\textures\\wall.tgax\" * ST = \"T\"\n"
         "* PRSL[2] = \"p.lst\" * SI = \"a\" * ST = \"T\" * PR = \"next.tgax\" * ST = \"T\"\n",
         "Bad Token Count in next.tgax \n"},
        {"* PF = \"h\" * PR = \"data\\textures\\wall.tgax\" * ST = \"T\"\n"
         "* PRSL[1] = \"p.lst\" * Si2 = \"typo\" * ST = \"T\"\n",
         "Bad Token Count in typo \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        dir.Write("data/precachelists/autolists/test.pcl", c.list);
        LogLines log;
        Run();
        // Compares the complete line, trailing space and newline included, where Count is used
        // elsewhere to look for a piece of text.
        EXPECT_NE(std::find(log.Lines().begin(), log.Lines().end(), c.log), log.Lines().end());
        EXPECT_EQ(log.Count("Memory Used in PreCache"), 0);
        EXPECT_TRUE(textures.registered.empty());
    }

    // The writer's lines for a small list.
    PrecacheListWriter list;
    list.Header("h");
    list.File("a.tgax", false);
    list.Sound(7);
    // With no count given, the writer puts the number of members in the brackets, here 1. Each
    // member gets its own "ST" entry, and the pack itself has none.
    list.Pack("p.ppk", {"m.parx"});
    EXPECT_EQ(list.Str(), "* PF = \"h\"\n"
                          "* PR = \"a.tgax\"\n* ST = \"F\"\n"
                          "* SITEM = \"7_*sound\"\n* ST = \"T\"\n"
                          "* PRSL[1] = \"p.ppk\"\n* SI = \"m.parx\"\n* ST = \"T\"\n");
}

} // namespace
