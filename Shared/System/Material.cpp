/*
 * Holds a material's settings and its render passes, which it owns and deletes. Load reads the
 * settings and pass numbers from the material's chunk, builds the passes from the same file and
 * finishes with the sort key, which depends on the first pass.
 */
#include "Shared/System/Material.h"

#include "Engine/Core/Data/Iff.h"
#include "Shared/System/ChunkFields.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/RenderPass.h"

Material::Material(MaterialManager& manager, int32_t slotNumber)
    : slot(slotNumber)
    , m_manager(manager)
{
}

Material::~Material()
{
    for (RenderPass*& pass : passes) {
        delete pass;
        pass = nullptr;
    }
}

// Of the passes only the first is compared; two materials that both lack it count as equal if the
// rest matches.
bool Material::Equals(const Material& other) const
{
    if (vertexKind != other.vertexKind || blendMode != other.blendMode || flags != other.flags ||
        alphaScale != other.alphaScale || passCount != other.passCount)
        return false;
    if (passCount == 0)
        return true;
    if (!passes[0] || !other.passes[0])
        return passes[0] == other.passes[0];
    return passes[0]->Equals(*other.passes[0]);
}

void Material::ComputeSortKey()
{
    const RenderPass* pass = passes[0];
    if (!pass) {
        sortKey = 0;
        return;
    }
    const int32_t texture = pass->stageCount > 0 ? pass->stages[0].texture : -1;
    // keyA is weighted by the number of texture slots, so materials group by keyA first and by
    // first-stage texture within it.
    sortKey = int32_t(pass->keyA) * MaterialManager::kTextureSlots + texture;
}

RenderPass* Material::CreatePass()
{
    return new RenderPass(m_manager);
}

// Asking for pass 2 of an empty material raises the count to 3 but leaves passes 0 and 1 null, so
// a pass below the count still needs a null test.
RenderPass* Material::EnsurePass(int32_t i)
{
    if (i < 0 || i >= kMaxPasses)
        return nullptr;
    if (!passes[i])
        passes[i] = CreatePass();
    if (passCount <= i)
        passCount = i + 1;
    return passes[i];
}

void Material::Load(Iff& file, int32_t index, int32_t tableCount, const int32_t* table, int32_t kind)
{
    // The pass numbers are gathered first because the passes load from the same file, after the
    // material's chunk has been left.
    int32_t indices[kMaxPasses] = {-1, -1, -1, -1};
    int32_t count = 0;
    if (MaterialManager::SeekNthChunk(file, "MTRL", index)) {
        ChunkFields fields(file);
        int32_t readFlags = int32_t(flags), mode = blendMode;
        fields.Int(&readFlags);
        fields.Float(&alphaScale);
        fields.Int(&mode);
        fields.Int(&count);
        flags = uint32_t(readFlags);
        blendMode = int16_t(mode);
        if (count < 0)
            count = 0;
        if (count > kMaxPasses) {
            m_manager.Refuse(file, "a material has more than 4 passes: the rest are cut");
            count = kMaxPasses;
        }
        for (int32_t i = 0; i < count; ++i)
            fields.Int(&indices[i]);
        if (fields.IsShort())
            m_manager.Refuse(file, "a material chunk is shorter than its fields");
        file.exitChunk();
    }
    vertexKind = int16_t(kind);
    // Set even when the chunk was not found; the material then counts as ready with a pass count
    // of 0.
    flags |= Ready;
    for (int32_t i = 0; i < count; ++i) {
        delete passes[i];
        passes[i] = CreatePass();
        passes[i]->Load(file, indices[i], tableCount, table, kind);
    }
    passCount = count;
    ComputeSortKey();
}
