// Effects on the GL device (EGL surfaceless): every sample effect compiles
// through glslang and SPIRV-Cross, matrices arrive as D3DX packs them, the
// techniques' states meet the shaders at their alpha boundaries, and the
// golden picture of the sample effects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ProbeDevice.h"
#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/MemoryEffect.h"
#include "Platform/Egl/EglBackend.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Platform/OpenGL/GlDevice.h"
#include "Platform/OpenGL/GlEffectProgram.h"
#include "Support/Golden.h"
#include "Support/TempDir.h"
#include "tools/SampleEffects.h"

namespace {

// Vertex format 0 of the geometry: position, normal, colour, coordinates.
struct MeshVertex {
    // Member order and sizes must agree with kMeshFvf: 12 bytes of position, 12 of normal, 4 of
    // colour and 8 of coordinates make the 36-byte stride the draws pass as sizeof(MeshVertex). A
    // field added or moved here without the format shifts everything read after it.
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
// Describes MeshVertex to SetFVF. No D3DFVF_XYZRHW bit, so positions still go through the
// transforms or a vertex shader.
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// mul(vector, matrix) takes the position as a row vector, so the matrix carries its translation in
// the fourth row, as Direct3D's transforms do. The colour passes through untouched, which leaves
// coverage as the one thing that can differ from a fixed-function draw of the same vertices.
const char* const kMatrixEffect = R"(
float4x4 gWorldViewProjection;
struct VertexOut { float4 position : POSITION; float4 colour : COLOR0; };
VertexOut MainVS(float3 p : POSITION, float4 c : COLOR0)
{
    VertexOut o;
    o.position = mul(float4(p, 1), gWorldViewProjection);
    o.colour = c;
    return o;
}
float4 MainPS(float4 c : COLOR0) : COLOR0 { return c; }
technique Teq_Opaque { pass P0 { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }
)";

// Gives each test its own device and temporary directory. Tests turn text into an effect with
// Load, draw with DrawWith or by hand, and read the result with Pixel or ReadBackBuffer. What Load
// and Texture return belongs to the test, which must release it before TearDown closes the device.
class GlEffect : public ::testing::Test {
protected:
    // The headless platform is chosen before the device is opened. A fatal failure here makes
    // gtest skip the test body, so the tests use m_device without checking it.
    void SetUp() override
    {
        Platform::UseHeadless();
        std::string error;
        m_device = OpenProbeDevice(&error);
        ASSERT_NE(m_device, nullptr) << error;
    }
    // gtest runs this even when SetUp failed, in which case m_device is still null.
    void TearDown() override { CloseProbeDevice(m_device); }
    // Writes the text to a real file and goes through the D3DX file entry point, so the given name
    // is the one that turns up in compile messages. Returns null on failure, otherwise an effect
    // the caller releases. errors is written when a message buffer came back and otherwise keeps
    // its value.
    ID3DXEffect* Load(const std::string& name, const std::string& text, std::string* errors = nullptr)
    {
        std::string path = m_dir.Write(name, text);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* buffer = nullptr;
        HRESULT hr = D3DXCreateEffectFromFileA(m_device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &buffer);
        // Looked at apart from the result code, because D3DX may hand out a buffer on success too.
        // The text is copied before Release, as the pointer belongs to the buffer.
        if (buffer) {
            if (errors)
                *errors = static_cast<const char*>(buffer->GetBufferPointer());
            buffer->Release();
        }
        return SUCCEEDED(hr) ? effect : nullptr;
    }
    // A 2 x 2 single-level texture of one colour, so coordinates and filtering cannot change what
    // is sampled. The caller releases it.
    IDirect3DTexture9* Texture(uint32_t texel)
    {
        IDirect3DTexture9* t = nullptr;
        m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        // Pitch is in bytes and may exceed the 8 bytes of a row, so the row offset is applied to a
        // byte pointer before the cast to texels.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = texel;
        t->UnlockRect(0);
        return t;
    }
    // A quad over clip-space x0..x1, y0..y1 at depth 0.5.
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour)
    {
        // Strip order: top left, top right, bottom left, bottom right, which gives triangles 0-1-2
        // and 1-2-3. Clip-space y points up while v points down, so y1 is paired with v = 0.
        MeshVertex q[4] = {{x0, y1, 0.5f, 0, 0, -1, colour, 0, 0},
                           {x1, y1, 0.5f, 0, 0, -1, colour, 1, 0},
                           {x0, y0, 0.5f, 0, 0, -1, colour, 0, 1},
                           {x1, y0, 0.5f, 0, 0, -1, colour, 1, 1}};
        m_device->SetFVF(kMeshFvf);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(MeshVertex));
    }
    // Runs one technique over a rectangle through the whole Begin, BeginPass, EndPass, End
    // sequence. The ASSERTs return from this helper and not from the calling test, which goes on
    // to its own pixel check.
    void DrawWith(ID3DXEffect* effect, const char* technique, float x0, float y0, float x1, float y1,
                  D3DCOLOR colour, float alpha = 1.0f)
    {
        // Identity matrices make Quad's coordinates land in clip space unchanged; the braces zero
        // the matrix, so the diagonal is all that needs filling.
        D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i)
            identity.m[i][i] = 1.0f;
        // Sizes are in bytes: 64 for sixteen floats, 4 for one. The results are not examined, so
        // an effect that lacks one of these names does not end the draw. The values are set ahead
        // of BeginPass, so no CommitChanges is needed.
        effect->SetValue("gWorldViewProjection", &identity, 64);
        effect->SetValue("gObjWorld", &identity, 64);
        effect->SetValue("gAlphaModifier", &alpha, 4);
        ASSERT_EQ(effect->SetTechnique(technique), D3D_OK) << technique;
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        // The quad is drawn once per pass, between BeginPass and EndPass, since a pass's shaders
        // and states are in force there.
        for (UINT p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            Quad(x0, y0, x1, y1, colour);
            effect->EndPass();
        }
        effect->End();
    }
    // Reads back the whole target on each call and indexes it with a fixed row width of 64, the
    // probe device's: (32, 32) is element 32 * 64 + 32 = 2080. An empty readback becomes
    // 0xDEADBEEF, so the caller's comparison fails instead of indexing an empty vector.
    uint32_t Pixel(int x, int y)
    {
        std::vector<uint32_t> pixels = m_device->ReadBackBuffer();
        return pixels.empty() ? 0xDEADBEEF : pixels[size_t(y) * 64 + size_t(x)];
    }

    // Keeps the written effect files for the length of one test.
    TestSupport::TempDir m_dir;
    Platform::GlDevice* m_device = nullptr;
};

// Picks one byte of an A8R8G8B8 value: shift 24 is alpha, 16 red, 8 green, 0 blue.
// Channel(0x8080FF, 8) is 128.
int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 2)
{
    // The four bytes are compared one at a time, since a plain difference of the packed values
    // would let one channel carry into the next. The tolerance is inclusive: with the default 2,
    // 0x7E matches 0x80 and 0x7D does not.
    for (int s = 0; s < 32; s += 8)
        if (std::abs(Channel(got, s) - Channel(want, s)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
    return ::testing::AssertionSuccess();
}

// Loads the shipped samples one after the other and validates their three techniques on the
// device. A sample that does not load stops the test, with its name and the compiler's message.
TEST_F(GlEffect, EverySampleEffectCompilesAndLinks)
{
    auto effects = Tools::SampleEffects();
    // Without this lower bound an empty list would pass, as the loop below would have nothing to
    // check.
    ASSERT_GE(effects.size(), 5u);
    for (const auto& sample : effects) {
        std::string errors;
        ID3DXEffect* effect = Load(sample.first, sample.second, &errors);
        ASSERT_NE(effect, nullptr) << sample.first << ": " << errors;
        // EXPECT and not ASSERT, so one run reports all failing techniques of a sample and the
        // effect is still released.
        for (const char* technique : {"Teq_Opaque", "Teq_PunchThru", "Teq_Transparent"})
            EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName(technique)), D3D_OK) << technique;
        effect->Release();
    }
}

// Loads three ways of writing a vertex shader's position output, all with the same pixel shader.
// Nothing is drawn: success means the translation found the output and the effect was created.
TEST_F(GlEffect, ThePositionOutputIsFoundInEachFormD3D9Writes)
{
    // In these bodies the same semantic also marks an input, so a search by name alone could pick
    // the wrong variable. The last one writes position0, so neither letter case nor an explicit
    // index 0 may matter; its brackets join two string literals into one array element.
    const char* const bodies[] = {
        // A return semantic.
        "float4 MainVS(float3 p : POSITION) : POSITION { return float4(p, 1); }\n",
        // An out parameter beside an input of the same semantic.
        "void MainVS(float3 p : POSITION, out float4 o : POSITION, out float4 c : COLOR0) { o = float4(p, 1); c = 1; }\n",
        // A returned structure, declared after another that keeps POSITION as an input.
        ("struct In { float3 p : POSITION; };\nstruct Out { float4 p : position0; };\n"
         "Out MainVS(In i) { Out o; o.p = float4(i.p, 1); return o; }\n"),
    };
    for (const char* body : bodies) {
        std::string errors;
        // The technique text is appended here so that the bodies differ in the vertex shader
        // alone.
        ID3DXEffect* effect = Load("Forms.fx", std::string(body) + "float4 MainPS() : COLOR0 { return 1; }\n"
                                                                   "technique T { pass P { VertexShader = compile vs_2_0 MainVS();"
                                                                   " PixelShader = compile ps_2_0 MainPS(); } }\n",
                                   &errors);
        EXPECT_NE(effect, nullptr) << body << errors;
        // The check above does not end the test, so the effect can be null here and the remaining
        // forms still run.
        if (effect)
            effect->Release();
    }
}

// Four kinds of body that must be turned down with a message: an undefined name, a vertex shader
// without a pixel shader, an input semantic with no place in the layout, and an oversized array.
// Each must give no effect and a text that names the cause.
TEST_F(GlEffect, BodiesTheGlPathCannotTakeAreCompileErrors)
{
    struct Case {
        std::string text;
        // A piece the message must contain, not the whole message. The first case merely wants the
        // technique named, while the last spells out file, technique, function and limit.
        // BLENDWEIGHT is declared without an index and expected back as BLENDWEIGHT0.
        const char* error;
    } cases[] = {
        {"float4 MainVS(float3 p : POSITION) : POSITION { return undefined_name; }\n"
         "float4 MainPS() : COLOR0 { return 1; }\n"
         "technique T { pass P { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }",
         "technique T"},
        {"float4 MainVS(float3 p : POSITION) : POSITION { return float4(p, 1); }\n"
         "technique T { pass P { VertexShader = compile vs_2_0 MainVS(); } }",
         "without the other"},
        {"float4 MainVS(float3 p : POSITION, float4 b : BLENDWEIGHT) : POSITION { return float4(p, 1) * b; }\n"
         "float4 MainPS() : COLOR0 { return 1; }\n"
         "technique T { pass P { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }",
         "BLENDWEIGHT0"},
        // A driver would take minutes to lay this out.
        {"float4 MainVS(float3 p : POSITION) : POSITION { return float4(p, 1); }\n"
         "float4 MainPS(float b : TEXCOORD0) : COLOR0 { float4 a[100000000]; a[int(b)] = b; return a[int(b * 2)]; }\n"
         "technique T { pass P { VertexShader = compile vs_2_0 MainVS(); PixelShader = compile ps_2_0 MainPS(); } }",
         "Bad.fx: technique T: MainPS: an array of 100000000 elements (at most 1024)"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the previous one cannot satisfy the search.
        std::string errors;
        ID3DXEffect* effect = Load("Bad.fx", c.text, &errors);
        EXPECT_EQ(effect, nullptr) << c.text;
        if (effect)
            effect->Release();
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    }
}

// Draws one triangle twice with the same matrix, first as the fixed-function world transform and
// then as an effect parameter, and demands identical pixels. That ties the packing of the shader's
// matrix to the device's own row-vector convention.
TEST_F(GlEffect, ARowVectorMatrixDrawsWhereTheFixedFunctionPathDraws)
{
    // Scaled, sheared and moved: a transpose would put the triangle elsewhere.
    D3DMATRIX m{};
    // With row vectors x' = 0.5x + 0.3 and y' = 0.25x + 0.75y - 0.2. The corners (-1, -1), (1, -1)
    // and (-1, 1) go to (-0.2, -1.2), (0.8, -0.7) and (-0.2, 0.3), so the shape is lopsided and
    // partly clipped at the bottom.
    m.m[0][0] = 0.5f;
    m.m[0][1] = 0.25f;
    m.m[1][1] = 0.75f;
    m.m[2][2] = 1.0f;
    m.m[3][0] = 0.3f;
    m.m[3][1] = -0.2f;
    m.m[3][3] = 1.0f;
    D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i)
        identity.m[i][i] = 1.0f;
    MeshVertex tri[3] = {{-1, -1, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                         {1, -1, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                         {-1, 1, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
    // With view and projection at identity the product of the three is m itself, the same matrix
    // the effect gets below.
    m_device->SetTransform(D3DTS_WORLD, &m);
    m_device->SetTransform(D3DTS_VIEW, &identity);
    m_device->SetTransform(D3DTS_PROJECTION, &identity);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    m_device->SetFVF(kMeshFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(MeshVertex));
    // A copy has to be taken now, because the second picture is drawn into the same back buffer.
    std::vector<uint32_t> fixed = m_device->ReadBackBuffer();

    // Takes m out of the fixed-function state. If the second draw used that state instead of the
    // shader's parameter, its triangle would land elsewhere and the comparison would fail.
    m_device->SetTransform(D3DTS_WORLD, &identity);
    ID3DXEffect* effect = Load("Matrix.fx", kMatrixEffect);
    ASSERT_NE(effect, nullptr);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    effect->SetValue("gWorldViewProjection", &m, 64);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    // The effect has one technique with one pass, so neither SetTechnique nor a loop is needed.
    // The vertex format set for the first draw is still in force.
    effect->BeginPass(0);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(MeshVertex));
    effect->EndPass();
    effect->End();
    std::vector<uint32_t> shaded = m_device->ReadBackBuffer();
    effect->Release();
    // lit guards against two blank pictures agreeing. The clipped triangle covers about 730 of the
    // 64 x 64 pixels, well over the 200 asked for; the mask drops alpha, as the cleared black has
    // alpha 255.
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < fixed.size(); ++i) {
        lit += (fixed[i] & 0xFFFFFFu) != 0;
        differ += fixed[i] != shaded[i];
    }
    EXPECT_GT(lit, 200u);
    EXPECT_EQ(differ, 0u) << "the shaded triangle covers the fixed-function one's pixels";
}

// Draws six effects with three techniques at chosen alpha values and checks the middle pixel's
// colour. Texture and vertex colour are opaque white, so alpha comes from gAlphaModifier alone.
TEST_F(GlEffect, SampleTechniquesAtTheirAlphaBoundaries)
{
    IDirect3DTexture9* texture = Texture(0xFFFFFFFFu);
    m_device->SetTexture(0, texture);
    m_device->SetTexture(1, texture);
    // Pure blue differs from white in red and green, so those two channels show how much of the
    // quad got through.
    const uint32_t background = 0xFF0000FFu;
    // Lit files see a white ambient and no lights: their colour is the texture's.
    float lights[13][4] = {{1, 1, 1, 1}};
    struct Case {
        const char* technique;
        // The punch-through pair sits either side of 128: 0.49 * 255 is about 125 and is dropped,
        // 0.51 * 255 is about 130 and is kept.
        float alphaModifier;
        // Half-transparent white over blue gives 0.5 * 255 = 127.5 in red and green and 255 in
        // blue, hence 0x8080FF; Near's tolerance takes up the rounding.
        uint32_t want; // colour only
    } cases[] = {
        // Opaque draws whatever the alpha.
        {"Teq_Opaque", 0.3f, 0xFFFFFF},
        // Punch-through keeps 128 and over.
        {"Teq_PunchThru", 0.49f, 0x0000FF},
        {"Teq_PunchThru", 0.51f, 0xFFFFFF},
        // Transparent blends by the alpha.
        {"Teq_Transparent", 0.5f, 0x8080FF},
        {"Teq_Transparent", 0.0f, 0x0000FF},
        {"Teq_Transparent", 1.0f, 0xFFFFFF},
    };
    for (const char* file : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx", "DiffuseDiffuse.fx", "LitDiffuseDiffuse.fx",
                             "DynamicMesh.fx"}) {
        ID3DXEffect* effect = Load(file, Tools::SampleEffect(file));
        ASSERT_NE(effect, nullptr) << file;
        // All 13 rows of four floats go over, 208 bytes. Row 0 is the ambient and the initialiser
        // leaves the other rows zero.
        effect->SetValue("gLights", lights, sizeof lights);
        for (const Case& c : cases) {
            // The transparent cases mix with what is already there, so each case needs the plain
            // background back.
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            DrawWith(effect, c.technique, -1, -1, 1, 1, 0xFFFFFFFFu, c.alphaModifier);
            EXPECT_TRUE(Near(Pixel(32, 32) & 0xFFFFFFu, c.want)) << file << " " << c.technique << " " << c.alphaModifier;
        }
        effect->Release();
    }
    // Starts at 1 so that a GetRenderState that wrote nothing would fail the check too.
    DWORD blend = 1;
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u) << "End restored the states";
    // Unbound first, so that no stage still refers to the texture when the test gives up its
    // reference.
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    texture->Release();
}

// Draws a table of quads, one column per effect file and one row per technique, and compares the
// picture with a stored one. It opens its own 96 x 64 device instead of using the fixture's.
TEST(RenderGolden, Effects)
{
    Platform::UseHeadless();
    D3DPRESENT_PARAMETERS p{};
    p.Windowed = TRUE;
    p.BackBufferWidth = 96;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_A8R8G8B8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    std::string error;
    Platform::GlDevice* device = Platform::CreateSurfacelessDevice(p, &error);
    ASSERT_NE(device, nullptr) << error;
    TestSupport::TempDir dir;
    // The parameters ask for no depth buffer, so depth testing is off, and with culling off the
    // winding does not matter.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1.0f, 0);
    // A checker of opaque and half-transparent texels.
    IDirect3DTexture9* checker = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &checker, nullptr);
    D3DLOCKED_RECT locked{};
    checker->LockRect(0, &locked, nullptr, 0);
    // Odd cells have alpha 0x60 = 96, below the 128 that punch-through keeps, and even cells are
    // opaque, so the three techniques give visibly different rows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
                ((x + y) & 1) ? 0x60FFE0A0u : 0xFFA0C0FFu;
    checker->UnlockRect(0);
    device->SetTexture(0, checker);
    device->SetTexture(1, checker);
    // Point sampling on both stages keeps the texel edges hard, so the picture does not rest on
    // filter weights.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);

    const char* files[] = {"Default.fx", "Diffuse.fx", "LitDiffuse.fx", "DiffuseDiffuse.fx", "DynamicMesh.fx"};
    const char* techniques[] = {"Teq_Opaque", "Teq_PunchThru", "Teq_Transparent"};
    // Lights: a warm ambient and one light before the quads.
    float lights[13][4] = {{0.2f, 0.15f, 0.1f, 1.0f}, {0, 0, -2, 1}, {}, {}, {}, {}, {}, {}, {}, {0.9f, 0.9f, 0.8f, 1}};
    for (int f = 0; f < 5; ++f) {
        std::string path = dir.Write(files[f], Tools::SampleEffect(files[f]));
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        ASSERT_EQ(D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors),
                  D3D_OK)
            << files[f] << ": " << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        for (int t = 0; t < 3; ++t) {
            // Columns start at x = -1, -0.6, -0.2, 0.2 and 0.6, so five of width 0.4 fill the
            // range. Row bottoms are y = 0.34, -0.32 and -0.98. The 0.02 insets below leave
            // background showing between the quads.
            float x0 = -1.0f + 0.4f * float(f), y0 = 1.0f - 0.66f * float(t + 1);
            D3DMATRIX identity{};
            for (int i = 0; i < 4; ++i)
                identity.m[i][i] = 1.0f;
            // Just the transparent row is faded; the other two keep the texture's alpha as it is.
            float alpha = t == 2 ? 0.75f : 1.0f;
            effect->SetValue("gWorldViewProjection", &identity, 64);
            effect->SetValue("gAlphaModifier", &alpha, 4);
            effect->SetValue("gLights", lights, sizeof lights);
            effect->SetTechnique(techniques[t]);
            UINT passes = 0;
            effect->Begin(&passes, 0);
            // Tinted vertex colours at two opposite corners make the interpolation of the diffuse
            // colour part of the picture.
            MeshVertex q[4] = {{x0 + 0.02f, y0 + 0.64f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                               {x0 + 0.38f, y0 + 0.64f, 0.5f, 0, 0, -1, 0xFFC0FFC0u, 1, 0},
                               {x0 + 0.02f, y0 + 0.02f, 0.5f, 0, 0, -1, 0xFFFFC0C0u, 0, 1},
                               {x0 + 0.38f, y0 + 0.02f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 1, 1}};
            for (UINT i = 0; i < passes; ++i) {
                effect->BeginPass(i);
                if (std::string(files[f]) == "DynamicMesh.fx") {
                    // Format 6: no colour.
                    struct { float x, y, z, nx, ny, nz, u, v; } s[4];
                    // The same corners without the colour: eight floats, a 32-byte stride.
                    // MeshVertex cannot be passed here, because its colour would be read as the u
                    // coordinate.
                    for (int k = 0; k < 4; ++k)
                        s[k] = {q[k].x, q[k].y, q[k].z, q[k].nx, q[k].ny, q[k].nz, q[k].u, q[k].v};
                    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
                    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, s, sizeof s[0]);
                } else {
                    // Set on each pass, as the two branches use different layouts.
                    device->SetFVF(kMeshFvf);
                    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(MeshVertex));
                }
                effect->EndPass();
            }
            effect->End();
        }
        effect->Release();
    }
    std::vector<uint32_t> pixels = device->ReadBackBuffer();
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    checker->Release();
    device->EndScene();
    // Copied while the device exists, since the comparison below runs after its release.
    std::string renderer = device->Renderer();
    device->Release();
    EXPECT_GOLDEN("RenderGolden.Effects", 96, 64, pixels, renderer);
}

// Checks the byte layout of shader constants on plain memory, without a device: first a matrix in
// both storage orders, then an array of scalars.
TEST(EffectPacking, MatricesArePackedAsD3DXPacksThemAndArraysByTheirStride)
{
    float matrix[16];
    // Element value = 4 * row + column, so a value found in the output tells where it came from.
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    Platform::EffectBlockMember m;
    m.offset = 16;
    m.vectorSize = 4;
    m.columns = 4;
    m.rowMajor = true;
    // 16 bytes in front, 64 for the matrix and 16 behind. The member starts at offset 16, so a
    // packer that ignored the offset would put the values in the wrong place.
    std::vector<uint8_t> block(96, 0);
    Platform::PackEffectParameter(m, reinterpret_cast<const uint8_t*>(matrix), 64, block.data(), block.size());
    float out[16];
    // Copied out, so that the floats are not read through a pointer to bytes.
    std::memcpy(out, block.data() + 16, 64);
    EXPECT_EQ(out[1], 4.0f) << "stored rows are the D3DX matrix's columns";
    EXPECT_EQ(out[4], 1.0f);
    // Without the flag the sixteen floats go over in their own order, so out[1] is the source's
    // element 1. With it they are transposed, and element 4, the start of the second row, comes
    // there.
    m.rowMajor = false;
    Platform::PackEffectParameter(m, reinterpret_cast<const uint8_t*>(matrix), 64, block.data(), block.size());
    std::memcpy(out, block.data() + 16, 64);
    EXPECT_EQ(out[1], 1.0f);

    Platform::EffectBlockMember a;
    a.offset = 0;
    a.vectorSize = 1;
    a.elements = 3;
    // Array elements sit 16 bytes apart even for a single float: value i lands at byte 16 * i,
    // which is got[4 * i].
    a.arrayStride = 16;
    const float values[3] = {1, 2, 3};
    std::vector<uint8_t> arrays(48, 0);
    // Passes 8 of the 12 source bytes, two of the three declared elements. The third slot keeps
    // the zero the vector was created with.
    Platform::PackEffectParameter(a, reinterpret_cast<const uint8_t*>(values), 8, arrays.data(), arrays.size());
    float got[12];
    std::memcpy(got, arrays.data(), 48);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[4], 2.0f);
    EXPECT_EQ(got[8], 0.0f) << "fewer bytes fill the start";
}

} // namespace
