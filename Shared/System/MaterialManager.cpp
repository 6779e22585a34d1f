/*
 * Keeps textures and materials in two slot tables and gathers each frame's draw items into lists
 * sorted by material. Loading by name finds or fills a texture slot, takes a reference on it and
 * hands that reference to a stage of a new material, whose slot is the answer. A texture is
 * deleted as soon as its last reference goes, while a material waits for a purge timed by the
 * engine's frame counter. A frame starts with ResetCurrentState; each item then goes through
 * BeginDrawItem, is filled in through CurrentItem and is linked by SubmitDrawItem. Image work goes
 * through virtual hooks to the Direct3D 8 video memory.
 */
#include "Shared/System/MaterialManager.h"

#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/FileHooks.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Files/PathForMessage.h"
#include "Engine/Core/Resources/ResourcePool.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Engine/Win32DX8/Win32DX8_VRAM.h"
#include "Shared/System/Material.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureFileName.h"
#include "Shared/System/TextureImage.h"
#include "Shared/System/TextureRef.h"

namespace {

MaterialManager* g_materialManager = nullptr;
// Kept outside the manager, so it can be set before one is constructed and outlives its
// destruction.
MaterialManager::LevelClock g_levelClock = nullptr;

// The format of render-texture images and their size.
constexpr int32_t kRenderTargetFormat = 42;
constexpr int32_t kRenderTargetWidth = 512;
constexpr int32_t kRenderTargetHeight = 256;

// Null when there is no engine or its video memory is of another class; the hooks below then do
// nothing.
Win32DX8_VRAM* VideoMemory()
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    return engine ? dynamic_cast<Win32DX8_VRAM*>(engine->VideoMemory()) : nullptr;
}

} // namespace

MaterialManager::MaterialManager()
{
    m_matrices.Resize(size_t(kInitialMatrices));
    g_materialManager = this;
}

// Materials go before textures, because their passes name textures by slot. The global pointer is
// cleared last, so Get() still answers while the tables are being emptied.
MaterialManager::~MaterialManager()
{
    for (int32_t i = 0; i < m_materialCount; ++i) {
        delete m_materials[i];
        m_materials[i] = nullptr;
    }
    m_materialCount = 0;
    for (int32_t i = 0; i < m_textureCount; ++i) {
        delete m_textures[i];
        m_textures[i] = nullptr;
    }
    m_textureCount = 0;
    for (DrawItem* block : m_itemBlocks)
        delete[] block;
    // A manager constructed later has taken over the pointer and must keep it.
    if (g_materialManager == this)
        g_materialManager = nullptr;
}

MaterialManager* MaterialManager::Get()
{
    return g_materialManager;
}

void MaterialManager::SetLevelClock(LevelClock clock)
{
    g_levelClock = clock;
}

bool MaterialManager::RenderingLevelTime(float* seconds)
{
    // When one of the three is missing, the caller's `seconds` is left unwritten.
    if (!g_materialManager || !g_materialManager->renderingLevel || !g_levelClock)
        return false;
    return g_levelClock(g_materialManager->renderingLevel, seconds);
}

// ---- Platform hooks ----

void MaterialManager::BindImage(TextureImage* image, int32_t stage)
{
    if (Win32DX8_VRAM* memory = VideoMemory()) {
        if (image)
            memory->BindImage(image, DWORD(stage));
        else
            memory->UnbindStage(DWORD(stage));
    }
}

void MaterialManager::RegisterImage(TextureImage* image)
{
    if (Win32DX8_VRAM* memory = VideoMemory())
        memory->RegisterImage(image);
}

void MaterialManager::ReleaseImage(TextureImage* image)
{
    // A handle of -1 is taken as nothing to release, so video memory is not asked.
    if (image && image->videoHandle != -1)
        if (Win32DX8_VRAM* memory = VideoMemory())
            memory->ReleaseImage(image);
}

void MaterialManager::RegisterRenderTarget(TextureImage* image)
{
    if (Win32DX8_VRAM* memory = VideoMemory())
        memory->CreateRenderTarget(image, true);
}

uint32_t MaterialManager::FrameCounter() const
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    // Without an engine the frame is always 0: a released material gets release frame 1, so a
    // purge with grace 0 never deletes it, while grace 2 does (1 < 2).
    return engine ? engine->FrameCount() : 0;
}

// ---- Textures ----

int32_t MaterialManager::FindTextureSlot(const char* name)
{
    // The answer is the slot that already holds this exact name, else the lowest empty one, else a
    // new one at the end. The caller tells the cases apart by whether the slot is null. A new slot
    // raises the count before anything is stored in it, so the caller has to fill it or let
    // DeleteTexture trim it away.
    if (m_textureCount == 0)
        return m_textureCount++;
    int32_t firstEmpty = -1;
    for (int32_t i = 0; i < m_textureCount; ++i) {
        TextureRef* texture = m_textures[i];
        if (!texture) {
            // Only remembered for now: the name may still turn up in a later slot, and taking the
            // gap at once would load the same file twice.
            if (firstEmpty < 0)
                firstEmpty = i;
        } else if (std::strcmp(texture->name.CStr(), name) == 0) {
            return i;
        }
    }
    if (firstEmpty >= 0)
        return firstEmpty;
    if (m_textureCount >= kTextureSlots)
        return -1;
    return m_textureCount++;
}

// Unlike FindTextureSlot this ignores names, so several render targets or unowned images can carry
// the same name side by side.
int32_t MaterialManager::TakeEmptyTextureSlot()
{
    for (int32_t i = 0; i < m_textureCount; ++i)
        if (!m_textures[i])
            return i;
    if (m_textureCount >= kTextureSlots)
        return -1;
    return m_textureCount++;
}

// Adds no reference, whether the texture was found or just loaded; the caller follows with
// AddTextureRef. A failed load gives -1 and leaves no slot taken.
int32_t MaterialManager::LoadTextureSlot(const char* name, TextureLoadWait* wait, int32_t mode)
{
    const int32_t slot = FindTextureSlot(name ? name : "");
    if (slot < 0)
        return -1;
    if (m_textures[slot])
        return slot;
    TextureRef* texture = CreateTextureRef(wait);
    // Stored before loading, so that the failure path can remove it with DeleteTexture, which also
    // takes back a slot added at the end.
    m_textures[slot] = texture;
    // An animated name overrides the mode the caller asked for.
    if (IsAnimatedTextureName(name))
        mode = 2;
    if (!texture->LoadFile(name ? name : "", mode)) {
        DeleteTexture(slot);
        NameMissingTexture(name ? name : "");
        return -1;
    }
    return slot;
}

void MaterialManager::NameMissingTexture(const char* name)
{
    // What uses it is drawn with the default texture; the file is named
    // once, however many materials and levels ask for it. No name is no
    // file: a name that could not be resolved was named where it failed.
    if (!*name)
        return;
    const String file = MapTextureFileName(name);
    // Mapped names are compared, so two spellings that map to the same file are logged once. The
    // list lasts as long as the manager.
    for (size_t i = 0; i < m_missingTextures.Count(); ++i)
        if (m_missingTextures[i].Compare(file.CStr()) == 0)
            return;
    m_missingTextures.PushBack(file);
    // The name as the data spells it, with the file's own extension.
    LogPrintf("Texture '%s' is missing or could not be read.\n", MapTextureFileName(PathForMessage(name).CStr()).CStr());
}

TextureRef* MaterialManager::CreateTextureRef(TextureLoadWait* wait)
{
    return new TextureRef(*this, wait);
}

TextureRef* MaterialManager::CreateRenderTextureRef()
{
    return new TextureRef(*this, nullptr);
}

void MaterialManager::AddTextureRef(int32_t slot)
{
    if (TextureRef* texture = GetTexture(slot))
        texture->word += TextureRef::kOneReference;
}

// The caller receives the single reference and gives it back with ReleaseTextureRef. A null image
// or a full table gives -1.
int32_t MaterialManager::RegisterImageTexture(TextureImage* image)
{
    if (!image)
        return -1;
    const int32_t slot = TakeEmptyTextureSlot();
    if (slot < 0)
        return -1;
    TextureRef* texture = CreateTextureRef(nullptr);
    texture->name = "<unowned>";
    texture->word = TextureRef::kNotOwned | 1u;
    texture->images = image;
    // Must come before AddTextureRef, which finds the texture through the table.
    StoreTexture(slot, texture);
    AddTextureRef(slot);
    return slot;
}

// The last reference deletes the texture at once, with no grace period as materials have. A
// release at count 0 is logged and changes nothing, since subtracting a step there would wrap into
// the other bits of `word`.
void MaterialManager::ReleaseTextureRef(int32_t slot)
{
    TextureRef* texture = GetTexture(slot);
    if (!texture)
        return;
    const int32_t count = texture->ReferenceCount();
    if (count == 0) {
        LogPrintf("MaterialManager: texture %d '%s' released with no reference\n", slot, texture->name.CStr());
        return;
    }
    if (count == 1) {
        DeleteTexture(slot);
        return;
    }
    texture->word -= TextureRef::kOneReference;
}

// Deletes whatever the reference count says; the slot must be valid.
void MaterialManager::DeleteTexture(int32_t slot)
{
    TextureRef* texture = m_textures[slot];
    m_textures[slot] = nullptr;
    // The slot may be handed out again, so the default must not go on naming it.
    if (slot == m_defaultTexture)
        m_defaultTexture = -1;
    delete texture;
    // Keeps the last slot below the count occupied. With slots 0 and 2 in use and 1 empty,
    // deleting 2 brings the count from 3 down to 1.
    while (m_textureCount > 0 && !m_textures[m_textureCount - 1])
        --m_textureCount;
}

int32_t MaterialManager::NewTextureSlot()
{
    const int32_t slot = TakeEmptyTextureSlot();
    if (slot < 0)
        return -1;
    TextureRef* texture = CreateRenderTextureRef();
    texture->name = "<rendertarget>";
    // The word starts with one reference, which belongs to the caller, so no AddTextureRef
    // follows.
    texture->word = TextureRef::kOneReference | 1u;
    texture->images = new TextureImage[1];
    texture->images[0].InitRenderTarget(kRenderTargetFormat, kRenderTargetWidth, kRenderTargetHeight);
    m_textures[slot] = texture;
    // The image needs its format and size from InitRenderTarget before video memory creates the
    // target.
    RegisterRenderTarget(&texture->images[0]);
    return slot;
}

int32_t MaterialManager::LoadTexture(const char* name, int32_t* width, int32_t* height)
{
    return LoadTextureByName(name, -1, width, height);
}

// Answers a material slot, not a texture slot. On failure it is the default material, without an
// added reference; ReleaseMaterial ignores that slot, so callers can release every answer alike.
int32_t MaterialManager::LoadTextureByName(const char* name, int16_t passKey, int32_t* width, int32_t* height)
{
    const int32_t slot = LoadTextureSlot(name, nullptr, 1);
    if (slot == -1)
        return m_defaultMaterial;
    // This reference passes to the stage in SetStageTexture below; if no material can be had, it
    // is given back.
    AddTextureRef(slot);
    const int32_t material = AllocateMaterial();
    if (material == -1) {
        ReleaseTextureRef(slot);
        return m_defaultMaterial;
    }
    Material* m = m_materials[material];
    RenderPass* pass = m->EnsurePass(0);
    m->passCount = 1;
    // A pass that comes with stages is cut to one and its first stage set back to defaults; a pass
    // without any gets one from Resize.
    if (pass->stageCount > 0) {
        pass->stageCount = 1;
        TextureStage& stage = pass->stages[0];
        stage.texture = -1;
        stage.factor = stage.scaleU = stage.scaleV = 1.0f;
        stage.word = TextureStage::kDefaultWord;
    } else {
        pass->Resize(1);
    }
    SetStageTexture(material, 0, 0, slot);
    pass->keyA = passKey;
    const size_t length = std::strlen(name);
    const char* uv = nullptr;
    // Finds the last "_uv_" in the name, since only that one is replaced.
    for (const char* p = std::strstr(name, "_uv_"); p; p = std::strstr(p + 1, "_uv_"))
        uv = p;
    // A name with "_uv_" may have a second texture named with "_uva_" instead. For
    // "wall_uv_01.tga" the companion is "wall_uva_01.tga", and the file probed for is
    // "wall_uva_01.tgax". Without that file the material keeps a single stage.
    if (uv && length <= 250) {
        String companion;
        companion.Assign(name, uint32_t(uv - name));
        companion.Append("_uva_");
        companion.Append(uv + 4);
        String probe(companion);
        probe.Append("x");
        if (g_fileHooks.Exists(probe.CStr())) {
            ResizeStages(pass, 2);
            const int32_t second = LoadTextureSlot(companion.CStr(), nullptr, 1);
            // If the companion failed to load, `second` is -1: no reference is taken and the stage
            // stays without a texture.
            AddTextureRef(second);
            SetStageTexture(material, 0, 1, second);
        }
    }
    if (width || height) {
        TextureRef* texture = GetTexture(pass->stages[0].texture);
        TextureImage* image = texture ? texture->GetFrameImage(0) : nullptr;
        if (width)
            *width = image ? image->LevelWidth(0) : 0;
        if (height)
            *height = image ? image->LevelHeight(0) : 0;
    }
    // Has to follow the texture and key assignments, as the sort key is computed from the pass key
    // and the stage-0 texture.
    m->ComputeSortKey();
    return material;
}

// Runs once it has succeeded. While it loads, the default material is still -1, so a failed load
// yields -1 and a later call tries again.
void MaterialManager::LoadDefaultTexture()
{
    if (m_defaultMaterial != -1)
        return;
    const String resolved(ResolveGamePath(kDefaultTextureName));
    m_defaultMaterial = LoadTextureByName(resolved.CStr(), -1);
    const Material* m = GetMaterial(m_defaultMaterial);
    const RenderPass* pass = m ? m->passes[0] : nullptr;
    m_defaultTexture = pass && pass->stageCount > 0 ? pass->stages[0].texture : -1;
}

// ---- Materials ----

int32_t MaterialManager::FindFreeMaterialSlot()
{
    // Every slot below the hint is occupied.
    for (int32_t i = m_freeHint; i < m_materialCount; ++i)
        if (!m_materials[i]) {
            // The hint stays on this slot rather than moving past it, because the slot is still
            // empty until the caller fills it.
            m_freeHint = i;
            return i;
        }
    // No gap is left, so the next search starts at the end of the table; DeleteMaterial lowers the
    // hint again when it opens a gap.
    m_freeHint = m_materialCount;
    return -1;
}

void MaterialManager::SetTextureFlags(int32_t slot, uint32_t bits)
{
    if (Material* m = GetMaterial(slot))
        m->flags |= bits;
}

void MaterialManager::SetMarkedValue(int32_t slot, void* value)
{
    if (Material* m = GetMaterial(slot))
        m->markedValue = value;
}

void* MaterialManager::GetMarkedValue(int32_t slot) const
{
    const Material* m = GetMaterial(slot);
    return m ? m->markedValue : nullptr;
}

// Only marks the material; PurgeReleasedMaterials deletes it later. The default material is never
// released here.
void MaterialManager::ReleaseMaterial(int32_t slot)
{
    Material* m = GetMaterial(slot);
    if (!m || slot == m_defaultMaterial)
        return;
    // The count reaches 0 once: a further release keeps the first release frame.
    if (m->referenceCount <= 0 || --m->referenceCount > 0)
        return;
    // Keeps the lowest slot that may await deletion, so that a purge can start there instead of at
    // slot 0.
    m_firstReleased = m_firstReleased == -1 ? slot : (slot < m_firstReleased ? slot : m_firstReleased);
    // Released in frame 10, a material gets release frame 11. A purge with grace 0 deletes it from
    // frame 12 on (11 < 12), one with grace 2 already in frame 10.
    m->releaseFrame = int32_t(FrameCounter() + 1);
}

// Deletes the materials whose release frame lies before the current frame plus `grace`, and leaves
// the first survivor as the start of the next purge.
void MaterialManager::PurgeReleasedMaterials(int32_t grace)
{
    if (m_firstReleased == -1)
        return;
    const int32_t from = m_firstReleased;
    m_firstReleased = -1;
    const int64_t limit = int64_t(FrameCounter()) + grace;
    // The count is read again on each turn because DeleteMaterial may shrink it.
    for (int32_t i = from; i < m_materialCount; ++i) {
        Material* m = m_materials[i];
        if (!m || m->releaseFrame == -1)
            continue;
        if (m->releaseFrame < limit)
            DeleteMaterial(i);
        else if (m_firstReleased == -1)
            m_firstReleased = i;
    }
}

void MaterialManager::DeleteMaterial(int32_t slot)
{
    Material* m = m_materials[slot];
    m_materials[slot] = nullptr;
    // Restores the rule that every slot below the hint is occupied.
    if (slot < m_freeHint)
        m_freeHint = slot;
    delete m;
    while (m_materialCount > 0 && !m_materials[m_materialCount - 1])
        --m_materialCount;
}

// Takes over the caller's reference to `texture` and releases the one the stage held. The caller
// must therefore have added a reference first, even when setting the same texture again: with a
// count of 1 the release would delete it. When the indices are out of range nothing is stored and
// the reference remains the caller's.
void MaterialManager::SetStageTexture(int32_t material, int32_t pass, int32_t stage, int32_t texture)
{
    Material* m = GetMaterial(material);
    if (!m || pass < 0 || pass >= Material::kMaxPasses)
        return;
    RenderPass* p = m->EnsurePass(pass);
    if (!p->stages) {
        // A pass without stages gets just one, so stage 1 of such a pass is still turned away by
        // the check below.
        p->Resize(1);
    } else if (stage < 0 || stage >= p->stageCount) {
        return;
    }
    if (stage < 0 || stage >= p->stageCount)
        return;
    const int32_t old = p->stages[stage].texture;
    if (old >= 0)
        ReleaseTextureRef(old);
    p->stages[stage].texture = texture;
}

void MaterialManager::ResizeStages(RenderPass* pass, int32_t n)
{
    if (pass)
        pass->Resize(n);
}

TextureImage* MaterialManager::GetStageImage(int32_t material, int32_t pass, int32_t stage)
{
    const Material* m = GetMaterial(material);
    if (!m || pass < 0 || pass >= Material::kMaxPasses || !m->passes[pass])
        return nullptr;
    const RenderPass* p = m->passes[pass];
    if (stage < 0 || stage >= p->stageCount)
        return nullptr;
    TextureRef* texture = GetTexture(p->stages[stage].texture);
    return texture ? texture->GetFrameImage(0) : nullptr;
}

void MaterialManager::BindStageTexture(int32_t texture, int32_t stage, float time, AnimationController* controller,
                                       bool blendNext)
{
    // A stage without a texture shows the first texture of the default material. If there is no
    // default either, nothing is bound.
    if (texture < 0) {
        const Material* m = GetMaterial(m_defaultMaterial);
        const RenderPass* p = m ? m->passes[0] : nullptr;
        texture = p && p->stageCount > 0 ? p->stages[0].texture : -1;
    }
    if (TextureRef* ref = GetTexture(texture))
        ref->Bind(stage, time, controller, blendNext);
}

void MaterialManager::BindPassStages(Material& material, int32_t pass, float time, AnimationController* controller)
{
    const RenderPass* p = pass >= 0 && pass < Material::kMaxPasses ? material.passes[pass] : nullptr;
    const int32_t count = p ? p->stageCount : 0;
    const bool blendNext = (material.flags & Material::CrossFade) != 0;
    for (int32_t i = 0; i < count; ++i)
        BindStageTexture(p->stages[i].texture, i, time, controller, blendNext);
    // After a pass with three stages, a pass with one unbinds stages 1 and 2. The count starts at
    // -1, so the first pass unbinds nothing.
    const int32_t previous = m_boundStageCount >= 4 ? 3 : m_boundStageCount;
    for (int32_t i = count; i < previous; ++i)
        BindImage(nullptr, i);
    m_boundStageCount = count;
}

// Binds the pass's textures, then lets the material set its device states. An empty slot changes
// nothing.
void MaterialManager::SetMaterialParams(int32_t material, int32_t pass, float time, AnimationController* controller)
{
    if (material < 0 || material >= m_materialCount || !m_materials[material])
        return;
    Material& m = *m_materials[material];
    BindPassStages(m, pass, time, controller);
    m.ApplyPass(pass, time, controller);
}

// Binds textures only: ApplyPass is not called, and no animation controller is passed on.
void MaterialManager::ApplyMaterial(int32_t material, int32_t pass, float time, int32_t)
{
    if (Material* m = GetMaterial(material))
        BindPassStages(*m, pass, time, nullptr);
}

// Rebinds the animated textures of a pass for a new time, leaving other stages and the device
// states as they are. It relies on the bound stage count, so the same pass should have been bound
// before it.
void MaterialManager::UpdateTextureFrames(int32_t material, int32_t pass, float time, AnimationController* controller)
{
    if (material < 0 || material >= m_materialCount || !m_materials[material])
        return;
    Material& m = *m_materials[material];
    const RenderPass* p = pass >= 0 && pass < Material::kMaxPasses ? m.passes[pass] : nullptr;
    if (!p)
        return;
    const bool blendNext = (m.flags & Material::CrossFade) != 0;
    for (int32_t i = 0; i < m_boundStageCount && i < p->stageCount; ++i) {
        TextureRef* texture = GetTexture(p->stages[i].texture);
        // A texture with a single frame looks the same at any time and need not be bound again.
        if (texture && texture->FrameCount() >= 2 && texture->FrameCount() <= 511)
            texture->Bind(i, time, controller, blendNext);
    }
}

bool MaterialManager::AreTexturesLoaded(const MaterialList* list) const
{
    // No list means nothing to wait for; records without a material, a first pass or a texture do
    // not hold up the answer either.
    if (!list)
        return true;
    for (const MaterialRecord& record : *list) {
        const Material* m = GetMaterial(record.material);
        const RenderPass* p = m ? m->passes[0] : nullptr;
        if (!p)
            continue;
        for (int32_t i = 0; i < p->stageCount; ++i) {
            const TextureRef* texture = GetTexture(p->stages[i].texture);
            if (texture && !texture->IsLoaded())
                return false;
        }
    }
    return true;
}

// ---- State keys ----

int16_t MaterialManager::MapStateKey(int32_t registry, uint32_t low, uint32_t high, int32_t mask)
{
    // A match adds a use to the record, to be given back through ReleaseStateKeys for registries 1
    // and 2. Records with no uses left are passed over even when their key fits.
    Vector<StateKeyRecord>& records = m_registries[registry];
    // A nonzero override replaces whatever key is asked for. Otherwise the halves are joined: high
    // 1 and low 2 give 0x100000002. The cast comes before the shift because a 32-bit value cannot
    // be shifted by 32.
    const uint64_t key = m_overrideKey ? m_overrideKey : (uint64_t(high) << 32 | low);
    for (size_t i = 0; i < records.Count(); ++i) {
        StateKeyRecord& r = records[i];
        if (r.useCount > 0 && (uint64_t(r.keyHigh) << 32 | r.keyLow) == key && (r.mask & mask) != 0) {
            ++r.useCount;
            return int16_t(i);
        }
    }
    return -1;
}

// Finds nothing in this class, so FindEffectIndex answers 0 unless a derived class overrides it.
int16_t MaterialManager::MapStateKeyA(uint32_t, uint32_t, int32_t)
{
    return -1;
}

int16_t MaterialManager::MapStateKeyB(uint32_t, uint32_t, int32_t)
{
    return -1;
}

int16_t MaterialManager::MapStateKeyC(uint32_t, uint32_t, int32_t)
{
    return -1;
}

void MaterialManager::ReleaseStateKeys(int16_t keyB, int16_t keyC)
{
    const int16_t keys[2] = {keyB, keyC};
    // Key B belongs to registry 1 and key C to registry 2; registry 0 is not touched here.
    const int32_t registries[2] = {1, 2};
    for (int k = 0; k < 2; ++k) {
        Vector<StateKeyRecord>& records = m_registries[registries[k]];
        if (keys[k] < 0 || size_t(keys[k]) >= records.Count())
            continue;
        StateKeyRecord& r = records[size_t(keys[k])];
        if (r.useCount > 0)
            --r.useCount;
        // Only unused records at the end are removed, because a key is an index and the records
        // before it must not shift. With use counts 1, 0, 1, releasing index 2 leaves just the
        // first record.
        while (!records.IsEmpty() && records.Back().useCount <= 0)
            records.Erase(records.Count() - 1, 1);
    }
}

// ---- Draw list ----

void MaterialManager::ResetCurrentState()
{
    // Chains a flush did not draw would keep their materials out of the
    // next frame's lists.
    for (Material* m = m_opaqueList; m; m = m->nextOpaque)
        m->opaqueItems = nullptr;
    for (Material* m = m_translucentList; m; m = m->nextTranslucent)
        m->translucentItems = nullptr;
    m_currentItem = nullptr;
    m_currentMaterial = -1;
    // Items and matrices are only marked unused; their storage stays for the next frame, which
    // overwrites it. Item pointers and matrix indices from the last frame are invalid from here
    // on.
    m_itemsUsed = 0;
    m_matricesUsed = 0;
    m_opaqueList = nullptr;
    m_translucentList = nullptr;
    m_lowestTranslucentKey = INT_MAX;
}

// Answers the index of the first of `n` consecutive matrices. Keep the index rather than a pointer
// from GetMatrix, since growing may move the array.
int32_t MaterialManager::AllocMatrices(int32_t n)
{
    if (n < 0)
        n = 0;
    const size_t needed = size_t(m_matricesUsed) + size_t(n);
    if (m_matrices.Count() < needed) {
        size_t length = m_matrices.Count() ? m_matrices.Count() : size_t(kInitialMatrices);
        // With 2,048 matrices and 2,000 used, a request for 100 needs 2,100, so the length becomes
        // 4,096 and the answer is 2,000.
        while (length < needed)
            length *= 2;
        m_matrices.Resize(length);
    }
    const int32_t first = m_matricesUsed;
    m_matricesUsed += n;
    return first;
}

DrawItem* MaterialManager::ItemAt(int32_t index)
{
    // Block sizes run 2,048, 2,048, 4,096 and so on. Index 5,000 becomes 2,952 after the first
    // block and 904 after the second, which is the place within the third.
    for (size_t b = 0; b < m_itemBlocks.Count(); ++b) {
        if (index < m_blockSizes[b])
            return &m_itemBlocks[b][index];
        index -= m_blockSizes[b];
    }
    return nullptr;
}

// Opens an item, reset to its defaults, that the caller fills in through CurrentItem before
// calling SubmitDrawItem. A negative material stands for the default one.
void MaterialManager::BeginDrawItem(const DrawGeometry* geometry, int32_t material)
{
    if (material < 0)
        material = m_defaultMaterial;
    if (m_itemsUsed >= m_itemCapacity) {
        // A new block as large as all before it doubles the length; the old
        // blocks stay where they are.
        const int32_t size = m_itemCapacity ? m_itemCapacity : kInitialItems;
        m_itemBlocks.PushBack(new DrawItem[size_t(size)]);
        m_blockSizes.PushBack(size);
        m_itemCapacity += size;
    }
    DrawItem* item = ItemAt(m_itemsUsed++);
    *item = DrawItem();
    item->geometry = geometry;
    m_currentItem = item;
    m_currentMaterial = material;
}

void MaterialManager::SubmitDrawItem()
{
    DrawItem* item = m_currentItem;
    Material* m = GetMaterial(m_currentMaterial);
    // Cleared before any check, so a second submit without a new BeginDrawItem does nothing.
    m_currentItem = nullptr;
    m_currentMaterial = -1;
    if (!item)
        return;
    // Written as a negated comparison so that an alpha that is not a number is dropped too. The
    // dropped item is the last one taken, so lowering the count gives its place to the next.
    if (!m || !(m->flags & Material::Ready) || !(item->alpha >= kMinAlpha)) {
        if (m_itemsUsed > 0)
            --m_itemsUsed;
        return;
    }
    // Decided per item: a material can be in both lists in one frame, say with one item at alpha 1
    // and another at 0.5. That is why it has a separate chain and link for each list.
    const bool translucent = m->blendMode == 2 || item->alpha < 1.0f || (item->flags & DrawItem::Blended);
    Material** list = translucent ? &m_translucentList : &m_opaqueList;
    DrawItem** chain = translucent ? &m->translucentItems : &m->opaqueItems;
    // An empty chain means the material is not in this list yet; linking it twice would break the
    // list.
    if (!*chain) {
        // Ascending sort key: before the first material with a key at least
        // as large.
        Material** at = list;
        while (*at && (*at)->sortKey < m->sortKey)
            at = translucent ? &(*at)->nextTranslucent : &(*at)->nextOpaque;
        (translucent ? m->nextTranslucent : m->nextOpaque) = *at;
        *at = m;
    }
    if (translucent && item->sortKey < m_lowestTranslucentKey)
        m_lowestTranslucentKey = item->sortKey;
    // `at` points to the link to be changed, so inserting at the head needs no special case. A new
    // item goes before those with an equal key: 5 added to 3, 5, 5 lands right after the 3.
    DrawItem** at = chain;
    while (*at && (*at)->sortKey < item->sortKey)
        at = &(*at)->next;
    item->next = *at;
    *at = item;
}

// ---- Reading helpers ----

bool MaterialManager::SeekNthChunk(Iff& file, const char* tag, int32_t n)
{
    // `n` counts from 0. On success the reader is left inside the chunk, and the caller has to
    // leave it.
    if (n < 0)
        return false;
    if (!file.seekFirstChunk(tag, 0))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        // The current chunk must be left first, so that the next search runs among its siblings
        // and not inside it.
        file.exitChunk();
        if (!file.seekNextChunk(tag, 0))
            return false;
    }
    return true;
}

int32_t MaterialManager::CountChunks(Iff& file, const char* tag)
{
    // Leaves each chunk it counts and does not go back to where it started.
    int32_t count = 0;
    if (!file.seekFirstChunk(tag, 0))
        return 0;
    do {
        ++count;
        file.exitChunk();
    } while (file.seekNextChunk(tag, 0));
    return count;
}

void MaterialManager::Refuse(const Iff& file, const char* what) const
{
    // Only logs; giving up on the file is left to the caller.
    LogPrintf("MaterialManager: '%s': %s\n", file.fileName(), what);
}
