// The shader effects of the material manager on the headless device: the key
// tables, bases and instances, the device life cycle, Begin's parameters and
// technique, and the failure path of files that do not compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Platform/Direct3D/MemoryEffect.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/Win32DX8/Render/EffectLighting.h"
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"
#include "Shared/System/Win32DX8/Render/Effect_DX9.h"
#include "Support/TempDir.h"
#include "tools/SampleEffects.h"

namespace {

std::string SampleEffect(const std::string& name)
{
    return Tools::SampleEffect(name);
}

// A light source with fixed answers. Light i sits at x = 10 * (i + 1), its second values are 100 +
// i and its colours 0.3 * i, so a number read back from the effect shows which array and which
// light it came from.
struct FixedLighting : EffectLighting {
    void AmbientColour(float out[3]) override
    {
        out[0] = 0.25f;
        out[1] = 0.5f;
        out[2] = 0.75f;
    }
    // Ignores the matrix and fills all four slots. The kind is kept so that a test can see what
    // Begin passed on.
    void SelectedLights(const Matrix&, int32_t kind, Vec3 positions[4], float second[4][4], float colours[4][4]) override
    {
        lastKind = kind;
        for (int i = 0; i < 4; ++i) {
            positions[i] = Vec3{float(10 * (i + 1)), 0, 0};
            for (int c = 0; c < 4; ++c) {
                second[i][c] = float(100 + i);
                colours[i][c] = 0.3f * float(i);
            }
        }
    }
    // Stays -1 until SelectedLights is called, which tells "never asked" from kind 0.
    int32_t lastKind = -1;
};

// Gives a test a scratch install folder with sample effects and a headless device. Managers are
// built in the test body, so a test can change the effect files first.
class EffectManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_headless = &Platform::UseHeadless();
        m_headless->Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                        m_dir.Path() + "\\");
        // Just these six files exist on disk. Other names from the key tables, such as
        // SelfIllum.fx, can be looked up but not compiled here.
        for (const char* name : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx", "DiffuseDiffuse.fx",
                                 "LitDiffuseDiffuse.fx", "DynamicMesh.fx"})
            WriteEffect(name, SampleEffect(name));
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
        // Only the device and the camera of the engine are read.
        m_engine.InitDeviceObjects(m_device);
    }
    void TearDown() override
    {
        // The device is still null when the assertion on CreateDevice in SetUp failed, and
        // TearDown runs even then.
        if (m_device)
            m_device->Release();
        m_d3d->Release();
    }
    // Replaces a file written by SetUp when the name is the same. It has to run before the restore
    // that compiles the file.
    void WriteEffect(const std::string& name, const std::string& text) { m_dir.Write("Data/Effects/" + name, text); }
    // Counts the recorded compile calls by their prefix. The calls are not cleared between steps,
    // so the numbers a test compares are running totals.
    size_t Compiles() const
    {
        const auto& calls = m_headless->Calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("D3DX.CreateEffectFromFile(", 0) == 0;
        }));
    }
    bool DebugLineWith(const std::string& part) const
    {
        for (const std::string& line : m_headless->DebugLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Lines of the log (always shown) holding `part`.
    size_t LogLinesWith(const std::string& part) const
    {
        size_t count = 0;
        const std::string& log = m_headless->Stdout();
        // The search goes on behind the match, so matches do not overlap, and two of them in one
        // line count as two.
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + part.size()))
            ++count;
        return count;
    }
    // Reads a parameter back from the compiled effect. Without a compiled effect, or when the
    // value holds fewer than `count` floats, the result is filled with -999, so a comparison fails
    // instead of reading past the end.
    static std::vector<float> Floats(const Effect_DX9* effect, const char* parameter, size_t count)
    {
        auto* memory = dynamic_cast<Platform::MemoryEffect*>(effect->Compiled());
        const std::vector<uint8_t>* bytes = memory ? memory->Value(parameter) : nullptr;
        std::vector<float> out(count, -999.0f);
        if (bytes && bytes->size() >= count * 4)
            std::memcpy(out.data(), bytes->data(), count * 4);
        return out;
    }
    // Gives an empty string when nothing is compiled or no technique is set.
    static std::string TechniqueOf(const Effect_DX9* effect)
    {
        auto* memory = dynamic_cast<Platform::MemoryEffect*>(effect->Compiled());
        return memory && memory->Technique() ? memory->Technique()->name : "";
    }

    TestSupport::TempDir m_dir;
    Platform::HeadlessBackend* m_headless = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    Win32DX8_Engine m_engine;
};

// Looks keys up in two managers that differ in whether lit variants are allowed. A lit request to
// the unlit manager gets the unlit file, while a key without a row gives null in both.
TEST_F(EffectManager, KeysFindTheirFilesInTheUnlitAndLitTables)
{
    EffectManager_DX9 litAllowed(&m_engine, true);
    EffectManager_DX9 unlitOnly(&m_engine, false);
    struct Case {
        // The lookup takes the exact key: 0x1 is Diffuse.fx, but 0x21, the same kind with bit 5
        // set, has no row. SelfIllum.fx, DynamicMesh.fx and Default.fx are the same file for lit
        // and unlit requests.
        uint32_t low, high;
        bool lit;
        const char* allowed;  // with lit variants allowed
        const char* unlitOnly; // without
    } cases[] = {
        {0x00010001u, 0, true, "LitDiffuseDiffuse.fx", "DiffuseDiffuse.fx"},
        {0x00010001u, 0, false, "DiffuseDiffuse.fx", "DiffuseDiffuse.fx"},
        {0x00000001u, 0, true, "LitDiffuse.fx", "Diffuse.fx"},
        {0x00040001u, 0x00000006u, true, "LitDiffuseMaskEnv.fx", "DiffuseMaskEnv.fx"},
        {0x000A0001u, 0x00000001u, true, "LitDiffuseDetailDiffuse.fx", "DiffuseDetailDiffuse.fx"},
        {0x00000014u, 0, true, "SelfIllum.fx", "SelfIllum.fx"},
        {0x00000000u, 0x00000013u, true, "DynamicMesh.fx", "DynamicMesh.fx"},
        {0xF0F0F0F0u, 0xFAFAFAFAu, true, "Default.fx", "Default.fx"},
        {0x00000021u, 0, false, nullptr, nullptr},
        {0, 0, false, nullptr, nullptr},
        {0x00010021u, 0, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* a = litAllowed.EffectFile(c.low, c.high, c.lit);
        const char* u = unlitOnly.EffectFile(c.low, c.high, c.lit);
        // EXPECT_STREQ accepts null pointers and takes null as equal to null alone, so rows
        // without a file need no branch of their own.
        EXPECT_STREQ(a, c.allowed) << std::hex << c.low << " " << c.high;
        EXPECT_STREQ(u, c.unlitOnly) << std::hex << c.low << " " << c.high;
    }
    // The caller supplies the buffer for the path. For a key without a row EffectPath returns
    // null, not an empty path.
    char path[EffectManager_DX9::kPathSize];
    EXPECT_EQ(std::string(litAllowed.EffectPath(1, 0, false, path)), m_dir.Path() + "\\Data\\Effects\\Diffuse.fx");
    EXPECT_EQ(litAllowed.EffectPath(0x21, 0, false, path), nullptr);
}

// Separates bases, one for a compiled file, from instances, one for a full key. Two keys that
// differ in options alone must give two instances on one base.
TEST_F(EffectManager, InstancesShareOneBaseAndKeysWithoutARowMakeNoEffect)
{
    EffectManager_DX9 manager(&m_engine, true);
    // The default key exists in both variants from construction.
    ASSERT_NE(manager.Find(EffectManager_DX9::kDefaultKeyLow, EffectManager_DX9::kDefaultKeyHigh, false), nullptr);
    ASSERT_NE(manager.Find(EffectManager_DX9::kDefaultKeyLow, EffectManager_DX9::kDefaultKeyHigh, true), nullptr);
    // Counts are kept by variant: the default key adds one unlit base here and another one on the
    // lit side.
    EXPECT_EQ(manager.BaseCount(false), 1u);

    // Option bits 5-12 of a descriptor differ; the kinds are one row.
    const uint32_t plain = 0x00010001u, optioned = 0x00010001u | (1u << 9) | (1u << 11) | (2u << 21);
    EXPECT_TRUE(manager.Ensure(plain, 0, false));
    // Bit 30 of the high word is no part of the kind either. It comes back as Bit30Flag below.
    EXPECT_TRUE(manager.Ensure(optioned, 0x40000000u, false));
    Effect_DX9* a = manager.Find(plain, 0, false);
    Effect_DX9* b = manager.Find(optioned, 0x40000000u, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Base(), b->Base());
    // Two bases, Default.fx and DiffuseDiffuse.fx, carry three instances: the default, `plain` and
    // `optioned`.
    EXPECT_EQ(manager.BaseCount(false), 2u);
    EXPECT_EQ(manager.InstanceCount(false), 3u);
    // The second instance found its base already there, so it reports "Clone" in place of a file
    // path.
    EXPECT_EQ(b->Path(), "Clone");
    EXPECT_EQ(b->StageCount(), 2);
    // Stage 0 has its descriptor in the low 16 bits: bit 9 starts options[2] and bit 11 is
    // flags[0]. Stage 1 begins 16 bits higher, so 2 << 21 lands at its bit 5 and is read as
    // options[0] = 2.
    EXPECT_EQ(b->Stage(0).options[2], 1);
    EXPECT_EQ(b->Stage(0).flags[0], 1);
    EXPECT_EQ(b->Stage(1).options[0], 2);
    EXPECT_TRUE(b->Bit30Flag());
    // The base keeps the key with the option bits cleared, which is what later keys are matched
    // against.
    EXPECT_EQ(a->Base()->MaskedKeyLow(), 0x00010001u);

    // A key with options has no row of its own: it makes no base, but
    // shares one its kinds already have.
    EXPECT_FALSE(manager.Ensure(0x21, 0, false));
    // 0x21 masks to 0x1, and no Diffuse.fx base has been made in this manager, so there is nothing
    // to share and no instance is left behind.
    EXPECT_EQ(manager.Find(0x21, 0, false), nullptr);
    // 0x00010021 masks to 0x00010001, whose base was made by `plain` above. The result therefore
    // depends on that earlier Ensure.
    EXPECT_TRUE(manager.Ensure(0x00010021u, 0, false));
    EXPECT_EQ(manager.Find(0x00010021u, 0, false)->Base(), a->Base());
    EXPECT_FALSE(manager.Ensure(0, 0, true));
    EXPECT_EQ(manager.Find(0x21, 0, false), nullptr);
    EXPECT_EQ(manager.Find(plain, 0, true), nullptr) << "the lit variant is its own";
}

// Follows the compile count through the device life cycle. Ensure before a restore just registers
// the key, RestoreDeviceObjects compiles, and InvalidateDeviceObjects drops the compiled effects
// and the declarations but keeps the instances.
TEST_F(EffectManager, BasesCompileAtRestoreAndAgainAfterAReset)
{
    EffectManager_DX9 manager(&m_engine, true);
    manager.Ensure(1, 0, true);
    manager.InitDeviceObjects();
    EXPECT_EQ(Compiles(), 0u) << "nothing compiles before the restore";
    manager.RestoreDeviceObjects();
    EXPECT_TRUE(manager.Restored());
    EXPECT_EQ(Compiles(), 3u) << "Default.fx twice and LitDiffuse.fx";
    Effect_DX9* lit = manager.Find(1, 0, true);
    ASSERT_NE(lit->Compiled(), nullptr);
    // An instance has no compiled effect of its own but hands out that of its base.
    EXPECT_EQ(lit->Compiled(), lit->Base()->Compiled());
    EXPECT_NE(manager.Declarations().Get(6), nullptr);
    manager.RestoreDeviceObjects();
    EXPECT_EQ(Compiles(), 3u) << "a second restore does nothing";

    // Created while restored: compiled at once.
    manager.Ensure(0x00010001u, 0, false);
    EXPECT_EQ(Compiles(), 4u);

    // `lit` is used again after this call: effect pointers stay valid across a loss, and just what
    // they hold for the device goes away.
    manager.InvalidateDeviceObjects();
    EXPECT_EQ(lit->Compiled(), nullptr);
    EXPECT_EQ(manager.Declarations().Get(0), nullptr);
    manager.RestoreDeviceObjects();
    // Four from before plus the four bases compiled again: both defaults, LitDiffuse.fx and
    // DiffuseDiffuse.fx.
    EXPECT_EQ(Compiles(), 8u);
    EXPECT_NE(lit->Compiled(), nullptr);
}

// Runs one lit draw from Begin to End. The inputs are chosen so that a wrong matrix order, a
// swapped light array or a missed restore of the states gives a different number.
TEST_F(EffectManager, BeginWritesTheDrawsParametersAndEndRestoresTheStates)
{
    EffectManager_DX9 manager(&m_engine, true);
    FixedLighting lighting;
    manager.SetLighting(&lighting);
    manager.Ensure(1, 0, true);
    manager.InitDeviceObjects();
    manager.RestoreDeviceObjects();
    Effect_DX9* effect = manager.Find(1, 0, true);
    ASSERT_NE(effect, nullptr);

    Matrix viewProjection, view, world;
    viewProjection.SetIdentity();
    // A scale of 2 in the view-projection and a move of 5 in the world make the order visible:
    // world first gives 5 * 2 = 10 in element 12, the other order would give 5.
    viewProjection.m[0][0] = 2.0f;
    view.SetIdentity();
    world.SetIdentity();
    world.m[3][0] = 5.0f; // translated by 5 along x
    effect->SetMatrices(viewProjection, view);
    effect->SetVertexDeclarationIndex(3);
    const float uv[4] = {0.5f, 0.25f, 2.0f, 3.0f};
    // Switched off on purpose, so that the pass has to turn blending on and End has to turn it off
    // again.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    // Begin returns the number of passes. Kind 7 goes through to the lighting, and an alpha of 0.5
    // selects the transparent technique.
    ASSERT_EQ(effect->Begin(7, world, uv, nullptr, 0.5f), 1);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    m_device->GetVertexDeclaration(&declaration);
    EXPECT_EQ(declaration, manager.Declarations().Get(3));
    // GetVertexDeclaration adds a reference, which has to be given back.
    if (declaration)
        declaration->Release();
    EXPECT_EQ(Floats(effect, "gUVMod", 4), (std::vector<float>{0.5f, 0.25f, 2.0f, 3.0f}));
    EXPECT_EQ(Floats(effect, "gAlphaModifier", 1), (std::vector<float>{0.5f}));
    std::vector<float> wvp = Floats(effect, "gWorldViewProjection", 16);
    EXPECT_EQ(wvp[0], 2.0f);
    EXPECT_EQ(wvp[12], 10.0f) << "world first, then the view-projection";
    EXPECT_EQ(Floats(effect, "gObjWorld", 16)[12], 5.0f);
    // gLights is 13 rows of four floats: row 0 the ambient colour, rows 1 to 4 the positions, 5 to
    // 8 the second values and 9 to 12 the colours.
    std::vector<float> lights = Floats(effect, "gLights", 52);
    EXPECT_EQ(std::vector<float>(lights.begin(), lights.begin() + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // Light 0 is at x = 10 in the world and the object at x = 5, so the light lies at 10 - 5 = 5
    // in object space.
    EXPECT_EQ(std::vector<float>(lights.begin() + 4, lights.begin() + 8), (std::vector<float>{5, 0, 0, 1}))
        << "light positions in object space";
    EXPECT_EQ(lights[4 * 5], 100.0f);
    // Row 12 is the colour of light 3: 0.3 * 3 = 0.9.
    EXPECT_FLOAT_EQ(lights[4 * 12], 0.9f);
    EXPECT_EQ(lighting.lastKind, 7);
    EXPECT_EQ(TechniqueOf(effect), "Teq_Transparent");
    effect->ApplyPass(0);
    DWORD blend = 0;
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 1u);
    effect->End();
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
}

// Checks the choice of technique from the two-bit option of stage 0 and the alpha. Option 1 gives
// punch-through and option 2 transparent whatever the alpha; options 0 and 3 are opaque at 1.0 and
// transparent below it, even at 0.999.
TEST_F(EffectManager, TheTechniqueFollowsAlphaAndStageZerosOption)
{
    EffectManager_DX9 manager(&m_engine, false);
    manager.InitDeviceObjects();
    manager.RestoreDeviceObjects();
    struct Case {
        uint32_t option;
        float alpha;
        const char* technique;
    } cases[] = {
        {0, 1.0f, "Teq_Opaque"},      {0, 0.5f, "Teq_Transparent"}, {0, 0.999f, "Teq_Transparent"},
        {1, 1.0f, "Teq_PunchThru"},   {1, 0.5f, "Teq_PunchThru"},   {2, 1.0f, "Teq_Transparent"},
        {2, 0.5f, "Teq_Transparent"}, {3, 1.0f, "Teq_Opaque"},      {3, 0.5f, "Teq_Transparent"},
    };
    Matrix identity;
    identity.SetIdentity();
    const float uv[4] = {0, 0, 1, 1};
    for (const Case& c : cases) {
        // The option sits in bits 9 and 10, so option 3 makes the key 0x601. Keys with an option
        // have no row, so option 0 must come first in the table: it makes the Diffuse.fx base the
        // others share.
        uint32_t low = 1u | (c.option << 9);
        ASSERT_TRUE(manager.Ensure(low, 0, false));
        Effect_DX9* effect = manager.Find(low, 0, false);
        EXPECT_EQ(effect->Begin(0, identity, uv, nullptr, c.alpha), 1);
        EXPECT_EQ(TechniqueOf(effect), c.technique) << c.option << " " << c.alpha;
        effect->End();
    }
}

// Two ways for a file to fail: Diffuse.fx does not compile because of an unsupported state, and
// DiffuseDiffuse.fx compiles but lacks a required technique. Both end in a Begin of 0 passes.
TEST_F(EffectManager, FilesThatDoNotCompileOrValidateDrawNothing)
{
    WriteEffect("Diffuse.fx", "float4 x;\ntechnique Teq_Opaque { pass P { Fog = true; } }\n");
    std::string noPunch = SampleEffect("DiffuseDiffuse.fx");
    size_t at = noPunch.find("technique Teq_PunchThru");
    // replace() throws for a position of npos, so the test stops here if the sample no longer has
    // that technique.
    ASSERT_NE(at, std::string::npos);
    noPunch.replace(at, std::strlen("technique Teq_PunchThru"), "technique Teq_Other");
    WriteEffect("DiffuseDiffuse.fx", noPunch);
    EffectManager_DX9 manager(&m_engine, false);
    manager.Ensure(1, 0, false);
    manager.Ensure(0x00010001u, 0, false);
    manager.InitDeviceObjects();
    manager.RestoreDeviceObjects();
    // A user's file refused: in the log, always shown, by its path on disk.
    const std::string diffuse = m_dir.Path() + "/Data/Effects/Diffuse.fx";
    // The newline ends the match right after the path, which keeps this line apart from the
    // compiler's message with a line number checked next.
    EXPECT_EQ(LogLinesWith("Effect SUID( 0x00000001 00000000 ): " + diffuse + "\n"), 1u) << m_headless->Stdout();
    EXPECT_EQ(LogLinesWith(diffuse + ": line "), 1u) << m_headless->Stdout();
    EXPECT_EQ(LogLinesWith("the state Fog is not supported"), 1u);
    EXPECT_EQ(LogLinesWith("/Data/Effects/DiffuseDiffuse.fx: technique Teq_PunchThru is missing or invalid"), 1u)
        << m_headless->Stdout();
    // The messages go to the log and must not turn up in the debug output as well.
    EXPECT_FALSE(DebugLineWith("Effect SUID"));
    EXPECT_FALSE(DebugLineWith("is not supported"));
    Matrix identity;
    identity.SetIdentity();
    const float uv[4] = {0, 0, 1, 1};
    EXPECT_EQ(manager.Find(1, 0, false)->Begin(0, identity, uv, nullptr, 1.0f), 0);
    // Alpha 1 without an option would pick Teq_Opaque, which is intact in this file. One missing
    // technique still switches the whole effect off.
    EXPECT_EQ(manager.Find(0x00010001u, 0, false)->Begin(0, identity, uv, nullptr, 1.0f), 0);

}

TEST_F(EffectManager, AScriptedValidationFailureDrawsNothingUntilTheNextReset)
{
    EffectManager_DX9 manager(&m_engine, true);
    manager.InitDeviceObjects();
    // One failure is queued, so it hits the first validation of the restore and later ones
    // succeed. It must be queued before the restore.
    m_headless->Script("ID3DXEffect::ValidateTechnique", {E_FAIL});
    manager.RestoreDeviceObjects();
    Matrix identity;
    identity.SetIdentity();
    const float uv[4] = {0, 0, 1, 1};
    // End is called even when Begin gave 0 passes, so it has to accept that.
    auto passes = [&](bool lit) {
        Effect_DX9* e = manager.Find(EffectManager_DX9::kDefaultKeyLow, EffectManager_DX9::kDefaultKeyHigh, lit);
        int32_t n = e->Begin(0, identity, uv, nullptr, 1.0f);
        e->End();
        return n;
    };
    EXPECT_EQ(passes(false), 0) << "the unlit default compiles first";
    EXPECT_EQ(passes(true), 1);
    EXPECT_EQ(LogLinesWith("technique Teq_Opaque is missing or invalid"), 1u) << m_headless->Stdout();
    // A new restore compiles and validates again. The scripted failure is used up by then, so the
    // same instance draws.
    manager.InvalidateDeviceObjects();
    manager.RestoreDeviceObjects();
    EXPECT_EQ(passes(false), 1);
}

// The file has the three techniques but declares gUVMod as its sole parameter. Writes to the
// others leave a debug line, while Begin still gives its pass and gUVMod still gets its value.
TEST_F(EffectManager, WritesToParametersTheFileLacksAreReported)
{
    WriteEffect("Diffuse.fx", "float4 gUVMod;\ntechnique Teq_Opaque { pass P { } }\n"
                              "technique Teq_PunchThru { pass P { } }\ntechnique Teq_Transparent { pass P { } }\n");
    EffectManager_DX9 manager(&m_engine, false);
    manager.Ensure(1, 0, false);
    manager.InitDeviceObjects();
    manager.RestoreDeviceObjects();
    Matrix identity;
    identity.SetIdentity();
    const float uv[4] = {0, 0, 1, 1};
    Effect_DX9* effect = manager.Find(1, 0, false);
    EXPECT_EQ(effect->Begin(0, identity, uv, nullptr, 1.0f), 1);
    effect->End();
    EXPECT_TRUE(DebugLineWith("Effect_DX9"));
    EXPECT_EQ(Floats(effect, "gUVMod", 4), (std::vector<float>{0, 0, 1, 1}));
}

} // namespace
