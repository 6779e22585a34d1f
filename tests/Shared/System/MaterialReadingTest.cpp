#include <gtest/gtest.h>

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

class MaterialReadingTest : public MaterialTest::Fixture {
protected:
    // Reads the section as a mesh file does; the list gets the records.
    void Read(const MaterialSectionWriter& writer, Vector<AnimationController*>* animations = nullptr,
              TextureLoadWait* wait = nullptr)
    {
        bytes = writer.BuildFile();
        Iff file;
        ASSERT_EQ(file.openMemory("mesh.msh", bytes.data(), bytes.size()), 1);
        ASSERT_TRUE(file.seekForm("MESH", 0));
        manager->LoadMeshMaterials(file, &list, nullptr, wait, 2, animations);
        file.exitForm();
    }
    const Material* At(size_t i) { return manager->GetMaterial(list[i].material); }
    void LoadDefault()
    {
        Texture("Data/Textures/DefaultMaterialManagerTexture.dds");
        manager->LoadDefaultTexture();
    }

    std::vector<uint8_t> bytes;
    MaterialList list;
};

} // namespace

TEST_F(MaterialReadingTest, TheFullMaterialTable)
{
    MaterialSectionWriter w;
    const int32_t wall = w.AddTexture(Texture("wall.tga").substr(0, dir.Path().size()) + "/wall.tga");
    Texture("wall.dds");
    MaterialSectionWriter::Stage s0;
    s0.coordinateSet = 1;
    s0.texture = wall;
    s0.factor = 0.5f;
    s0.colourOp = 3;
    s0.alphaOp = 1;
    s0.addressU = 1;
    s0.addressV = 3;
    s0.scaleU = 2.0f;
    s0.scaleV = 4.0f;
    s0.animKind = 1;
    s0.wave = 4;
    s0.periodU = 2.0f;
    s0.periodV = -1.0f;
    s0.amplitude = 0.5f;
    s0.offset = 0.25f;
    MaterialSectionWriter::Stage s1;
    const int32_t i0 = w.AddStage(s0), i1 = w.AddStage(s1);
    MaterialSectionWriter::Pass pass;
    pass.stages = {i0, i1};
    pass.effectKey = 0x1122334455667788ull;
    const int32_t p0 = w.AddPass(pass);
    MaterialSectionWriter::Material m;
    m.flags = 0x41;
    m.alphaScale = 0.75f;
    m.blendMode = 0x10001; // only the low 16 bits stay
    m.passes = {p0};
    w.AddMaterial(m, "stone");
    Read(w);

    ASSERT_EQ(list.Count(), 1u);
    EXPECT_STREQ(list[0].name.CStr(), "stone");
    const Material* mat = At(0);
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->flags, 0x841u);
    EXPECT_FLOAT_EQ(mat->alphaScale, 0.75f);
    EXPECT_EQ(mat->blendMode, 1);
    EXPECT_EQ(mat->vertexKind, 2);
    ASSERT_EQ(mat->passCount, 1);
    const RenderPass* p = mat->passes[0];
    EXPECT_EQ(p->effectKey[0], 0x55667788u);
    EXPECT_EQ(p->effectKey[1], 0x11223344u);
    EXPECT_EQ(p->keyA, -1) << "the base registries are empty";
    ASSERT_EQ(p->stageCount, 2);
    const TextureStage& st = p->stages[0];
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
    EXPECT_EQ(manager->GetTexture(st.texture)->ReferenceCount(), 1);
    EXPECT_EQ(p->stages[1].texture, -1);
    EXPECT_EQ(mat->sortKey, -1 * 1280 + st.texture);
}

TEST_F(MaterialReadingTest, CountsBeyondTheFixedArraysAreCut)
{
    MaterialSectionWriter w;
    std::vector<int32_t> stages;
    for (int i = 0; i < 6; ++i)
        stages.push_back(w.AddStage({}));
    MaterialSectionWriter::Pass wide;
    wide.stages = stages;
    const int32_t p = w.AddPass(wide);
    MaterialSectionWriter::Material many;
    many.passes = {p, p, p, p, p, p};
    w.AddMaterial(many);
    MaterialSectionWriter::Material negative;
    negative.count = -3;
    w.AddMaterial(negative);
    Read(w);
    EXPECT_EQ(At(0)->passCount, 4);
    EXPECT_EQ(At(0)->passes[3]->stageCount, 4);
    EXPECT_EQ(At(1)->passCount, 0);
    EXPECT_TRUE(Logged("more than 4 passes"));
    EXPECT_TRUE(Logged("more than 4 stages"));
}

TEST_F(MaterialReadingTest, StageTextureIndicesOutsideTheTable)
{
    LoadDefault();
    const int32_t occupied = manager->LoadTextureSlot(Texture("slot.dds").c_str(), nullptr, 1);
    MaterialSectionWriter w;
    w.AddTexture(dir / "absent.dds"); // -1 in the table: the default texture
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
        if (cases[i].index == 1 && manager->GetTexture(1))
            expected = 1;
        EXPECT_EQ(At(i)->passes[0]->stages[0].texture, expected) << "index " << cases[i].index;
    }
}

TEST_F(MaterialReadingTest, LongTextureNamesTakeTheDefaultTexture)
{
    LoadDefault();
    MaterialSectionWriter w;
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
    m.cut = 100;
    w.AddMaterial(m);
    Read(w);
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
    w.AddMaterial(m, "pool_diswater");
    w.AddMaterial(m, "plain");
    Read(w);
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
    EXPECT_FLOAT_EQ(texture->animation->cycleLength, 0.5f);
    EXPECT_TRUE(texture->IsLoaded());
    ASSERT_EQ(animations.Count(), 2u);
    ASSERT_NE(animations[0], nullptr);
    EXPECT_NE(animations[0], texture->animation) << "a copy per instance";
    EXPECT_FLOAT_EQ(animations[0]->rate, 8.0f);
    EXPECT_EQ(list[0].flags & 1u, 1u);
    EXPECT_EQ(animations[1], nullptr);
    EXPECT_TRUE(manager->AreTexturesLoaded(&list));
    for (AnimationController* c : animations)
        delete c;

    // Bound frames follow the controller's phase.
    manager->bindings.clear();
    manager->GetTexture(At(0)->passes[0]->stages[0].texture)->Bind(0, 0.25f + 1.0f / 8.0f, nullptr, false);
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"0:" + (dir / "fire2.dds")}));
}

TEST_F(MaterialReadingTest, AMissingFrameRefusesTheAnimatedTexture)
{
    Tools::AnimatedTextureWriter anim;
    anim.frames = {Texture("a.dds"), dir / "gone.dds"};
    const std::string file = (dir / "broken.ttf");
    Write("broken.ttfx", anim.Build());
    EXPECT_EQ(manager->LoadTextureSlot(file.c_str(), nullptr, 1), -1);
    Tools::AnimatedTextureWriter lying;
    lying.frames = {Texture("b.dds")};
    lying.count = 900000;
    Write("lying.atlx", lying.Build());
    EXPECT_EQ(manager->LoadTextureSlot((dir / "lying.atl").c_str(), nullptr, 1), -1);
    EXPECT_TRUE(Logged("lying.atl"));
    Tools::AnimatedTextureWriter none;
    none.omitChunk = true;
    Write("none.atlx", none.Build());
    const int32_t empty = manager->LoadTextureSlot((dir / "none.atl").c_str(), nullptr, 1);
    ASSERT_GE(empty, 0) << "no ATXT: a texture without frames";
    EXPECT_EQ(manager->GetTexture(empty)->FrameCount(), 0);
    EXPECT_FLOAT_EQ(manager->GetTexture(empty)->animation->rate, 30.0f);
    Platform::HeadlessBackend& headless = Platform::UseHeadless();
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
    int32_t* slots = nullptr;
    int32_t count = 0;
    manager->LoadMaterials(file, &slots, &count, nullptr, nullptr, 1);
    ASSERT_EQ(count, 2);
    const TextureRef* target = manager->GetTexture(manager->GetMaterial(slots[1])->passes[0]->stages[0].texture);
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->name.CStr(), "<rendertarget>");
    EXPECT_EQ(target->word, 0x4001u);
    EXPECT_EQ(target->images[0].videoHandle, 998);
    EngineFree(slots);
}

TEST_F(MaterialReadingTest, TheLivoChunkLoadsTheAmbientVolume)
{
    AmbientVolume volume;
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
    manager->bindings.clear();
    manager->UpdateTextureFrames(slot, 0, 0.75f, nullptr);
    EXPECT_EQ(manager->bindings, (std::vector<std::string>{"1:" + (dir / "f2.dds"), "2:" + (dir / "f1.dds")}))
        << "only the flip-book stage is bound again";
}
