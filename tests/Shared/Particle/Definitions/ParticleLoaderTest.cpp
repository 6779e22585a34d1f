#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ParticleTestSupport.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/ParticleDefinition.h"
#include "Shared/Particle/Definitions/ParticleKeywords.h"
#include "Shared/Particle/Definitions/ParticleLibrary.h"
#include "Shared/Particle/Definitions/ParticleLoader.h"
#include "Shared/Particle/Swoosh/SwooshDefinition.h"
#include "Shared/Particle/Swoosh/SwooshLibrary.h"
#include "tools/ParticleFileWriter.h"
#include "tools/SwooshFileWriter.h"
#include "tools/TreeFileBuilder.h"

using ParticleTest::DataRoot;
using ParticleTest::RecordingResources;
using Tools::ParticleFileWriter;

namespace {

std::string Hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%8x", id);
    return text;
}

class ParticleLoaderTest : public ::testing::Test {
protected:
    ParticleLoaderTest() { loader.SetSwooshLibrary(&swooshes); }

    // Writes "\data\particle\<name>.parx".
    void WriteParticle(const std::string& name, const std::string& text)
    {
        root.Write("\\data\\particle\\" + name + ".parx", text);
    }

    bool LoadParticle(const std::string& name)
    {
        String path(root.Resolve("\\data\\particle\\" + name + ".parx").c_str());
        return loader.LoadParticleFile(library, path, String(name.c_str()));
    }

    bool LoadEffect(const std::string& name)
    {
        String path(root.Resolve("\\data\\particle\\" + name + ".eff").c_str());
        return loader.LoadEffectFile(library, path, String(name.c_str()));
    }

    ParticleDefinition* Find(const std::string& name) const
    {
        return library.FindParticleDefinition(NameHash::Compute(name.c_str()));
    }

    DataRoot root;
    RecordingResources resources;
    SwooshLibrary swooshes;
    ParticleLibrary library;
    ParticleLoader loader { &resources };
};

TEST_F(ParticleLoaderTest, AWholeRecordIsReadIntoItsFields)
{
    root.WriteTextures("spark", 3);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    ASSERT_TRUE(LoadParticle("spark"));
    ParticleDefinition* d = Find("spark");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsUsable());
    EXPECT_EQ(d->m_priority, 2);
    EXPECT_EQ(d->m_colours[0], 0xFF4080FFu);
    EXPECT_EQ(d->m_colours[1], 0xFF00FF00u);
    EXPECT_EQ(d->m_colours[2], 0x80FF0000u);
    EXPECT_EQ(d->m_colours[3], 0x281E140Au);
    EXPECT_EQ(d->m_lifetime, 2.0f);
    EXPECT_EQ(d->m_lifetimeVariance, 0.5f);
    EXPECT_EQ(d->m_flags & 0xFFFFu, uint32_t(PDF_LIMITED_LIFE | PDF_STORED_0x10));
    EXPECT_TRUE(d->HasFlag(PDF_SCALE_CHANGES));
    EXPECT_EQ(d->m_alignment, 1);
    EXPECT_STREQ(d->m_textureName.CStr(), "spark.dds");
    EXPECT_EQ(d->m_blend, 1);
    EXPECT_EQ(d->m_anchor, 4);
    EXPECT_EQ(d->m_velocity.y, 1.0f);
    EXPECT_EQ(d->m_maxSpeed, -1.0f);
    EXPECT_EQ(d->m_acceleration.y, -9.8f);
    EXPECT_STREQ(d->m_formulaText[kFormulaScaleX].CStr(), "t*5");
    EXPECT_NE(d->GetFormulaFunction(kFormulaScaleX), nullptr);
    EXPECT_EQ(d->GetFormulaFunction(kFormulaFade), &FormulaConstantOne);
    EXPECT_EQ(d->m_gravityScale, 1.0f);
    EXPECT_EQ(d->m_colourCount, 2);
    EXPECT_EQ(d->m_colourPeriod, 2.0f);
    EXPECT_FLOAT_EQ(d->m_colourMiddle, 0.5f);
    EXPECT_EQ(d->m_drawOrder, int32_t(DRAWORDER_SORTED));
    EXPECT_EQ(d->m_nearScale, 1.5f);
    EXPECT_EQ(d->m_minDrawDistance, 4.0f);
    EXPECT_EQ(d->m_maxDrawDistance, 10000.0f);
    EXPECT_EQ(d->m_drag, 0.2f);
    EXPECT_EQ(d->m_extraInt[1], 8);
    EXPECT_EQ(d->m_endScale.x, 2.0f);
    EXPECT_EQ(d->m_radius, 0.5f);
    EXPECT_EQ(d->m_gridSide, 2);
    // 4 frames per texture and 3 textures: 12 frames.
    EXPECT_EQ(d->m_frameCount, 12);
    EXPECT_FALSE(d->HasFlag(PDF_DRAW_DISTANCE));
    EXPECT_EQ(root.Log()[0], "PartDef " + Hex(NameHash::Compute("spark")) + " -- spark\n");
    ASSERT_EQ(root.Log().size(), 1u);
}

TEST_F(ParticleLoaderTest, ARecordEndingAfterPosition130TakesTheDefaults)
{
    root.WriteTextures("spark", 1);
    WriteParticle("short", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues(), {}, 130));
    ASSERT_TRUE(LoadParticle("short"));
    ParticleDefinition* d = Find("short");
    EXPECT_EQ(d->m_colours[3], d->m_colours[2]);
    EXPECT_EQ(d->m_drawOrder, int32_t(DRAWORDER_MIDDLE));
    EXPECT_EQ(d->m_gridSide, 1);
    EXPECT_EQ(d->m_frameCount, 1); // filled in from the one texture
    EXPECT_TRUE(d->HasFlag(PDF_DRAW_DISTANCE));
    EXPECT_EQ(d->m_firstFrame, 0);
    EXPECT_EQ(d->m_endScale.y, -1.0f);
    EXPECT_EQ(d->m_maxDrawDistance, 99999.0f);
}

TEST_F(ParticleLoaderTest, OptionalValuesStopAtTheFirstBadOne)
{
    root.WriteTextures("spark", 1);
    {
        // 8 frames per texture is not a grid: 153 is kept, the rest default.
        std::vector<std::string> values = ParticleFileWriter::PartDefValues();
        values[152] = "5";
        values[153] = "8";
        values[154] = "3.0";
        values[155] = "FALSE";
        values[156] = "2";
        WriteParticle("grid8", ParticleFileWriter::PartDef(values));
        ASSERT_TRUE(LoadParticle("grid8"));
        ParticleDefinition* d = Find("grid8");
        EXPECT_EQ(d->m_frameCount, 5);
        EXPECT_EQ(d->m_gridSide, 1);
        EXPECT_EQ(d->m_frameRateVariance, 0.0f);
        EXPECT_TRUE(d->HasFlag(PDF_DRAW_DISTANCE));
        EXPECT_EQ(d->m_firstFrame, 0);
    }
    {
        std::vector<std::string> values = ParticleFileWriter::PartDefValues();
        values[137] = "-1.0";
        values[138] = "-1.0";
        values[143] = "x"; // the second extra integer: the group defaults
        WriteParticle("minus", ParticleFileWriter::PartDef(values));
        ASSERT_TRUE(LoadParticle("minus"));
        ParticleDefinition* d = Find("minus");
        EXPECT_EQ(d->m_minDrawDistance, 0.0f);
        EXPECT_EQ(d->m_maxDrawDistance, 99999.0f);
        EXPECT_EQ(d->m_extraInt[0], 0);
        EXPECT_EQ(d->m_endScale.x, -1.0f);
    }
}

// Each of positions 1-130 missing, and each ranged one out of range, fails
// the record; the definition leaves the library so a later request reads
// the file again.
TEST_F(ParticleLoaderTest, ABadDrawDistanceFlagEndsTheOptionalValues)
{
    root.WriteTextures("spark", 1);
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[155] = "MAYBE";
    values[156] = "3";
    WriteParticle("flag", ParticleFileWriter::PartDef(values));
    ASSERT_TRUE(LoadParticle("flag"));
    EXPECT_TRUE(Find("flag")->HasFlag(PDF_DRAW_DISTANCE));
    EXPECT_EQ(Find("flag")->m_firstFrame, 0);
}

TEST_F(ParticleLoaderTest, EveryRequiredPositionMissingOrOutOfRangeFails)
{
    root.WriteTextures("spark", 1);
    struct Bad {
        size_t position;
        const char* value;
    };
    std::vector<Bad> bad;
    for (size_t p = 1; p <= 130; ++p)
        if (p != 114)
            bad.push_back({ p, nullptr });
    const Bad ranged[] = { { 1, "YES" }, { 2, "5" }, { 2, "-1" }, { 3, "256" }, { 6, "-1" }, { 7, "-0.5" },
        { 8, "1.5" }, { 9, "-1" }, { 10, "-2" }, { 11, "-1.0" }, { 12, "3.0" }, { 13, "true" }, { 24, "1" },
        { 27, "-1.0" }, { 28, "-3" }, { 46, "T" }, { 121, "-1.0" }, { 122, "-0.1" }, { 126, "300" },
        { 130, "-5" }, { 114, "* WHATEVER[0] = 0" }, { 114, "* LINKS[-1] = 0" },
        { 114, "* LINKS[2] = {\n}" } };
    bad.insert(bad.end(), std::begin(ranged), std::end(ranged));
    for (const Bad& b : bad) {
        std::vector<std::string> values = ParticleFileWriter::PartDefValues();
        size_t count = ParticleFileWriter::kPartDefValues;
        if (b.value)
            values[b.position - 1] = b.value;
        else
            count = b.position - 1;
        WriteParticle("bad", ParticleFileWriter::PartDef(values, {}, count));
        root.ClearLog();
        EXPECT_FALSE(LoadParticle("bad")) << b.position << " " << (b.value ? b.value : "missing");
        EXPECT_EQ(Find("bad"), nullptr) << b.position;
        ASSERT_EQ(root.Log().size(), 2u) << b.position;
        if (b.position != 114) {
            EXPECT_EQ(root.Log()[1],
                "PartDef " + Hex(NameHash::Compute("bad")) + " -- bad: value " + std::to_string(b.position)
                    + " is missing or out of range\n");
        }
    }
    // Read again, and fail again.
    root.ClearLog();
    EXPECT_FALSE(LoadParticle("bad"));
    EXPECT_EQ(root.Count("PartDef"), 2);
}

TEST_F(ParticleLoaderTest, LinksAreReadAndReadingGoesOnAfterThem)
{
    root.WriteTextures("spark", 1);
    Tools::LinkBlock collided;
    collided.cause = "Collided";
    collided.events.push_back({ "Kill", {} });
    Tools::LinkBlock died;
    died.cause = "Died";
    died.events.push_back({ "Kill", {} });
    WriteParticle(
        "linked", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues(), { collided, died }));
    ASSERT_TRUE(LoadParticle("linked"));
    ParticleDefinition* d = Find("linked");
    EXPECT_EQ(d->m_links.Count(), 2u);
    EXPECT_TRUE(d->HasFlag(PDF_HAS_COLLISION_LINKS));
    EXPECT_EQ(d->m_colourCount, 2);
    EXPECT_EQ(d->m_colours[3], 0x281E140Au);

    // More blocks counted than present fail like a missing value.
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[113] = "* LINKS[3] = {\n" + Tools::LinkBlocksText({ collided }) + "}";
    WriteParticle("short", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("short"));
    EXPECT_EQ(Find("short"), nullptr);
}

TEST_F(ParticleLoaderTest, FileNamesOfParticleFiles)
{
    root.WriteTextures("spark", 1);
    const std::string text = ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues());
    root.Write("\\data\\particle\\fire.parx", text);
    root.Write("\\data\\particle\\firex", text);
    String par(root.Resolve("\\data\\particle\\fire.par").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, par, "fire"));
    EXPECT_STREQ(par.CStr(), root.Resolve("\\data\\particle\\fire.parx").c_str());
    String parx(root.Resolve("\\data\\particle\\fire.parx").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, parx, "other"));
    EXPECT_STREQ(parx.CStr(), root.Resolve("\\data\\particle\\fire.parx").c_str());
    String bare(root.Resolve("\\data\\particle\\fire").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, bare, "third"));
    EXPECT_STREQ(bare.CStr(), root.Resolve("\\data\\particle\\firex").c_str());
    // A missing file fails without a message.
    root.ClearLog();
    String missing(root.Resolve("\\data\\particle\\none.parx").c_str());
    EXPECT_FALSE(loader.LoadParticleFile(library, missing, "none"));
    EXPECT_TRUE(root.Log().empty());
}

TEST_F(ParticleLoaderTest, TextureSetsAreLoadedOnceAndShared)
{
    root.WriteTextures("spark", 3);
    WriteParticle("a", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues("spark.tga")));
    WriteParticle("b", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues("spark.dds")));
    ASSERT_TRUE(LoadParticle("a"));
    ASSERT_TRUE(LoadParticle("b"));
    ASSERT_EQ(resources.textures.size(), 3u);
    EXPECT_EQ(resources.textures[0], root.Resolve("\\data\\textures\\particle\\spark001.dds"));
    EXPECT_EQ(resources.textures[2], root.Resolve("\\data\\textures\\particle\\spark003.dds"));
    EXPECT_EQ(resources.calls[0], "FindEffectIndex 3735941133 0 1");
    EXPECT_EQ(resources.calls[1], "LoadTextureByName " + resources.textures[0] + " 7");
    EXPECT_EQ(Find("a")->m_firstTexture, Find("b")->m_firstTexture);
    EXPECT_EQ(loader.GetSetCount("spark.dds"), 3);
    EXPECT_EQ(loader.GetTextureIndex("spark002.dds"), 1);
    EXPECT_EQ(loader.GetTexture(1), 102);
}

TEST_F(ParticleLoaderTest, TooFewTexturesAreLoggedAndKept)
{
    root.WriteTextures("spark", 2);
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[152] = "8"; // frame count
    values[156] = "2"; // first frame
    WriteParticle("few", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("few"));
    const std::string id = std::to_string(int32_t(NameHash::Compute("few")));
    EXPECT_EQ(
        root.Count("PARTICLE/TEXTURE ERROR : Particle " + id
            + " did not get the required number of textures. 2 were loaded and it needs 3 to be loaded.\n"),
        1);
    EXPECT_TRUE(Find("few")->IsUsable());
}

TEST_F(ParticleLoaderTest, AFailedResourceFailsTheLoadAndMarksTheDefinitionNeverDrawn)
{
    WriteParticle("bare", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues("none.dds")));
    EXPECT_FALSE(LoadParticle("bare"));
    const std::string id = std::to_string(int32_t(NameHash::Compute("bare")));
    EXPECT_EQ(root.Log().back(), "cant load texset [none.dds] for partdef [" + id + "]");
    ASSERT_NE(Find("bare"), nullptr);
    EXPECT_FALSE(Find("bare")->IsUsable());
    EXPECT_TRUE(Find("bare")->HasFlag(PDF_NOT_DRAWN));
    EXPECT_TRUE(LoadParticle("bare"));
    EXPECT_FALSE(Find("bare")->IsUsable());

    // Meshes.
    std::vector<std::string> values = ParticleFileWriter::PartDefValues("rock.x");
    values[0] = "TRUE";
    WriteParticle("rock", ParticleFileWriter::PartDef(values));
    WriteParticle("rock2", ParticleFileWriter::PartDef(values));
    ASSERT_TRUE(LoadParticle("rock"));
    ASSERT_TRUE(LoadParticle("rock2"));
    EXPECT_EQ(Find("rock")->m_mesh, Find("rock2")->m_mesh);
    EXPECT_NE(Find("rock")->m_mesh, nullptr);
    EXPECT_EQ(Find("rock")->m_frameCount, 0);
    EXPECT_EQ(loader.MeshCount(), 1u);
    resources.failMeshes = true;
    values[29] = "lost.x";
    WriteParticle("lost", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("lost"));
    const std::string lostId = std::to_string(int32_t(NameHash::Compute("lost")));
    EXPECT_EQ(
        root.Count("cannot load particle mesh - " + root.Resolve("\\data\\particle\\meshes\\lost.x")), 1);
    EXPECT_EQ(root.Log().back(), "cant load mesh [lost.x] for partdef [" + lostId + "]");
    EXPECT_FALSE(Find("lost")->IsUsable());
    EXPECT_EQ(Find("lost")->m_mesh, nullptr);

    // Not drawn: nothing is loaded.
    values = ParticleFileWriter::PartDefValues("none.dds");
    values[22] = "TRUE";
    WriteParticle("hidden", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("hidden"));
}

TEST_F(ParticleLoaderTest, SwooshesOfParticles)
{
    Tools::SwooshFileWriter file;
    file.Swoosh("flat").Int("TEXTYPE", 2);
    file.Swoosh("trail").Text("TEXTURE_NAME", "glow.tga").Words("TEXTURE_BITSET", { 5, 0 });
    file.Swoosh("lost").Text("TEXTURE_NAME", "gone.tga");
    swooshes.Parse(file.Text().data(), int32_t(file.Text().size()));
    root.WriteTextures("spark", 1);
    root.WriteTextures("glow", 3, ".tga");
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[107] = "\"flat\"";
    WriteParticle("flat", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("flat"));
    EXPECT_EQ(swooshes.Find("flat")->textureCount, 0);

    values[107] = "\"trail\"";
    WriteParticle("trail", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("trail"));
    SwooshDefinition* trail = swooshes.Find("trail");
    EXPECT_EQ(trail->textureCount, 2);
    ASSERT_EQ(resources.textures.size(), 3u);
    EXPECT_EQ(resources.textures[1], root.Resolve("\\data\\textures\\particle\\glow001.tga"));
    EXPECT_EQ(resources.textures[2], root.Resolve("\\data\\textures\\particle\\glow003.tga"));
    EXPECT_EQ(loader.GetTextureIndex("glow002.tga"), 2);
    EXPECT_EQ(trail->firstTexture, 1);

    const std::string id = std::to_string(int32_t(NameHash::Compute("lost")));
    values[107] = "\"lost\"";
    WriteParticle("lost", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("lost"));
    EXPECT_EQ(root.Log().back(), "cant load texset [gone.tga] for swoosh [lost] for particle [" + id + "]");
    values[107] = "\"nothing\"";
    WriteParticle("nothing", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("nothing"));
    EXPECT_EQ(root.Log().back(),
        "cant load swooshdef [nothing] for partdef [" + std::to_string(int32_t(NameHash::Compute("nothing")))
            + "], did u compile swooshes?");
}

TEST_F(ParticleLoaderTest, SwooshTexturesWithoutABitsetAreThoseWithAMarkerFile)
{
    Tools::SwooshFileWriter file;
    file.Swoosh("marked").Text("TEXTURE_NAME", "ring.dds");
    swooshes.Parse(file.Text().data(), int32_t(file.Text().size()));
    root.WriteTextures("spark", 1);
    root.Write("\\data\\textures\\particle\\ring002.ddsx", "");
    root.Write("\\data\\textures\\particle\\ring005.ddsx", "");
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[107] = "\"marked\"";
    WriteParticle("marked", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("marked"));
    EXPECT_EQ(swooshes.Find("marked")->textureCount, 2);
    EXPECT_EQ(resources.textures.back(), root.Resolve("\\data\\textures\\particle\\ring005.dds"));
}

TEST_F(ParticleLoaderTest, EmittersAndTheirEmittedDefinitions)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    std::vector<std::string> values = ParticleFileWriter::EmitDefValues("spark", true);
    values[1] = "UNDEFINED";
    root.Write("\\data\\particle\\sprayer.emi", ParticleFileWriter::EmitDef(values));
    String path(root.Resolve("\\data\\particle\\sprayer.emi").c_str());
    ASSERT_TRUE(loader.LoadEmitterFile(library, path, "sprayer"));
    EmitterDefinition* e = library.FindEmitterDefinition(NameHash::Compute("sprayer"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_shape, 0);
    EXPECT_EQ(e->m_totalCount, 10);
    EXPECT_EQ(e->m_liveLimit, 5);
    EXPECT_EQ(e->m_pointCount, 3);
    EXPECT_EQ(e->m_maxDistanceSq, 400.0f);
    EXPECT_EQ(e->m_emittedEffect, nullptr);
    EXPECT_EQ(e->m_simpleEffectId, NameHash::Compute("spark_simpleadd"));
    EffectDefinition* simple = library.FindEffectDefinition(NameHash::Compute("spark_simpleadd"));
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->m_entries[0].m_particle, Find("spark"));
    const std::vector<std::string> expected = {
        "EmitDef " + Hex(NameHash::Compute("sprayer")) + " -- sprayer\n",
        "PartDef " + Hex(NameHash::Compute("spark")) + " -- spark\n",
        "        emits --> " + Hex(NameHash::Compute("spark")) + "\n",
    };
    EXPECT_EQ(root.Log(), expected);

    // Optional values cut short: the defaults, and the distance made positive.
    values = ParticleFileWriter::EmitDefValues("spark", true);
    root.Write("\\data\\particle\\cut.emi", ParticleFileWriter::EmitDef(values, 28));
    ASSERT_TRUE(loader.LoadEmitterFile(library, root.Resolve("\\data\\particle\\cut.emi").c_str(), "cut"));
    e = library.FindEmitterDefinition(NameHash::Compute("cut"));
    EXPECT_EQ(e->m_maxDistanceSq, 30250000.0f);
    EXPECT_EQ(e->m_pointCount, 1);

    // A required value out of range adds nothing.
    values[24] = "1.5";
    root.Write("\\data\\particle\\bademit.emi", ParticleFileWriter::EmitDef(values));
    EXPECT_FALSE(
        loader.LoadEmitterFile(library, root.Resolve("\\data\\particle\\bademit.emi").c_str(), "bademit"));
    EXPECT_EQ(library.FindEmitterDefinition(NameHash::Compute("bademit")), nullptr);
}

TEST_F(ParticleLoaderTest, EffectsLoadWhatTheyList)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    root.Write("\\data\\particle\\burst.eff", ParticleFileWriter::Effect({ { "spark", "" } }));
    root.Write("\\data\\particle\\sprayer.emi",
        ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("burst", false)));
    root.Write("\\data\\particle\\fountain.eff",
        ParticleFileWriter::Effect(
            { { "spark", "sprayer", "TRUE", "2.0 2.0 2.0 0.0 0.0 0.0 1.0 2.0 3.0" }, { "spark", "" } }));
    ASSERT_TRUE(LoadEffect("fountain"));
    EffectDefinition* fountain = library.FindEffectDefinition(NameHash::Compute("fountain"));
    ASSERT_NE(fountain, nullptr);
    ASSERT_EQ(fountain->m_entryCount, 2);
    const EffectEntry& first = fountain->m_entries[0];
    EXPECT_EQ(first.m_particle, Find("spark"));
    EXPECT_EQ(first.m_emitter, library.FindEmitterDefinition(NameHash::Compute("sprayer")));
    EXPECT_EQ(first.m_hasTransform, 1);
    EXPECT_EQ(first.m_translation.z, 3.0f);
    EXPECT_EQ(first.m_transform.m[3][1], 2.0f);
    EXPECT_EQ(fountain->m_entries[1].m_emitter, nullptr);
    EXPECT_EQ(first.m_emitter->m_emittedEffect, library.FindEffectDefinition(NameHash::Compute("burst")));
    // Each part of an entry's line is printed on its own, with what its
    // loads print in between.
    const std::string spark = Hex(NameHash::Compute("spark"));
    const std::vector<std::string> expected = {
        "Effect " + Hex(NameHash::Compute("fountain")) + " -- fountain\n",
        "       particle: " + spark,
        "PartDef " + spark + " -- spark\n",
        " emitter: " + Hex(NameHash::Compute("sprayer")),
        "EmitDef " + Hex(NameHash::Compute("sprayer")) + " -- sprayer\n",
        "Effect " + Hex(NameHash::Compute("burst")) + " -- burst\n",
        "       particle: " + spark,
        "\n",
        "        emits --> " + Hex(NameHash::Compute("burst")) + "\n",
        "\n",
        "       particle: " + spark,
        "\n",
    };
    EXPECT_EQ(root.Log(), expected);

    // An empty particle name, a count of 0 and a cut entry fail.
    root.Write("\\data\\particle\\noname.eff", ParticleFileWriter::Effect({ { "", "" } }));
    EXPECT_FALSE(LoadEffect("noname"));
    root.Write("\\data\\particle\\none.eff", ParticleFileWriter::Effect({ { "spark", "" } }, 0));
    EXPECT_FALSE(LoadEffect("none"));
    root.Write("\\data\\particle\\cut.eff", ParticleFileWriter::Effect({ { "spark", "" } }, -1, 3));
    EXPECT_FALSE(LoadEffect("cut"));
    EXPECT_EQ(library.EffectCount(), 2u);
}

TEST_F(ParticleLoaderTest, AnEffectWhoseParticleIsMissingIsTriedAgain)
{
    root.Write("\\data\\particle\\later.eff", ParticleFileWriter::Effect({ { "later", "" } }));
    EXPECT_FALSE(LoadEffect("later"));
    EXPECT_EQ(library.FindEffectDefinition(NameHash::Compute("later")), nullptr);
    root.WriteTextures("spark", 1);
    WriteParticle("later", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    EXPECT_TRUE(LoadEffect("later"));
}

TEST_F(ParticleLoaderTest, PackMembersAreReadInPlace)
{
    root.WriteTextures("spark", 1);
    Tools::TreeFileBuilder builder;
    const std::string particlePath = root.Resolve("\\data\\particle\\packed.parx");
    builder.Add(particlePath, ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    builder.Add(
        root.Resolve("\\data\\particle\\packed.eff"), ParticleFileWriter::Effect({ { "packed", "" } }));
    const std::vector<uint8_t> bytes = builder.Build();
    TreeFile pack;
    ASSERT_TRUE(pack.FromMemory(bytes.data(), bytes.size()));
    loader.SetPack(&pack);
    EXPECT_TRUE(LoadEffect("packed"));
    loader.SetPack(nullptr);
    EXPECT_NE(Find("packed"), nullptr);
    // The text handed over straight from a member.
    char normalized[kNormalizedNameCapacity];
    ASSERT_TRUE(NormalizePath(particlePath.c_str(), normalized, sizeof normalized));
    const int32_t index = pack.Find(normalized);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(loader.ReadParticleDefinition(library, static_cast<const char*>(pack.MemberData(index)),
        int32_t(pack.Entry(index).size), "direct"));
    EXPECT_NE(Find("direct"), nullptr);
}

TEST_F(ParticleLoaderTest, DestroyingTheLoaderReleasesItsTextures)
{
    root.WriteTextures("spark", 2);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    {
        ParticleLoader local(&resources);
        ParticleLibrary lib;
        String path(root.Resolve("\\data\\particle\\spark.parx").c_str());
        ASSERT_TRUE(local.LoadParticleFile(lib, path, "spark"));
        resources.calls.clear();
    }
    const std::vector<std::string> expected = { "ReleaseTexture 101", "ReleaseTexture 102" };
    EXPECT_EQ(resources.calls, expected);
}

} // namespace

namespace {

TEST_F(ParticleLoaderTest, AnEffectThatLeadsBackToItselfFails)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    root.Write("\\data\\particle\\loop.eff", ParticleFileWriter::Effect({ { "spark", "back" } }));
    root.Write("\\data\\particle\\back.emi",
        ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("loop", false)));
    EXPECT_FALSE(LoadEffect("loop"));
    EXPECT_EQ(root.Count("Effect " + Hex(NameHash::Compute("loop")) + " -- loop: leads back to itself\n"), 1);
    EXPECT_EQ(library.FindEffectDefinition(NameHash::Compute("loop")), nullptr);
    EXPECT_EQ(library.FindEmitterDefinition(NameHash::Compute("back")), nullptr);
}

} // namespace

namespace {

TEST_F(ParticleLoaderTest, NamesWithOneNameHashShareOneDefinition)
{
    ASSERT_EQ(NameHash::Compute("aaaac"), NameHash::Compute("qaaab"));
    root.WriteTextures("spark", 1);
    WriteParticle("aaaac", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    ASSERT_TRUE(LoadParticle("aaaac"));
    root.ClearLog();
    // No file of the second name exists: nothing is read.
    EXPECT_TRUE(LoadParticle("qaaab"));
    EXPECT_TRUE(root.Log().empty());
    EXPECT_EQ(library.ParticleCount(), 1u);
}

TEST_F(ParticleLoaderTest, EveryOptionalPositionMayBeTheLastMissing)
{
    root.WriteTextures("spark", 1);
    for (size_t p = 131; p <= 157; ++p) {
        const std::string name = "opt" + std::to_string(p);
        WriteParticle(name, ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues(), {}, p - 1));
        EXPECT_TRUE(LoadParticle(name)) << p;
        ParticleDefinition* d = Find(name);
        ASSERT_NE(d, nullptr) << p;
        // Positions read keep the record's values; the rest their defaults.
        EXPECT_EQ(d->m_drawOrder, p > 135 ? int32_t(DRAWORDER_SORTED) : int32_t(DRAWORDER_MIDDLE)) << p;
        EXPECT_EQ(d->m_extraInt[0], p > 144 ? 7 : 0) << p;
        EXPECT_EQ(d->m_endScale.z, p > 147 ? 2.0f : -1.0f) << p;
        EXPECT_EQ(d->m_gridSide, p > 154 ? 2 : 1) << p;
        EXPECT_TRUE(d->HasFlag(PDF_DRAW_DISTANCE) == (p <= 156)) << p;
    }
}

} // namespace
