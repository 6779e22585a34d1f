/*
 * Turns the frame's queued draw items into Direct3D 9 calls and owns the effects, ambient volume
 * and shadow managers used for it. FlushDrawList walks the opaque materials, then the translucent
 * ones level by level, and DrawMaterialChain binds textures, matrices and buffers and draws each
 * item through a shader effect. Lit effects call back for the ambient colour and the selected
 * lights. The m_last fields remember what is bound so that repeated states are skipped, and they
 * are valid within a single flush. Device objects are initialised first, then restored, and
 * invalidated when the device is lost.
 */
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

#include <cmath>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Draw.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX9_States.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/DrawGeometry.h"
#include "Shared/System/FogState.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureAnimation.h"
#include "Shared/System/TextureRef.h"
#include "Shared/System/Win32DX8/Render/AmbientVolumeManager_DX9.h"
#include "Shared/System/Win32DX8/Render/EffectManager_DX9.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/Material_DX9.h"
#include "Shared/System/Win32DX8/Render/RenderPass_DX9.h"
#include "Shared/System/Win32DX8/Render/RenderTargetRef_DX9.h"
#include "Shared/System/Win32DX8/Render/ShadowManager_DX9.h"
#include "Shared/System/Win32DX8/Render/TextureRef_DX9.h"

namespace {

// The hooks are shared by every manager in the process and may stay null: then no lights are
// selected, filtering stays linear and lit items are not forced to unlit.
MaterialManager_DX9::LightQuery g_lightQuery = nullptr;
MaterialManager_DX9::SettingQuery g_anisotropicQuery = nullptr;
MaterialManager_DX9::FlagsQuery g_renderFlagsQuery = nullptr;

constexpr size_t kRegistryReserve = 128;
constexpr int32_t kAlphaBlendPreset = 3;
// The alpha reference of a fully opaque draw: SetupMaterialForDrawing treats a reference that
// reaches it as opaque.
constexpr int32_t kMaxAlphaRef = 127;

} // namespace

void MaterialManager_DX9::SetLightQuery(LightQuery query)
{
    g_lightQuery = query;
}

void MaterialManager_DX9::SetAnisotropicQuery(SettingQuery query)
{
    g_anisotropicQuery = query;
}

void MaterialManager_DX9::SetRenderFlagsQuery(FlagsQuery query)
{
    g_renderFlagsQuery = query;
}

MaterialManager_DX9::MaterialManager_DX9(Win32DX8_Engine* engine, bool litAllowed)
    : m_engine(engine)
    , m_litAllowed(litAllowed)
{
    // The cast gives null when the engine's state cache is of another type, so most users of
    // m_states test it; InitDeviceObjects tries again if it is still null.
    if (engine)
        m_states = dynamic_cast<Win32DX9_States*>(engine->StateCache());
    for (Vector<StateKeyRecord>& registry : m_registries)
        registry.Reserve(kRegistryReserve);
    auto* effects = new EffectManager_DX9(engine, litAllowed);
    // The effects keep a bare pointer to this member, so they must not be used after this manager
    // is gone.
    effects->SetLighting(&m_lighting);
    m_effects = effects;
    m_ambient = new AmbientVolumeManager_DX9(engine, *this);
    // The shared pointers are published here and point at objects this manager owns; the
    // destructor clears them again.
    ambientVolume = m_ambient;
    m_shadows = new ShadowManager_DX9(engine);
    shadowManager = m_shadows;
}

MaterialManager_DX9::~MaterialManager_DX9()
{
    // Each shared pointer is cleared before its object is deleted, so that nothing finds a
    // dangling one.
    ambientVolume = nullptr;
    delete m_ambient;
    m_ambient = nullptr;
    shadowManager = nullptr;
    delete m_shadows;
    m_shadows = nullptr;
    delete m_effects;
    m_effects = nullptr;
    if (m_device)
        m_device->Release();
    m_device = nullptr;
}

// Takes ownership and deletes the previous effects. Passing the current pointer does nothing, as
// deleting it would leave the manager holding freed memory. Null is accepted and draws no
// geometry. A replacement is not given the lighting or the device hooks here.
void MaterialManager_DX9::SetEffects(MaterialEffects* effects)
{
    if (effects == m_effects)
        return;
    delete m_effects;
    m_effects = effects;
}

uint32_t MaterialManager_DX9::FrameCounter() const
{
    return m_engine ? m_engine->FrameCount() : 0;
}

// ---- Device hooks ----

int32_t MaterialManager_DX9::InitDeviceObjects()
{
    // The old reference is dropped before the new device is taken, so repeated calls do not pile
    // up references.
    if (m_device)
        m_device->Release();
    m_device = m_engine ? m_engine->Device() : nullptr;
    if (m_device)
        m_device->AddRef();
    if (m_engine && !m_states)
        m_states = dynamic_cast<Win32DX9_States*>(m_engine->StateCache());
    if (m_effects)
        m_effects->InitDeviceObjects();
    m_ambient->InitDeviceObjects();
    m_shadows->InitDeviceObjects();
    return 1;
}

int32_t MaterialManager_DX9::RestoreDeviceObjects()
{
    if (m_effects)
        m_effects->RestoreDeviceObjects();
    m_shadows->RestoreDeviceObjects();
    // Linear is the starting point on every restore; anisotropic replaces it separately for each
    // filter the device reports as able, and only if the setting asks for it.
    m_minFilter = D3DTEXF_LINEAR;
    m_magFilter = D3DTEXF_LINEAR;
    if (!m_device)
        return 1;
    if (g_anisotropicQuery && g_anisotropicQuery()) {
        D3DCAPS9 caps{};
        m_device->GetDeviceCaps(&caps);
        if (caps.TextureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC)
            m_minFilter = D3DTEXF_ANISOTROPIC;
        if (caps.TextureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC)
            m_magFilter = D3DTEXF_ANISOTROPIC;
    }
    // Sampler states are lost with a device reset, so all four samplers are set again here.
    for (DWORD sampler = 0; sampler < 4; ++sampler) {
        m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, m_minFilter);
        m_device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, m_magFilter);
        m_device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, m_mipFilter);
        m_device->SetSamplerState(sampler, D3DSAMP_MIPMAPLODBIAS, 0);
        m_device->SetSamplerState(sampler, D3DSAMP_MAXMIPLEVEL, 0);
    }
    return 1;
}

int32_t MaterialManager_DX9::InvalidateDeviceObjects()
{
    // Runs in the reverse order of the restore. The device reference itself is kept;
    // InitDeviceObjects or the destructor releases it.
    m_shadows->InvalidateDeviceObjects();
    if (m_effects)
        m_effects->InvalidateDeviceObjects();
    return 1;
}

// ---- Slots ----

int32_t MaterialManager_DX9::AllocateMaterial()
{
    return AllocateMaterialSlot([this](int32_t slot) { return new Material_DX9(*this, slot); });
}

TextureRef* MaterialManager_DX9::CreateTextureRef(TextureLoadWait* wait)
{
    return new TextureRef_DX9(*this, wait);
}

TextureRef* MaterialManager_DX9::CreateRenderTextureRef()
{
    return new RenderTargetRef_DX9(*this, nullptr);
}

// Builds a one-pass material around the given images and returns its slot, or -1 when either the
// texture or the material slots are exhausted.
int32_t MaterialManager_DX9::CreateMaterial(TextureImage* images)
{
    const int32_t slot = TakeEmptyTextureSlot();
    if (slot < 0)
        return -1;
    TextureRef* texture = CreateTextureRef(nullptr);
    texture->name = "<unowned>";
    // Marks the images as not owned by the texture.
    texture->word = TextureRef::kNotOwned | 1u;
    texture->images = images;
    StoreTexture(slot, texture);
    const int32_t material = AllocateMaterial();
    if (material == -1) {
        // The texture already sits in its slot, so it is taken out again before giving up.
        DeleteTexture(slot);
        return -1;
    }
    // The pass must exist before a texture can be set on its stage.
    GetMaterial(material)->EnsurePass(0);
    SetStageTexture(material, 0, 0, slot);
    // The stage's reference: the texture goes with the material.
    AddTextureRef(slot);
    // Comes last so that the key is computed with the pass and texture in place.
    GetMaterial(material)->ComputeSortKey();
    return material;
}

// A failed mapping becomes index 0 here, while the B and C variants pass -1 on and also give -1
// whenever the override key is set.
int16_t MaterialManager_DX9::MapStateKeyA(uint32_t low, uint32_t high, int32_t mask)
{
    const int16_t index = MapStateKey(0, low, high, mask);
    return index == -1 ? 0 : index;
}

int16_t MaterialManager_DX9::MapStateKeyB(uint32_t low, uint32_t high, int32_t mask)
{
    return m_overrideKey ? -1 : MapStateKey(1, low, high, mask);
}

int16_t MaterialManager_DX9::MapStateKeyC(uint32_t low, uint32_t high, int32_t mask)
{
    return m_overrideKey ? -1 : MapStateKey(2, low, high, mask);
}

void MaterialManager_DX9::LoadMeshMaterials(Iff& file, MaterialList* list, const PtrVector<String>* names,
                                            TextureLoadWait* wait, int32_t vertexKind,
                                            Vector<AnimationController*>* animations)
{
    // Creates the plain and lit effects for each key in the file before the materials are read. A
    // failed Ensure is not an error here: DrawMaterialChain falls back to the default effect when
    // a key has none.
    if (file.seekFirstChunk("VPSH", 0)) {
        do {
            ChunkFields fields(file);
            uint32_t key[2] = {0, 0};
            if (fields.Int(reinterpret_cast<int32_t*>(&key[0])) && fields.Int(reinterpret_cast<int32_t*>(&key[1]))) {
                if (m_effects) {
                    m_effects->Ensure(key[0], key[1], false);
                    m_effects->Ensure(key[0], key[1], true);
                }
            } else {
                Refuse(file, "an effect key chunk is shorter than its key");
            }
            // Left on the refused path too; otherwise the next seek would start inside this chunk.
            file.exitChunk();
        } while (file.seekNextChunk("VPSH", 0));
    }
    MaterialManager::LoadMeshMaterials(file, list, names, wait, vertexKind, animations);
}

// ---- States ----

void MaterialManager_DX9::ResetStates()
{
    // Effects leave blending, alpha testing and a pixel shader behind, so these are switched off
    // for whatever is drawn next.
    if (m_states) {
        m_states->SetAlphaBlendEnable(0);
        m_states->SetAlphaTestEnable(0);
    }
    if (m_device)
        m_device->SetPixelShader(nullptr);
}

void MaterialManager_DX9::SetTextureFactor(int32_t fadeAlpha, bool fading)
{
    const BYTE* tint = m_engine ? m_engine->TintColour() : nullptr;
    // White is the neutral tint; with no fade and a white or absent tint the device's factor is
    // left untouched.
    const bool tinted = tint && (tint[0] != 255 || tint[1] != 255 || tint[2] != 255);
    if (!m_device || (!fading && !tinted))
        return;
    const uint32_t r = tint ? tint[0] : 255, g = tint ? tint[1] : 255, b = tint ? tint[2] : 255;
    // Packed as alpha, red, green, blue from the top byte. A fade of 127 with the tint 255, 128, 0
    // gives 0x7FFF8000. The alpha is 0 when not fading, where stage 0 takes its alpha from the
    // texture or diffuse colour instead.
    const uint32_t factor = uint32_t(fading ? fadeAlpha : 0) << 24 | r << 16 | g << 8 | b;
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
}

// Sets the states of modes 1 and 2 once their alpha reference is at the limit. The caller must
// have checked m_states, which is used here without a test.
void MaterialManager_DX9::SetOpaqueStatesOfMode(int32_t mode)
{
    const float f = m_engine ? m_engine->GlobalAlpha() : 1.0f;
    const bool fading = f != 1.0f;
    int32_t fade = 0;
    if (mode == 1) {
        // The test keeps the caller's reference of 127 with "greater", so a pixel of alpha 127 is
        // dropped and one of 128 is drawn.
        m_states->SetAlphaTestEnable(1);
        if (!fading) {
            m_states->SetAlphaBlendEnable(0);
            if (m_device) {
                m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            }
        } else {
            m_states->SetAlphaBlendEnable(1);
            if (m_device) {
                m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
            }
            fade = int32_t(255.0f - f * 255.0f);
        }
    } else {
        m_states->SetAlphaBlendEnable(1);
        m_states->SetAlphaTestEnable(1);
        // Replaces the caller's "greater", so the test stays enabled but rejects no pixel and
        // blending alone decides.
        m_states->SetAlphaFunc(Win32DX9_States::kAlways);
        if (m_device) {
            m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, fading ? D3DTA_TFACTOR : D3DTA_DIFFUSE);
        }
        if (fading)
            fade = int32_t(f * 255.0f);
    }
    SetTextureFactor(fade, fading);
}

// Picks blending, alpha test and depth writing from the blend mode and the item's alpha. Unknown
// materials, or a missing state cache, change nothing.
void MaterialManager_DX9::SetupMaterialForDrawing(int32_t material, float alpha)
{
    Material* m = GetMaterial(material);
    if (!m || !m_states)
        return;
    const int32_t mode = m->blendMode;
    // A shadow pass draws every material opaque.
    if ((mode == 0 && alpha >= kOpaqueAlpha) || m_shadows->IsActive()) {
        m_states->SetAlphaBlendEnable(0);
        m_states->SetAlphaTestEnable(0);
        m_states->SetZWriteEnable(1);
        return;
    }
    // Applied first because the calls after it override single states of the preset.
    m_states->SetBlendPreset(kAlphaBlendPreset);
    // The limit is taken as unsigned: a reference that truncates below 0 is
    // at the limit too. Compared as floats so that no conversion overflows.
    const float raw = m->alphaScale * alpha * 127.0f + 0.5f;
    // With a scale of 1, alpha 0.5 gives 64.0 and a reference of 64, and alpha 1 gives 127.5,
    // which is at the limit. Values between -1 and 0 truncate to 0.
    int32_t ref = 0;
    if (raw >= float(kMaxAlphaRef) || raw <= -1.0f)
        ref = kMaxAlphaRef;
    else if (raw > 0.0f)
        ref = int32_t(raw);
    m_states->SetAlphaRef(ref);
    m_states->SetAlphaFunc(Win32DX9_States::kGreater);
    // At the limit nothing is left to fade, so modes other than 1 and 2 are drawn as plain opaque
    // with depth writes on.
    if (ref == kMaxAlphaRef) {
        if (mode == 1 || mode == 2) {
            SetOpaqueStatesOfMode(mode);
        } else {
            m_states->SetAlphaBlendEnable(0);
            m_states->SetAlphaTestEnable(0);
            m_states->SetZWriteEnable(1);
        }
        return;
    }
    m_states->SetAlphaBlendEnable(1);
    // Mode 1 keeps its cut-out edges while it fades, so it tests and blends together.
    m_states->SetAlphaTestEnable(mode == 1 ? 1 : 0);
    if (m_device) {
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    m_states->SetZWriteEnable(alpha < 1.0f && mode != 2 ? 1 : 0);
}

// Refills m_lights for the object at the matrix's position and returns the number of lights.
// Without a query, a rendering level or a matrix the selection stays cleared.
int32_t MaterialManager_DX9::SelectLights(const Matrix* matrix, int32_t kind)
{
    m_lights = LightSelection{};
    // The query numbers the geometry kinds differently: 1 becomes 2, 2 becomes 3, 4 becomes 1, and
    // any other kind 0.
    int32_t code = 0;
    if (kind == 1)
        code = 2;
    else if (kind == 2)
        code = 3;
    else if (kind == 4)
        code = 1;
    if (g_lightQuery && renderingLevel && matrix) {
        // The translation is in the fourth row, so this is the object's origin in the world.
        const float point[3] = {matrix->m[3][0], matrix->m[3][1], matrix->m[3][2]};
        g_lightQuery(renderingLevel, point, code, &m_lights);
        // Scales the first three components and leaves the fourth as the query gave it.
        for (auto& colour : m_lights.colours)
            for (int c = 0; c < 3; ++c)
                colour[c] *= kLightScale;
    }
    m_lightCount = m_lights.count;
    return m_lightCount;
}

void MaterialManager_DX9::ApplyAmbient(int32_t material)
{
    if (const Material* m = GetMaterial(material))
        m_ambient->ApplyVertexKind(m->vertexKind);
}

void MaterialManager_DX9::AmbientColour(float out[3]) const
{
    for (int c = 0; c < 3; ++c)
        out[c] = m_ambient->ambient[c];
}

// Selects afresh on each call, which overwrites m_lights and m_lightCount. All four slots are
// copied whatever the count, so slots the query did not fill hold the cleared defaults.
void MaterialManager_DX9::SelectedLights(const Matrix& world, int32_t kind, Vec3 positions[4], float second[4][4],
                                         float colours[4][4])
{
    SelectLights(&world, kind);
    for (int i = 0; i < 4; ++i) {
        positions[i] = Vec3{m_lights.positions[i][0], m_lights.positions[i][1], m_lights.positions[i][2]};
        for (int c = 0; c < 4; ++c) {
            second[i][c] = m_lights.second[i][c];
            colours[i][c] = m_lights.colours[i][c];
        }
    }
}

// ---- Drawing ----

void MaterialManager_DX9::BindPassTextures(int32_t material, int32_t pass, float time, AnimationController* controller)
{
    // An invalid material leaves the bound textures alone, whereas a missing pass counts as 0
    // stages and goes on to unbind.
    if (material < 0 || material >= m_materialCount || !GetMaterial(material))
        return;
    Material& m = *GetMaterial(material);
    const RenderPass* p = pass >= 0 && pass < Material::kMaxPasses ? m.passes[pass] : nullptr;
    const int32_t count = p ? p->stageCount : 0;
    const bool blendNext = (m.flags & Material::CrossFade) != 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t word = p->stages[i].word;
        BindStageTexture(p->stages[i].texture, i, time, controller, blendNext);
        if (m_device) {
            m_device->SetTextureStageState(DWORD(i), D3DTSS_TEXCOORDINDEX, TextureStage::CoordinateSet(word));
            m_device->SetSamplerState(DWORD(i), D3DSAMP_ADDRESSU, RenderPass_DX9::AddressMode(TextureStage::AddressU(word)));
            m_device->SetSamplerState(DWORD(i), D3DSAMP_ADDRESSV, RenderPass_DX9::AddressMode(TextureStage::AddressV(word)));
        }
    }
    // Stages left from the previous call are emptied so that an old texture does not show through:
    // after a pass with 3 stages, one with a single stage clears stages 1 and 2.
    const int32_t previous = m_boundStageCount >= 4 ? 3 : m_boundStageCount;
    for (int32_t i = count; i < previous; ++i)
        BindImage(nullptr, i);
    m_boundStageCount = count;
}

void MaterialManager_DX9::FlushDrawList()
{
    if (!m_opaqueList && !m_translucentList) {
        ResetStates();
        return;
    }
    Matrix projection, view;
    projection.SetIdentity();
    view.SetIdentity();
    if (m_engine) {
        // The variable named projection receives the combined view-projection matrix, which is
        // what the effects expect.
        m_engine->GetViewProjectionMatrix(&projection);
        m_engine->GetViewMatrix(&view);
    }
    // Other code may have changed the device since the last flush, so the remembered state is
    // dropped. Depth is 0 or 1 for an item, so -1 makes the first one set it.
    m_lastMatrix = -1;
    m_lastDepth = -1;
    m_lastRebind = 0;
    m_lastVertexBuffer = nullptr;
    m_lastController = nullptr;
    m_lastTime = 0.0f;

    for (Material* m = m_opaqueList; m; m = m->nextOpaque) {
        DrawMaterialChain(m, projection, view, 0, false);
        // The chain head is cleared so that the drawn items are not drawn again by a later flush.
        m->opaqueItems = nullptr;
    }
    // Draws all materials' items of one sort key before any of the next. If material A holds keys
    // 2 and 5 and B holds 3, the levels run 2, 3, 5. The start must not lie above the lowest key,
    // because items below the level are skipped.
    int32_t level = m_lowestTranslucentKey;
    for (;;) {
        int32_t next = INT_MAX;
        for (Material* m = m_translucentList; m; m = m->nextTranslucent) {
            if (!m->translucentItems)
                continue;
            const int32_t r = DrawMaterialChain(m, projection, view, level, true);
            // A result equal to the level means the chain is finished and can be dropped; anything
            // else is the key of its next waiting item, and the smallest of these becomes the next
            // level.
            if (r != level)
                next = r < next ? r : next;
            else
                m->translucentItems = nullptr;
        }
        // INT_MAX means no chain has items left, so it cannot serve as a sort key.
        if (next == INT_MAX)
            break;
        level = next;
    }
    // Everything is drawn: an item submitted before the next reset starts
    // the lists afresh instead of linking a material in twice.
    m_opaqueList = nullptr;
    m_translucentList = nullptr;
    if (m_states)
        m_states->SetFillMode(Win32DX9_States::kSolid);
    ResetStates();
}

// Draws one material's items and returns the level once the chain is exhausted, or the first
// higher sort key if translucent items remain. The translucent chain must be in ascending order,
// since the walk stops at that key. For opaque items the level is not compared.
int32_t MaterialManager_DX9::DrawMaterialChain(Material* material, const Matrix& projection, const Matrix& view,
                                               int32_t level, bool translucent)
{
    // The defaults are offset 0, 0 and scale 1, 1. The animation is advanced on a copy, and a
    // stored scale of 0 counts as 1 so that the texture does not collapse.
    float uvBlock[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const RenderPass* pass = material->passes[0];
    if (pass && pass->stageCount > 0) {
        TextureAnimation animation = pass->stages[0].animation;
        animation.Update();
        uvBlock[0] = animation.outputU;
        uvBlock[1] = animation.outputV;
        uvBlock[2] = pass->stages[0].scaleU != 0.0f ? pass->stages[0].scaleU : 1.0f;
        uvBlock[3] = pass->stages[0].scaleV != 0.0f ? pass->stages[0].scaleV : 1.0f;
    }
    const uint32_t keyLow = pass ? pass->effectKey[0] : 0;
    const uint32_t keyHigh = pass ? pass->effectKey[1] : 0;
    auto* drawing = m_engine ? dynamic_cast<Win32DX8_Draw*>(m_engine->Drawing()) : nullptr;
    // Each chain binds its own material's textures on its first item.
    bool first = true;
    for (DrawItem* item = translucent ? material->translucentItems : material->opaqueItems; item; item = item->next) {
        bool lit = item->litSelector >= 0;
        // All bits of the mask must be set to force the item to the unlit effect.
        if (g_renderFlagsQuery && (g_renderFlagsQuery() & kUnlitFlags) == kUnlitFlags) {
            if (FogState* fog = FogState::Current())
                fog->Disable();
            lit = false;
        }
        if (translucent) {
            // Lower keys were drawn in an earlier round of the flush, whose walks start at the
            // head of the chain each time.
            if (item->sortKey < level)
                continue;
            if (item->sortKey > level)
                return item->sortKey;
        }
        const int32_t depth = (item->flags & DrawItem::DepthTest) ? 1 : 0;
        if (depth != m_lastDepth && m_states) {
            m_states->SetZEnable(depth);
            m_states->SetZFunc(Win32DX9_States::kLessEqual);
        }
        m_lastDepth = depth;
        const int32_t rebind = (item->flags & DrawItem::Rebind) ? 1 : 0;
        // Textures are bound in full on the chain's first item or when the rebind flag changes. If
        // only the time or controller differs, the animated frames alone are updated, and only
        // with a controller.
        if (rebind != m_lastRebind || first) {
            m_lastTime = item->time;
            m_lastController = item->controller;
            BindPassTextures(material->slot, 0, item->time, item->controller);
        } else if (item->controller != m_lastController || item->time != m_lastTime) {
            m_lastTime = item->time;
            m_lastController = item->controller;
            if (item->controller)
                UpdateTextureFrames(material->slot, 0, item->time, item->controller);
        }
        m_lastRebind = rebind;
        first = false;
        const DrawGeometry* geometry = item->geometry;
        const int32_t kind = geometry ? geometry->kind : 1;
        if (kind != 4)
            m_ambient->Bind(item->ambientPointer, item->ambientWord);
        Matrix world;
        world.SetIdentity();
        // Kind 2 ignores its matrix and is drawn with the identity, as is an item whose index lies
        // outside the matrices in use.
        const bool hasMatrix = kind != 2 && item->matrix >= 0 && item->matrix < m_matricesUsed;
        if (hasMatrix)
            world = m_matrices[size_t(item->matrix)];
        // Kind 2 sends its null matrix every time, because an equal index does not mean that the
        // right matrix is set.
        if (kind == 2 || item->matrix != m_lastMatrix) {
            if (drawing)
                drawing->SetMatrices(hasMatrix ? &world : nullptr);
            if (m_states)
                m_states->SetFillMode(Win32DX9_States::kSolid);
            m_lastMatrix = item->matrix;
        }
        // Runs before the geometry check, so an item may consist of a callback alone.
        if (item->callback)
            item->callback(item->user, item->argument);
        MaterialEffect* effect = nullptr;
        if (m_effects) {
            // The fallback is always the unlit default, even for a lit item; if that is missing
            // too, the item is not drawn.
            effect = m_effects->Find(keyLow, keyHigh, lit);
            if (!effect)
                effect = m_effects->Find(MaterialEffects::kDefaultKeyLow, MaterialEffects::kDefaultKeyHigh, false);
        }
        if (!geometry)
            continue;
        // Only the vertex buffer is compared, so geometries that share one must share the index
        // buffer and stride as well.
        if (geometry->vertexBuffer != m_lastVertexBuffer && m_device) {
            CheckDXResult(m_device->SetIndices(geometry->indexBuffer), __FILE__, __LINE__);
            CheckDXResult(m_device->SetStreamSource(0, geometry->vertexBuffer, 0, geometry->stride), __FILE__,
                          __LINE__);
            m_lastVertexBuffer = geometry->vertexBuffer;
        }
        if (!effect)
            continue;
        // Matrices and declaration must be in place before Begin, which reads both.
        effect->SetMatrices(projection, view);
        effect->SetVertexDeclarationIndex(geometry->declaration);
        const int32_t passes = effect->Begin(kind, world, uvBlock, nullptr, item->alpha);
        // With 0 passes nothing is drawn, and the End below then has nothing to close.
        for (int32_t i = 0; i < passes; ++i) {
            effect->ApplyPass(i);
            if (m_device)
                CheckDXResult(m_device->DrawIndexedPrimitive(D3DPRIMITIVETYPE(geometry->primitiveType), 0, 0,
                                                             geometry->vertexCount, 0, geometry->primitiveCount),
                              __FILE__, __LINE__);
        }
        effect->End();
    }
    return level;
}
