/*
 * Checks the material manager from loading a texture file to the sorted draw list. A load gives a
 * material whose stages refer to shared texture slots; a released material waits for a purge, and
 * the purge drops its texture references. The later tests submit draw items, which are chained
 * under their material by key and translucency until ResetCurrentState empties the list. The
 * shared fixture supplies the manager, a folder for texture files, the log and a record of texture
 * bindings. Several tests set the manager's frame themselves, because the time of a purge depends
 * on it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Resources/TextureLoadWait.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/MaterialTestSupport.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureAnimation.h"
#include "Shared/System/TextureFileName.h"
#include "Shared/System/TextureRef.h"

using MaterialTest::Fixture;

namespace {

int32_t StageTexture(MaterialManager& m, int32_t material, int32_t stage = 0)
{
    const Material* mat = m.GetMaterial(material);
    // -2 means that the material, pass or stage isn't there, which keeps it apart from the -1 used
    // elsewhere for no result.
    return mat && mat->passes[0] && stage < mat->passes[0]->stageCount ? mat->passes[0]->stages[stage].texture : -2;
}

} // namespace

using MaterialManagerTest = Fixture;

TEST_F(MaterialManagerTest, TexturesAreSharedByNameAndCountedInStepsOf0x4000)
{
    const std::string wall = Texture("wall.dds");
    const int32_t a = manager->LoadTexture(wall.c_str());
    const int32_t b = manager->LoadTexture(wall.c_str());
    ASSERT_GE(a, 0);
    // Loading the same name twice gives two materials, but both use the same texture slot.
    ASSERT_NE(a, b);
    const int32_t slot = StageTexture(*manager, a);
    EXPECT_EQ(StageTexture(*manager, b), slot);
    ASSERT_NE(manager->GetTexture(slot), nullptr);
    // The word packs two values: references in steps of 0x4000 and the frame count below them. Two
    // references and one frame give 2 x 0x4000 + 1 = 0x8001.
    EXPECT_EQ(manager->GetTexture(slot)->word, 0x8001u);

    manager->ReleaseMaterial(a);
    // Releasing only marks the material. Moving the frame on takes it past its waiting time, so a
    // purge with grace 0 removes it and one reference goes: 0x8001 becomes 0x4001.
    manager->frame += 5;
    manager->PurgeReleasedMaterials(0);
    EXPECT_EQ(manager->GetMaterial(a), nullptr);
    EXPECT_EQ(manager->GetTexture(slot)->word, 0x4001u);

    manager->ReleaseMaterial(b);
    // The frame has not moved since this release, so it takes a grace of 2 to delete the material
    // now.
    manager->PurgeReleasedMaterials(2);
    EXPECT_EQ(manager->GetTexture(slot), nullptr) << "deleted with the second material";
    EXPECT_EQ(manager->TextureCount(), 0) << "trailing empty slots are trimmed";
    EXPECT_EQ(manager->MaterialCount(), 0);
}

TEST_F(MaterialManagerTest, MissingTexturesGiveTheDefaultMaterial)
{
    // Until a default material is loaded there is nothing to fall back on, so a missing file gives
    // -1.
    EXPECT_EQ(manager->LoadTexture((dir / "none.dds").c_str()), -1) << "no default yet";
    Texture("Data/Textures/DefaultMaterialManagerTexture.dds");
    manager->LoadDefaultTexture();
    const int32_t defaults = manager->GetDefaultMaterial();
    ASSERT_GE(defaults, 0);
    EXPECT_EQ(manager->GetDefaultTexture(), StageTexture(*manager, defaults));
    EXPECT_EQ(manager->LoadTexture((dir / "missing.tga").c_str()), defaults);
    EXPECT_EQ(manager->TextureCount(), 1) << "the failed slot is emptied again";

    // Neither one release nor a second may bring the default down, because later failed loads
    // still hand it out.
    manager->ReleaseMaterial(defaults);
    manager->ReleaseMaterial(defaults);
    manager->PurgeReleasedMaterials(2);
    EXPECT_NE(manager->GetMaterial(defaults), nullptr) << "the default material is never released";
}

// A missing texture is named as the data spells it, with the extension of
// the file looked for; a name that could not be made (empty) is no file.
TEST_F(MaterialManagerTest, AMissingTextureIsNamedAsTheDataSpellsIt)
{
    Texture("Data/Textures/DefaultMaterialManagerTexture.dds");
    manager->LoadDefaultTexture();
    // The spelling mixes upper and lower case, while the name used for loading is all lower case
    // with backslashes. The message can only show the original through the remembered spelling.
    const std::string spelled = dir.Path() + "\\Data\\HUD\\OSG_bg_RocketRet.tga";
    std::string resolved = spelled;
    for (char& c : resolved)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    // The link between the two spellings must be recorded before the load, as the message is
    // written during it.
    RememberNameSpelling(resolved.c_str(), spelled.c_str());
    MaterialTest::LogLines().clear();
    manager->LoadTexture(resolved.c_str());
    // The log shows forward slashes and .dds, the file really looked for, although the request
    // ended in .tga.
    EXPECT_TRUE(Logged("Texture '" + dir.Path() + "/Data/HUD/OSG_bg_RocketRet.dds' is missing or could not be read."))
        << (MaterialTest::LogLines().empty() ? "" : MaterialTest::LogLines()[0]);
    MaterialTest::LogLines().clear();
    manager->LoadTexture("");
    EXPECT_FALSE(Logged("Texture '")) << (MaterialTest::LogLines().empty() ? "" : MaterialTest::LogLines()[0]);
}

TEST_F(MaterialManagerTest, ReleasedMaterialsArePurgedAfterTheirFrameAndGrace)
{
    const std::string wall = Texture("wall.dds");
    const int32_t a = manager->LoadTexture(wall.c_str());
    const int32_t b = manager->LoadTexture(wall.c_str());
    // The steps fit the rule that a material goes once frame + grace is greater than releaseFrame.
    // A release at 20 stores 21, so with grace 0 it stays at 21 (21 > 21 fails) and goes at 22.
    // With grace 2 it goes in the frame of its release: 22 + 2 > 23.
    manager->frame = 20; // frame f
    manager->ReleaseMaterial(a);
    EXPECT_EQ(manager->GetMaterial(a)->releaseFrame, 21);
    manager->frame = 21; // f + 1: allocations purge with grace 0
    manager->ReleaseMaterial(a);
    EXPECT_EQ(manager->GetMaterial(a)->releaseFrame, 21) << "a release past 0 does not postpone the purge";
    // Allocating runs a purge of its own, so the new slot differs from a only because a is still
    // waiting.
    const int32_t c = manager->AllocateMaterial();
    EXPECT_NE(manager->GetMaterial(a), nullptr) << "kept through the frame after its release";
    EXPECT_NE(c, a);
    manager->frame = 22;
    manager->PurgeReleasedMaterials(0);
    EXPECT_EQ(manager->GetMaterial(a), nullptr) << "gone at f + 2";

    manager->ReleaseMaterial(b);
    manager->PurgeReleasedMaterials(2);
    EXPECT_EQ(manager->GetMaterial(b), nullptr) << "grace 2 deletes at once";
    // The slots of a and b are both empty by now, and the lower one is chosen.
    EXPECT_EQ(manager->AllocateMaterial(), a) << "the lowest empty slot is taken again";
    manager->ReleaseMaterial(c);
    // Despite its name, the call removes released materials, which is what the check on c shows.
    manager->PurgeReleasedTextures(2);
    EXPECT_EQ(manager->GetMaterial(c), nullptr) << "the game's name for the purge after a level goes";
}

TEST_F(MaterialManagerTest, ReleasingATextureWithoutReferencesOnlyLogs)
{
    // Loading a slot directly takes no reference. References come from the materials that use the
    // texture.
    const int32_t slot = manager->LoadTextureSlot(Texture("a.dds").c_str(), nullptr, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(manager->GetTexture(slot)->ReferenceCount(), 0);
    // The count must not drop below zero: the release is logged and the texture stays in its slot.
    manager->ReleaseTextureRef(slot);
    EXPECT_NE(manager->GetTexture(slot), nullptr);
    EXPECT_TRUE(Logged("released with no reference"));
    // Slot numbers outside the table are ignored. The test asks no more than that these two calls
    // return.
    manager->ReleaseTextureRef(-1);
    manager->AddTextureRef(5000);
}

TEST_F(MaterialManagerTest, UvTexturesTakeTheirCompanionWhenItExists)
{
    // The companion's name has an extra a after _uv: rock_uv_a looks for rock_uva_a. If found, it
    // becomes the second stage of the same pass, with a reference of its own.
    const std::string withPair = Texture("rock_uv_a.dds");
    Texture("rock_uva_a.ddsx");
    Texture("rock_uva_a.dds");
    const int32_t paired = manager->LoadTexture(withPair.c_str());
    ASSERT_GE(paired, 0);
    const RenderPass* pass = manager->GetMaterial(paired)->passes[0];
    ASSERT_EQ(pass->stageCount, 2);
    EXPECT_EQ(manager->GetTexture(pass->stages[1].texture)->name.CStr(), dir / "rock_uva_a.dds");
    EXPECT_EQ(manager->GetTexture(pass->stages[1].texture)->ReferenceCount(), 1);

    // No companion exists for this name, so the pass keeps a single stage and the load still
    // succeeds.
    const int32_t alone = manager->LoadTexture(Texture("moss_uv_b.dds").c_str());
    EXPECT_EQ(manager->GetMaterial(alone)->passes[0]->stageCount, 1);
}

TEST_F(MaterialManagerTest, TextureSizesComeFromFrameZero)
{
    // -1 is no valid size, so values that were never written would be noticed.
    int32_t width = -1, height = -1;
    manager->LoadTexture(Texture("sized.dds").c_str(), &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
}

TEST_F(MaterialManagerTest, AFullMaterialTableGivesMinusOne)
{
    // Slots are handed out from 0 upwards without gaps until the table is full.
    for (int32_t i = 0; i < MaterialManager::kMaterialSlots; ++i)
        ASSERT_EQ(manager->AllocateMaterial(), i);
    EXPECT_EQ(manager->AllocateMaterial(), -1);
    EXPECT_EQ(manager->MaterialCount(), MaterialManager::kMaterialSlots);
    // The release and the next allocation fall in the same frame, so a purge with grace 0 would
    // keep slot 77. Only the stronger purge frees it, and the allocation after that finds the
    // table full again.
    manager->ReleaseMaterial(77);
    EXPECT_EQ(manager->AllocateMaterial(), 77) << "a full table purges with grace 2 before giving up";
    EXPECT_EQ(manager->AllocateMaterial(), -1);
}

TEST_F(MaterialManagerTest, NameRules)
{
    // The cases fit these rules: a name with dds anywhere in it, even in a folder, is left alone;
    // one with tga or bmp in it gets .dds in place of its last extension, or added if it has no
    // dot; other names get an x added. Matching ignores case, and an empty name becomes just x.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"wall.tga", "wall.dds"},        {"wall.dds", "wall.dds"},       {"sky.xyz", "sky.xyzx"},
        {"a.bmp.old", "a.bmp.dds"},      {"ddsfolder/x.png", "ddsfolder/x.png"},
        {"WALL.TGA", "WALL.dds"},        {"bmpnodot", "bmpnodot.dds"},   {"", "x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MapTextureFileName(c.name).CStr(), c.file) << c.name;
    EXPECT_TRUE(IsAnimatedTextureName("water.atl"));
    EXPECT_TRUE(IsAnimatedTextureName("fire.TTF"));
    // The dot is part of the ending, so a bare atl does not count.
    EXPECT_FALSE(IsAnimatedTextureName("atl"));
    EXPECT_FALSE(IsAnimatedTextureName("fire.dds"));
}

TEST(TextureAnimation, WavesOverTheClock)
{
    // The phase is time / period, brought into 0 to 1, and the output is wave x amplitude -
    // offset. In the first row 0.5 / -2 = -0.25 wraps to 0.75; in the triangle row 0.75 folds to 2
    // x (1 - 0.75) = 0.5; in the sine row a quarter period gives 1.
    const struct {
        int16_t kind, wave;
        float period, amplitude, offset, time, out;
    } cases[] = {
        {1, 1, -2.0f, 1.0f, 0.0f, 0.5f, 0.75f},  // backwards saw: phase 0.75
        {1, 1, 2.0f, 1.0f, 0.0f, 0.5f, 0.25f},
        {1, 2, 2.0f, 2.0f, 0.5f, 0.5f, 1.0f},    // (1 - 0.25) x 2 - 0.5
        {1, 3, 1.0f, 1.0f, 0.0f, 0.75f, 0.5f},   // triangle folds above one half
        {1, 4, 1.0f, 1.0f, 0.0f, 0.25f, 1.0f},   // sine peak
        {1, 1, 0.0f, 1.0f, 0.25f, 3.0f, -0.25f}, // period 0 stands still
        {1, 5, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f},    // unknown wave
        {2, 1, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f},    // off
    };
    for (const auto& c : cases) {
        TextureAnimation a;
        a.kind = c.kind;
        a.wave = c.wave;
        a.periodU = a.periodV = c.period;
        a.amplitude = c.amplitude;
        a.offset = c.offset;
        // Starting from 9 shows that the unknown wave and the switched-off kind really write 0
        // rather than leave the output alone.
        a.outputU = a.outputV = 9.0f;
        a.UpdateAt(true, c.time);
        EXPECT_NEAR(a.outputU, c.out, 1e-5f) << c.kind << "/" << c.wave << " at " << c.time;
        EXPECT_NEAR(a.outputV, c.out, 1e-5f);
    }
    TextureAnimation noLevel;
    noLevel.kind = 1;
    noLevel.wave = 1;
    noLevel.outputU = 3.0f;
    // With no clock to read, a running animation writes 0 instead of keeping its old value.
    noLevel.Update(); // no manager, no level
    EXPECT_EQ(noLevel.outputU, 0.0f);
    TextureAnimation other;
    other.kind = 7;
    other.outputU = 3.0f;
    other.UpdateAt(true, 1.0f);
    EXPECT_EQ(other.outputU, 3.0f) << "other kinds are left alone";
}

TEST_F(MaterialManagerTest, SelectFramesPingPongSwapsOnTheWayBack)
{
    TextureRef texture(*manager, nullptr);
    // With no references, the word is simply the frame count, here 4.
    texture.word = 4;
    AnimationController controller;
    controller.flags = AnimationController::Loop | AnimationController::PingPong;
    controller.cycleLength = 1.0f;
    // The second position e lies one period from d, behind it on the way out (0.5 - 0.2 = 0.3) and
    // ahead on the way back (0.5 + 0.3 = 0.8). Times 4 frames, d is frame 2 while e is frame 1 and
    // then 3. The way back swaps the pair, so the frame comes from e and the next one from d.
    const struct {
        float period, time;
        int32_t frame, next;
    } cases[] = {
        {0.2f, 0.5f, 2, 1}, // d 0.5, e 0.3
        {0.3f, 1.5f, 3, 2}, // d 0.5, e 0.8 on the way back
    };
    for (const auto& c : cases) {
        controller.rate = 1.0f / c.period;
        // The flag is both input and output: the caller asks for a second frame, and the call
        // clears it when there is none to blend with.
        bool wantNext = true;
        int32_t next = -1;
        float blend = 0.0f;
        EXPECT_EQ(texture.SelectFrames(c.time, &controller, &wantNext, &next, &blend), c.frame) << c.time;
        EXPECT_EQ(next, c.next) << c.time;
        EXPECT_TRUE(wantNext);
    }
    texture.word = 1;
    bool wantNext = true;
    int32_t next = -1;
    float blend = 0.0f;
    EXPECT_EQ(texture.SelectFrames(0.5f, &controller, &wantNext, &next, &blend), 0);
    EXPECT_FALSE(wantNext) << "one frame never blends";
    // A count of 600 is answered like a single frame: frame 0 and no blending.
    texture.word = 600;
    wantNext = true;
    EXPECT_EQ(texture.SelectFrames(0.5f, &controller, &wantNext, &next, &blend), 0);
    EXPECT_FALSE(wantNext);
}

// A render texture shows the frame at its controller's phase across
// frames 0 to n - 1 (the last only at phase 1), without blending.
TEST_F(MaterialManagerTest, BindAtPhaseTakesTheFrameOfThePhase)
{
    TextureImage frames[4];
    const char* names[4] = {"f0", "f1", "f2", "f3"};
    for (int i = 0; i < 4; ++i)
        frames[i].name = names[i];
    TextureRef texture(*manager, nullptr);
    texture.images = frames;
    AnimationController once;
    once.cycleLength = 1.0f;
    texture.animation = new AnimationController; // the texture's own, used without one given
    texture.animation->cycleLength = 2.0f;
    // The frame is phase x (n - 1), rounded down. With 4 frames, 0.5 gives 1.5 and so f1, 0.7
    // gives 2.1 and so f2, and 0.99 gives 2.97, still f2. Time 5 is past the end of the cycle and
    // stays at phase 1, which is f3. Without a controller the texture's own cycle of 2 makes time
    // 1 phase 0.5. No frames means no binding.
    const struct {
        uint32_t count;
        float time;
        AnimationController* controller;
        std::vector<std::string> bound;
    } cases[] = {
        {4, 0.0f, &once, {"1:f0"}},    {4, 0.5f, &once, {"1:f1"}},    {4, 0.7f, &once, {"1:f2"}},
        {4, 0.99f, &once, {"1:f2"}},   {4, 5.0f, &once, {"1:f3"}},    {4, 1.0f, nullptr, {"1:f1"}},
        {1, 0.7f, &once, {"1:f0"}},    {0, 0.7f, &once, {}},
    };
    for (const auto& c : cases) {
        // The images are a local array, so the word must carry kNotOwned to keep the texture from
        // freeing them.
        texture.word = TextureRef::kNotOwned | c.count;
        manager->bindings.clear();
        texture.BindAtPhase(1, c.time, c.controller);
        EXPECT_EQ(manager->bindings, c.bound) << c.count << " frames at " << c.time;
    }
}

// ---- The draw list ----

class DrawListTest : public Fixture {
protected:
    DrawListTest()
    {
        for (int i = 0; i < 3; ++i) {
            const int32_t m = manager->LoadTexture(Texture("t" + std::to_string(i) + ".dds").c_str());
            materials.push_back(m);
        }
        // The draw list is reset after loading, so each test counts items from zero.
        manager->ResetCurrentState();
    }
    // Goes through the full submit order: begin an item, fill in the current one, then submit it.
    // Key, alpha and flags must be set before SubmitDrawItem, which uses them to choose the chain
    // and the place in it. The returned pointer means something only if the item was accepted,
    // since a dropped one gives its entry back.
    DrawItem* Submit(int32_t material, int16_t sortKey, float alpha = 1.0f, uint32_t flags = 0)
    {
        manager->BeginDrawItem(&geometry, material);
        DrawItem* item = manager->CurrentItem();
        item->sortKey = sortKey;
        item->alpha = alpha;
        item->flags = flags;
        manager->SubmitDrawItem();
        return item;
    }
    std::vector<int16_t> Keys(DrawItem* chain)
    {
        std::vector<int16_t> keys;
        for (; chain; chain = chain->next)
            keys.push_back(chain->sortKey);
        return keys;
    }

    DrawGeometry geometry;
    std::vector<int32_t> materials;
};

TEST_F(DrawListTest, ItemsGoToTheOpaqueOrTranslucentChainsInKeyOrder)
{
    Material* m = manager->GetMaterial(materials[0]);
    DrawItem* first = Submit(materials[0], 5);
    Submit(materials[0], 2);
    DrawItem* newest = Submit(materials[0], 5);
    EXPECT_EQ(Keys(m->opaqueItems), (std::vector<int16_t>{2, 5, 5}));
    // The chain is 2, newest 5, first 5: an item goes in before others with the same key.
    EXPECT_EQ(m->opaqueItems->next, newest) << "among equal keys the newest comes first";
    EXPECT_EQ(newest->next, first);

    Submit(materials[0], 7, 0.5f); // alpha below 1: translucent
    // The flag makes an item translucent even at full alpha. Its chain belongs to the second
    // material, so the first one still lists only key 7, while the lowest translucent key covers
    // both and becomes 3.
    Submit(materials[1], 3, 1.0f, DrawItem::Blended);
    EXPECT_EQ(Keys(m->translucentItems), (std::vector<int16_t>{7}));
    EXPECT_EQ(manager->LowestTranslucentKey(), 3);
    EXPECT_EQ(manager->DrawItemsUsed(), 5);

    // 1/255 is about 0.0039, so an alpha of 0.001 would not show, and the item is dropped without
    // using up an entry.
    Submit(materials[2], 1, 0.001f); // below 1/255: dropped
    EXPECT_EQ(manager->DrawItemsUsed(), 5);
    EXPECT_EQ(manager->GetMaterial(materials[2])->opaqueItems, nullptr);
}

TEST_F(DrawListTest, MaterialListsAreInAscendingSortKey)
{
    manager->GetMaterial(materials[0])->sortKey = 30;
    manager->GetMaterial(materials[1])->sortKey = 10;
    manager->GetMaterial(materials[2])->sortKey = 20;
    // The items go in with material keys 30, 10, 20, so an ascending result can't come from the
    // order of submission.
    for (int32_t m : materials)
        Submit(m, 0);
    std::vector<int32_t> order;
    for (Material* m = manager->OpaqueList(); m; m = m->nextOpaque)
        order.push_back(m->sortKey);
    EXPECT_EQ(order, (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(DrawListTest, BlendMode2AndUnreadyMaterialsAndTheDefault)
{
    manager->GetMaterial(materials[1])->blendMode = 2;
    // Alpha is 1 and no flag is set, so the material's blend mode alone sends the item to the
    // translucent chain.
    Submit(materials[1], 0);
    EXPECT_NE(manager->GetMaterial(materials[1])->translucentItems, nullptr);

    // Only the Ready bit is cleared. The item is turned away, and the count stays at the one from
    // the line above.
    manager->GetMaterial(materials[2])->flags &= ~Material::Ready;
    Submit(materials[2], 0);
    EXPECT_EQ(manager->DrawItemsUsed(), 1) << "a material that is not ready frees its entry";
    // -1 asks for the default material. Since none is loaded in this fixture, nothing is added.
    Submit(-1, 0); // the default material: none loaded here
    EXPECT_EQ(manager->DrawItemsUsed(), 1);
}

TEST_F(DrawListTest, TheArraysGrowUntilTheRequestFitsAndItemsStayPut)
{
    const int32_t first = manager->AllocMatrices(10);
    EXPECT_EQ(first, 0);
    // The result is the first index of the reserved block, so the second block starts right behind
    // the first ten matrices.
    EXPECT_EQ(manager->AllocMatrices(5000), 10);
    EXPECT_GE(manager->MatrixCapacity(), 5010) << "more than one doubling";
    // Key 1 keeps this item at the head of the chain. Its address is compared after 5000 more
    // items, so growth must not move entries that are already linked by pointer.
    DrawItem* early = Submit(materials[0], 1);
    for (int i = 0; i < 5000; ++i)
        Submit(materials[0], 2);
    EXPECT_EQ(manager->DrawItemsUsed(), 5001);
    EXPECT_EQ(manager->GetMaterial(materials[0])->opaqueItems, early) << "the chain survives growth";
    EXPECT_GE(manager->ItemCapacity(), 5001);

    manager->ResetCurrentState();
    EXPECT_EQ(manager->GetMaterial(materials[0])->opaqueItems, nullptr);
    EXPECT_EQ(manager->DrawItemsUsed(), 0);
    EXPECT_EQ(manager->MatricesUsed(), 0);
    // INT_MAX is the empty value: whatever key comes first is then taken as the lowest.
    EXPECT_EQ(manager->LowestTranslucentKey(), INT_MAX);
}

TEST_F(DrawListTest, BindingAPassUnbindsTheStagesTheLastOneUsed)
{
    Material* m = manager->GetMaterial(materials[0]);
    // Three stages on the first material leave three textures bound, more than the next material
    // uses.
    m->passes[0]->Resize(3);
    manager->SetMaterialParams(materials[0], 0, 0.0f, nullptr);
    EXPECT_EQ(manager->BoundStageCount(), 3);
    manager->bindings.clear();
    manager->SetMaterialParams(materials[1], 0, 0.0f, nullptr);
    // The second material sets stage 0 and has to clear stages 1 and 2, or the textures of the
    // previous pass would still take part in the draw.
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"0:" + (dir / "t1.dds"), "1:-", "2:-"}));
    manager->bindings.clear();
    manager->SetMaterialParams(123456, 0, 0.0f, nullptr);
    EXPECT_TRUE(manager->bindings.empty()) << "slots outside the table do nothing";
}

TEST_F(MaterialManagerTest, AFrameWhosePoolLoadFailsShowsTheDefaultTexture)
{
    Texture("Data/Textures/DefaultMaterialManagerTexture.dds");
    manager->LoadDefaultTexture();
    const TextureRef* defaults = manager->GetTexture(manager->GetDefaultTexture());
    ASSERT_NE(defaults, nullptr);
    // The file itself exists. Taking the image services away makes only the creation of the image
    // fail, so a slot is still given out.
    TextureImageServices::Install(nullptr); // the pool cannot make images now
    const int32_t slot = manager->LoadTextureSlot(Texture("broken.dds").c_str(), nullptr, 1);
    // The services are put back before the checks, so that a failed assertion can't leave them
    // missing.
    TextureImageServices::Install(&images);
    ASSERT_GE(slot, 0);
    const TextureRef* texture = manager->GetTexture(slot);
    ASSERT_NE(texture->Frame(0), nullptr);
    // The frame pointers are compared by what they point to: the broken texture's frame 0 must
    // equal the default texture's frame 0. It then counts as loaded.
    EXPECT_EQ(*texture->Frame(0), *defaults->Frame(0));
    EXPECT_TRUE(texture->IsLoaded());
}
