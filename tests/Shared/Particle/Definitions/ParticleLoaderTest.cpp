#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ParticleTestSupport.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/NormalizePath.h"
#include "Engine/Core/Files/TreeFile.h"
#include "Engine/Core/Identity/NameHash.h"
#include "Shared/Particle/Definitions/EffectDefinition.h"
#include "Shared/Particle/Definitions/EmitterDefinition.h"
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

// Formats an id as the loader's log does: lower-case hex, padded on the left with spaces and not
// zeros to eight places, so 0x1a becomes six spaces and "1a".
std::string Hex(uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%8x", id);
    return text;
}

// Members are destroyed in reverse order, so the loader goes first, while the resources it
// releases its textures to still exist. Keep the loader last when adding a member.
class ParticleLoaderTest : public ::testing::Test {
protected:
    ParticleLoaderTest() { loader.SetSwooshLibrary(&swooshes); }

    // Writes "\data\particle\<name>.parx".
    void WriteParticle(const std::string& name, const std::string& text)
    {
        root.Write("\\data\\particle\\" + name + ".parx", text);
    }

    // The path is a named String because the loader may rewrite it to the file it really opens.
    // The definition's id comes from the name argument, not from the path, so one file can be
    // loaded under several names.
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

    // Gives null when no definition has the name's hash, which the tests use to see that a failed
    // record was not kept.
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

// Takes the writer's standard record through the whole path: text, fields, derived values,
// textures and log.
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
    // Four values make one colour, the first in the lowest byte: 10, 20, 30 and 40 are 0x0A, 0x14,
    // 0x1E and 0x28 and pack into 0x281E140A.
    EXPECT_EQ(d->m_colours[3], 0x281E140Au);
    EXPECT_EQ(d->m_lifetime, 2.0f);
    EXPECT_EQ(d->m_lifetimeVariance, 0.5f);
    // The mask leaves out the upper half, where flags worked out by the definition, such as the
    // changing scale, are mixed with those read from the record.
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
    // The heading is the only line, so the load raised no complaint about formulas or textures.
    ASSERT_EQ(root.Log().size(), 1u);
}

TEST_F(ParticleLoaderTest, ARecordEndingAfterPosition130TakesTheDefaults)
{
    root.WriteTextures("spark", 1);
    // The last argument cuts the record after that many values. 130 is the shortest record that
    // still loads, as the positions after it are optional.
    WriteParticle("short", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues(), {}, 130));
    ASSERT_TRUE(LoadParticle("short"));
    ParticleDefinition* d = Find("short");
    // The fourth colour has no fixed default: it repeats the third, so a short record does not
    // blend towards an unrelated colour.
    EXPECT_EQ(d->m_colours[3], d->m_colours[2]);
    EXPECT_EQ(d->m_drawOrder, int32_t(DRAWORDER_MIDDLE));
    EXPECT_EQ(d->m_gridSide, 1);
    EXPECT_EQ(d->m_frameCount, 1); // filled in from the one texture
    EXPECT_TRUE(d->HasFlag(PDF_DRAW_DISTANCE));
    EXPECT_EQ(d->m_firstFrame, 0);
    EXPECT_EQ(d->m_endScale.y, -1.0f);
    EXPECT_EQ(d->m_maxDrawDistance, 99999.0f);
}

// Optional values are read in order and reading ends at the first bad one. What came before is
// kept, and what follows takes its default even when it is readable.
TEST_F(ParticleLoaderTest, OptionalValuesStopAtTheFirstBadOne)
{
    root.WriteTextures("spark", 1);
    {
        // 8 frames per texture is not a grid: 153 is kept, the rest default.
        std::vector<std::string> values = ParticleFileWriter::PartDefValues();
        // The writer's list starts at 0, so index 152 is position 153 of the record, the frame
        // count.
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
        // A distance of -1 means unset and brings the default back, 0 for the nearest and 99999
        // for the farthest. It does not end the reading.
        values[137] = "-1.0";
        values[138] = "-1.0";
        values[143] = "x"; // the second extra integer: the group defaults
        WriteParticle("minus", ParticleFileWriter::PartDef(values));
        ASSERT_TRUE(LoadParticle("minus"));
        ParticleDefinition* d = Find("minus");
        EXPECT_EQ(d->m_minDrawDistance, 0.0f);
        EXPECT_EQ(d->m_maxDrawDistance, 99999.0f);
        // The first extra integer was readable, but the two are taken together or not at all. The
        // end scale comes after them and is no longer reached.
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
    // Position 156 accepts only the exact flag words. Its default is set, and the first frame of 3
    // written behind it stays unread.
    values[155] = "MAYBE";
    values[156] = "3";
    WriteParticle("flag", ParticleFileWriter::PartDef(values));
    ASSERT_TRUE(LoadParticle("flag"));
    EXPECT_TRUE(Find("flag")->HasFlag(PDF_DRAW_DISTANCE));
    EXPECT_EQ(Find("flag")->m_firstFrame, 0);
}

// Each row spoils one position of an otherwise good record, either by cutting the file just before
// it (a null value) or by replacing the text there.
TEST_F(ParticleLoaderTest, EveryRequiredPositionMissingOrOutOfRangeFails)
{
    root.WriteTextures("spark", 1);
    struct Bad {
        size_t position;
        const char* value;
    };
    std::vector<Bad> bad;
    // Position 114 is the block of links and not a plain value, so it is tried only with the
    // replaced texts further down.
    for (size_t p = 1; p <= 130; ++p)
        if (p != 114)
            bad.push_back({ p, nullptr });
    // The rows sit just outside what is accepted: 256 does not fit a colour byte, 1.5 and 3.0 are
    // no whole numbers where one is wanted, and "YES", "true", "1" and "T" are not the flag word
    // TRUE. The last three break the links block by its name, its count and its missing contents.
    const Bad ranged[] = { { 1, "YES" }, { 2, "5" }, { 2, "-1" }, { 3, "256" }, { 6, "-1" }, { 7, "-0.5" },
        { 8, "1.5" }, { 9, "-1" }, { 10, "-2" }, { 11, "-1.0" }, { 12, "3.0" }, { 13, "true" }, { 24, "1" },
        { 27, "-1.0" }, { 28, "-3" }, { 46, "T" }, { 121, "-1.0" }, { 122, "-0.1" }, { 126, "300" },
        { 130, "-5" }, { 114, "* WHATEVER[0] = 0" }, { 114, "* LINKS[-1] = 0" },
        { 114, "* LINKS[2] = {\n}" } };
    bad.insert(bad.end(), std::begin(ranged), std::end(ranged));
    for (const Bad& b : bad) {
        std::vector<std::string> values = ParticleFileWriter::PartDefValues();
        // A replaced value leaves the record at full length, while a missing one ends it at
        // position - 1, which makes that position the first one not found.
        size_t count = ParticleFileWriter::kPartDefValues;
        if (b.value)
            values[b.position - 1] = b.value;
        else
            count = b.position - 1;
        WriteParticle("bad", ParticleFileWriter::PartDef(values, {}, count));
        root.ClearLog();
        EXPECT_FALSE(LoadParticle("bad")) << b.position << " " << (b.value ? b.value : "missing");
        EXPECT_EQ(Find("bad"), nullptr) << b.position;
        // Exactly two lines: the heading, written before the values are read, and one complaint.
        // Reading must stop at the first bad position, or more would follow.
        ASSERT_EQ(root.Log().size(), 2u) << b.position;
        // The general message names the position. For the links block only the number of lines is
        // checked, not the wording.
        if (b.position != 114) {
            EXPECT_EQ(root.Log()[1],
                "PartDef " + Hex(NameHash::Compute("bad")) + " -- bad: value " + std::to_string(b.position)
                    + " is missing or out of range\n");
        }
    }
    // Read again, and fail again.
    root.ClearLog();
    // A definition kept in the library would be answered without reading and leave the log empty.
    // The two lines show that the file was opened again.
    EXPECT_FALSE(LoadParticle("bad"));
    EXPECT_EQ(root.Count("PartDef"), 2);
}

// The links are a nested block in the middle of the values. The colour count and the last colour
// come after it, so their right values show that the position count went on correctly behind the
// block.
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
    // The flag is derived from the cause "Collided", which lets a user of the definition skip
    // collision work without searching the links.
    EXPECT_TRUE(d->HasFlag(PDF_HAS_COLLISION_LINKS));
    EXPECT_EQ(d->m_colourCount, 2);
    EXPECT_EQ(d->m_colours[3], 0x281E140Au);

    // More blocks counted than present fail like a missing value.
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    // The header announces three blocks and only one follows. Index 113 is position 114.
    values[113] = "* LINKS[3] = {\n" + Tools::LinkBlocksText({ collided }) + "}";
    WriteParticle("short", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("short"));
    EXPECT_EQ(Find("short"), nullptr);
}

// An "x" is added to the file name unless the name already has it: "fire.par" opens "fire.parx",
// and "fire" opens "firex", with no extension put in. Each load uses a new name, as a known one
// would be answered from the library without opening a file.
TEST_F(ParticleLoaderTest, FileNamesOfParticleFiles)
{
    root.WriteTextures("spark", 1);
    const std::string text = ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues());
    root.Write("\\data\\particle\\fire.parx", text);
    root.Write("\\data\\particle\\firex", text);
    String par(root.Resolve("\\data\\particle\\fire.par").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, par, "fire"));
    // A String that can be changed is rewritten to the name that was opened, so the caller can see
    // which file was used.
    EXPECT_STREQ(par.CStr(), root.Resolve("\\data\\particle\\fire.parx").c_str());
    String parx(root.Resolve("\\data\\particle\\fire.parx").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, parx, "other"));
    EXPECT_STREQ(parx.CStr(), root.Resolve("\\data\\particle\\fire.parx").c_str());
    String bare(root.Resolve("\\data\\particle\\fire").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, bare, "third"));
    EXPECT_STREQ(bare.CStr(), root.Resolve("\\data\\particle\\firex").c_str());
    // A name given as a text or a constant takes the same rule and stays as it was.
    EXPECT_TRUE(loader.LoadParticleFile(library, root.Resolve("\\data\\particle\\fire.par").c_str(), "fourth"));
    const String kept(root.Resolve("\\data\\particle\\fire").c_str());
    EXPECT_TRUE(loader.LoadParticleFile(library, kept, "fifth"));
    EXPECT_STREQ(kept.CStr(), root.Resolve("\\data\\particle\\fire").c_str());
    EXPECT_NE(Find("fourth"), nullptr);
    EXPECT_NE(Find("fifth"), nullptr);
    // A missing file fails without a message.
    root.ClearLog();
    String missing(root.Resolve("\\data\\particle\\none.parx").c_str());
    EXPECT_FALSE(loader.LoadParticleFile(library, missing, "none"));
    EXPECT_TRUE(root.Log().empty());
}

// The two records name the same set with different extensions. The particle's ".tga" is turned
// into ".dds" before the set is looked up, so the second load finds the first one's textures and
// nothing is loaded twice.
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
    // The recorder notes calls in order; looking up the effect index comes before the first
    // texture load.
    EXPECT_EQ(resources.calls[0], "FindEffectIndex 3735941133 0 1");
    EXPECT_EQ(resources.calls[1], "LoadTextureByName " + resources.textures[0] + " 7");
    EXPECT_EQ(Find("a")->m_firstTexture, Find("b")->m_firstTexture);
    EXPECT_EQ(loader.GetSetCount("spark.dds"), 3);
    // An index is a place in the loader's list counted from 0, so "spark002" is 1. GetTexture
    // turns it into the handle the resources gave out, and those start at 101 here.
    EXPECT_EQ(loader.GetTextureIndex("spark002.dds"), 1);
    EXPECT_EQ(loader.GetTexture(1), 102);
}

// A file system that says every name exists (a mount answering yes, a
// damaged name with no extension to number before): the count ends at the
// last three-digit frame.
TEST_F(ParticleLoaderTest, ASetOnADiskThatAnswersYesToEveryFrameStopsAtFrame999)
{
    root.WriteTextures("spark", 1);
    WriteParticle("endless", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues("spark.tga")));
    // The hook is global, so it is put back before the assertion, which can leave the test early
    // and would otherwise let later tests run with the false answer.
    const FileExistsHook exists = g_fileHooks.Exists;
    g_fileHooks.Exists = [](const char*) { return 1; };
    const bool loaded = LoadParticle("endless");
    g_fileHooks.Exists = exists;
    ASSERT_TRUE(loaded);
    // A ".tga" set is loaded as its ".dds" frames.
    EXPECT_EQ(loader.GetSetCount("spark.dds"), int32_t(ParticleLoader::kMaxSetFrames));
    EXPECT_EQ(resources.textures.size(), size_t(ParticleLoader::kMaxSetFrames));
    EXPECT_EQ(root.Count("Texture set [spark.dds]: frames go on past 999; the first 999 are used.\n"), 1);
}

// Four frames fit on a texture, and the record uses frames 2 to 9. 2 + 8 = 10 frames over 4 rounds
// up to 3 textures while 2 exist. This is only reported: the load succeeds and the definition
// stays usable.
TEST_F(ParticleLoaderTest, TooFewTexturesAreLoggedAndKept)
{
    root.WriteTextures("spark", 2);
    std::vector<std::string> values = ParticleFileWriter::PartDefValues();
    values[152] = "8"; // frame count
    values[156] = "2"; // first frame
    WriteParticle("few", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("few"));
    // These messages print the id as a signed decimal, unlike the headings with their hex form, so
    // ids with the top bit set appear negative.
    const std::string id = std::to_string(int32_t(NameHash::Compute("few")));
    EXPECT_EQ(
        root.Count("PARTICLE/TEXTURE ERROR : Particle " + id
            + " did not get the required number of textures. 2 were loaded and it needs 3 to be loaded.\n"),
        1);
    EXPECT_TRUE(Find("few")->IsUsable());
}

// A missing resource is treated differently from a bad record. The definition stays in the
// library, marked as not drawn, so the failure is reported once and the file is not read again for
// each request.
TEST_F(ParticleLoaderTest, AFailedResourceFailsTheLoadAndMarksTheDefinitionNeverDrawn)
{
    WriteParticle("bare", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues("none.dds")));
    EXPECT_FALSE(LoadParticle("bare"));
    const std::string id = std::to_string(int32_t(NameHash::Compute("bare")));
    EXPECT_EQ(root.Log().back(), "cant load texset [none.dds] for partdef [" + id + "]");
    ASSERT_NE(Find("bare"), nullptr);
    EXPECT_FALSE(Find("bare")->IsUsable());
    EXPECT_TRUE(Find("bare")->HasFlag(PDF_NOT_DRAWN));
    // The second request succeeds because the definition is already there. True therefore does not
    // mean that it can be drawn; IsUsable tells that.
    EXPECT_TRUE(LoadParticle("bare"));
    EXPECT_FALSE(Find("bare")->IsUsable());

    // Meshes.
    std::vector<std::string> values = ParticleFileWriter::PartDefValues("rock.x");
    // Position 1 makes the particle a mesh, and position 30 then names a mesh file instead of a
    // texture set.
    values[0] = "TRUE";
    WriteParticle("rock", ParticleFileWriter::PartDef(values));
    WriteParticle("rock2", ParticleFileWriter::PartDef(values));
    ASSERT_TRUE(LoadParticle("rock"));
    ASSERT_TRUE(LoadParticle("rock2"));
    // Meshes are shared by file name: two definitions hold the same pointer and the loader counts
    // one mesh.
    EXPECT_EQ(Find("rock")->m_mesh, Find("rock2")->m_mesh);
    EXPECT_NE(Find("rock")->m_mesh, nullptr);
    EXPECT_EQ(Find("rock")->m_frameCount, 0);
    EXPECT_EQ(loader.MeshCount(), 1u);
    // From here on the recorder refuses meshes. A file not asked for before is needed, since
    // "rock.x" would be answered from the meshes already loaded.
    resources.failMeshes = true;
    values[29] = "lost.x";
    WriteParticle("lost", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("lost"));
    const std::string lostId = std::to_string(int32_t(NameHash::Compute("lost")));
    // A failed mesh gives two lines, first the full path that was tried and last the name with the
    // particle's id.
    EXPECT_EQ(
        root.Count("cannot load particle mesh - " + root.Resolve("\\data\\particle\\meshes\\lost.x")), 1);
    EXPECT_EQ(root.Log().back(), "cant load mesh [lost.x] for partdef [" + lostId + "]");
    EXPECT_FALSE(Find("lost")->IsUsable());
    EXPECT_EQ(Find("lost")->m_mesh, nullptr);

    // Not drawn: nothing is loaded.
    values = ParticleFileWriter::PartDefValues("none.dds");
    // Position 23 is the flag in question. The texture set named here does not exist, so the load
    // can only succeed if it is never asked for.
    values[22] = "TRUE";
    WriteParticle("hidden", ParticleFileWriter::PartDef(values));
    EXPECT_TRUE(LoadParticle("hidden"));
}

// A particle can name a swoosh at position 108, and loading the particle then loads the textures
// of that swoosh too.
TEST_F(ParticleLoaderTest, SwooshesOfParticles)
{
    Tools::SwooshFileWriter file;
    // This one names no texture, so it ends with a count of 0 and is no error.
    file.Swoosh("flat").Int("TEXTYPE", 2);
    // Each bit of the set stands for one numbered file, the lowest for 001. 5 is binary 101, so
    // glow001 and glow003 are loaded and glow002 is passed over.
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
    // The swoosh's texture keeps its ".tga" extension, while a particle's own texture name is
    // changed to ".dds".
    EXPECT_EQ(resources.textures[1], root.Resolve("\\data\\textures\\particle\\glow001.tga"));
    EXPECT_EQ(resources.textures[2], root.Resolve("\\data\\textures\\particle\\glow003.tga"));
    // The number in the name counts places within the loaded set, not files. The second texture of
    // the set came from glow003, and it is the one "glow002" finds, at index 2.
    EXPECT_EQ(loader.GetTextureIndex("glow002.tga"), 2);
    // Index 0 is taken by the particle's own spark001, so the swoosh's textures start at 1.
    EXPECT_EQ(trail->firstTexture, 1);

    const std::string id = std::to_string(int32_t(NameHash::Compute("lost")));
    // The swoosh is defined but its texture files are missing, so the message names the set, the
    // swoosh and the particle.
    values[107] = "\"lost\"";
    WriteParticle("lost", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("lost"));
    EXPECT_EQ(root.Log().back(), "cant load texset [gone.tga] for swoosh [lost] for particle [" + id + "]");
    // No swoosh of this name was parsed at all, which has a message of its own.
    values[107] = "\"nothing\"";
    WriteParticle("nothing", ParticleFileWriter::PartDef(values));
    EXPECT_FALSE(LoadParticle("nothing"));
    EXPECT_EQ(root.Log().back(),
        "cant load swooshdef [nothing] for partdef [" + std::to_string(int32_t(NameHash::Compute("nothing")))
            + "], did u compile swooshes?");
}

// Without a bit set the loader looks for marker files, named like the texture with an "x" added.
// The numbers may have gaps, as 002 and 005 show, and the markers can be empty because only their
// presence counts.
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
    // The marker's name without the "x" is what gets loaded. The texture itself is not on the disk
    // here, as the recorder accepts any name.
    EXPECT_EQ(resources.textures.back(), root.Resolve("\\data\\textures\\particle\\ring005.dds"));
}

// Loading an emitter also loads what it emits. For a particle the loader adds an effect with a
// single entry, named after the particle with "_simpleadd" behind it, and the emitter keeps that
// effect's id.
TEST_F(ParticleLoaderTest, EmittersAndTheirEmittedDefinitions)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    std::vector<std::string> values = ParticleFileWriter::EmitDefValues("spark", true);
    // Index 1 is position 2, the shape. A word that is not a keyword gives shape 0 and does not
    // fail the record.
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
    // This pointer is for emitted effects. A particle is reached through the simple effect's id
    // instead.
    EXPECT_EQ(e->m_emittedEffect, nullptr);
    EXPECT_EQ(e->m_simpleEffectId, NameHash::Compute("spark_simpleadd"));
    EffectDefinition* simple = library.FindEffectDefinition(NameHash::Compute("spark_simpleadd"));
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->m_entries[0].m_particle, Find("spark"));
    // The particle's heading falls between the emitter's heading and its "emits" line, because the
    // emitted definition is loaded while the emitter is still being read.
    const std::vector<std::string> expected = {
        "EmitDef " + Hex(NameHash::Compute("sprayer")) + " -- sprayer\n",
        "PartDef " + Hex(NameHash::Compute("spark")) + " -- spark\n",
        "        emits --> " + Hex(NameHash::Compute("spark")) + "\n",
    };
    EXPECT_EQ(root.Log(), expected);

    // Optional values cut short: the defaults, and the distance made positive.
    values = ParticleFileWriter::EmitDefValues("spark", true);
    // 28 values end the record just before the farthest distance, so that distance is unset and
    // becomes 30250000, and the point count falls back to 1 instead of the written 3.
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

// Three levels are loaded by one call: the effect "fountain" lists the emitter "sprayer", which
// emits the effect "burst", which lists the particle "spark".
TEST_F(ParticleLoaderTest, EffectsLoadWhatTheyList)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    root.Write("\\data\\particle\\burst.eff", ParticleFileWriter::Effect({ { "spark", "" } }));
    root.Write("\\data\\particle\\sprayer.emi",
        ParticleFileWriter::EmitDef(ParticleFileWriter::EmitDefValues("burst", false)));
    // The nine numbers are scale, rotation and translation, three each, so the translation is 1,
    // 2, 3. The second entry has no emitter, which is allowed; a particle name is required.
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
    // Row 3 of the matrix holds the translation, so column 1 is its y.
    EXPECT_EQ(first.m_transform.m[3][1], 2.0f);
    EXPECT_EQ(fountain->m_entries[1].m_emitter, nullptr);
    EXPECT_EQ(first.m_emitter->m_emittedEffect, library.FindEffectDefinition(NameHash::Compute("burst")));
    // Each part of an entry's line is printed on its own, with what its
    // loads print in between.
    const std::string spark = Hex(NameHash::Compute("spark"));
    // The particle's own heading appears once although three entries name it, since the later ones
    // find it in the library. The line breaks come as separate pieces because a nested load can
    // print between the parts of a line.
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
    // Only "fountain" and "burst" are counted, so none of the three failed effects left anything
    // behind.
    EXPECT_EQ(library.EffectCount(), 2u);
}

// An effect that fails is not kept, so a later request reads its file again and succeeds once the
// particle it lists exists.
TEST_F(ParticleLoaderTest, AnEffectWhoseParticleIsMissingIsTriedAgain)
{
    root.Write("\\data\\particle\\later.eff", ParticleFileWriter::Effect({ { "later", "" } }));
    EXPECT_FALSE(LoadEffect("later"));
    EXPECT_EQ(library.FindEffectDefinition(NameHash::Compute("later")), nullptr);
    root.WriteTextures("spark", 1);
    WriteParticle("later", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    EXPECT_TRUE(LoadEffect("later"));
}

// The particle and the effect exist only in the pack and not as files, so finding them proves that
// the pack was searched. The textures still come from the disk.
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
    // The loader keeps only a pointer to the pack. The pack is a local and the loader belongs to
    // the fixture and outlives it, so the pointer is taken away again below.
    loader.SetPack(&pack);
    EXPECT_TRUE(LoadEffect("packed"));
    loader.SetPack(nullptr);
    EXPECT_NE(Find("packed"), nullptr);
    // The text handed over straight from a member.
    char normalized[kNormalizedNameCapacity];
    // Members are filed under normalized names, so a path has to be brought into the same form
    // before it is looked up.
    ASSERT_TRUE(NormalizePath(particlePath.c_str(), normalized, sizeof normalized));
    const int32_t index = pack.Find(normalized);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(loader.ReadParticleDefinition(library, static_cast<const char*>(pack.MemberData(index)),
        int32_t(pack.Entry(index).size), "direct"));
    EXPECT_NE(Find("direct"), nullptr);
}

// The loader owns the textures it had loaded and gives each back when it is destroyed. The
// recorder belongs to the fixture and is still there to note the calls.
TEST_F(ParticleLoaderTest, DestroyingTheLoaderReleasesItsTextures)
{
    root.WriteTextures("spark", 2);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    {
        ParticleLoader local(&resources);
        ParticleLibrary lib;
        String path(root.Resolve("\\data\\particle\\spark.parx").c_str());
        ASSERT_TRUE(local.LoadParticleFile(lib, path, "spark"));
        // Clearing the record just before the block ends leaves only the calls that the
        // destructors make.
        resources.calls.clear();
    }
    const std::vector<std::string> expected = { "ReleaseTexture 101", "ReleaseTexture 102" };
    EXPECT_EQ(resources.calls, expected);
}

} // namespace

namespace {

// The effect "loop" lists the emitter "back", which emits "loop" again. The inner request for an
// effect still being loaded is refused, which ends the recursion, and the failure travels
// outwards: neither the emitter nor the effect is added, as each would lack a part.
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

// The id is the name's hash and the name itself is not compared, so two names with equal hashes
// are one definition, that of the name loaded first.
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

// The record is cut before each optional position in turn, so p is the first one missing and p - 1
// the last one read. Each round has a name of its own, since a known name would not be read again.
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
        // The first extra integer stands at 143 but counts only when 144 is there too, hence the
        // bound of 144. In the same way the end scale needs all of 145 to 147.
        EXPECT_EQ(d->m_extraInt[0], p > 144 ? 7 : 0) << p;
        EXPECT_EQ(d->m_endScale.z, p > 147 ? 2.0f : -1.0f) << p;
        EXPECT_EQ(d->m_gridSide, p > 154 ? 2 : 1) << p;
        // The record says FALSE at 156, so the flag is clear only when that position was read.
        // Before that the default, set, remains.
        EXPECT_TRUE(d->HasFlag(PDF_DRAW_DISTANCE) == (p <= 156)) << p;
    }
}

} // namespace

namespace {

// Records put together value by value from the layout, every position with
// a value of its own, so a value read into its neighbour's field shows.
class ParticleLayoutTest : public ParticleLoaderTest {
protected:
    // Position p of a PARTDEF, all readable; flags FALSE.
    static std::vector<std::string> PartDef()
    {
        // There is one element more than there are positions, so that an index equals its
        // position. Index 0 is left unused and Text skips it. The writer's own lists start at 0
        // and need position - 1.
        std::vector<std::string> v(158);
        // Fills neighbouring positions from the given one on. The starting numbers of the calls
        // serve as a check: a value too many or too few in one call shows against the start of the
        // next.
        auto put = [&](size_t first, std::initializer_list<const char*> values) {
            for (const char* value : values)
                v[first++] = value;
        };
        put(1, { "FALSE", "3", "11", "22", "33", "44", "5.0", "2.5", "6", "7", "9.0", "4.5" });
        for (size_t p = 13; p <= 24; ++p)
            v[p] = "FALSE";
        put(25, { "1.25", "0.75", "3.0", "13", "COLLIDE", "tex.tga", "ONCE", "24.0", "FALSE", "FALSE" });
        put(35, { "1.1", "1.2", "1.3", "2.1", "2.2", "2.3", "FALSE", "FALSE", "FALSE", "MIDLEFT", "MULTIPLY", "FALSE" });
        put(47, { "3.1", "3.2", "3.3", "4.1", "4.2", "4.3", "55.0" });
        put(54, { "5.1", "5.2", "5.3", "6.1", "6.2", "6.3", "7.1", "7.2", "7.3" });
        put(63, { "8.1", "8.2", "8.3", "9.1", "9.2", "9.3", "10.1", "10.2", "10.3", "77.0", "FALSE" });
        // The texts carry the number of the slot they belong to. Slot 14 comes before slot 10 in
        // the record, with a flag between them, so reading the slots in plain order would go
        // wrong.
        put(74, { "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a14", "FALSE", "a10" });
        put(87, { "0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "FALSE" });
        put(95, { "1.5", "2.5", "3.5", "0.1", "0.2", "0.3", "11.0", "12.0", "13.0" });
        put(104, { "14.1", "14.2", "14.3", "15.5", "trail", "1.75", "0.25", "FALSE", "2.0", "0.5" });
        // The whole links block takes up one position, even though its text has two lines. Slots
        // 11 to 13 follow behind it.
        put(114, { "* LINKS[0] = {\n}", "a11", "a12", "a13", "FOUR", "DECEL", "PINGPONG", "0.5", "40.0" });
        put(123, { "55", "66", "77", "88", "99", "111", "122", "133", "144", "155", "166", "177" });
        put(135, { "DRAWORDER_FRONT", "1.5", "0.5", "4.0", "800.0", "0.3", "5.0", "60.0", "17", "18" });
        put(145, { "2.5", "3.5", "4.5", "0.6", "FALSE", "FALSE", "FALSE", "FALSE", "6", "4", "1.5", "FALSE", "2" });
        return v;
    }

    // Writes one value per line under the key, from the second element on unless told otherwise,
    // to match lists whose index is the position.
    static std::string Text(const std::string& key, const std::vector<std::string>& values, size_t first = 1)
    {
        std::string text = "* " + key + " = {\n";
        for (size_t p = first; p < values.size(); ++p)
            text += values[p] + "\n";
        return text + "}\n";
    }

    // The record names the texture set "tex" and the swoosh "trail", so both have to exist or the
    // load fails before any field can be compared. Two textures are enough: first frame 2 plus 6
    // frames is 8, at 4 per texture.
    void SetUp() override
    {
        root.WriteTextures("tex", 2);
        const std::string swh = "* SWOOSH = \"trail\"\n* TEXTYPE = 2\n";
        swooshes.Parse(swh.data(), int32_t(swh.size()));
    }
};

TEST_F(ParticleLayoutTest, EveryPartDefPositionReachesItsField)
{
    WriteParticle("all", Text("PARTDEF", PartDef()));
    ASSERT_TRUE(LoadParticle("all"));
    const ParticleDefinition* d = Find("all");
    ASSERT_NE(d, nullptr);
    // Most of these decimals have no exact binary form, so they are compared with a small
    // tolerance. Values such as 2.5 or 0.75 are exact, and plain equality is used for them.
    auto vec = [](const Vec3& v, float x, float y, float z) {
        EXPECT_FLOAT_EQ(v.x, x);
        EXPECT_FLOAT_EQ(v.y, y);
        EXPECT_FLOAT_EQ(v.z, z);
    };
    EXPECT_EQ(d->m_priority, 3);
    // The first of the four values goes into the lowest byte. With four different numbers a
    // swapped byte order cannot pass.
    EXPECT_EQ(d->m_colours[0], 11u | 22u << 8 | 33u << 16 | 44u << 24);
    EXPECT_EQ(d->m_timeRate, 5.0f);
    EXPECT_EQ(d->m_timeRateVariance, 2.5f);
    EXPECT_EQ(d->m_trailLength, 6);
    EXPECT_EQ(d->m_trailInterval, 7);
    EXPECT_EQ(d->m_lifetime, 9.0f);
    EXPECT_EQ(d->m_lifetimeVariance, 4.5f);
    EXPECT_EQ(d->m_weight, 1.25f);
    EXPECT_EQ(d->m_weightVariance, 0.75f);
    EXPECT_EQ(d->m_count, 13);
    EXPECT_EQ(d->m_alignment, 3);
    EXPECT_STREQ(d->m_textureName.CStr(), "tex.dds");
    EXPECT_EQ(d->m_frameAnimation, int32_t(kFrameOnce));
    EXPECT_EQ(d->m_frameRate, 24.0f);
    vec(d->m_startScale, 1.1f, 1.2f, 1.3f);
    vec(d->m_startScaleVariance, 2.1f, 2.2f, 2.3f);
    EXPECT_EQ(d->m_anchor, 3);
    EXPECT_EQ(d->m_blend, 3);
    vec(d->m_velocity, 3.1f, 3.2f, 3.3f);
    vec(d->m_velocityVariance, 4.1f, 4.2f, 4.3f);
    EXPECT_EQ(d->m_maxSpeed, 55.0f);
    vec(d->m_acceleration, 5.1f, 5.2f, 5.3f);
    vec(d->m_rotation, 6.1f, 6.2f, 6.3f);
    vec(d->m_rotationVariance, 7.1f, 7.2f, 7.3f);
    vec(d->m_spin, 8.1f, 8.2f, 8.3f);
    vec(d->m_spinVariance, 9.1f, 9.2f, 9.3f);
    vec(d->m_angularAcceleration, 10.1f, 10.2f, 10.3f);
    EXPECT_EQ(d->m_maxSpin, 77.0f);
    // Listed by slot and not by position: slot 14 is read from position 84, slot 10 from 86 and
    // slots 11 to 13 from 115 to 117.
    const char* const formulas[kFormulaSlots] = { "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9",
        "a10", "a11", "a12", "a13", "a14" };
    for (int32_t slot = 0; slot < kFormulaSlots; ++slot)
        EXPECT_STREQ(d->m_formulaText[slot].CStr(), formulas[slot]) << "slot " << slot;
    vec(d->m_localScale, 1.5f, 2.5f, 3.5f);
    vec(d->m_localRotation, 0.1f, 0.2f, 0.3f);
    vec(d->m_localTranslation, 11.0f, 12.0f, 13.0f);
    // The local matrix is built from the three vectors while loading, so it has to carry the
    // translation in row 3.
    EXPECT_FLOAT_EQ(d->m_localTransform.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(d->m_localTransform.m[3][2], 13.0f);
    vec(d->m_extraVector, 14.1f, 14.2f, 14.3f);
    EXPECT_EQ(d->m_extraValue, 15.5f);
    EXPECT_STREQ(d->m_swooshName.CStr(), "trail");
    EXPECT_EQ(d->m_fadeOutTime, 1.75f);
    EXPECT_EQ(d->m_fadeInTime, 0.25f);
    EXPECT_EQ(d->m_gravityScale, 2.0f);
    EXPECT_EQ(d->m_gravityScaleVariance, 0.5f);
    EXPECT_EQ(d->m_colourCount, 4);
    EXPECT_EQ(d->m_colourInterpolation, 2);
    EXPECT_EQ(d->m_colourAnimation, 3);
    EXPECT_EQ(d->m_colourPeriod, 0.5f);
    EXPECT_FLOAT_EQ(d->m_colourMiddle, 0.4f); // a percentage
    EXPECT_EQ(d->m_colours[1], 55u | 66u << 8 | 77u << 16 | 88u << 24);
    EXPECT_EQ(d->m_colours[2], 99u | 111u << 8 | 122u << 16 | 133u << 24);
    EXPECT_EQ(d->m_colours[3], 144u | 155u << 8 | 166u << 16 | 177u << 24);
    EXPECT_EQ(d->m_drawOrder, int32_t(DRAWORDER_FRONT));
    EXPECT_EQ(d->m_nearScale, 1.5f);
    EXPECT_EQ(d->m_farScale, 0.5f);
    EXPECT_EQ(d->m_minDrawDistance, 4.0f);
    EXPECT_EQ(d->m_maxDrawDistance, 800.0f);
    EXPECT_FLOAT_EQ(d->m_drag, 0.3f);
    EXPECT_EQ(d->m_nearDistance, 5.0f);
    EXPECT_EQ(d->m_farDistance, 60.0f);
    EXPECT_EQ(d->m_extraInt[0], 17);
    EXPECT_EQ(d->m_extraInt[1], 18);
    vec(d->m_endScale, 2.5f, 3.5f, 4.5f);
    EXPECT_FLOAT_EQ(d->m_radius, 0.6f);
    EXPECT_EQ(d->m_frameCount, 6);
    EXPECT_EQ(d->m_gridSide, 2);
    EXPECT_EQ(d->m_frameRateVariance, 1.5f);
    EXPECT_EQ(d->m_firstFrame, 2);
    EXPECT_FALSE(d->HasFlag(PDF_DRAW_DISTANCE));
    // Every flag position read FALSE: only the bits the definition works out.
    EXPECT_EQ(d->m_flags & ~uint32_t(PDF_HAS_ANGULAR_ACCELERATION | PDF_SCALE_CHANGES), 0u);
}

// Each round sets one flag position to TRUE and leaves the others FALSE. Comparing the whole
// masked word catches a bit that is missing as well as a wrong one set beside it.
TEST_F(ParticleLayoutTest, EachFlagPositionSetsItsOwnBit)
{
    const struct {
        size_t position;
        uint32_t bit;
    } rows[] = { { 1, 0x20000 }, { 13, 0x1 }, { 14, 0x2 }, { 15, 0x4 }, { 16, 0x8 }, { 17, 0x20 }, { 18, 0x10 },
        { 19, 0x40 }, { 20, 0x80 }, { 21, 0x100 }, { 22, 0x200 }, { 23, 0x800 }, { 24, 0x8000 }, { 33, 0x2000 },
        { 34, 0x4000 }, { 41, 0x10000 }, { 42, 0x80000 }, { 43, 0x100000 }, { 46, 0x1000 }, { 73, 0x40000 },
        { 85, 0x200000 }, { 94, 0x400 }, { 111, 0x400000 }, { 149, 0x1000000 }, { 150, 0x2000000 },
        { 151, 0x4000000 }, { 152, 0x8000000 }, { 156, 0x10000000 } };
    // Collects the bits that come from the record. Masking with them hides the flags the
    // definition derives from other values, which would otherwise spoil the comparison.
    uint32_t read = 0;
    for (const auto& row : rows)
        read |= row.bit;
    for (const auto& row : rows) {
        std::vector<std::string> values = PartDef();
        values[row.position] = "TRUE";
        const std::string name = "flag" + std::to_string(row.position);
        WriteParticle(name, Text("PARTDEF", values));
        ASSERT_TRUE(LoadParticle(name)) << row.position;
        EXPECT_EQ(Find(name)->m_flags & read, row.bit) << "position " << row.position;
    }
}

// Loading "show" alone brings in the emitter "jet", the effect "blast" and the particle "all". The
// numbers differ from field to field, so a value that lands in its neighbour's place is noticed.
TEST_F(ParticleLayoutTest, EveryEmitDefAndEffectValueReachesItsField)
{
    WriteParticle("all", Text("PARTDEF", PartDef()));
    root.Write("\\data\\particle\\blast.eff", "* EFFECT = {\n1\n\"all\" \"\" FALSE 1.0 1.0 1.0 0.0 0.0 0.0 0.0 0.0 0.0\n}\n");
    // The empty first element makes the index equal the position. The flag at 26 is FALSE because
    // "blast" is an effect and not a particle.
    const std::vector<std::string> emit = { "", "12", "SPHERE", "FALSE", "TRUE", "0.25", "0.125", "0.0625", "TRUE",
        "1.5", "2.5", "3.5", "4.5", "5.5", "FALSE", "6.0", "7.0", "8.0", "0.4", "0.5", "0.6", "9.0", "10.0", "11.0",
        "0.3", "0.7", "FALSE", "blast", "25.0", "900.0", "8", "3", "TRUE" };
    root.Write("\\data\\particle\\jet.emi", Text("EMITDEF", emit));
    root.Write("\\data\\particle\\show.eff",
        "* EFFECT = {\n2\n"
        "\"all\" \"jet\" TRUE 1.5 2.5 3.5 0.1 0.2 0.3 4.0 5.0 6.0\n"
        "\"all\" \"\" FALSE 7.0 8.0 9.0 0.4 0.5 0.6 10.0 11.0 12.0\n}\n");
    ASSERT_TRUE(LoadEffect("show"));

    const EmitterDefinition* e = library.FindEmitterDefinition(NameHash::Compute("jet"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_totalCount, 12);
    EXPECT_EQ(e->m_shape, LookupShape("SPHERE"));
    EXPECT_NE(e->m_shape, 0);
    // TRUE stands at positions 4, 8 and 32 and gives exactly these three bits. The default bits
    // are gone, since the flags read from the record replace them.
    EXPECT_EQ(e->m_flags, uint32_t(EDF_RANDOM_POINT | EDF_VARY_INTERVAL | EDF_NO_VISIBILITY_TEST));
    EXPECT_EQ(e->m_interval, 0.25f);
    EXPECT_EQ(e->m_firstDelay, 0.125f);
    EXPECT_EQ(e->m_intervalVariance, 0.0625f);
    const float sizes[4] = { 1.5f, 2.5f, 3.5f, 4.5f };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e->m_shapeSize[i], sizes[i]) << i;
    EXPECT_EQ(e->m_spread, 5.5f);
    EXPECT_EQ(e->m_localScale.z, 8.0f);
    EXPECT_FLOAT_EQ(e->m_localRotation.x, 0.4f);
    EXPECT_EQ(e->m_localTranslation.y, 10.0f);
    EXPECT_FLOAT_EQ(e->m_skipChance, 0.3f);
    EXPECT_FLOAT_EQ(e->m_emitChance, 0.7f);
    EXPECT_EQ(e->m_emittedId, NameHash::Compute("blast"));
    // For an effect the emitter holds the loaded definition itself, so this pointer is set here
    // and stays null when a particle is emitted.
    EXPECT_EQ(e->m_emittedEffect, library.FindEffectDefinition(NameHash::Compute("blast")));
    EXPECT_EQ(e->m_minDistanceSq, 25.0f);
    EXPECT_EQ(e->m_maxDistanceSq, 900.0f);
    EXPECT_EQ(e->m_liveLimit, 8);
    EXPECT_EQ(e->m_pointCount, 3);

    const EffectDefinition* show = library.FindEffectDefinition(NameHash::Compute("show"));
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(show->m_entries.Count(), 2u);
    const EffectEntry& first = show->m_entries[0];
    EXPECT_EQ(first.m_particle, Find("all"));
    EXPECT_EQ(first.m_emitter, e);
    EXPECT_EQ(first.m_hasTransform, 1);
    EXPECT_EQ(first.m_scale.y, 2.5f);
    EXPECT_FLOAT_EQ(first.m_rotation.z, 0.3f);
    EXPECT_EQ(first.m_translation.x, 4.0f);
    EXPECT_FLOAT_EQ(first.m_transform.m[3][2], 6.0f);
    const EffectEntry& second = show->m_entries[1];
    EXPECT_EQ(second.m_emitter, nullptr);
    // Without its flag an entry has no transform, yet the nine numbers are still read and kept in
    // the fields.
    EXPECT_EQ(second.m_hasTransform, 0);
    EXPECT_EQ(second.m_scale.x, 7.0f);
    EXPECT_FLOAT_EQ(second.m_rotation.y, 0.5f);
    EXPECT_EQ(second.m_translation.z, 12.0f);
}

// EMITDEF values outside their ranges: a required one fails the record and
// adds nothing; an optional one ends the reading there, it and the rest
// taking their defaults.
TEST_F(ParticleLayoutTest, EmitDefValuesOutOfRange)
{
    root.WriteTextures("spark", 1);
    WriteParticle("spark", ParticleFileWriter::PartDef(ParticleFileWriter::PartDefValues()));
    struct Case {
        size_t position;
        const char* value;
        bool loads;
        // Rows that fail leave these two out, as there is no emitter to compare them with.
        int32_t liveLimit = 0, pointCount = 0;
    };
    // The written emitter has interval 0.1, live limit 5 and 3 points.
    const Case cases[] = { { 1, "-1", false }, { 3, "yes", false }, { 5, "-0.5", false }, { 6, "-0.5", false },
        { 7, "0.2", false }, { 9, "-1.0", false }, { 12, "-1.0", false }, { 13, "-0.1", false },
        { 24, "1.5", false }, { 24, "-0.1", false }, { 25, "-0.1", false }, { 28, "-1.0", true, 0, 1 },
        { 29, "-1.0", true, 5, 3 }, { 29, "-2.0", true, 0, 1 }, { 30, "-1", true, 0, 1 },
        { 31, "-1", true, 5, 1 } };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> values = ParticleFileWriter::EmitDefValues("spark", true);
        // The rows give positions counted from 1, while the writer's list starts at 0.
        values[c.position - 1] = c.value;
        // Every case gets a file and name of its own, so that an emitter stored by an earlier row
        // cannot answer for a later one.
        const std::string name = "emit" + std::to_string(n++);
        root.Write("\\data\\particle\\" + name + ".emi", ParticleFileWriter::EmitDef(values));
        const bool loaded = loader.LoadEmitterFile(
            library, root.Resolve("\\data\\particle\\" + name + ".emi").c_str(), name.c_str());
        EXPECT_EQ(loaded, c.loads) << c.position << " " << c.value;
        const EmitterDefinition* e = library.FindEmitterDefinition(NameHash::Compute(name.c_str()));
        // The library has to agree with the return value both ways: an emitter is present exactly
        // when the load succeeded.
        ASSERT_EQ(e != nullptr, c.loads) << c.position << " " << c.value;
        if (!e)
            continue;
        EXPECT_EQ(e->m_liveLimit, c.liveLimit) << c.position << " " << c.value;
        EXPECT_EQ(e->m_pointCount, c.pointCount) << c.position << " " << c.value;
        EXPECT_FALSE(e->HasFlag(EDF_NO_VISIBILITY_TEST));
    }
}

} // namespace
