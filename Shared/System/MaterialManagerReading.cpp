// The material readers of MaterialManager: the texture table, the ambient
// volume name and the materials of a mesh file's material section.
#include <cstring>

#include "Engine/Core/Data/Iff.h"
#include "Engine/Core/Diagnostics/Diagnostics.h"
#include "Engine/Core/Files/GamePathResolver.h"
#include "Engine/Core/Memory/EngineAllocator.h"
#include "Shared/System/AmbientVolume.h"
#include "Shared/System/AnimationController.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureRef.h"

namespace {

// File names of 260 bytes or more do not fit the game's path buffers.
constexpr int32_t kMaxNameBytes = 259;

} // namespace

// Each name or chunk that is read adds exactly one entry, -1 when there is no usable name, so
// later textures keep their position in the table. A non-empty name list takes the place of the
// file's own chunks, which are then not looked at.
void MaterialManager::ReadTextureTable(Iff& file, const PtrVector<String>* names, TextureLoadWait* wait,
                                       Vector<int32_t>* table)
{
    if (names && !names->IsEmpty()) {
        size_t count = names->Count();
        if (count > size_t(kTextureSlots)) {
            Refuse(file, "more than 1,280 texture names: the rest are cut");
            count = size_t(kTextureSlots);
        }
        for (size_t k = 0; k < count; ++k) {
            const String* name = (*names)[k];
            table->PushBack(name && name->Length() <= kMaxNameBytes ? LoadTextureSlot(name->CStr(), wait, 1) : -1);
        }
        return;
    }
    if (!file.seekFirstChunk("TXTR", 0))
        return;
    do {
        // The limit is tested with the chunk already entered, so this path has to leave it before
        // the loop ends.
        if (table->Count() >= size_t(kTextureSlots)) {
            Refuse(file, "more than 1,280 texture chunks: the rest are cut");
            file.exitChunk();
            break;
        }
        const int32_t length = file.chunkLength();
        int32_t slot = -1;
        // 259 bytes is the longest name that fits, because the buffer has 260 bytes and the last
        // one is needed for the terminator.
        if (length < 0 || length > kMaxNameBytes) {
            Refuse(file, "a texture name of 260 bytes or more takes the default texture");
        } else {
            char text[kMaxNameBytes + 1];
            file.readBytes(text, length);
            text[length] = 0;
            const String resolved(ResolveGamePath(text));
            slot = LoadTextureSlot(resolved.CStr(), wait, 1);
        }
        table->PushBack(slot);
        file.exitChunk();
    } while (file.seekNextChunk("TXTR", 0));
}

// The chunk holds a length word followed by that many bytes of name. Without the chunk, the
// current ambient volume stays as it is.
void MaterialManager::ReadAmbientVolume(Iff& file, Level* owner)
{
    if (!file.seekFirstChunk("LIVO", 0))
        return;
    ChunkFields fields(file);
    int32_t length = 0;
    char text[kMaxNameBytes + 1] = {};
    // The order of these tests matters: the length is checked before it is used to copy bytes into
    // the fixed buffer.
    bool sound = fields.Int(&length) && length >= 0 && length <= kMaxNameBytes && fields.Bytes(text, length);
    // Leaving the chunk before the result is judged keeps the file position the same for a good
    // and a bad name.
    file.exitChunk();
    if (!sound) {
        Refuse(file, "the ambient volume name does not fit its chunk");
        return;
    }
    text[length] = 0;
    if (ambientVolume)
        ambientVolume->Load(text, owner);
}

// On return *slots is an EngineAlloc array of *count material slots, left for the caller to
// release. No material chunks, or a failed allocation, gives a null array and a count of 0.
void MaterialManager::LoadMaterials(Iff& file, int32_t** slots, int32_t* count, const PtrVector<String>* names,
                                    TextureLoadWait* wait, int32_t vertexKind)
{
    const int32_t n = CountChunks(file, "MTRL");
    if (n == 0) {
        *slots = nullptr;
        *count = 0;
        return;
    }
    auto* out = static_cast<int32_t*>(EngineAlloc(size_t(n) * sizeof(int32_t)));
    if (!out) {
        *slots = nullptr;
        *count = 0;
        return;
    }
    *slots = out;
    *count = n;
    for (int32_t i = 0; i < n; ++i) {
        // When no slot is free the entry falls back to the default material, so the array still
        // has one entry for each chunk.
        out[i] = AllocateMaterial();
        if (out[i] == -1)
            out[i] = m_defaultMaterial;
    }
    Vector<int32_t> table;
    ReadTextureTable(file, names, wait, &table);
    ReadAmbientVolume(file, renderingLevel);
    for (int32_t i = 0; i < n; ++i) {
        Material* m = GetMaterial(out[i]);
        // The default material is shared by every entry that got no slot, so loading a chunk into
        // it would change them all. The index still advances, which keeps chunk i paired with
        // entry i.
        if (!m || out[i] == m_defaultMaterial)
            continue;
        m->Load(file, i, int32_t(table.Count()), table.Begin(), vertexKind);
        if (m->flags & Material::RenderTexture) {
            const int32_t texture = NewTextureSlot();
            if (texture >= 0) {
                // The pass is ensured first because the next call addresses stage 0 of pass 0.
                // With no free texture slot the material keeps what Load gave it.
                m->EnsurePass(0);
                SetStageTexture(out[i], 0, 0, texture);
            }
        }
    }
}

// Appends one record per material to the list, loads each material, and then optionally adds one
// animation controller entry per material. The number of materials comes from the name chunk if
// there is one, otherwise from counting the material chunks, and then the names stay empty.
void MaterialManager::LoadMeshMaterials(Iff& file, MaterialList* list, const PtrVector<String>* names,
                                        TextureLoadWait* wait, int32_t vertexKind,
                                        Vector<AnimationController*>* animations)
{
    Vector<String> materialNames;
    int32_t n = 0;
    if (file.seekFirstChunk("MNMS", 0)) {
        ChunkFields fields(file);
        int32_t declared = 0;
        fields.Int(&declared);
        if (declared < 0)
            declared = 0;
        // Every name takes at least its length word.
        if (int64_t(declared) * 4 > fields.Left()) {
            Refuse(file, "the material name count does not fit its chunk");
            // For example, 5 names declared with 10 bytes left would need at least 20 bytes, so
            // the count is cut to 2.
            declared = fields.Left() / 4;
        }
        for (int32_t i = 0; i < declared; ++i) {
            int32_t length = 0;
            char text[kMaxNameBytes + 1];
            String name;
            if (fields.Int(&length) && length >= 0 && length <= kMaxNameBytes && fields.Bytes(text, length)) {
                text[length] = 0;
                name = text;
            } else {
                Refuse(file, "a material name does not fit its chunk");
                declared = i;
                break;
            }
            materialNames.PushBack(name);
        }
        // Counts the names actually read, not those declared: if the third of five is bad, two
        // materials are made.
        n = int32_t(materialNames.Count());
        file.exitChunk();
    } else {
        n = CountChunks(file, "MTRL");
    }
    // The list may already hold records from earlier calls, so everything below indexes from this
    // position.
    const size_t first = list->Count();
    list->Reserve(first + size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        MaterialRecord record;
        if (size_t(i) < materialNames.Count())
            record.name = materialNames[size_t(i)];
        record.material = AllocateMaterial();
        if (record.material == -1)
            record.material = m_defaultMaterial;
        list->PushBack(record);
    }
    Vector<int32_t> table;
    ReadTextureTable(file, names, wait, &table);
    ReadAmbientVolume(file, loadingLevel);
    for (int32_t i = 0; i < n; ++i) {
        MaterialRecord& record = (*list)[first + size_t(i)];
        Material* m = GetMaterial(record.material);
        if (!m || record.material == m_defaultMaterial)
            continue;
        // The marker may stand anywhere in the name. The override key is set just around this
        // material's Load and put back to 0 afterwards, so the next material loads without it.
        const bool water = std::strstr(record.name.CStr(), "_diswater") != nullptr;
        if (water)
            m_overrideKey = GetWaterStateKey();
        m->Load(file, i, int32_t(table.Count()), table.Begin(), vertexKind);
        if (water) {
            RenderPass* pass = m->passes[0];
            // Replaces bits 16-23 of the second stage's word with 0x11 and keeps the rest:
            // 0xAB34CDEF becomes 0xAB11CDEF.
            if (pass && pass->stageCount > 1)
                pass->stages[1].word = (pass->stages[1].word & ~0x00FF0000u) | 0x00110000u;
            m_overrideKey = 0;
        }
    }
    if (!animations)
        return;
    // Grows by doubling, with a floor of 32 and at least to the size needed: capacity 0 with 5
    // wanted gives 32, and capacity 32 with 100 wanted gives 100.
    size_t wanted = animations->Count() + size_t(n);
    if (animations->Capacity() < wanted) {
        size_t grown = animations->Capacity() * 2;
        if (grown < 32)
            grown = 32;
        animations->Reserve(grown > wanted ? grown : wanted);
    }
    for (int32_t i = 0; i < n; ++i) {
        MaterialRecord& record = (*list)[first + size_t(i)];
        Material* m = GetMaterial(record.material);
        AnimationController* controller = nullptr;
        if (m && (m->flags & Material::InstanceAnimation)) {
            record.flags |= 1;
            // The first texture with more than one frame and an animation supplies the controller,
            // and both loops stop there. The record's flag is set even when no such texture is
            // found.
            for (int32_t p = 0; p < m->passCount && !controller; ++p) {
                const RenderPass* pass = m->passes[p];
                for (int32_t s = 0; pass && s < pass->stageCount && !controller; ++s) {
                    const TextureRef* texture = GetTexture(pass->stages[s].texture);
                    if (texture && texture->FrameCount() > 1 && texture->animation)
                        controller = new AnimationController(*texture->animation);
                }
            }
        }
        // A null is pushed for a material without a controller, so the new entries run parallel to
        // the new list records. The controllers are heap objects that the receiver of the vector
        // has to delete.
        animations->PushBack(controller);
    }
}
