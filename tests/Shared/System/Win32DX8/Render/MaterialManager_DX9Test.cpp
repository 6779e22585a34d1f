/*
 * Drives the material manager on a device that records its calls, and checks the states, the draw
 * order, the lights and the device life cycle. Start builds engine, device and manager and must
 * run first in a test; NewMaterial then makes materials. Draw items are begun, changed through
 * CurrentItem, submitted and finally flushed. Results are read from three places: the log of the
 * recording effects, the calls of the device and the values noted by the state cache. Queries set
 * through static functions outlive a manager and have to be reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Headless/HeadlessBackend.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/TextureRef.h"
#include "Shared/System/Win32DX8/Render/AmbientVolumeManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/RenderPass_DX9.h"
#include "Shared/System/Win32DX8/Render/ShadowManager_DX9.h"
#include "Support/CapturingDevice.h"
#include "Support/TempDir.h"
#include "Platform/Direct3D/MemoryEffect.h"
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"
#include "tools/AmbientVolumeWriter.h"
#include "tools/SampleEffects.h"
#include "tools/IffWriter.h"
#include "Engine/Core/Data/Iff.h"

using TestSupport::CapturingDevice;

namespace {

// Supplies the engine with its real video memory, drawing and state cache. Start relies on the
// type of the last one when it casts StateCache().
struct MaterialRenderParts : EnginePartFactory {
    EngineVideoMemory* CreateVideoMemory(Win32DX8_Engine& engine) override { return new Win32DX8_VRAM(&engine); }
    EngineDrawing* CreateDrawing(Win32DX8_Engine& engine) override { return new Win32DX8_Draw(&engine); }
    EngineStateCache* CreateStateCache(Win32DX8_Engine& engine) override { return new Win32DX9_States(&engine); }
};

// Effects that note every call; an effect exists for the keys given.
struct Log {
    std::vector<std::string> lines;
};

// Notes its calls under its own name. All effects of a test write to the same Log, so the order
// between different effects can be compared too.
struct RecordingEffect : MaterialEffect {
    RecordingEffect(Log& log, std::string name)
        : log(log)
        , name(std::move(name))
    {
    }
    void SetMatrices(const Matrix&, const Matrix&) override { log.lines.push_back(name + ".SetMatrices"); }
    void SetVertexDeclarationIndex(int32_t index) override
    {
        log.lines.push_back(name + ".Declaration " + std::to_string(index));
    }
    int32_t Begin(int32_t kind, const Matrix&, const float uv[4], const Matrix*, float alpha) override
    {
        // The alpha is logged as a rounded percentage, 0.10f as 10, so expected lines are free of
        // float formatting.
        log.lines.push_back(name + ".Begin " + std::to_string(kind) + " " + std::to_string(int(std::lround(alpha * 100))));
        lastUv[0] = uv[0];
        lastUv[2] = uv[2];
        // One pass, so a draw is expected to ask for pass 0 and nothing more.
        return 1;
    }
    void ApplyPass(int32_t pass) override { log.lines.push_back(name + ".Pass " + std::to_string(pass)); }
    void End() override { log.lines.push_back(name + ".End"); }
    Log& log;
    std::string name;
    float lastUv[4] = {};
};

// Stands in for the effect manager with two effects: `plain` for the low key 0x1234 and `fallback`
// for the unlit default key. Other keys find nothing, which leads the manager to its default
// effect.
struct RecordingMaterialEffects : MaterialEffects {
    explicit RecordingMaterialEffects(Log& log)
        : log(log)
        , plain(log, "plain")
        , fallback(log, "default")
    {
    }
    MaterialEffect* Find(uint32_t low, uint32_t high, bool lit) const override
    {
        if (low == kDefaultKeyLow && high == kDefaultKeyHigh && !lit)
            return hasDefault ? &fallback : nullptr;
        return low == 0x1234 ? &plain : nullptr;
    }
    // Notes the request and reports success, but makes no effect: a later Find for that key still
    // depends on the fixed answers above.
    bool Ensure(uint32_t low, uint32_t high, bool lit) override
    {
        log.lines.push_back("Ensure " + std::to_string(low) + " " + std::to_string(high) + (lit ? " lit" : " plain"));
        return true;
    }
    void InitDeviceObjects() override { log.lines.push_back("effects.init"); }
    void RestoreDeviceObjects() override { log.lines.push_back("effects.restore"); }
    void InvalidateDeviceObjects() override { log.lines.push_back("effects.invalidate"); }
    Log& log;
    // Find is const but hands out pointers that can be changed, hence mutable.
    mutable RecordingEffect plain;
    mutable RecordingEffect fallback;
    // Cleared by a test that wants neither the key's own effect nor a default one.
    bool hasDefault = true;
};

bool g_anisotropic = false;
// The manager takes a plain function for this setting, so the answer has to live in a global.
bool Anisotropic()
{
    return g_anisotropic;
}

class MaterialManager_DX9Test : public ::testing::Test {
protected:
    // With `realEffects` the manager keeps its own effect manager, reading
    // the sample effects from a scratch install folder.
    void Start(const D3DCAPS9& caps = Platform::CapableHardwareCaps(0), bool realEffects = false)
    {
        Platform::HeadlessBackend& headless = Platform::UseHeadless();
        if (realEffects) {
            // The registry value and the files must be in place before the manager is made and
            // restored, since its own effect manager looks for them there.
            headless.Registry().SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvanne\\Kavan4\\1.0", "Install Path",
                                         install.Path() + "\\");
            for (const char* name : {"Default.fx", "Diffuse.fx", "LitDiffuse.fx"})
                install.Write(std::string("Data/Effects/") + name, Tools::SampleEffect(name));
        }
        // The factory has to be set before engine.Init, which is when the engine can ask for its
        // parts.
        SetEnginePartFactory(&parts);
        device = new CapturingDevice(caps);
        ASSERT_TRUE(engine.Init(nullptr, nullptr));
        ASSERT_TRUE(engine.InitDeviceObjects(device));
        manager = std::make_unique<MaterialManager_DX9>(&engine, true);
        // The recorder is put in before the device hooks run, so init and restore already reach
        // it. `effects` is just a way for tests to get at it; the fixture does not delete it.
        if (!realEffects) {
            effects = new RecordingMaterialEffects(log);
            manager->SetEffects(effects);
        }
        manager->InitDeviceObjects();
        manager->RestoreDeviceObjects();
        states = static_cast<Win32DX9_States*>(engine.StateCache());
        // Calls made during the setup would spoil the counts. The log is not cleared here, so
        // tests that compare it whole clear it themselves.
        device->calls.clear();
    }
    void TearDown() override
    {
        // The manager goes first, while the engine and the device it uses still exist. The device
        // is released last, after the engine has dropped its device objects.
        manager.reset();
        engine.DeleteDeviceObjects();
        engine.Shutdown();
        SetEnginePartFactory(nullptr);
        // Null when Start stopped before the device was made.
        if (device)
            device->Release();
        // The query is static and would otherwise carry over into the next test.
        MaterialManager_DX9::SetAnisotropicQuery(nullptr);
    }
    // A material around one caller-owned image.
    int32_t NewMaterial(int32_t blendMode = 0, uint32_t key = 0x1234)
    {
        // The manager does not own this image. The fixture keeps it until after TearDown, so it
        // outlives the manager that refers to it.
        images.push_back(std::make_unique<TextureImage>());
        const int32_t m = manager->CreateMaterial(images.back().get());
        Material* mat = manager->GetMaterial(m);
        mat->blendMode = int16_t(blendMode);
        // Sets the low word of the key of pass 0. The default 0x1234 is the key the recording
        // effects know.
        mat->passes[0]->effectKey[0] = key;
        return m;
    }
    // Sampler, Stage and State read the value back from the device itself, whereas
    // Win32DX9_States::Recorded gives what the state cache noted.
    DWORD Sampler(DWORD sampler, D3DSAMPLERSTATETYPE type)
    {
        DWORD v = 0;
        device->GetSamplerState(sampler, type, &v);
        return v;
    }
    DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
    {
        DWORD v = 0;
        device->GetTextureStageState(stage, type, &v);
        return v;
    }
    DWORD State(D3DRENDERSTATETYPE type)
    {
        DWORD v = 0;
        device->GetRenderState(type, &v);
        return v;
    }

    TestSupport::TempDir install;
    MaterialRenderParts parts;
    Win32DX8_Engine engine;
    CapturingDevice* device = nullptr;
    std::unique_ptr<MaterialManager_DX9> manager;
    // Stays null when Start is asked for real effects.
    RecordingMaterialEffects* effects = nullptr;
    Win32DX9_States* states = nullptr;
    Log log;
    std::vector<std::unique_ptr<TextureImage>> images;
};

} // namespace

// Runs SetupMaterialForDrawing over blend modes, scales and alphas. Mode 0 blends below full
// alpha, mode 1 adds the alpha test, and mode 2 blends even at full alpha. An alpha of 0.5 gives
// the reference 64, and 127 is the upper limit, at which modes 0 and 1 stop blending.
TEST_F(MaterialManager_DX9Test, BlendAndAlphaPresets)
{
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int32_t mode;
        float scale, alpha;
        // Expected states; -9 means the value is not checked in that case.
        int32_t blend, test, zwrite, ref;
    } cases[] = {
        {"opaque just below 1", 0, 1.0f, 0.998f, 0, 0, 1, -9},
        {"half alpha", 0, 1.0f, 0.5f, 1, 0, 1, 64},
        {"mode 1 tests alpha", 1, 1.0f, 0.5f, 1, 1, 1, 64},
        {"mode 2 writes no depth", 2, 1.0f, 0.5f, 1, 0, 0, 64},
        {"mode 1 at full alpha", 1, 1.0f, 1.0f, 0, 1, -9, 127},
        {"mode 2 at full alpha", 2, 1.0f, 1.0f, 1, 1, -9, 127},
        // The reference is limited as an unsigned number: a negative one is at the limit.
        {"negative alpha", 1, 1.0f, -4.0f, 0, 1, -9, 127},
        {"negative alpha on mode 0", 0, 1.0f, -4.0f, 0, 0, 1, 127},
        {"alpha just below zero", 1, 1.0f, -0.005f, 1, 1, 1, 0},
        {"huge scale", 1, 1e30f, 0.5f, 0, 1, -9, 127},
        {"not a number", 1, nan, 0.5f, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        const int32_t m = NewMaterial(c.mode);
        manager->GetMaterial(m)->alphaScale = c.scale;
        // Both states start from values no case expects (-9 & 0xFF is 247), so a result left over
        // from the case before cannot pass.
        states->SetAlphaRef(-9 & 0xFF);
        states->SetZWriteEnable(-9);
        manager->SetupMaterialForDrawing(m, c.alpha);
        EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaBlendEnable), c.blend) << c.what;
        EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaTestEnable), c.test) << c.what;
        if (c.zwrite != -9) {
            EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZWriteEnable), c.zwrite) << c.what;
        }
        if (c.ref != -9) {
            EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaRef), c.ref) << c.what;
        }
    }
    const int32_t m = NewMaterial(1);
    manager->SetupMaterialForDrawing(m, 0.5f);
    // The device must have received the reference as well, not just the state cache.
    EXPECT_EQ(State(D3DRS_ALPHAREF), 64u);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaFunc), int32_t(Win32DX9_States::kGreater));
    manager->SetupMaterialForDrawing(900000, 0.5f); // outside the table: nothing
}

// The clamped factor fades a material through the alpha of the texture factor, and the tint fills
// its colour bytes. Which alpha formula applies depends on the blend mode.
TEST_F(MaterialManager_DX9Test, FadeAndTintBecomeTheTextureFactor)
{
    Start();
    const int32_t m = NewMaterial(2);
    engine.SetClampedFactor(0.5f);
    manager->SetupMaterialForDrawing(m, 1.0f);
    // 0.5 * 255 = 127.5 is cut to 127, or 0x7F, in the top byte; the untinted colour is FFFFFF.
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x7FFFFFFFu) << "mode 2 fades by f x 255 with a white tint";
    // While fading, stage 0 takes its second alpha argument from the factor, without which the
    // fade would have no effect.
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG2), D3DTA_TFACTOR);

    const int32_t one = NewMaterial(1);
    manager->SetupMaterialForDrawing(one, 1.0f);
    // 255 - 127.5 is also 127.5, so mode 1 arrives at the same 0x7F here.
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x7FFFFFFFu) << "mode 1: int(255 - f x 255)";

    // A factor of 1 means no fade. What remains is the tint: red 255, green 0 and blue 64 become
    // FF0040.
    engine.SetClampedFactor(1.0f);
    engine.SetTintColour(255, 0, 64, 255);
    manager->SetupMaterialForDrawing(m, 1.0f);
    EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x00FF0040u) << "a tint without a fade";
    // The top byte of the factor is 0 in this case, which does no harm because alpha comes from
    // the vertex colour again.
    EXPECT_EQ(Stage(0, D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
}

TEST_F(MaterialManager_DX9Test, AnisotropicFilteringFollowsTheCaps)
{
    D3DCAPS9 caps = Platform::CapableHardwareCaps(0);
    // The caps offer anisotropic filtering for minification alone, so magnification has to stay
    // linear.
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFANISOTROPIC;
    g_anisotropic = true;
    // Filters are chosen when the device objects are restored, and Start does that, so the query
    // must be set first.
    MaterialManager_DX9::SetAnisotropicQuery(Anisotropic);
    Start(caps);
    for (DWORD s = 0; s < 4; ++s) {
        EXPECT_EQ(Sampler(s, D3DSAMP_MINFILTER), D3DTEXF_ANISOTROPIC) << s;
        EXPECT_EQ(Sampler(s, D3DSAMP_MAGFILTER), D3DTEXF_LINEAR) << s;
        EXPECT_EQ(Sampler(s, D3DSAMP_MIPFILTER), D3DTEXF_LINEAR) << s;
    }
    g_anisotropic = false;
    // The setting is asked for again on a restore, so a change takes effect here without a new
    // manager.
    manager->RestoreDeviceObjects();
    EXPECT_EQ(Sampler(2, D3DSAMP_MINFILTER), D3DTEXF_LINEAR) << "the setting off: linear";
}

// Checks how a stage word turns into texture stage states. The low six bits are the colour code
// and the two above them the alpha code, so 0x41 is colour 1 with alpha 1. Colour 1 selects the
// texture on stage 0 but modulates with the current colour on stage 1.
TEST_F(MaterialManager_DX9Test, StageCodes)
{
    Start();
    const struct {
        uint32_t stage, word;
        DWORD colourOp, arg1, arg2, alphaOp;
    } cases[] = {
        {0, 0x00, D3DTOP_DISABLE, D3DTA_TFACTOR, D3DTA_TFACTOR, D3DTOP_DISABLE},
        {0, 0x41, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1},
        {1, 0x01, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE},
        {1, 0x02, D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE},
        {2, 0x03, D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE},
        {0, 0x06, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE},
        {3, 0x14, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTOP_DISABLE},
    };
    for (const auto& c : cases) {
        // Both arguments start as TFACTOR, so a code that does not set one shows it: word 0 leaves
        // both alone and 0x14 leaves the second.
        device->SetTextureStageState(c.stage, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        device->SetTextureStageState(c.stage, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        RenderPass_DX9::ApplyStageWord(device, c.stage, c.word);
        EXPECT_EQ(Stage(c.stage, D3DTSS_COLOROP), c.colourOp) << c.word;
        EXPECT_EQ(Stage(c.stage, D3DTSS_COLORARG1), c.arg1) << c.word;
        EXPECT_EQ(Stage(c.stage, D3DTSS_COLORARG2), c.arg2) << c.word;
        EXPECT_EQ(Stage(c.stage, D3DTSS_ALPHAOP), c.alphaOp) << c.word;
    }
    // An operation that neither code would leave by chance, to show that unknown codes change
    // nothing.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    RenderPass_DX9::ApplyStageWord(device, 1, 0xC9); // colour 9, alpha 3: no change
    EXPECT_EQ(Stage(1, D3DTSS_COLOROP), D3DTOP_MODULATE2X);
    EXPECT_EQ(RenderPass_DX9::AddressMode(0), D3DTADDRESS_WRAP);
    EXPECT_EQ(RenderPass_DX9::AddressMode(1), D3DTADDRESS_CLAMP);
    EXPECT_EQ(RenderPass_DX9::AddressMode(2), D3DTADDRESS_WRAP);
    EXPECT_EQ(RenderPass_DX9::AddressMode(3), D3DTADDRESS_MIRROR);

    const int32_t m = NewMaterial();
    Material* mat = manager->GetMaterial(m);
    // The top part of the word holds the texture coordinate index: 0x30000000 has 3 in bits 28 and
    // up.
    mat->passes[0]->stages[0].word = 0x30000000u | 0x41;
    mat->flags |= Material::TwoSided;
    mat->ApplyPass(0, 0.0f, nullptr);
    EXPECT_EQ(Stage(0, D3DTSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kCullMode), int32_t(Win32DX9_States::kCullNone));
    // Culling must return to the default after a two-sided material, or later one-sided ones would
    // draw their back faces.
    mat->flags &= ~Material::TwoSided;
    mat->ApplyPass(0, 0.0f, nullptr);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kCullMode), Win32DX9_States::GetDefaultCullMode());
}

// Covers the key a material is sorted by and the shared registries of state and effect keys, where
// a match adds a reference.
TEST_F(MaterialManager_DX9Test, SortKeysAndStateKeys)
{
    Start();
    const int32_t m = NewMaterial();
    Material* mat = manager->GetMaterial(m);
    const int32_t texture = mat->passes[0]->stages[0].texture;
    // The sort key is key A * 1280 + texture index, so with key A = -1 it is -1280 + texture.
    EXPECT_EQ(mat->sortKey, -1280 + texture) << "a pass made by code keeps key A -1";
    mat->passes[0]->keyA = 3;
    // The sort key is stored, so a change of key A has no effect until it is computed again. With
    // 3 it becomes 3840 + texture.
    mat->ComputeSortKey();
    EXPECT_EQ(mat->sortKey, 3 * 1280 + texture);
    EXPECT_EQ(manager->MapStateKeyA(1, 2, 1), 0) << "empty registry A gives 0";
    EXPECT_EQ(manager->MapStateKeyB(1, 2, 1), -1);
    // An entry holds its use count, its mask and the low and high words of its key.
    manager->StateKeys(1).PushBack({1, 1, 5, 6});
    // Found at index 0: the key is equal and both masks are 1. The mask 2 asked for below shares
    // no bit with it and gives -1.
    EXPECT_EQ(manager->MapStateKeyB(5, 6, 1), 0);
    EXPECT_EQ(manager->StateKeys(1)[0].useCount, 2);
    EXPECT_EQ(manager->MapStateKeyB(5, 6, 2), -1) << "the masks share no bit";
    // The shader effects: the first of the key whose mask shares a bit, with
    // one more reference; 0 when none.
    manager->StateKeys(0).PushBack({1, 2, 0xDEADF00Du, 0});
    manager->StateKeys(0).PushBack({1, 1, 0xDEADF00Du, 0});
    // Entry 0 has the same key, but its mask 2 has no bit in common with 1, so the search goes on
    // to entry 1 and entry 0 keeps its count.
    EXPECT_EQ(manager->FindEffectIndex(0xDEADF00Du, 0, 1), 1);
    EXPECT_EQ(manager->StateKeys(0)[1].useCount, 2);
    EXPECT_EQ(manager->StateKeys(0)[0].useCount, 1);
    EXPECT_EQ(manager->FindEffectIndex(0xDEADF00Du, 1, 1), 0) << "the high word is part of the key";
    EXPECT_EQ(manager->FindEffectIndex(0xDEADF00Du, 0, 4), 0);
    EXPECT_EQ(manager->GetWaterStateKey(), 0xFFFFFFFFFFFFFFFAull);
    // A texture made around a caller's image gets this name and the kNotOwned flag.
    EXPECT_STREQ(manager->GetTexture(texture)->name.CStr(), "<unowned>");
    EXPECT_EQ(manager->GetTexture(texture)->word & TextureRef::kNotOwned, TextureRef::kNotOwned);
}

// Mode 2 puts all three items in the translucent list, which is sorted across materials. Their
// different alphas serve as labels in the log.
TEST_F(MaterialManager_DX9Test, TranslucentItemsAreDrawnInKeyOrderAcrossMaterials)
{
    Start();
    const int32_t a = NewMaterial(2);
    const int32_t b = NewMaterial(2);
    DrawGeometry geometry;
    geometry.vertexCount = 4;
    geometry.primitiveCount = 2;
    geometry.stride = 24;
    // Draw items are collected from a fresh state, so the list holds just those submitted after
    // this call.
    manager->ResetCurrentState();
    const struct {
        int32_t material;
        int16_t key;
        float alpha;
    } items[] = {{a, 5, 0.10f}, {a, 3, 0.20f}, {b, 5, 0.30f}};
    for (const auto& i : items) {
        manager->BeginDrawItem(&geometry, i.material);
        // The key and the alpha have to be set between BeginDrawItem and SubmitDrawItem.
        manager->CurrentItem()->sortKey = i.key;
        manager->CurrentItem()->alpha = i.alpha;
        manager->SubmitDrawItem();
    }
    log.lines.clear();
    manager->FlushDrawList();
    std::vector<std::string> begins;
    for (const std::string& line : log.lines)
        if (line.find(".Begin") != std::string::npos)
            begins.push_back(line);
    // Key 3 comes first although it was submitted second. The two items with key 5 follow in the
    // order of their submission, a before b.
    EXPECT_EQ(begins, (std::vector<std::string>{"plain.Begin 1 20", "plain.Begin 1 10", "plain.Begin 1 30"}));
    EXPECT_EQ(device->CallsStartingWith("Device.DrawIndexedPrimitive"), 3u);
}

TEST_F(MaterialManager_DX9Test, EveryMaterialChainBindsItsTexturesOnItsFirstItem)
{
    Start();
    const int32_t a = NewMaterial();
    const int32_t b = NewMaterial();
    DrawGeometry geometry;
    geometry.vertexCount = 3;
    geometry.primitiveCount = 1;
    // Two items of a, one of b, none asking for a rebind: one bind a chain.
    manager->ResetCurrentState();
    for (int32_t m : {a, a, b}) {
        manager->BeginDrawItem(&geometry, m);
        manager->SubmitDrawItem();
    }
    device->calls.clear();
    manager->FlushDrawList();
    // State 11 is D3DTSS_TEXCOORDINDEX, which is set when a pass binds its textures on stage 0.
    // Three items in two chains must give two of these calls.
    EXPECT_EQ(device->CallsStartingWith("Device.SetTextureStageState(0, 11,"), 2u);
}

// Pins down the calls a flush makes for one item: matrices, declaration, Begin, the pass, End. It
// also covers what the flush leaves behind and what happens without any effect.
TEST_F(MaterialManager_DX9Test, TheCallSequenceOfAFlush)
{
    Start();
    const int32_t known = NewMaterial(0, 0x1234);
    const int32_t unknown = NewMaterial(0, 0x9999);
    DrawGeometry geometry;
    geometry.vertexCount = 3;
    geometry.primitiveCount = 1;
    geometry.declaration = 5;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(72, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    geometry.vertexBuffer = buffer;
    manager->ResetCurrentState();
    // Draw items refer to a matrix by its index in the manager, so it is allocated after the reset
    // and filled in before the flush.
    const int32_t matrix = manager->AllocMatrices(1);
    manager->GetMatrix(matrix)->SetIdentity();
    for (int32_t m : {known, unknown}) {
        manager->BeginDrawItem(&geometry, m);
        manager->CurrentItem()->matrix = int16_t(matrix);
        // The flag is what turns the depth test on; the Z states are checked after the flush.
        manager->CurrentItem()->flags = DrawItem::DepthTest;
        manager->SubmitDrawItem();
    }
    log.lines.clear();
    manager->FlushDrawList();
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "plain.SetMatrices", "plain.Declaration 5", "plain.Begin 1 100", "plain.Pass 0", "plain.End",
                             "default.SetMatrices", "default.Declaration 5", "default.Begin 1 100", "default.Pass 0",
                             "default.End"}))
        << "a pass key without an effect draws with the default effect";
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZEnable), 1);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZFunc), int32_t(Win32DX9_States::kLessEqual));
    // Both items share the buffer, so the second draw must not set the stream again.
    EXPECT_EQ(device->CallsStartingWith("Device.SetStreamSource"), 1u) << "one buffer: bound once";
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaBlendEnable), 0) << "the flush ends with ResetStates";
    EXPECT_EQ(manager->GetMaterial(known)->opaqueItems, nullptr) << "chains are emptied";
    EXPECT_EQ(manager->OpaqueList(), nullptr) << "and so are the lists";
    // The geometry must not keep pointing at the buffer once it is released.
    geometry.vertexBuffer = nullptr;
    buffer->Release();

    // Without a default effect an unknown key draws nothing.
    effects->hasDefault = false;
    // The lists were emptied by the flush, and the next round starts with a reset just like the
    // first.
    manager->ResetCurrentState();
    manager->BeginDrawItem(&geometry, unknown);
    manager->SubmitDrawItem();
    device->calls.clear();
    manager->FlushDrawList();
    EXPECT_EQ(device->CallsStartingWith("Device.DrawIndexedPrimitive"), 0u);
    // An empty list only resets the states.
    log.lines.clear();
    manager->ResetCurrentState();
    manager->FlushDrawList();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MaterialManager_DX9Test, DeviceHooksReachTheEffects)
{
    Start();
    // Start has already logged an init and a restore, which do not belong to this test.
    log.lines.clear();
    manager->InvalidateDeviceObjects();
    manager->RestoreDeviceObjects();
    manager->InitDeviceObjects();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"effects.invalidate", "effects.restore", "effects.init"}));
}

// The shadow manager is made and released together with the manager's device objects, even though
// it is disabled, and a running shadow pass changes how materials are prepared.
TEST_F(MaterialManager_DX9Test, ItOwnsADisabledShadowManagerThatFollowsTheDeviceObjects)
{
    Start();
    ShadowManager_DX9* shadows = manager->Shadows();
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(manager->shadowManager, shadows);
    EXPECT_TRUE(shadows->IsDisabled());
    ASSERT_NE(shadows->ShadowImage(), nullptr) << "made on restore";
    EXPECT_EQ(shadows->ShadowImage()->format, ShadowManager::kShadowFormat);
    manager->InvalidateDeviceObjects();
    EXPECT_EQ(shadows->ShadowImage(), nullptr) << "released on loss";
    manager->RestoreDeviceObjects();
    EXPECT_NE(shadows->ShadowImage(), nullptr);

    // While a shadow pass runs every material is prepared opaque.
    const int32_t m = NewMaterial(1);
    // The qualified name calls the base class version directly, so the pass counts as running
    // without the work of a DX9 override.
    shadows->ShadowManager::Begin();
    manager->SetupMaterialForDrawing(m, 0.5f);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaBlendEnable), 0);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaTestEnable), 0);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kZWriteEnable), 1);
    shadows->ShadowManager::End();
    // The same material and alpha as before: blending returns as soon as the pass has ended.
    manager->SetupMaterialForDrawing(m, 0.5f);
    EXPECT_EQ(Win32DX9_States::Recorded(Win32DX9_States::kAlphaBlendEnable), 1);
}

// Bind uses the loaded volume when it belongs to the level being rendered and has a texture, and
// the white fallback otherwise. The steps go through no volume, a loaded one, another level, a
// destroyed level and a file of kind 0.
TEST_F(MaterialManager_DX9Test, AmbientVolumesBindTheirTextureOrTheWhiteFallback)
{
    Start();
    AmbientVolumeManager_DX9* volume = manager->AmbientVolumes();
    ASSERT_NE(volume->FallbackTexture(), nullptr) << "made at device creation";
    EXPECT_FLOAT_EQ(volume->ambient[0], 0.1f);
    // A made-up address serves as the level's identity. It may be compared but must not be read
    // through.
    Level* level = reinterpret_cast<Level*>(uintptr_t(0x40));
    manager->renderingLevel = level;
    volume->Bind(nullptr, 0);
    EXPECT_EQ(volume->BoundTexture(), volume->FallbackTexture()) << "no volume loaded: white";

    TestSupport::TempDir dir;
    Tools::AmbientVolumeWriter writer;
    writer.kind = 2;
    const std::string file = dir.Write("v.vol", writer.Build());
    // The level passed here becomes the owner of the volume; Bind matches it against
    // renderingLevel.
    volume->Load(file.c_str(), level);
    ASSERT_EQ(volume->invalid, 0);
    ASSERT_NE(volume->VolumeTexture(), nullptr);
    EXPECT_EQ(volume->samples, nullptr) << "uploaded samples are freed";
    volume->Bind(nullptr, 0);
    EXPECT_EQ(volume->BoundTexture(), volume->VolumeTexture());
    manager->renderingLevel = nullptr;
    volume->Bind(nullptr, 0);
    EXPECT_EQ(volume->BoundTexture(), volume->FallbackTexture()) << "another level's volume is not bound";
    // Destroying the owner drops the volume, so its texture is gone and the kind is back to None.
    volume->OnLevelDestroyed(level);
    EXPECT_EQ(volume->VolumeTexture(), nullptr);
    EXPECT_EQ(volume->kind, AmbientVolume::None);

    // A file of kind 0 reads its samples as raw ones but binds the fallback.
    writer.kind = 0;
    writer.fill = 0x40;
    const std::string none = dir.Write("none.vol", writer.Build());
    // It was set to null above; with the right level in place, the fallback below is due to the
    // kind alone.
    manager->renderingLevel = level;
    volume->Load(none.c_str(), level);
    ASSERT_EQ(volume->invalid, 0);
    EXPECT_EQ(volume->kind, AmbientVolume::None);
    EXPECT_EQ(volume->VolumeTexture(), nullptr);
    volume->Bind(nullptr, 0);
    EXPECT_EQ(volume->BoundTexture(), volume->FallbackTexture());
    // The fill byte 0x40 repeated in all four bytes of a sample. With no texture made, the samples
    // stay in memory.
    EXPECT_EQ(volume->Sample(0, 0, 0), 0x40404040) << "its samples answer point queries";
}

namespace {

// The light query is a plain function, so what it was asked for is kept in globals.
Level* g_litLevel = nullptr;
int32_t g_litMode = -1;
// Reports two lights but fills in the first one alone: its x is that of the point asked about and
// its colour is red at full strength, with 1 as the fourth value. The rest stays as the caller
// left it.
void TwoLights(Level* level, const float point[3], int32_t mode, MaterialManager_DX9::LightSelection* out)
{
    g_litLevel = level;
    g_litMode = mode;
    out->count = 2;
    out->positions[0][0] = point[0];
    out->colours[0][0] = 1.0f;
    out->colours[0][3] = 1.0f;
}

} // namespace

// SelectLights needs both a light query and a level being rendered; without either it gives 0
// lights. The position asked about is the translation of the matrix.
TEST_F(MaterialManager_DX9Test, LightsComeFromTheRenderedLevelScaledOrNotAtAll)
{
    Start();
    Matrix at;
    at.SetIdentity();
    at.m[3][0] = 12.0f;
    EXPECT_EQ(manager->SelectLights(&at, 1), 0) << "no light manager: none";
    EXPECT_EQ(manager->Lights().colours[0][0], 0.0f);
    MaterialManager_DX9::SetLightQuery(TwoLights);
    Level* level = reinterpret_cast<Level*>(uintptr_t(0x80));
    EXPECT_EQ(manager->SelectLights(&at, 1), 0) << "no level being rendered";
    manager->renderingLevel = level;
    // The geometry kind is turned into a different code for the light query: 1 becomes 2, 2
    // becomes 3, 4 becomes 1 and 7 becomes 0.
    const struct {
        int32_t kind, mode;
    } kinds[] = {{1, 2}, {2, 3}, {4, 1}, {7, 0}};
    for (const auto& k : kinds) {
        EXPECT_EQ(manager->SelectLights(&at, k.kind), 2);
        EXPECT_EQ(g_litMode, k.mode) << k.kind;
    }
    EXPECT_EQ(g_litLevel, level);
    EXPECT_EQ(manager->LightCount(), 2);
    EXPECT_FLOAT_EQ(manager->Lights().positions[0][0], 12.0f);
    // The query gave 1.0, and the selection stores 1.0 * 0.3.
    EXPECT_FLOAT_EQ(manager->Lights().colours[0][0], 0.3f) << "colours are scaled by 0.3";
    EXPECT_FLOAT_EQ(manager->Lights().colours[0][3], 1.0f) << "but not their fourth value";
    // The query is static and TearDown does not reset it, so later tests would still get these
    // lights.
    MaterialManager_DX9::SetLightQuery(nullptr);
}

// Writes a mesh file with two VPSH chunks. The first starts with the low and high words of an
// effect key, and the manager ensures that key unlit and then lit; the second is too short and is
// skipped.
TEST_F(MaterialManager_DX9Test, MeshFilesCreateTheirEffectsInBothVariants)
{
    Start();
    Tools::IffWriter w;
    w.BeginForm("MESH");
    w.BeginChunk("VPSH");
    w.U32(0x11);
    w.U32(0x22);
    w.I32(0);
    w.I32(0);
    w.EndChunk();
    w.Chunk("VPSH", {1, 2, 3}); // too short for a key
    w.EndForm();
    const std::vector<uint8_t> bytes = w.Build();
    Iff file;
    ASSERT_EQ(file.openMemory("mesh", bytes.data(), bytes.size()), 1);
    // The form has to be entered first, since LoadMeshMaterials reads the chunks from there.
    ASSERT_TRUE(file.seekForm("MESH", 0));
    MaterialList list;
    log.lines.clear();
    manager->LoadMeshMaterials(file, &list, nullptr, nullptr, 1, nullptr);
    // 0x11 and 0x22 are logged in decimal, as 17 and 34.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Ensure 17 34 plain", "Ensure 17 34 lit"}));
    // The file holds effect keys but no material, so the list stays empty.
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(MaterialManager_DX9Test, RebindRestoresTheVolumeTexture)
{
    Start();
    AmbientVolumeManager_DX9* volume = manager->AmbientVolumes();
    manager->renderingLevel = nullptr;
    // With no level being rendered, this binds the fallback and gives Rebind something to replace.
    volume->Bind(nullptr, 0);
    ASSERT_EQ(volume->BoundTexture(), volume->FallbackTexture());
    // Unlike Bind, Rebind goes straight to the volume texture and does not fall back to white, so
    // here it binds null.
    volume->Rebind();
    EXPECT_EQ(volume->BoundTexture(), volume->VolumeTexture()) << "no volume texture: stage 3 is emptied";
    device->calls.clear();
    volume->Rebind();
    EXPECT_EQ(device->CallsStartingWith("Device.SetTexture"), 0u) << "already bound: nothing";
}

// Runs a flush through the real effect manager, from the material's key to the parameters in the
// compiled effect. One item has a lit effect of its own, and the other has a key without a row and
// draws with the default.
TEST_F(MaterialManager_DX9Test, AFlushDrawsThroughTheEffectManagerWithTheLevelsLights)
{
    Start(Platform::CapableHardwareCaps(0), true);
    // This local hides the fixture's member of the same name, which is null when real effects are
    // used.
    auto* effects = dynamic_cast<EffectManager_DX9*>(manager->Effects());
    ASSERT_NE(effects, nullptr) << "the manager makes its own effects";
    MaterialManager_DX9::SetLightQuery(TwoLights);
    manager->renderingLevel = reinterpret_cast<Level*>(uintptr_t(0x80));
    manager->AmbientVolumes()->ambient[0] = 0.25f;
    manager->AmbientVolumes()->ambient[1] = 0.5f;
    manager->AmbientVolumes()->ambient[2] = 0.75f;

    const int32_t diffuse = NewMaterial(0, 0x1);
    const int32_t unknown = NewMaterial(0, 0x21);
    // The material got its key by hand, which creates no effect, so the lit variant is made here.
    // The manager is already restored, so it compiles at once.
    effects->Ensure(1, 0, true);
    DrawGeometry geometry;
    geometry.vertexCount = 3;
    geometry.primitiveCount = 1;
    geometry.declaration = 0;
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(72, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    geometry.vertexBuffer = buffer;
    manager->ResetCurrentState();
    const int32_t matrix = manager->AllocMatrices(1);
    manager->GetMatrix(matrix)->SetIdentity();
    manager->GetMatrix(matrix)->m[3][0] = 5.0f;
    manager->BeginDrawItem(&geometry, diffuse);
    manager->CurrentItem()->matrix = int16_t(matrix);
    // This item is the one drawn with the lit effect, whose lights are checked below.
    manager->CurrentItem()->litSelector = 0;
    manager->SubmitDrawItem();
    manager->BeginDrawItem(&geometry, unknown);
    manager->CurrentItem()->matrix = int16_t(matrix);
    // Half alpha makes the default effect choose Teq_Transparent, which tells the two draws apart
    // in the list of calls.
    manager->CurrentItem()->alpha = 0.5f;
    manager->SubmitDrawItem();
    device->calls.clear();
    manager->FlushDrawList();

    std::vector<std::string> drawn;
    // Keeps the effect and draw calls and drops the state changes between them, so the comparison
    // does not depend on the state cache.
    for (const std::string& call : device->calls)
        if (call.rfind("D3DX.Effect.", 0) == 0 || call.rfind("Device.DrawIndexedPrimitive", 0) == 0)
            drawn.push_back(call);
    // The draw arguments are 4 for a triangle list, then base vertex 0, lowest index 0, three
    // vertices, start index 0 and one triangle.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "D3DX.Effect.SetTechnique(Teq_Opaque)", "D3DX.Effect.Begin(Teq_Opaque, 0) = 1",
                         "D3DX.Effect.BeginPass(0)", "Device.DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)",
                         "D3DX.Effect.EndPass()", "D3DX.Effect.End(Teq_Opaque)",
                         // The key without a row falls back to the default effect.
                         "D3DX.Effect.SetTechnique(Teq_Transparent)", "D3DX.Effect.Begin(Teq_Transparent, 0) = 1",
                         "D3DX.Effect.BeginPass(0)", "Device.DrawIndexedPrimitive(4, 0, 0, 3, 0, 1)",
                         "D3DX.Effect.EndPass()", "D3DX.Effect.End(Teq_Transparent)"}));

    // The lit effect read the ambient colour and the lights chosen for the
    // item's position, in object space and scaled.
    Effect_DX9* lit = effects->Find(1, 0, true);
    auto* compiled = dynamic_cast<Platform::MemoryEffect*>(lit ? lit->Compiled() : nullptr);
    ASSERT_NE(compiled, nullptr);
    const std::vector<uint8_t>* bytes = compiled->Value("gLights");
    // 13 rows * 4 floats * 4 bytes = 208, the size copied out below.
    ASSERT_TRUE(bytes && bytes->size() >= 208);
    float lights[13][4];
    std::memcpy(lights, bytes->data(), sizeof lights);
    EXPECT_EQ(std::vector<float>(lights[0], lights[0] + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(g_litMode, 2) << "geometry kind 1 asks with code 2";
    // TwoLights puts the light at the item's own x, 5, and in object space that becomes 5 - 5 = 0.
    EXPECT_FLOAT_EQ(lights[1][0], 0.0f) << "the light at the item's position sits at its origin";
    // Row 9 is the colour of the first light: 1.0 scaled by 0.3.
    EXPECT_FLOAT_EQ(lights[9][0], 0.3f);
    EXPECT_EQ(manager->LightCount(), 2);

    geometry.vertexBuffer = nullptr;
    buffer->Release();
    // The made-up level and the query are taken back before the manager is torn down.
    manager->renderingLevel = nullptr;
    MaterialManager_DX9::SetLightQuery(nullptr);
}
