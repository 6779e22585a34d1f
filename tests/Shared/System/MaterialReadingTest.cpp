/*
 * Tests how the material manager turns the binary material chunks of a mesh file into materials,
 * passes, stages and textures, and what it makes of short, oversized or missing data. Typically a
 * test fills a MaterialSectionWriter, and Read builds the bytes, opens them as an in-memory Iff,
 * enters the MESH form and has the manager load it. The load puts records in list, and At follows
 * a record's slot back to the material held by the manager. Other tests call LoadTextureSlot or
 * LoadMaterials directly. The layout test spells the chunks out by hand and holds both the reader
 * and the writer to the same bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Engine/Core/Resources/TextureLoadWait.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/AmbientVolume.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/MaterialTestSupport.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureRef.h"
#include "tools/AmbientVolumeWriter.h"
#include "tools/AnimatedTextureWriter.h"
#include "tools/MaterialSectionWriter.h"

using Tools::MaterialSectionWriter;

namespace {

// The stage on the wall's texture with every field set.
MaterialSectionWriter::Stage WallStage(int32_t texture)
{
    // Paired fields get different values, such as addressU 1 and addressV 3 or scaleU 2 and scaleV
    // 4, so a reader that swapped two of them would fail the checks.
    MaterialSectionWriter::Stage s;
    s.coordinateSet = 1;
    s.texture = texture;
    s.factor = 0.5f;
    s.colourOp = 3;
    s.alphaOp = 1;
    s.addressU = 1;
    s.addressV = 3;
    s.scaleU = 2.0f;
    s.scaleV = 4.0f;
    s.animKind = 1;
    s.wave = 4;
    s.periodU = 2.0f;
    s.periodV = -1.0f;
    s.amplitude = 0.5f;
    s.offset = 0.25f;
    return s;
}

// The material "stone": flags 0x41, alpha scale 0.75, one pass.
MaterialSectionWriter::Material Stone(int32_t pass)
{
    MaterialSectionWriter::Material m;
    m.flags = 0x41;
    m.alphaScale = 0.75f;
    m.blendMode = 0x10001; // only the low 16 bits stay
    m.passes = {pass};
    return m;
}

// gtest constructs a new fixture object for every test, so list starts empty each time and no test
// depends on another having run.
class MaterialReadingTest : public MaterialTest::Fixture {
protected:
    // Reads the section as a mesh file does; the list gets the records.
    void Read(const MaterialSectionWriter& writer, Vector<AnimationController*>* animations = nullptr,
              TextureLoadWait* wait = nullptr)
    {
        // The bytes go into the member, not a local, and a further call replaces them. A failed
        // ASSERT below leaves only this function; the calling test goes on.
        bytes = writer.BuildFile();
        Iff file;
        ASSERT_EQ(file.openMemory("mesh.msh", bytes.data(), bytes.size()), 1);
        ASSERT_TRUE(file.seekForm("MESH", 0));
        manager->LoadMeshMaterials(file, &list, nullptr, wait, 2, animations);
        file.exitForm();
    }
    // The index i counts records in the list, while the material field is a slot in the manager.
    // The two numbers need not agree, so tests go through here.
    const Material* At(size_t i) { return manager->GetMaterial(list[i].material); }
    // The list's one material "stone" (flags 0x841, alpha scale 0.75, blend
    // mode 1) with one pass keyed 0x1122334455667788 over two stages.
    void ExpectStone(const Material*& mat, const RenderPass*& pass)
    {
        // The ASSERT macros only work in a function returning void, which is why the material and
        // the pass go back through reference parameters. Both are set only if the asserts before
        // them hold.
        ASSERT_EQ(list.Count(), 1u);
        EXPECT_STREQ(list[0].name.CStr(), "stone");
        mat = At(0);
        ASSERT_NE(mat, nullptr);
        // Stone writes 0x41; the bit 0x800 is not in the file and is added by the load, giving
        // 0x841.
        EXPECT_EQ(mat->flags, 0x841u);
        EXPECT_EQ(mat->alphaScale, 0.75f);
        EXPECT_EQ(mat->blendMode, 1);
        ASSERT_EQ(mat->passCount, 1);
        pass = mat->passes[0];
        // The 64-bit key is held as two 32-bit words, low half first: 0x1122334455667788 gives
        // 0x55667788 and then 0x11223344.
        EXPECT_EQ(pass->effectKey[0], 0x55667788u);
        EXPECT_EQ(pass->effectKey[1], 0x11223344u);
        ASSERT_EQ(pass->stageCount, 2);
    }
    void LoadDefault()
    {
        // The texture is put in place before the manager is asked to load it, so the order of
        // these two lines matters.
        Texture("Data/Textures/DefaultMaterialManagerTexture.dds");
        manager->LoadDefaultTexture();
    }

    // The built file image; the Iff in Read is opened on this memory.
    std::vector<uint8_t> bytes;
    MaterialList list;
};

} // namespace

TEST_F(MaterialReadingTest, TheFullMaterialTable)
{
    MaterialSectionWriter w;
    // The returned path is cut to the directory's length and the name is added again, so the name
    // in the table has a forward slash before wall.tga.
    const int32_t wall = w.AddTexture(Texture("wall.tga").substr(0, dir.Path().size()) + "/wall.tga");
    Texture("wall.dds");
    const MaterialSectionWriter::Stage s0 = WallStage(wall);
    MaterialSectionWriter::Stage s1;
    // The two calls run left to right, so the stage with every field set becomes index 0 and the
    // default one index 1.
    const int32_t i0 = w.AddStage(s0), i1 = w.AddStage(s1);
    MaterialSectionWriter::Pass pass;
    pass.stages = {i0, i1};
    pass.effectKey = 0x1122334455667788ull;
    const int32_t p0 = w.AddPass(pass);
    w.AddMaterial(Stone(p0), "stone");
    Read(w);

    const Material* mat = nullptr;
    const RenderPass* p = nullptr;
    // A fatal failure inside ExpectStone returns only from that helper. Without this wrapper the
    // test would go on and follow a null mat or p.
    ASSERT_NO_FATAL_FAILURE(ExpectStone(mat, p));
    EXPECT_EQ(mat->vertexKind, 2);
    EXPECT_EQ(p->keyA, -1) << "the base registries are empty";
    const TextureStage& st = p->stages[0];
    // The word packs the stage's small fields: 1<<28 for the set, 0<<24 for the chunk index,
    // 0x22<<16, 3<<12 for V, 1<<8 for U, 1<<6 for alpha and 3 for colour, which add up to
    // 0x10223143.
    EXPECT_EQ(st.word, 0x10223143u) << "set 1, chunk 0, 2/2, V mirror, U clamp, alpha 1, colour 3";
    EXPECT_EQ(p->stages[1].word & 0x0F000000u, 0x01000000u) << "the chunk index of stage 1";
    EXPECT_FLOAT_EQ(st.factor, 0.5f);
    EXPECT_FLOAT_EQ(st.scaleU, 2.0f);
    EXPECT_FLOAT_EQ(st.scaleV, 4.0f);
    EXPECT_EQ(st.animation.kind, 1);
    EXPECT_EQ(st.animation.wave, 4);
    EXPECT_FLOAT_EQ(st.animation.periodV, -1.0f);
    EXPECT_FLOAT_EQ(st.animation.amplitude, 0.5f);
    EXPECT_FLOAT_EQ(st.animation.offset, 0.25f);
    ASSERT_GE(st.texture, 0);
    // One stage uses this texture, so one reference is expected; the other stage has no texture
    // and holds -1.
    EXPECT_EQ(manager->GetTexture(st.texture)->ReferenceCount(), 1);
    EXPECT_EQ(p->stages[1].texture, -1);
    // The first factor is the -1 also seen in keyA, and the texture slot is added to it: slot 5
    // would give -1280 + 5 = -1275.
    EXPECT_EQ(mat->sortKey, -1 * 1280 + st.texture);
}

TEST_F(MaterialReadingTest, CountsBeyondTheFixedArraysAreCut)
{
    MaterialSectionWriter w;
    std::vector<int32_t> stages;
    // Six stages and, below, six passes go two past the fixed limit of four. The reader is
    // expected to keep the first four and log the cut.
    for (int i = 0; i < 6; ++i)
        stages.push_back(w.AddStage({}));
    MaterialSectionWriter::Pass wide;
    wide.stages = stages;
    const int32_t p = w.AddPass(wide);
    MaterialSectionWriter::Material many;
    many.passes = {p, p, p, p, p, p};
    w.AddMaterial(many);
    MaterialSectionWriter::Material negative;
    // The count is set apart from the list of passes, so the file can claim a number that does not
    // match its contents. A negative count must end as zero passes.
    negative.count = -3;
    w.AddMaterial(negative);
    Read(w);
    EXPECT_EQ(At(0)->passCount, 4);
    EXPECT_EQ(At(0)->passes[3]->stageCount, 4);
    EXPECT_EQ(At(1)->passCount, 0);
    EXPECT_TRUE(Logged("more than 4 passes"));
    EXPECT_TRUE(Logged("more than 4 stages"));
}

TEST_F(MaterialReadingTest, AStageCountNearTheIntegerLimitRunsThePassChunkOut)
{
    // The indices past the fourth are passed over: here more than the
    // chunk holds, so it is short instead of read again as its keys.
    MaterialSectionWriter w;
    MaterialSectionWriter::Pass huge;
    for (int i = 0; i < 8; ++i)
        huge.stages.push_back(w.AddStage({}));
    // After four indices, INT32_MAX - 4 = 2147483643 remain to be passed over. At four bytes each
    // that is 2^33 - 20, which wraps to -20 in 32 bits: back over the count and four indices to
    // the start of the chunk. The skip therefore has to be checked against the chunk's length
    // without wrapping.
    huge.count = INT32_MAX;
    huge.effectKey = 0x0000000200000001ull;
    MaterialSectionWriter::Material one;
    one.passes = {w.AddPass(huge)};
    w.AddMaterial(one);
    Read(w);
    EXPECT_EQ(At(0)->passes[0]->stageCount, 4);
    EXPECT_TRUE(Logged("a render pass chunk is shorter than its fields"));
}

TEST_F(MaterialReadingTest, StageTextureIndicesOutsideTheTable)
{
    // This has to come before the cases are built, because the first one takes the default
    // texture's slot as its expected value.
    LoadDefault();
    const int32_t occupied = manager->LoadTextureSlot(Texture("slot.dds").c_str(), nullptr, 1);
    MaterialSectionWriter w;
    w.AddTexture(dir / "absent.dds"); // -1 in the table: the default texture
    // The table has one entry, so only index 0 goes through it. A larger index is expected to be
    // taken as a manager slot if a texture is there, and otherwise to end as -1, as are negative
    // ones.
    const struct {
        int32_t index;
        int32_t slot;
    } cases[] = {
        {0, manager->GetDefaultTexture()},
        {1, -1},       // equal to the table count, no texture in slot 1... unless occupied
        {occupied, occupied},
        {1279, -1},
        {5000, -1},
        {-7, -1},
        {-1, -1},
    };
    // One material is added per case in the same order, so material i of the list belongs to
    // cases[i].
    for (const auto& c : cases) {
        MaterialSectionWriter::Stage stage;
        stage.texture = c.index;
        MaterialSectionWriter::Pass pass;
        pass.stages = {w.AddStage(stage)};
        MaterialSectionWriter::Material m;
        m.passes = {w.AddPass(pass)};
        w.AddMaterial(m);
    }
    Read(w);
    ASSERT_EQ(list.Count(), std::size(cases));
    for (size_t i = 0; i < list.Count(); ++i) {
        int32_t expected = cases[i].slot;
        // Whether slot 1 is in use depends on what was loaded into the manager, so the expected
        // value for index 1 is settled only here, after the read.
        if (cases[i].index == 1 && manager->GetTexture(1))
            expected = 1;
        EXPECT_EQ(At(i)->passes[0]->stages[0].texture, expected) << "index " << cases[i].index;
    }
}

TEST_F(MaterialReadingTest, LongTextureNamesTakeTheDefaultTexture)
{
    LoadDefault();
    MaterialSectionWriter w;
    // A name of 300 characters is longer than the 260 bytes the log speaks of. The stage must fall
    // back to the default texture and not to -1, which is why LoadDefault runs first.
    w.AddTexturedMaterial(std::string(300, 'a'));
    Read(w);
    EXPECT_EQ(At(0)->passes[0]->stages[0].texture, manager->GetDefaultTexture());
    EXPECT_TRUE(Logged("260 bytes"));
}

TEST_F(MaterialReadingTest, ShortChunksKeepTheirDefaultsAndAreNamed)
{
    MaterialSectionWriter w;
    MaterialSectionWriter::Stage stage;
    stage.texture = -1;
    stage.cut = 40;
    MaterialSectionWriter::Pass pass;
    pass.stages = {w.AddStage(stage)};
    pass.cut = 6;
    MaterialSectionWriter::Material m;
    m.passes = {w.AddPass(pass)};
    m.blendMode = 2;
    // With one pass the material chunk is five words, 20 bytes, so a cut of 100 is larger than the
    // whole chunk.
    m.cut = 100;
    w.AddMaterial(m);
    Read(w);
    // Even a material whose chunk ran out is marked Ready, but it carries no flag or pass from the
    // file. With passCount at 0 its passes must not be indexed.
    EXPECT_EQ(At(0)->flags, uint32_t(Material::Ready));
    EXPECT_EQ(At(0)->passCount, 0);
    EXPECT_TRUE(Logged("'mesh.msh': a material chunk is shorter"));
}

TEST_F(MaterialReadingTest, DiswaterMaterialsMarkTheirSecondStage)
{
    MaterialSectionWriter w;
    MaterialSectionWriter::Pass pass;
    pass.stages = {w.AddStage({}), w.AddStage({})};
    const int32_t p = w.AddPass(pass);
    MaterialSectionWriter::Material m;
    m.passes = {p};
    // Both materials name the same pass record, so the difference checked below can come only from
    // their names.
    w.AddMaterial(m, "pool_diswater");
    w.AddMaterial(m, "plain");
    Read(w);
    // The shift and mask take out bits 16 to 23 of the stage word: 0x11 for the second stage of
    // the diswater material, against the usual 0x22.
    EXPECT_EQ((At(0)->passes[0]->stages[1].word >> 16) & 0xFF, 0x11u);
    EXPECT_EQ((At(1)->passes[0]->stages[1].word >> 16) & 0xFF, 0x22u);
    EXPECT_EQ(manager->OverrideKey(), 0u) << "cleared after the read";
}

TEST_F(MaterialReadingTest, AnimatedTexturesLoadTheirFramesAndGiveInstancesControllers)
{
    Tools::AnimatedTextureWriter anim;
    anim.rate = 8.0f;
    anim.playMode = 2;
    anim.name = "flames";
    for (int i = 0; i < 4; ++i)
        anim.frames.push_back(Texture("fire" + std::to_string(i) + ".dds"));
    // The name rules append "x" to the file of an animated texture.
    const std::string file = Write("fire.atlx", anim.Build()).substr(0, dir.Path().size()) + "/fire.atl";
    MaterialSectionWriter w;
    w.AddTexturedMaterial(file, 0, Material::InstanceAnimation, "fire");
    w.AddTexturedMaterial(Texture("still.dds"), 0, 0, "still");
    Vector<AnimationController*> animations;
    Read(w, &animations);
    const TextureRef* texture = manager->GetTexture(At(0)->passes[0]->stages[0].texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_STREQ(texture->name.CStr(), "flames");
    EXPECT_EQ(texture->FrameCount(), 4);
    ASSERT_NE(texture->animation, nullptr);
    // Four frames at a rate of 8 make a cycle of 4 / 8 = 0.5.
    EXPECT_FLOAT_EQ(texture->animation->cycleLength, 0.5f);
    EXPECT_EQ(texture->animation->frameCount, 4);
    EXPECT_EQ(texture->animation->flags, 2u);
    EXPECT_TRUE(texture->IsLoaded());
    // There is one entry per material, null for the one without an animation, so the array can be
    // indexed like the list.
    ASSERT_EQ(animations.Count(), 2u);
    ASSERT_NE(animations[0], nullptr);
    EXPECT_NE(animations[0], texture->animation) << "a copy per instance";
    EXPECT_FLOAT_EQ(animations[0]->rate, 8.0f);
    EXPECT_EQ(list[0].flags & 1u, 1u);
    EXPECT_EQ(animations[1], nullptr);
    EXPECT_TRUE(manager->AreTexturesLoaded(&list));
    // The copies belong to the caller and are deleted here. The null entry needs no test, since
    // deleting a null pointer does nothing.
    for (AnimationController* c : animations)
        delete c;

    // Bound frames follow the controller's phase.
    manager->bindings.clear();
    // The argument is 0.375, exactly three frame steps of 1/8, and the expected frame is 2, the
    // one below that boundary. These values are exact in binary, so rounding cannot move the
    // result.
    manager->GetTexture(At(0)->passes[0]->stages[0].texture)->Bind(0, 0.25f + 1.0f / 8.0f, nullptr, false);
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"0:" + (dir / "fire2.dds")}));
}

TEST_F(MaterialReadingTest, AMissingFrameRefusesTheAnimatedTexture)
{
    Tools::AnimatedTextureWriter anim;
    // The first frame exists and only the second is absent, so this shows that one missing frame
    // is enough to refuse the whole texture.
    anim.frames = {Texture("a.dds"), dir / "gone.dds"};
    const std::string file = (dir / "broken.ttf");
    Write("broken.ttfx", anim.Build());
    EXPECT_EQ(manager->LoadTextureSlot(file.c_str(), nullptr, 1), -1);
    Tools::AnimatedTextureWriter lying;
    lying.frames = {Texture("b.dds")};
    // The chunk claims 900000 frames but stores one. The load must return -1 and log the file's
    // name.
    lying.count = 900000;
    Write("lying.atlx", lying.Build());
    EXPECT_EQ(manager->LoadTextureSlot((dir / "lying.atl").c_str(), nullptr, 1), -1);
    EXPECT_TRUE(Logged("lying.atl"));
    Tools::AnimatedTextureWriter none;
    // Unlike the two files above, one without the chunk is accepted: it gets a slot and a
    // controller with default values, but has no frames.
    none.omitChunk = true;
    Write("none.atlx", none.Build());
    const int32_t empty = manager->LoadTextureSlot((dir / "none.atl").c_str(), nullptr, 1);
    ASSERT_GE(empty, 0) << "no ATXT: a texture without frames";
    EXPECT_EQ(manager->GetTexture(empty)->FrameCount(), 0);
    EXPECT_FLOAT_EQ(manager->GetTexture(empty)->animation->rate, 30.0f);
    EXPECT_EQ(manager->GetTexture(empty)->animation->flags, uint32_t(AnimationController::Loop))
        << "no ATXT: play mode 2";
    // With the headless backend a fatal error shows up as a HeadlessExit exception and a recorded
    // message box, so the test can go on and look at the text.
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
    // The starting text stays if nothing is thrown, and "<exit>" means an exit without a message
    // box. The final check then prints which of these happened.
    std::string fatal = "<no fatal>";
    try {
        manager->LoadTextureSlot((dir / "absent.atl").c_str(), nullptr, 1);
    } catch (const Platform::HeadlessExit&) {
        fatal = headless.MessageBoxes().empty() ? "<exit>" : headless.MessageBoxes().back().text;
    }
    EXPECT_NE(fatal.find("absent.atlx"), std::string::npos) << "a missing animated texture file is fatal: " << fatal;
}

TEST_F(MaterialReadingTest, TheWaitObjectIsToldWhenTheLastFrameHasLoaded)
{
    MaterialSectionWriter w;
    w.AddTexturedMaterial(Texture("x.dds"));
    // The wait object is tied to the list before Read fills it. It is a local of this test, so a
    // texture must not keep pointing to it, which the owner check below covers.
    TextureLoadWait wait(&list);
    Read(w, nullptr, &wait);
    EXPECT_TRUE(wait.IsDone() || manager->AreTexturesLoaded(&list));
    EXPECT_EQ(manager->GetTexture(At(0)->passes[0]->stages[0].texture)->owner, nullptr) << "told once, then cleared";
}

TEST_F(MaterialReadingTest, LoadMaterialsFillsAnArrayAndMakesRenderTextures)
{
    MaterialSectionWriter w;
    w.AddTexturedMaterial(Texture("a.dds"));
    w.AddTexturedMaterial(Texture("b.dds"), 0, Material::RenderTexture);
    bytes = w.BuildFile();
    Iff file;
    ASSERT_EQ(file.openMemory("mesh.msh", bytes.data(), bytes.size()), 1);
    ASSERT_TRUE(file.seekForm("MESH", 0));
    // This entry point hands back a bare array of material slots instead of filling a
    // MaterialList, so Read cannot be used here.
    int32_t* slots = nullptr;
    int32_t count = 0;
    manager->LoadMaterials(file, &slots, &count, nullptr, nullptr, 1);
    ASSERT_EQ(count, 2);
    // slots[1] is the material flagged RenderTexture. Its stage must hold a render target under a
    // fixed name and not the texture b.dds named in the file.
    const TextureRef* target = manager->GetTexture(manager->GetMaterial(slots[1])->passes[0]->stages[0].texture);
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->name.CStr(), "<rendertarget>");
    EXPECT_EQ(target->word, 0x4001u);
    EXPECT_EQ(target->images[0].videoHandle, 998);
    // The array is allocated during the load and passes to the caller, who has to release it with
    // the engine's allocator and not with delete.
    EngineFree(slots);
}

TEST_F(MaterialReadingTest, TheLivoChunkLoadsTheAmbientVolume)
{
    AmbientVolume volume;
    // The manager points to a local from here until the reset at the end. The checks between use
    // EXPECT because a failing ASSERT would return early and leave the pointer to a destroyed
    // volume.
    manager->ambientVolume = &volume;
    Tools::AmbientVolumeWriter a;
    a.maximum[0] = 100;
    a.maximum[1] = 50;
    a.maximum[2] = 10;
    a.n[0] = a.n[1] = a.n[2] = 11;
    a.fill = 0x80;
    const std::string name = Write("light.vol", a.Build());
    MaterialSectionWriter w;
    w.AddTexturedMaterial(Texture("a.dds"));
    w.SetAmbientVolume(name);
    Read(w);
    EXPECT_EQ(volume.invalid, 0);
    EXPECT_EQ(volume.kind, AmbientVolume::Raw);
    // Every cell is filled with 0x80, so the result is the same whichever cell the position falls
    // in. The cast is needed because 0x80808080 does not fit a positive int32_t.
    EXPECT_EQ(volume.Sample(3, 4, 5), int32_t(0x80808080));
    manager->ambientVolume = nullptr;
}

TEST_F(MaterialReadingTest, CrossFadingAndFrameUpdatesBindTheFramesOfTheTime)
{
    Tools::AnimatedTextureWriter anim;
    anim.rate = 4.0f;
    for (int i = 0; i < 4; ++i)
        anim.frames.push_back(Texture("f" + std::to_string(i) + ".dds"));
    Write("flip.atlx", anim.Build());
    MaterialSectionWriter w;
    const int32_t flip = w.AddTexture(dir / "flip.atl");
    const int32_t still = w.AddTexture(Texture("still.dds"));
    MaterialSectionWriter::Stage s0, s1;
    s0.texture = flip;
    s1.texture = still;
    MaterialSectionWriter::Pass pass;
    // The still texture comes first, so the flip-book is stage 1. Its second frame for the fade is
    // then expected on stage 2, past the pass's own stages.
    pass.stages = {w.AddStage(s1), w.AddStage(s0)};
    MaterialSectionWriter::Material m;
    m.passes = {w.AddPass(pass)};
    m.flags = Material::CrossFade;
    w.AddMaterial(m);
    Read(w);
    const int32_t slot = list[0].material;

    // Time 0.5 with the frame period 0.25 of the phase: frame 1, the next 0.
    manager->SetMaterialParams(slot, 0, 0.5f, nullptr);
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"0:" + (dir / "still.dds"), "1:" + (dir / "f1.dds"),
                                                           "2:" + (dir / "f0.dds")}));
    // The bindings pile up over calls, so they are cleared to leave only those of the update.
    manager->bindings.clear();
    // At rate 4 the time 0.75 is three frame steps, which gives frame 2 and, for the fade, frame
    // 1: one further than at time 0.5.
    manager->UpdateTextureFrames(slot, 0, 0.75f, nullptr);
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"1:" + (dir / "f2.dds"), "2:" + (dir / "f1.dds")}))
        << "only the flip-book stage is bound again";
}

TEST_F(MaterialReadingTest, TheLayoutFieldByField)
{
    // The chunks straight from the layout; the words the reader skips hold
    // values that would show if it took them.
    struct Bytes {
        // The calls below append here and return the object, so a chunk is written as one chain.
        // Taking b at the end copies the bytes before the temporary goes away.
        std::vector<uint8_t> b;
        Bytes& I32(int32_t v)
        {
            // The low byte goes first whatever the host's byte order: 0x41 becomes 41 00 00 00.
            // The value is made unsigned before the shift so that negative numbers give their
            // plain bit pattern.
            for (int i = 0; i < 4; ++i)
                b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
            return *this;
        }
        Bytes& F32(float v)
        {
            int32_t w;
            // Copies the bits of the float and does not convert its value: 0.75 is 0x3F400000 and
            // is stored as 00 00 40 3F.
            std::memcpy(&w, &v, 4);
            return I32(w);
        }
        Bytes& Text(const std::string& s)
        {
            b.insert(b.end(), s.begin(), s.end());
            return *this;
        }
    };
    // Builds the expected chunks with a chosen value in the words the reader skips. A list of
    // pairs is used because the order counts and the tag TXST occurs twice, which a map could not
    // hold.
    auto sections = [](int32_t skipped) {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
        chunks.emplace_back("MTRL", Bytes().I32(0x41).F32(0.75f).I32(0x10001).I32(1).I32(0).b);
        // The words are the stage count, the stage indices 1 and 0, two skipped words and the key,
        // low half first. The indices are crossed so that reading stages in file order would show.
        chunks.emplace_back("RNST",
                            Bytes().I32(2).I32(1).I32(0).I32(skipped).I32(skipped).I32(0x55667788).I32(0x11223344).b);
        // A stage chunk is 20 words. This one has no texture and matches the writer's default
        // stage, as the byte comparison further down requires.
        chunks.emplace_back("TXST", Bytes()
                                        .I32(0)
                                        .I32(-1)
                                        .I32(skipped)
                                        .I32(skipped)
                                        .F32(1.0f)
                                        .I32(1)
                                        .I32(1)
                                        .I32(0)
                                        .I32(0)
                                        .F32(1.0f)
                                        .F32(1.0f)
                                        .I32(2)
                                        .I32(0)
                                        .I32(0)
                                        .I32(0)
                                        .F32(0)
                                        .F32(0)
                                        .I32(skipped)
                                        .F32(1.0f)
                                        .F32(0)
                                        .b);
        // The words set to 6 and 7 are read, not skipped. They depend on the parameter only
        // because the writer stores zeros there, so the variant compared with its output needs
        // zeros too.
        chunks.emplace_back("TXST", Bytes()
                                        .I32(1)
                                        .I32(0)
                                        .I32(skipped)
                                        .I32(skipped)
                                        .F32(0.5f)
                                        .I32(3)
                                        .I32(1)
                                        .I32(1)
                                        .I32(3)
                                        .F32(2.0f)
                                        .F32(4.0f)
                                        .I32(1)
                                        .I32(4)
                                        .I32(skipped ? 6 : 0)
                                        .I32(skipped ? 7 : 0)
                                        .F32(2.0f)
                                        .F32(-1.0f)
                                        .I32(skipped)
                                        .F32(0.5f)
                                        .F32(0.25f)
                                        .b);
        chunks.emplace_back("VPSH", Bytes().I32(0x55667788).I32(0x11223344).I32(0).I32(0).b);
        return chunks;
    };
    const std::string wall = Texture("wall.tga").substr(0, dir.Path().size()) + "/wall.tga";
    Texture("wall.dds");
    Tools::IffWriter form;
    form.BeginForm("MESH");
    // The names chunk holds a count and then, for each name, its length and its characters without
    // a terminator. The texture chunk below has neither a count nor a length word, so the chunk's
    // own size bounds the name.
    form.Chunk("MNMS", Bytes().I32(1).I32(5).Text("stone").b);
    form.Chunk("TXTR", Bytes().Text(wall).b);
    for (const auto& [tag, chunk] : sections(0x7F7F7F7F))
        form.Chunk(tag, chunk);
    form.EndForm();
    bytes = form.Build();
    Iff file;
    ASSERT_EQ(file.openMemory("mesh.msh", bytes.data(), bytes.size()), 1);
    ASSERT_TRUE(file.seekForm("MESH", 0));
    manager->LoadMeshMaterials(file, &list, nullptr, nullptr, 2, nullptr);
    file.exitForm();

    const Material* mat = nullptr;
    const RenderPass* p = nullptr;
    ASSERT_NO_FATAL_FAILURE(ExpectStone(mat, p));
    // Stage 0 reads "TXST" 1, stage 1 reads "TXST" 0.
    const TextureStage& st = p->stages[0];
    // This differs from the word in the first test only in bits 24 to 27, which hold 1 because the
    // stage comes from the second TXST chunk.
    EXPECT_EQ(st.word, 0x11223143u) << "set 1, chunk 1, 2/2, V 3, U 1, alpha 1, colour 3";
    EXPECT_EQ(st.factor, 0.5f);
    EXPECT_EQ(st.scaleU, 2.0f);
    EXPECT_EQ(st.scaleV, 4.0f);
    EXPECT_EQ(st.animation.kind, 1);
    EXPECT_EQ(st.animation.wave, 4);
    EXPECT_EQ(st.animation.words[0], 6);
    EXPECT_EQ(st.animation.words[1], 7);
    EXPECT_EQ(st.animation.periodU, 2.0f);
    EXPECT_EQ(st.animation.periodV, -1.0f);
    EXPECT_EQ(st.animation.amplitude, 0.5f);
    EXPECT_EQ(st.animation.offset, 0.25f);
    ASSERT_GE(st.texture, 0);
    EXPECT_STREQ(manager->GetTexture(st.texture)->name.CStr(), wall.c_str());
    // Set 0, chunk 0 and no address modes leave 0x22<<16, alpha 1 as 0x40 and colour 1.
    EXPECT_EQ(p->stages[1].word, 0x00220041u);
    EXPECT_EQ(p->stages[1].animation.kind, 2);
    EXPECT_EQ(p->stages[1].texture, -1);

    // The writer's chunks for the same material are the same bytes, with
    // zeros in the words the reader skips.
    MaterialSectionWriter w;
    MaterialSectionWriter::Stage s0;
    s0.texture = -1;
    const MaterialSectionWriter::Stage s1 = WallStage(w.AddTexture(wall));
    MaterialSectionWriter::Pass pass;
    // This assignment is there to add the stages in file order, giving them indices 0 and 1. The
    // next line replaces the list with the crossed order the hand-written chunk uses.
    pass.stages = {w.AddStage(s0), w.AddStage(s1)};
    pass.stages = {1, 0};
    pass.effectKey = 0x1122334455667788ull;
    w.AddMaterial(Stone(w.AddPass(pass)), "stone");
    w.AddEffect(0x1122334455667788ull);
    std::vector<uint8_t> written = w.BuildFile();
    Iff out;
    ASSERT_EQ(out.openMemory("w", written.data(), written.size()), 1);
    ASSERT_TRUE(out.seekForm("MESH", 0));
    // Returns the contents of the nth chunk with this tag, or nothing if there is none, so a
    // missing chunk shows as a failed comparison. The chunk is left again before returning so that
    // the next search starts from the form.
    auto chunk = [&](const char* tag, int32_t n) {
        std::vector<uint8_t> got;
        if (!MaterialManager::SeekNthChunk(out, tag, n))
            return got;
        got.resize(size_t(out.chunkLength()));
        out.readBytes(got.data(), int32_t(got.size()));
        out.exitChunk();
        return got;
    };
    EXPECT_EQ(chunk("MNMS", 0), Bytes().I32(1).I32(5).Text("stone").b);
    EXPECT_EQ(chunk("TXTR", 0), Bytes().Text(wall).b);
    // Counts how often a tag has come up. A new entry starts at 0, so the first TXST is compared
    // with chunk 0 and the second with chunk 1.
    std::map<std::string, int32_t> seen;
    for (const auto& [tag, expected] : sections(0))
        EXPECT_EQ(chunk(tag.c_str(), seen[tag]++), expected) << tag;

    // An animated texture file: rate, play mode, count, name, frames.
    const std::string f0 = Texture("f0.dds"), f1 = Texture("f1.dds");
    Tools::IffWriter atxt;
    atxt.BeginForm("FILE");
    atxt.BeginForm("MTRL");
    // The name and the frame paths each have their length in front, and the count of 2 tells how
    // many paths follow.
    atxt.Chunk("ATXT", Bytes()
                           .F32(4.0f)
                           .I32(3)
                           .I32(2)
                           .I32(6)
                           .Text("sparks")
                           .I32(int32_t(f0.size()))
                           .Text(f0)
                           .I32(int32_t(f1.size()))
                           .Text(f1)
                           .b);
    atxt.EndForm();
    atxt.EndForm();
    std::vector<uint8_t> atxtBytes = atxt.Build();
    Write("sparks.atlx", atxtBytes);
    const int32_t slot = manager->LoadTextureSlot((dir / "sparks.atl").c_str(), nullptr, 1);
    ASSERT_GE(slot, 0);
    const TextureRef* sparks = manager->GetTexture(slot);
    EXPECT_STREQ(sparks->name.CStr(), "sparks");
    EXPECT_EQ(sparks->FrameCount(), 2);
    ASSERT_NE(sparks->animation, nullptr);
    EXPECT_EQ(sparks->animation->rate, 4.0f);
    EXPECT_EQ(sparks->animation->flags, 3u);
    Tools::AnimatedTextureWriter anim;
    anim.rate = 4.0f;
    anim.playMode = 3;
    anim.name = "sparks";
    anim.frames = {f0, f1};
    // The whole files are compared, so the enclosing forms and their sizes have to agree as well
    // as the ATXT chunk.
    EXPECT_EQ(anim.Build(), atxtBytes);
}
