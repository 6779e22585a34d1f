// The effect layer of the utility library on the headless device: files
// parsed for real, pass states applied and restored, parameter writes, the
// compile-error text of malformed files and scripted failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Direct3D/D3DX9.h"
#include "Platform/Direct3D/EffectSource.h"
#include "Platform/Direct3D/MemoryEffect.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Support/TempDir.h"

namespace {

// The tests count on the details here: five non-static globals, two techniques of one and two
// passes, and two functions in this order. The static global, the annotation, the spellings true
// and FALSE, the indexed states and the hexadecimal number are each there for the parser to
// handle. Line breaks count too, because one test compares their number with that of the parsed
// body.
const char* const kGoodEffect = R"(// a test effect
float4x4 gWorldViewProjection;
float4 gUVMod = {0.5, 0.25, 1, 1};
float gAlphaModifier = 1;
float4 gLights[13];
static float kScale = 2;
sampler2D gDiffuse : register(s1) = sampler_state { MinFilter = Linear; };
struct VertexOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VertexOut MainVS(float3 p : POSITION, float2 uv : TEXCOORD0)
{
    VertexOut o;
    o.position = mul(float4(p, 1), gWorldViewProjection);
    o.uv = uv;
    return o;
}
float4 MainPS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(gDiffuse, uv) * gAlphaModifier; }
technique Teq_Opaque < string note = "annotated"; >
{
    pass P0
    {
        ZWriteEnable = true;
        AlphaBlendEnable = FALSE;
        ColorOp[1] = Modulate;
        MinFilter[1] = Point;
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}
technique Teq_Transparent
{
    pass P0 { AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZWriteEnable = false; }
    pass P1 { CullMode = None; AlphaRef = 0x80; AlphaFunc = GreaterEqual; }
}
)";

// Gives each test a headless device and a directory of its own for effect files. Effects go
// through the file-based D3DX call, so reading, parsing and error reporting are all exercised
// together.
class EffectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede Direct3DCreate9, so that the Direct3D object and the device come from the
        // headless backend.
        m_headless = &Platform::UseHeadless();
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.Windowed = TRUE;
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 64;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
    }
    void TearDown() override
    {
        // The device is null if its creation failed in SetUp, and TearDown runs even then. It goes
        // before the Direct3D object that created it.
        if (m_device)
            m_device->Release();
        m_d3d->Release();
    }
    // Writes the text to Effect.fx and loads it from there; the name matters, since error texts
    // are expected to contain it. The caller owns the effect on success. errors is written only
    // when the call returns a buffer, so otherwise it keeps its old content. effect may be null,
    // which one test uses to provoke a refusal.
    HRESULT Create(const std::string& text, ID3DXEffect** effect, std::string* errors = nullptr)
    {
        std::string path = m_dir.Write("Effect.fx", text);
        ID3DXBuffer* buffer = nullptr;
        HRESULT hr = D3DXCreateEffectFromFileA(m_device, path.c_str(), nullptr, nullptr, 0, nullptr, effect, &buffer);
        if (buffer) {
            if (errors)
                *errors = static_cast<const char*>(buffer->GetBufferPointer());
            buffer->Release();
        }
        return hr;
    }
    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD v = 0;
        m_device->GetRenderState(state, &v);
        return v;
    }

    TestSupport::TempDir m_dir;
    Platform::HeadlessBackend* m_headless = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(EffectFile, ParsesParametersTechniquesAndBlanksTheEffectLayerForTheCompiler)
{
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(Create(kGoodEffect, &effect), D3D_OK);
    // Effects made on the headless backend are MemoryEffect objects, which give access to the
    // parsed source and the stored parameter values.
    auto* memory = dynamic_cast<Platform::MemoryEffect*>(effect);
    ASSERT_NE(memory, nullptr);
    const Platform::EffectSource& source = memory->Source();
    ASSERT_EQ(source.parameters.size(), 5u) << "static globals are not parameters";
    // Sizes are 4 bytes a component: a float4x4 has 16 of them, so 64 bytes, and gLights is 13
    // float4 of 16 bytes, so 208. A sampler holds no value bytes, only its register, here 1 from
    // register(s1).
    EXPECT_EQ(source.FindParameter("gWorldViewProjection")->bytes, 64u);
    EXPECT_EQ(source.FindParameter("gLights")->bytes, 208u);
    EXPECT_EQ(source.FindParameter("gDiffuse")->bytes, 0u);
    EXPECT_EQ(source.FindParameter("gDiffuse")->samplerRegister, 1);
    const std::vector<uint8_t>* uv = memory->Value("gUVMod");
    ASSERT_NE(uv, nullptr);
    float values[4];
    std::memcpy(values, uv->data(), 16);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[3], 1.0f);
    ASSERT_EQ(source.techniques.size(), 2u);
    EXPECT_EQ(source.techniques[1].passes.size(), 2u);
    EXPECT_EQ(source.functions, (std::vector<std::string>{"MainVS", "MainPS"}));
    // The compiler sees the bodies on their own lines and no effect layer.
    EXPECT_EQ(source.body.find("technique"), std::string::npos);
    EXPECT_EQ(source.body.find("sampler_state"), std::string::npos);
    EXPECT_NE(source.body.find("VertexOut MainVS"), std::string::npos);
    // Equal counts of line breaks mean the effect layer was blanked in place and not cut out, so a
    // line number from the compiler still fits the file.
    EXPECT_EQ(std::count(source.body.begin(), source.body.end(), '\n'),
              std::count(kGoodEffect, kGoodEffect + std::strlen(kGoodEffect), '\n'));
    EXPECT_NE(effect->GetTechniqueByName("Teq_Opaque"), nullptr);
    // A name the file lacks gives a null handle and no error, for techniques and parameters alike.
    EXPECT_EQ(effect->GetTechniqueByName("Teq_PunchThru"), nullptr);
    EXPECT_EQ(effect->GetParameterByName(nullptr, "gNormalTransform"), nullptr);
    effect->Release();
}

// The accepting side of the name limit: 255 characters pass here, while the malformed files
// include a name of 300 that fails. The array takes 256 * 64 = 16384 bytes. Parse needs no device,
// so this test does without the fixture.
TEST(EffectSourceBounds, AnArrayOf256AndANameOf255AreTaken)
{
    const std::string name(255, 'n');
    const std::string text = "float4x4 " + name + "[256];\ntechnique T { pass P { ZEnable = true; } }\n";
    Platform::EffectSource source;
    std::string error;
    ASSERT_TRUE(source.Parse(text, error)) << error;
    ASSERT_NE(source.FindParameter(name), nullptr);
    EXPECT_EQ(source.FindParameter(name)->bytes, 256u * 64u);
}

TEST_F(EffectFile, BeginSavesTheTechniquesStatesAndEndRestoresThem)
{
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(Create(kGoodEffect, &effect), D3D_OK);
    // These four values all differ from what Teq_Transparent sets, so both the change and the
    // restoring can be seen.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Teq_Transparent")), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 0u);
    // Pass 0 is still open; the refused call must leave it so, because the EndPass below has to
    // succeed.
    EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL) << "one pass at a time";
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->BeginPass(1), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_NONE);
    EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 0x80u);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), D3DBLEND_ONE);
    // CullMode is set by the second pass only, so what Begin saves has to reach beyond the first
    // pass.
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), D3DCULL_CCW);
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), 1u);

    // Stage and sampler states are saved and restored too.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // A name is passed where a handle is expected, and the effect looks it up.
    ASSERT_EQ(effect->SetTechnique("Teq_Opaque"), D3D_OK);
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    effect->BeginPass(0);
    DWORD op = 0, filter = 0;
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    m_device->GetSamplerState(1, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(op, D3DTOP_MODULATE);
    EXPECT_EQ(filter, D3DTEXF_POINT);
    EXPECT_EQ(effect->SetTechnique("Teq_Transparent"), D3DERR_INVALIDCALL) << "not between Begin and End";
    // Pass 0 was never closed with EndPass here. End has to restore the saved states all the same
    // and leave the effect ready for the next Begin.
    effect->End();
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    m_device->GetSamplerState(1, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(op, D3DTOP_DISABLE);
    EXPECT_EQ(filter, D3DTEXF_LINEAR);

    // Without saving, the pass's states stay.
    ASSERT_EQ(effect->SetTechnique("Teq_Transparent"), D3D_OK);
    // Alpha blending is 0 at this point, restored by the End calls above. With this flag End puts
    // nothing back, so the 1 from pass P0 remains.
    ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    effect->BeginPass(0);
    effect->EndPass();
    effect->End();
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    effect->Release();
}

// gUVMod holds 16 bytes. Writing 8 replaces the first two floats and keeps the defaults 1, 1
// behind them. Writing 20 is refused as a whole: the check after it still finds 7 and 8, not 1 and
// 2.
TEST_F(EffectFile, SetValueFillsTheStartAndRefusesMoreThanTheParameterHolds)
{
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(Create(kGoodEffect, &effect), D3D_OK);
    auto* memory = dynamic_cast<Platform::MemoryEffect*>(effect);
    D3DXHANDLE uv = effect->GetParameterByName(nullptr, "gUVMod");
    const float two[2] = {7, 8};
    EXPECT_EQ(effect->SetValue(uv, two, 8), D3D_OK);
    const float five[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(effect->SetValue(uv, five, 20), D3DERR_INVALIDCALL);
    float values[4];
    std::memcpy(values, memory->Value("gUVMod")->data(), 16);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{7, 8, 1, 1}));
    // This is the handle GetParameterByName returns for an unknown name, so setting a missing
    // parameter ends in an error code and not in a crash.
    EXPECT_EQ(effect->SetValue(nullptr, two, 8), D3DERR_INVALIDCALL) << "a parameter the file lacks";
    EXPECT_EQ(effect->SetValue("gAlphaModifier", two, 4), D3D_OK) << "names are handles too";
    effect->Release();
}

// std::string can repeat a single character by itself; this does it for longer pieces such as
// "-(".
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST_F(EffectFile, MalformedFilesFailWithALineOfText)
{
    // A valid technique on one line. Appending it to a case leaves the fault in front of it as the
    // only reason to fail.
    const std::string technique = "technique T { pass P { ZEnable = true; } }\n";
    // error is a part of the expected message, not all of it. The size cases go just past their
    // limits. Ten "-(" and five "!(" give 30 levels, and the function's brace, the float4 bracket
    // and the index bracket make 33, over 32; brackets alone would be 18. 513 additions exceed 512
    // operators, and 4097 times the 4 tokens of "a = a;" is 16388, over 16384. The NUL case passes
    // a length of 10, since a plain literal would end at the NUL.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "no technique"},
        {"float4 x;\n", "no technique"},
        {"#include \"other.fx\"\n" + technique, "#include is not supported"},
        {"#define X 1\n" + technique, "directive #define"},
        {"float4 F() { asm { mov oC0, c0 }; }\n" + technique, "asm blocks"},
        {"/* never closed\n" + technique, "never closed"},
        {"technique T { pass P { ZEnable = maybe; } }", "line 1: the value maybe"},
        {"technique T { pass P { Fog = true; } }", "the state Fog is not supported"},
        {"technique T { pass P { ColorOp = Modulate; } }", "needs a stage index"},
        {"technique T { pass P { ColorOp[9] = Modulate; } }", "stage from 0 to 7"},
        {"technique T { pass P { BlendOp = Max; } }", "the device does not take BlendOp"},
        {"technique T { pass P { PixelShader = compile ps_1_4 F(); } }", "shader model ps_1_4"},
        {"technique T { pass P { PixelShader = compile vs_2_0 F(); } }", "compiled with the profile vs_2_0"},
        {"technique T { pass P { VertexShader = compile vs_2_0 Missing(); } }", "does not define"},
        {"technique T { pass P { ZEnable = true; }", "expected"},
        {"technique T { pass P { ZEnable = true; } } technique T { pass P { } }", "declared twice"},
        {"float4 a[0];\n" + technique, "array size"},
        {"unknown_t a;\n" + technique, "type unknown_t"},
        {"float4 a = {1, 2, 3, 4, 5};\n" + technique, "more values"},
        {"float4 F() { " + std::string(40, '{') + std::string(40, '}') + " }\n" + technique, "nesting deeper"},
        // The compiler's stack: every bracket kind and prefix operator together.
        {"float4 F() { return float4(" + Repeat("-(", 10) + "a[" + Repeat("!(", 5) + "1" + std::string(5, ')') + "]" +
             std::string(10, ')') + "); }\n" + technique,
         "line 1: nesting deeper than 32 (brackets and prefix operators together)"},
        {"float F(float a) { return a" + Repeat(" + a", 513) + "; }\n" + technique,
         "line 1: a statement of more than 512 operators"},
        {"float F(float a) {\n" + Repeat("a = a;\n", 4097) + "return a; }\n" + technique,
         "line 1: the body of function F is longer than 16384 tokens"},
        {"float4 " + std::string(300, 'a') + ";\n" + technique, "longer than 255"},
        {std::string("float4 x;\0", 10) + technique, "NUL"},
    };
    // effect and errors are new for each case, so nothing left from the previous one can satisfy a
    // check. EXPECT lets the loop go on after a failure, and the text printed with it tells which
    // case it was.
    for (const Case& c : cases) {
        ID3DXEffect* effect = nullptr;
        std::string errors;
        EXPECT_EQ(Create(c.text, &effect, &errors), D3DXERR_INVALIDDATA) << c.text;
        EXPECT_EQ(effect, nullptr);
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.text << "\ngave: " << errors;
        EXPECT_NE(errors.find("Effect.fx: "), std::string::npos) << "the text names the file";
    }
    // 17 passes are one more than allowed. They have neither names nor states, and the message
    // must still be about their number.
    std::string many;
    for (int i = 0; i < 17; ++i)
        many += "pass { }\n";
    ID3DXEffect* effect = nullptr;
    std::string errors;
    EXPECT_EQ(Create("technique T {\n" + many + "}\n", &effect, &errors), D3DXERR_INVALIDDATA);
    EXPECT_NE(errors.find("more than 16 passes"), std::string::npos) << errors;
    EXPECT_EQ(Create(std::string(Platform::EffectSource::kMaxTextBytes + 1, ' '), &effect, &errors), D3DXERR_INVALIDDATA);
}

TEST_F(EffectFile, ScriptsMakeTheCompileOrTheValidationFailAndCallsAreRecorded)
{
    ID3DXEffect* effect = nullptr;
    std::string errors;
    // A script holds results for the coming calls and is used up by them: with one E_FAIL the
    // first Create fails and the next one succeeds. ValidateTechnique below follows the same
    // pattern.
    m_headless->Script("D3DXCreateEffectFromFileA", {E_FAIL});
    EXPECT_EQ(Create(kGoodEffect, &effect, &errors), E_FAIL);
    EXPECT_NE(errors.find("scripted"), std::string::npos);
    ASSERT_EQ(Create(kGoodEffect, &effect), D3D_OK);
    m_headless->Script("ID3DXEffect::ValidateTechnique", {E_FAIL});
    D3DXHANDLE opaque = effect->GetTechniqueByName("Teq_Opaque");
    EXPECT_EQ(effect->ValidateTechnique(opaque), E_FAIL);
    EXPECT_EQ(effect->ValidateTechnique(opaque), D3D_OK);
    // No script is left by now, so this error comes from the null handle itself.
    EXPECT_EQ(effect->ValidateTechnique(nullptr), D3DERR_INVALIDCALL);
    effect->Release();
    EXPECT_EQ(Create(kGoodEffect, nullptr), D3DERR_INVALIDCALL);
    ID3DXBuffer* buffer = nullptr;
    // A missing file also has to yield a message buffer, which the caller must release. This goes
    // past Create because Create would write the file first.
    EXPECT_EQ(D3DXCreateEffectFromFileA(m_device, (m_dir / "Missing.fx").c_str(), nullptr, nullptr, 0, nullptr,
                                        &effect, &buffer),
              HRESULT_FILE_NOT_FOUND);
    ASSERT_NE(buffer, nullptr);
    buffer->Release();
    const auto& calls = m_headless->Calls();
    // rfind with position 0 tests for a prefix, so the check does not depend on the arguments
    // recorded after the bracket.
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& c) { return c.rfind("D3DX.CreateEffectFromFile(", 0) == 0; }),
              calls.end());
}

} // namespace
