/*
 * Builds actor types from descriptions, writes them as text or binary, loads them through the
 * game's ActorTypeCache, then checks the loaded type and the actors that ApplyDefaults fills from
 * it. The parameterised tests put the same description through both forms, so the two must give
 * the same type save where a test says otherwise. The plain tests cover loading from disk, the
 * limit of the byte count, a missing name and the defaults a binary type keeps between actors.
 * ApplyDefaults also ties the actor to its type, and that tie is what decides whether a purge
 * keeps the type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Core/Identity/Crc32.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/World/Core/Actor/Actor.h"
#include "Shared/World/Core/Actor/ActorExtras.h"
#include "Shared/World/Core/ActorTypes/ActorType.h"
#include "Shared/World/Core/ActorTypes/ActorTypeCache.h"
#include "Shared/World/Core/Components/HealthInfo.h"
#include "Shared/World/Core/Actor/HotPoint.h"
#include "Shared/World/Core/ActorStateCompare.h"
#include "Shared/World/Events/Script/LinkList.h"
#include "Shared/World/Events/Script/PfCoBlock.h"
#include "Shared/World/Simulation/Collision/CollisionPart.h"
#include "Shared/World/Simulation/Collision/CollisionShapeList.h"
#include "Support/TempDir.h"
#include "Shared/World/Core/WorldTestSupport.h"
#include "tools/ActorTypeWriter.h"

using namespace WorldTest;
using Tools::ActorTypeDescription;
using Tools::PropertyNode;

namespace {

// Only the cause varies, as the tests count the links and do not look into them.
Tools::LinkBlock SomeLink(const char* cause)
{
    Tools::LinkBlock link;
    link.cause = cause;
    link.events.push_back(Tools::LinkEntry{"Turn invisible", {}});
    return link;
}

// A type that fills the blocks read back in EveryBlockOfAType, with a few keys among them that
// must be rejected: "Bogus", "Unknown" and "Nonsense". That test repeats these numbers, so a
// change here needs one there too.
ActorTypeDescription FullType()
{
    ActorTypeDescription t;
    // Written with capitals, while the loaded type must give the name in lower case.
    t.name = "Types\\Full.atr";
    t.scale = {2.0f, 2.0f, 2.0f};
    t.mesh = "meshes\\full.msh";
    t.splitRegion = "north";
    t.code = "Pickup";
    t.hasGroundOffset = true;
    t.groundOffset = 0.5f;
    t.instances = {"levels\\a.ati", "levels\\b.ati"};
    t.precache = {"pre\\one.pcl"};
    t.hasVariables = true;
    t.variables = {PropertyNode::Float("Health", 100.0f), PropertyNode::Int("Type", 8),
                   PropertyNode::Text("Name", "FromType"), PropertyNode::Int("Bogus", 1)};
    // The first part names bone 5 and so must also yield a hot point. The second has flag 0x04,
    // which keeps it out of the actor's collision shapes, and gets its type from a nested "PRPS"
    // block instead of a direct key.
    t.collisionParts = {
        {PropertyNode::Vector("Pos", {1, 2, 3}), PropertyNode::Vector("Size", {0.5f, 0.5f, 0.5f}),
         PropertyNode::Int("Bone", 5), PropertyNode::Text("Type", "S")},
        {PropertyNode::Vector("Size", {2, 2, 2}), PropertyNode::Int("Flag", 0x04), PropertyNode::Int("Unknown", 1)},
    };
    t.collisionParts[1].push_back(PropertyNode::Block("PRPS"));
    t.collisionParts[1].back().Add(PropertyNode::Text("Type", "B"));
    Tools::TypeMode walk{"Walk", {{"anims\\walk1.an", "", 2.0f, 1, 1.5f}, {"anims\\walk2.an", "morphs\\w.mo", 1.0f, 0, 1.0f}}, {}};
    // One of the three properties is unknown, so the loaded mode must count 2 and log one
    // rejection. "Walk" has no properties and must end with a null pointer, not an empty set.
    Tools::TypeMode run{"Run", {{"anims\\run.an", "", 1.0f, 0, 1.0f}}, {PropertyNode::Int("Mf", 0), PropertyNode::Int("PfCo", 3),
                                                      PropertyNode::Int("Nonsense", 1)}};
    t.modes = {walk, run};
    t.hasUserModes = true;
    t.userModes = {"Idle", "Attack"};
    t.hasDefaultTransition = true;
    t.defaultBlend = 1;
    t.defaultTime = 0.25f;
    t.defaultFinish = 2;
    Tools::TypeTransitionSet set;
    set.from = "Walk";
    // "Run" has no step of its own and takes the default above: blend 1, time 0.25, finish 2.
    // "Idle" brings a step and must keep 7, 1.5 and 1.
    set.targets = {{"Run", {}}, {"Idle", {{7, 1.5f, "anims\\blend.an", 1}}}};
    t.transitions = {set};
    Tools::TypeLinkList list;
    list.animation = "Anims\\Walk1.an";
    list.time = 2.0f;
    list.links = {SomeLink("Time")};
    t.linkLists = {list};
    t.links = {SomeLink("Turned on"), SomeLink("Died")};
    t.hotPoints = {{"Muzzle", 3, {0, 0.5f, 1}}, {"Hand", 0, {}}};
    t.meshBounds = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return t;
}

class ActorTypes : public ::testing::TestWithParam<Form> {
protected:
    // Passes the types to the cache in the form under test and returns the first one; the others
    // have to be fetched from the cache by name or index. The buffer is gone when this returns, so
    // a loaded type must not point into it.
    ActorType* Load(const std::vector<ActorTypeDescription>& types)
    {
        if (GetParam() == Form::Text) {
            std::string text = Tools::ActorTypeText(types);
            return game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size()));
        }
        std::vector<uint8_t> bytes = Tools::ActorTypeBinary(types);
        return game.GetTypeCache()->LoadFromMemory(bytes.data(), int32_t(bytes.size()));
    }

    // Declared ahead of the game, so the services are there before it is built and are destroyed
    // after it.
    ServicesScope services;
    TestGame game;
};

} // namespace

TEST_P(ActorTypes, EveryBlockOfAType)
{
    // Opened before the load, because the rejections made while reading are counted below, and
    // kept open for those of ApplyDefaults.
    LogLines log;
    ActorType* type = Load({FullType()});
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->GetName().CStr(), "types\\full.atr");
    EXPECT_EQ(type->GetScale().y, 2.0f);
    EXPECT_STREQ(type->GetMeshFile().CStr(), "meshes\\full.msh");
    EXPECT_STREQ(type->GetSplitRegion().CStr(), "north");
    EXPECT_STREQ(type->GetCodeKey().CStr(), "Pickup");
    EXPECT_EQ(type->GetGroundOffset(), 0.5f);
    ASSERT_EQ(type->GetInstanceFiles().Count(), 2u);
    EXPECT_STREQ(type->GetInstanceFiles()[1].CStr(), "levels\\b.ati");
    ASSERT_EQ(type->GetPrecacheFiles().Count(), 1u);

    // Collision parts.
    ASSERT_EQ(type->GetCollisionParts().Count(), 2u);
    const CollisionPart* first = type->GetCollisionParts()[0];
    const CollisionPart* second = type->GetCollisionParts()[1];
    EXPECT_EQ(first->position.z, 3.0f);
    EXPECT_EQ(first->bone, 5);
    EXPECT_EQ(second->type, CollisionPart::kBox);  // read through "PRPS"
    EXPECT_EQ(type->FindFlaggedCollisionPart(), type->GetCollisionParts()[1]);
    // The key may be reported in capitals or as written. Adding both counts accepts either
    // spelling but still demands exactly one rejection.
    EXPECT_EQ(log.Count("Rejected: 'UNKNOWN'") + log.Count("Rejected: 'Unknown'"), 1);

    // Modes and their animations.
    ASSERT_EQ(type->GetModes().Count(), 2u);
    const ActorTypeMode* walk = type->GetModes()[0];
    const ActorTypeMode* run = type->GetModes()[1];
    EXPECT_STREQ(walk->name.CStr(), "Walk");
    ASSERT_EQ(walk->animations.Count(), 2u);
    EXPECT_EQ(walk->animations[0].weight, 2.0f);
    EXPECT_EQ(walk->animations[0].playMode, 1);
    EXPECT_EQ(walk->animations[0].speedScale, 1.5f);
    // The animations of all modes share one file table: walk1 is 0, walk2 is 1 and run is 2. An
    // index restarted for each mode would make "Run" point at walk1.
    EXPECT_EQ(walk->animations[1].animationIndex, 1);
    ASSERT_EQ(run->animations.Count(), 1u);
    EXPECT_EQ(run->animations[0].animationIndex, 2);  // counted over the whole block
    ASSERT_EQ(type->GetAnimationFiles().Count(), 3u);
    EXPECT_STREQ(type->GetAnimationFiles()[1].morphFile.CStr(), "morphs\\w.mo");
    EXPECT_EQ(walk->properties, nullptr);
    ASSERT_NE(run->properties, nullptr);
    EXPECT_EQ(run->properties->GetModeFlags(), 0);
    EXPECT_EQ(run->properties->GetData().count, 2);
    EXPECT_EQ(log.Count("Mode property"), 1);

    // User modes.
    const ModeTableRow* rows = type->GetUserModeTable();
    ASSERT_NE(rows, nullptr);
    // Ids are given from 1 in the order of the names, which leaves 0 free to mark the end of the
    // table. Code that walks the rows stops at id 0 and needs no count.
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_STREQ(rows[0].name, "Idle");
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_STREQ(rows[1].name, "Attack");
    EXPECT_EQ(rows[2].id, 0);

    // The default transition and the transition sets.
    EXPECT_TRUE(type->HasDefaultTransition());
    ASSERT_EQ(type->GetTransitionSets().Count(), 1u);
    const ModeTransitionSet* set = type->GetTransitionSets()[0];
    EXPECT_STREQ(set->fromName.CStr(), "Walk");
    ASSERT_EQ(set->targets.Count(), 2u);
    EXPECT_STREQ(set->targets[0].targetName.CStr(), "Run");
    EXPECT_EQ(set->targets[0].blend, 1);  // from "Deft"
    EXPECT_EQ(set->targets[0].time, 0.25f);
    EXPECT_EQ(set->targets[0].finish, 2);
    EXPECT_EQ(set->targets[1].blend, 7);  // from its "Step"
    EXPECT_EQ(set->targets[1].time, 1.5f);
    EXPECT_STREQ(set->targets[1].animationFile.CStr(), "anims\\blend.an");
    EXPECT_EQ(set->targets[1].finish, 1);

    // Link lists, links, hot points and bounds.
    ASSERT_NE(type->GetAnimationLinkLists(), nullptr);
    ASSERT_EQ(type->GetAnimationLinkLists()->Count(), 1u);
    const AnimationLinkList* list = (*type->GetAnimationLinkLists())[0];
    const char* normalised = "anims\\walk1.an";
    // The description says "Anims\\Walk1.an", but the key is the checksum of the lower-case name.
    // A checksum of the name as written would not match.
    EXPECT_EQ(list->animationKey, Crc32(normalised, std::strlen(normalised)));
    EXPECT_EQ(list->time, 2.0f);
    EXPECT_EQ(list->links->Count(), 1u);
    ASSERT_NE(type->GetLinks(), nullptr);
    EXPECT_EQ(type->GetLinks()->Count(), 2u);
    // Two hot points and one for the bone-bound part.
    ASSERT_EQ(type->GetHotPointCount(), 3);
    EXPECT_EQ(type->FindHotPoint("muzzle"), 0);
    EXPECT_EQ(type->FindHotPoint("Nowhere"), -1);
    EXPECT_EQ(type->GetHotPoint(0)->bone, 3);
    EXPECT_EQ(type->GetHotPoint(0)->position.y, 0.5f);
    EXPECT_EQ(type->GetHotPoint(1)->bone, 0);
    EXPECT_EQ(type->GetHotPoint(2)->bone, 5);
    // An index past the end and a negative one both give null, so the -1 of a failed FindHotPoint
    // can be handed on to GetHotPoint.
    EXPECT_EQ(type->GetHotPoint(3), nullptr);
    EXPECT_EQ(type->GetHotPoint(-1), nullptr);
    // This is an index into the hot points, not a bone number: the two declared points take 0 and
    // 1, and the part's own point, on bone 5, follows at 2. The bone bindings keep the same order.
    EXPECT_EQ(first->resolvedBone, 2);
    ASSERT_EQ(type->GetBoneBindingCount(), 3);
    EXPECT_EQ(type->GetBoneBindings()[2].bone, 5);
    EXPECT_EQ(type->GetBoneBindings()[2].position.x, 1.0f);
    EXPECT_EQ(type->GetMeshBounds()[8], 9.0f);

    // Applying the defaults.
    Actor actor("placed", "", "");
    // The actor starts out as "placed" and must end with the type's name. Applying the defaults
    // also raises the type's instance count to 1.
    type->ApplyDefaults(&actor);
    EXPECT_EQ(actor.GetType(), type);
    EXPECT_EQ(type->GetInstanceCount(), 1);
    EXPECT_EQ(actor.groundOffset, 0.5f);
    ASSERT_NE(actor.health, nullptr);
    EXPECT_EQ(actor.health->health, 100.0f);
    EXPECT_EQ(actor.category, 8u);
    EXPECT_STREQ(actor.GetName(), "FromType");
    EXPECT_EQ(log.Count("Type default"), 1);  // "Bogus"
    ASSERT_NE(actor.collisionShapes, nullptr);
    // Only the part without flag 0x04 gives a primitive.
    EXPECT_EQ(actor.collisionShapes->Count(), 1);
    EXPECT_GT(game.GetTypeCache()->GetVariableBytes(), 0);
    EXPECT_GT(game.GetTypeCache()->GetTypeDataBytes(), 0);
}

TEST_P(ActorTypes, SeveralTypesAndEntriesOutsideThem)
{
    ActorTypeDescription a;
    a.name = "types\\a.atr";
    ActorTypeDescription b;
    b.name = "types\\b.atr";
    b.mesh = "b.msh";
    ActorTypeCache& cache = *game.GetTypeCache();
    size_t before = cache.Count();
    // Only two of the four top-level entries are types, so the cache grows by 2. The load must
    // return the first type even though "Level" comes before it.
    std::vector<PropertyNode> nodes = {PropertyNode::Int("Level", 3), Tools::ActorTypeNode(a),
                                       PropertyNode::Block("Other"), Tools::ActorTypeNode(b)};
    // The foreign block has a key inside, so skipping it means passing over its contents as well
    // as its name.
    nodes[2].Add(PropertyNode::Int("Inner", 1));
    nodes[3].Add(PropertyNode::Block("Link_Lists"));  // empty: an empty table
    ActorType* firstType;
    // Load() takes type descriptions only, so a document with other entries between them is
    // written out here.
    if (GetParam() == Form::Text) {
        std::string text = PropertyNode::DocumentText(nodes);
        firstType = cache.LoadFromMemory(text.data(), int32_t(text.size()));
    } else {
        std::vector<uint8_t> bytes = PropertyNode::DocumentBinary(nodes, 'r');
        firstType = cache.LoadFromMemory(bytes.data(), int32_t(bytes.size()));
    }
    ASSERT_NE(firstType, nullptr);
    EXPECT_STREQ(firstType->GetName().CStr(), "types\\a.atr");
    EXPECT_EQ(cache.Count(), before + 2);
    // Lookup ignores case, and new types go to the end of the cache, which puts the second one at
    // before + 1.
    EXPECT_EQ(cache.Find("TYPES\\B.ATR"), cache.Get(before + 1));
    EXPECT_EQ(cache.Find("types\\c.atr"), nullptr);
    // A type without the block has a null table, while an empty block gives a table of 0 entries.
    // Code using the table must allow for both.
    EXPECT_EQ(firstType->GetAnimationLinkLists(), nullptr);
    ASSERT_NE(cache.Get(before + 1)->GetAnimationLinkLists(), nullptr);
    EXPECT_EQ(cache.Get(before + 1)->GetAnimationLinkLists()->Count(), 0u);
}

TEST_P(ActorTypes, AStepLessTargetTakesTheDefaultOfItsOwnBlockOnly)
{
    ActorTypeDescription with;
    with.name = "types\\with.atr";
    with.modes = {{"Walk", {{"a.an", "", 1.0f, 0, 1.0f}}, {}}};
    with.hasDefaultTransition = true;
    with.defaultBlend = 4;
    with.defaultTime = 0.5f;
    with.defaultFinish = 1;
    with.transitions = {Tools::TypeTransitionSet{"Walk", -1, {{"Run", {}}}}};
    ActorTypeDescription without = with;
    without.name = "types\\without.atr";
    without.hasDefaultTransition = false;
    // The type with a default is loaded first. If its values outlived its block, the second type
    // would show 4, 0.5 and 1 where zeros are expected.
    ActorType* first = Load({with, without});
    ASSERT_NE(first, nullptr);
    ActorType* second = game.GetTypeCache()->Find("types\\without.atr");
    ASSERT_NE(second, nullptr);
    struct Case {
        const ActorType* type;
        int32_t blend;
        float time;
        int32_t finish;
    };
    for (const Case& c : {Case{first, 4, 0.5f, 1}, Case{second, 0, 0.0f, 0}}) {
        SCOPED_TRACE(c.type->GetName().CStr());
        ASSERT_EQ(c.type->GetTransitionSets().Count(), 1u);
        const ModeTransitionSet* set = c.type->GetTransitionSets()[0];
        ASSERT_EQ(set->targets.Count(), 1u);
        EXPECT_EQ(set->targets[0].blend, c.blend);
        EXPECT_EQ(set->targets[0].time, c.time);
        EXPECT_EQ(set->targets[0].finish, c.finish);
    }
}

TEST_P(ActorTypes, EntriesBeyondTheDeclaredCountsAreRejected)
{
    LogLines log;
    ActorTypeDescription t;
    t.name = "types\\over.atr";
    t.modes = {{"One", {{"a.an", "", 1.0f, 0, 1.0f}}, {}}, {"Two", {{"b.an", "", 1.0f, 0, 1.0f}}, {}}};
    t.declaredModes = 1;
    // The 1 is the number of targets the set declares, so "Three" is one too many. The same set is
    // then added twice against a declared count of one set.
    Tools::TypeTransitionSet set{"One", 1, {{"Two", {}}, {"Three", {}}}};
    t.transitions = {set, set};
    t.declaredSets = 1;
    ActorType* type = Load({t});
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetModes().Count(), 1u);
    EXPECT_STREQ(type->GetModes()[0]->name.CStr(), "One");
    // A mode that is turned away must not leave its animation behind: "b.an" belongs to "Two" and
    // may not appear in the file table.
    EXPECT_EQ(type->GetAnimationFiles().Count(), 1u);
    ASSERT_EQ(type->GetTransitionSets().Count(), 1u);
    EXPECT_EQ(type->GetTransitionSets()[0]->targets.Count(), 1u);
    EXPECT_STREQ(type->GetTransitionSets()[0]->targets[0].targetName.CStr(), "Two");
    EXPECT_EQ(log.Count("MODE 'Two' beyond"), 1);
    // Both copies of the set hold "Three", yet it is reported once, since the second set is
    // refused as a whole and its targets are not taken up.
    EXPECT_EQ(log.Count("To 'Three' beyond"), 1);
    EXPECT_EQ(log.Count("TRAN 'One' beyond"), 1);
}

TEST_P(ActorTypes, UserModesShortOfTheirCount)
{
    ActorTypeDescription t;
    t.name = "types\\short.atr";
    t.hasUserModes = true;
    t.userModes = {"Only"};
    // Three names are declared and one is given. The table needs room for the declared rows and
    // the closing one, which is why rows[3] can be read at the end in both forms.
    t.declaredUserModes = 3;
    ActorType* type = Load({t});
    ASSERT_TRUE(type && type->GetUserModeTable());
    const ModeTableRow* rows = type->GetUserModeTable();
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_STREQ(rows[0].name, "Only");
    if (GetParam() == Form::Binary) {
        EXPECT_EQ(rows[1].id, 0);  // the list has no more items: the table ends here
    } else {
        // Text has no end marker: the following words are taken as names.
        for (int i = 1; i < 3; ++i)
            if (rows[i].id != 0) {
                // A row that did pick up a word must hold a name of its own and not share the
                // pointer of the row before.
                EXPECT_NE(rows[i].name, nullptr);
                EXPECT_NE(rows[i].name, rows[i - 1].name);
            }
    }
    EXPECT_EQ(rows[3].id, 0);
}

TEST_P(ActorTypes, ManyDefaultVariablesAllReadBack)
{
    ActorTypeDescription t;
    t.name = "types\\many.atr";
    t.hasVariables = true;
    // Each name has 43 to 45 characters, so 400 of them come to more than 17,000, well over the
    // 8192 checked below. They all set the same field, so the last one, number 399, must win, and
    // the "Id" after them shows that the end of the data was reached.
    for (int i = 0; i < 400; ++i)
        t.variables.push_back(PropertyNode::Text("Name", "name number " + std::to_string(i) + std::string(30, 'x')));
    t.variables.push_back(PropertyNode::Int("Id", 77));
    ActorType* type = Load({t});
    ASSERT_NE(type, nullptr);
    EXPECT_GT(type->GetDefaultVariables().Length(), 8192);
    Actor actor;
    type->ApplyDefaults(&actor);
    EXPECT_EQ(actor.id, 77);
    EXPECT_EQ(std::string(actor.GetName()), "name number 399" + std::string(30, 'x'));
}

// The defaults are scanned once per type: every later actor of the type
// must read exactly what the first one read, rejections included.
TEST_P(ActorTypes, EveryActorOfATypeReadsTheSameDefaults)
{
    ActorTypeDescription t;
    t.name = "types\\same.atr";
    t.hasVariables = true;
    t.variables = {PropertyNode::Float("Health", 12.5f), PropertyNode::Int("Type", 3),
                   PropertyNode::Text("Name", "same"), PropertyNode::Vector("Pos", {1.5f, -2.0f, 3.25f}),
                   PropertyNode::Vector("Rot", {0.0f, 90.0f, 0.0f}), PropertyNode::Int("Bogus", 1),
                   PropertyNode::Int("Id", 9)};
    ActorType* type = Load({t});
    ASSERT_NE(type, nullptr);
    // Holds copies, because each actor is destroyed at the end of its pass and the comparison
    // comes after the last one.
    struct Read {
        float health;
        uint32_t category;
        std::string name;
        Vec3 position;
        Vec3 rotation;
        int32_t id;
        int rejected;
    };
    std::vector<Read> reads;
    for (int i = 0; i < 3; ++i) {
        // A new log for each pass, so the count belongs to one actor alone and not to the ones
        // before it.
        LogLines log;
        Actor actor;
        type->ApplyDefaults(&actor);
        Vec3 rotation;
        actor.GetRotationEuler(rotation);
        // An actor without a health record is noted as -1, which fails the check for 12.5 instead
        // of reading through a null pointer.
        reads.push_back({actor.health ? actor.health->health : -1.0f, actor.category, actor.GetName(),
                         actor.position, rotation, actor.id, log.Count("Type default")});
    }
    EXPECT_EQ(reads[0].health, 12.5f);
    EXPECT_EQ(reads[0].id, 9);
    EXPECT_EQ(reads[0].name, "same");
    EXPECT_GE(reads[0].rejected, 1);  // "Bogus" (and, as text, the vectors)
    for (size_t i = 1; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].health, reads[0].health);
        EXPECT_EQ(reads[i].category, reads[0].category);
        EXPECT_EQ(reads[i].name, reads[0].name);
        // Compared by bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
        // different.
        EXPECT_EQ(std::memcmp(&reads[i].position, &reads[0].position, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&reads[i].rotation, &reads[0].rotation, sizeof(Vec3)), 0);
        EXPECT_EQ(reads[i].id, reads[0].id);
        EXPECT_EQ(reads[i].rejected, reads[0].rejected);
    }
}

TEST_P(ActorTypes, PurgeDeletesTypesWithoutInstances)
{
    ActorTypeCache& cache = *game.GetTypeCache();
    ActorTypeDescription a;
    a.name = "types\\kept.atr";
    ActorTypeDescription b;
    b.name = "types\\unused.atr";
    ActorTypeDescription c;
    c.name = "types\\kept2.atr";
    // The unused type lies between the two that are kept, so the purge has to close the gap
    // without skipping a neighbour or changing the order: kept2 moves from index 2 to 1.
    ActorType* kept = Load({a, b, c});
    ASSERT_NE(kept, nullptr);
    ActorType* kept2 = cache.Find("types\\kept2.atr");
    Actor one;
    Actor two;
    kept->ApplyDefaults(&one);
    kept2->ApplyDefaults(&two);
    cache.PurgeUnused();
    EXPECT_EQ(cache.Find("types\\unused.atr"), nullptr);
    ASSERT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Get(0), kept);
    EXPECT_EQ(cache.Get(1), kept2);
    // Giving up the type brings its instance count to 0, so the next purge deletes it. After that
    // purge the pointer "kept" must not be used.
    one.SetType(nullptr);
    EXPECT_EQ(kept->GetInstanceCount(), 0);
    cache.PurgeUnused();
    EXPECT_EQ(cache.Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Forms, ActorTypes, ::testing::Values(Form::Text, Form::Binary),
                         [](const ::testing::TestParamInfo<Form>& info) { return std::string(FormName(info.param)); });

TEST(ActorTypeFiles, LoadingFromFiles)
{
    ServicesScope services;
    TestGame game;
    TestSupport::TempDir dir;
    // The "$/" paths are resolved against the data path, so it has to be set before the first
    // load.
    game.SetDataPath(dir.Path().c_str());
    ActorTypeDescription t;
    t.name = "$/types/disk.atr";
    std::string text = Tools::ActorTypeText({t});
    dir.Write("types/disk.atr", text);
    std::vector<uint8_t> binary = Tools::ActorTypeBinary({t});
    dir.Write("types/binary.atr", binary);
    // Four bytes with nothing behind them, and next to it a readable text that holds no type. Both
    // must load as null, as must a missing file and a null path; none of these is fatal.
    dir.Write("types/magic.atr", std::vector<uint8_t>{0x01, 'a', 't', 'r'});
    dir.Write("types/none.atr", std::string("* Level = 1\n"));

    ActorTypeCache& cache = *game.GetTypeCache();
    ActorType* fromText = cache.Load("$/types/disk.atr");
    ASSERT_NE(fromText, nullptr);
    // The type calls itself "$/types/disk.atr", but the cache knows it by the resolved path, so a
    // lookup has to resolve the name first.
    EXPECT_EQ(cache.Find(Game::ResolvePathStatic("$/types/disk.atr")), fromText);
    // Asked for with capitals that the file on disk does not have, and it must be found all the
    // same.
    EXPECT_NE(cache.Load("$/Types/Binary.atr"), nullptr);
    EXPECT_EQ(cache.Load("$/types/magic.atr"), nullptr);
    EXPECT_EQ(cache.Load("$/types/none.atr"), nullptr);
    EXPECT_EQ(cache.Load("$/types/missing.atr"), nullptr);
    EXPECT_EQ(cache.Load(nullptr), nullptr);
}

// Each type of a text counts the whole text: 2100 types in a text of over
// 1 MiB pass 32 bits, and the count stops there instead of wrapping.
TEST(ActorTypeFiles, TheTypeDataCountStopsAtItsLargestValue)
{
    ServicesScope services;
    TestGame game;
    ActorTypeDescription t;
    t.name = "types\\many.atr";
    const std::string one = Tools::ActorTypeText({t});
    ActorTypeCache& cache = *game.GetTypeCache();
    const size_t before = cache.Count();
    const int32_t start = cache.GetTypeDataBytes();
    std::string small;
    for (int i = 0; i < 3; ++i)
        small += one;
    ASSERT_NE(cache.LoadFromMemory(small.data(), int32_t(small.size())), nullptr);
    // Three types in one text add its whole size three times, not once.
    EXPECT_EQ(cache.GetTypeDataBytes(), start + 3 * int32_t(small.size())) << "exact below the limit";

    // The padding alone makes the text 1,048,576 bytes long. Counted 2100 times, that is
    // 2,202,009,600, already over the largest value of 2,147,483,647 before the types' own text is
    // added.
    std::string large(size_t(1) << 20, ' ');
    for (int i = 0; i < 2100; ++i)
        large += one;
    // Worked out in double, so that the product in the check cannot wrap.
    ASSERT_GT(2100.0 * double(large.size()), double(INT32_MAX));
    ASSERT_NE(cache.LoadFromMemory(large.data(), int32_t(large.size())), nullptr);
    // The 3 small ones and the 2100 large ones all bear the same name, and each still gets its own
    // place in the cache: loading from memory does not merge duplicates.
    EXPECT_EQ(cache.Count(), before + 2103);
    EXPECT_EQ(cache.GetTypeDataBytes(), INT32_MAX);
    ASSERT_NE(cache.LoadFromMemory(small.data(), int32_t(small.size())), nullptr);
    EXPECT_EQ(cache.GetTypeDataBytes(), INT32_MAX) << "and stays there";
}

TEST(ActorTypeFiles, AnEmptyTypeNameIsFatal)
{
    ServicesScope services;
    TestGame game;
    ActorTypeDescription t;
    std::string text = Tools::ActorTypeText({t});
    // With the headless backend a fatal error surfaces as a HeadlessExit exception, so the test
    // survives it and can read the message from the captured output. The output is cleared first,
    // so the message must come from this load.
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    headless.ClearStdout();
    EXPECT_THROW(game.GetTypeCache()->LoadFromMemory(text.data(), int32_t(text.size())), Platform::HeadlessExit);
    EXPECT_NE(headless.Stdout().find("Actor type is missing name, expecting *Type = \"name\""), std::string::npos);
}

// The first part names bone 0 and the second names none. Exactly one hot point shows that bone 0
// counts as a binding and is told apart from a missing key. The instantiation further up covers
// this test too, as it applies to the whole suite wherever its tests stand.
TEST_P(ActorTypes, ACollisionPartOnBoneZeroGetsAHotPoint)
{
    ActorTypeDescription t;
    t.name = "Types\\Boned.atr";
    t.collisionParts = {{PropertyNode::Vector("Pos", {1, 2, 3}), PropertyNode::Int("Bone", 0)},
                        {PropertyNode::Vector("Pos", {4, 5, 6})}};
    ActorType* type = Load({t});
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetHotPointCount(), 1);
    EXPECT_EQ(type->GetHotPoint(0)->bone, 0);
    EXPECT_EQ(type->GetHotPoint(0)->position.x, 1.0f);
    ASSERT_EQ(type->GetBoneBindingCount(), 1);
    EXPECT_EQ(type->GetBoneBindings()[0].bone, 0);
}

// A binary type's defaults, as later actors take them from the values the
// first actor's setters kept: every actor ends as the plain walk leaves it,
// with the same log, whether the setters take every record, leave one in
// the middle or the first, or the records end in one that does not fit.
TEST(ActorTypeBinaryDefaults, KeptValuesLeaveEveryActorAsTheWalkDoes)
{
    struct Case {
        const char* name;
        std::vector<PropertyNode> variables;
        bool cut;  // the last record's size made larger than the data
    };
    // The records that the setters take in full. The other lists are made from this one by adding
    // a single record, so a difference in a case points to that record.
    const std::vector<PropertyNode> taken = {
        PropertyNode::Text("Name", "a name longer than the actor's"), PropertyNode::Int("Counters", 3),
        PropertyNode::Float("Health", 12.5f), PropertyNode::Float("MaxHealth", 20.0f),
        PropertyNode::Int("collides", 3), PropertyNode::Vector("Scale", {2.0f, 1.0f, 0.5f}),
        PropertyNode::Vector("Rot", {0.0f, 90.0f, 10.0f}), PropertyNode::Float("au_d", 40.0f)};
    std::vector<PropertyNode> leftInTheMiddle = taken;
    // "Type" is an integer in the other tests; given as a float it is the record left over. It
    // goes in between "Health" and "MaxHealth", so there are taken records on both sides of it.
    leftInTheMiddle.insert(leftInTheMiddle.begin() + 3, PropertyNode::Float("Type", 2.0f));
    std::vector<PropertyNode> leftFirst = taken;
    leftFirst.insert(leftFirst.begin(), PropertyNode::Int("Bogus", 1));
    std::vector<PropertyNode> cut = taken;
    // Added last, under a key that can be searched for in the written bytes when its size is
    // changed below.
    cut.push_back(PropertyNode::Int("Zq", 5));
    const std::vector<Case> cases = {
        {"all taken", taken, false},
        {"one left in the middle", leftInTheMiddle, false},
        {"the first left", leftFirst, false},
        {"the last does not fit", cut, true},
        {"no health record made", {PropertyNode::Float("Health", 0.0f), PropertyNode::Int("Counters", 0)}, false},
    };
    // The switch is static and shared by all actors, so it is turned back on however the test
    // ends, even by an exception. Left off, it would change how later tests apply their defaults.
    struct Restore {
        ~Restore() { Actor::SetBinarySetters(true); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game and a new type for each case, so values kept in one case cannot serve the
        // next.
        ServicesScope services;
        TestGame game;
        ActorTypeDescription t;
        t.name = "types\\kept.atr";
        t.hasVariables = true;
        t.variables = c.variables;
        std::vector<uint8_t> bytes = Tools::ActorTypeBinary({t});
        if (c.cut) {
            // The size byte stands two bytes before the key. It is checked to be 4, the size of an
            // integer, before it is raised to 0xF0, or 240, so a change in the layout fails here
            // instead of spoiling some other byte.
            const uint8_t key[] = {'Z', 'q', 0};
            auto at = std::search(bytes.begin(), bytes.end(), std::begin(key), std::end(key));
            ASSERT_NE(at, bytes.end());
            ASSERT_EQ(*(at - 2), 4);  // the payload's size
            *(at - 2) = 0xF0;
        }
        ActorType* type = game.GetTypeCache()->LoadFromMemory(bytes.data(), int32_t(bytes.size()));
        ASSERT_NE(type, nullptr);
        // Three actors by the walk alone, then three with the setters: the
        // first keeps the values, the others take them.
        std::vector<std::unique_ptr<Actor>> actors;
        std::vector<std::vector<std::string>> logs;
        for (int i = 0; i < 6; ++i) {
            // Set before the defaults are applied, as it chooses the path they take. The actors
            // are built from the same arguments and each has its own log, so a difference can only
            // come from ApplyDefaults.
            Actor::SetBinarySetters(i >= 3);
            LogLines log;
            actors.push_back(std::make_unique<Actor>("actor", "", ""));
            type->ApplyDefaults(actors.back().get());
            logs.push_back(log.Lines());
        }
        // Pairs 0 with 3, 1 with 4 and 2 with 5. Actor 3 is the one whose values are kept, while 4
        // and 5 are filled from them, so both the keeping and the reuse are held against the walk.
        for (int i = 3; i < 6; ++i) {
            // An empty string means the two are equal; otherwise it names the first thing that
            // differs, which then shows in the failure message.
            EXPECT_EQ(ActorStateDifference(*actors[size_t(i - 3)], *actors[size_t(i)]), "") << i;
            EXPECT_EQ(logs[size_t(i - 3)], logs[size_t(i)]) << i;
        }
        // The logs already match in pairs, so looking at the last actor is enough: the record that
        // does not fit is reported once, even when the kept values are used.
        if (c.cut) {
            EXPECT_EQ(logs[5].size(), 1u);
        }
    }
}
