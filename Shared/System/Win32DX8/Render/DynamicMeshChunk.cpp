/*
 * Draws one chunk of a skinned mesh through the shared dynamic mesh effect. Draw walks the
 * sub-chunks, has the mesh prepare each one's part, takes a UV block from the material, then
 * issues indexed strip and list calls once per effect pass. It sets the vertex format but binds no
 * buffers, so the vertex and index buffers must be bound, and the positions skinned, before it is
 * called.
 */
#include "Shared/System/Win32DX8/Render/DynamicMeshChunk.h"

#include "Engine/Win32DX8/CheckDXResult.h"
#include "Engine/Win32DX8/Win32DX8_Engine.h"
#include "Shared/System/Material.h"
#include "Shared/System/Meshes/DynamicSubChunk.h"
#include "Shared/System/RenderPass.h"
#include "Shared/System/TextureAnimation.h"
#include "Shared/System/TextureStage.h"
#include "Shared/System/Win32DX8/Render/DynamicMesh.h"
#include "Shared/System/Win32DX8/Render/DynamicMeshRsrc.h"
#include "Shared/System/Win32DX8/Render/MaterialEffects.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"

namespace {

// The UV offset of the material's first stage by its texture animation,
// with the stage's scale.
void UvBlockOf(const Material* material, float uv[4])
{
    // Offset 0 and scale 1 leave the coordinates unchanged; they stand when there is no material,
    // no first pass or no stage.
    uv[0] = 0.0f;
    uv[1] = 0.0f;
    uv[2] = 1.0f;
    uv[3] = 1.0f;
    const RenderPass* pass = material ? material->passes[0] : nullptr;
    if (!pass || pass->stageCount < 1)
        return;
    // The material is const, so Update runs on a local object and the offsets are read from that.
    TextureAnimation animation = pass->stages[0].animation;
    animation.Update();
    uv[0] = animation.outputU;
    uv[1] = animation.outputV;
    // A zero scale would collapse the texture to one texel, so it counts as 1: scales of 0 and 2
    // give 1 and 2.
    uv[2] = pass->stages[0].scaleU != 0.0f ? pass->stages[0].scaleU : 1.0f;
    uv[3] = pass->stages[0].scaleV != 0.0f ? pass->stages[0].scaleV : 1.0f;
}

} // namespace

void DynamicMeshChunk::Draw(DynamicMesh* mesh, const Matrix& world, uint32_t flags,
                            const PtrVector<AnimationController>&) const
{
    Win32DX8_Engine* engine = Win32DX8_Engine::Get();
    IDirect3DDevice9* device = engine ? engine->Device() : nullptr;
    DynamicMeshRsrc* resource = mesh ? mesh->GetResource() : nullptr;
    if (!device || !resource)
        return;
    CheckDXResult(device->SetFVF(DynamicMesh::kVertexFormat), __FILE__, __LINE__);
    auto* materials = dynamic_cast<MaterialManager_DX9*>(MaterialManager::Get());
    MaterialEffects* effects = materials ? materials->Effects() : nullptr;
    auto* subs = static_cast<const DynamicSubChunk*>(subChunks.Lock(resource->Manager()));
    for (int32_t i = 0; subs && i < subChunkCount; ++i) {
        const DynamicSubChunk& sub = subs[i];
        if (!mesh->PrepareEntry(sub.textureEntry, world, flags))
            continue;
        // A negative entry passes PrepareEntry but has no material, so the sub-chunk is still
        // drawn, with the default UV block.
        const int32_t entry = sub.textureEntry;
        const Material* material = entry >= 0 && size_t(entry) < resource->textures.Count() && materials
                                       ? materials->GetMaterial(resource->textures[size_t(entry)].texture)
                                       : nullptr;
        float uv[4];
        UvBlockOf(material, uv);
        if (!effects)
            continue;
        MaterialEffect* effect = effects->Find(kEffectKeyLow, kEffectKeyHigh, true);
        // The first draw may find no instance yet; Ensure makes one and the second Find fetches
        // it. If that fails too, the sub-chunk is skipped.
        if (!effect && effects->Ensure(kEffectKeyLow, kEffectKeyHigh, true))
            effect = effects->Find(kEffectKeyLow, kEffectKeyHigh, true);
        if (!effect)
            continue;
        Matrix viewProjection, view;
        engine->GetViewProjectionMatrix(&viewProjection);
        engine->GetViewMatrix(&view);
        effect->SetMatrices(viewProjection, view);
        effect->SetVertexDeclarationIndex(kNoDeclaration);
        // The skinned positions are already in world space.
        Matrix identity;
        // Passing the world matrix here would apply it twice.
        identity.SetIdentity();
        const int32_t passes = effect->Begin(kGeometryKind, identity, uv, nullptr, 1.0f);
        for (int32_t p = 0; p < passes; ++p) {
            effect->ApplyPass(p);
            // A strip of n indices holds n - 2 triangles, so 5 indices draw 3; with 2 or fewer the
            // count would be zero or negative.
            if (sub.strip.indexCount > 2)
                CheckDXResult(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, UINT(sub.strip.minimumIndex),
                                                           UINT(sub.strip.vertexRange), UINT(sub.strip.startIndex),
                                                           UINT(sub.strip.indexCount - 2)),
                              __FILE__, __LINE__);
            // Three indices make one triangle, and the division drops a remainder: 7 indices draw
            // 2.
            if (sub.list.indexCount >= 3)
                CheckDXResult(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(sub.list.minimumIndex),
                                                           UINT(sub.list.vertexRange), UINT(sub.list.startIndex),
                                                           UINT(sub.list.indexCount / 3)),
                              __FILE__, __LINE__);
        }
        effect->End();
    }
}
