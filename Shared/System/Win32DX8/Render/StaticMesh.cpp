/*
 * Connects one mesh instance to its shared resource: Render resets the lighting state, names
 * itself the resource's drawer and lets the resource do the drawing, which calls back for the
 * lighting block. The part methods work on the resource's texture table, its visibility counters
 * or the materials behind it, so a change made through one instance shows in others that use the
 * same resource.
 */
#include "Shared/System/Win32DX8/Render/StaticMesh.h"

#include <new>

#include "Engine/Core/Memory/FrameScratch.h"
#include "Platform/Direct3D/D3D9.h"
#include "Shared/System/Material.h"
#include "Shared/System/MaterialManager.h"
#include "Shared/System/Win32DX8/Render/MaterialManager_DX9.h"
#include "Shared/System/Win32DX8/Render/StaticMeshRsrc.h"
#include "Shared/World/Core/Game/Game.h"

StaticMesh::StaticMesh(StaticMeshRsrc* resource)
    : SimpleMesh(resource, kStaticMesh)
{
    m_spareIndices.Reserve(32);
    m_spareList.Reserve(32);
}

StaticMesh::~StaticMesh()
{
    for (IUnknown*& object : m_deviceObjects) {
        if (object)
            object->Release();
        object = nullptr;
    }
    StaticMeshRsrc* resource = GetResource();
    // Another instance may have rendered since and become the drawer; its pointer must stay.
    if (resource && resource->drawer == this)
        resource->drawer = nullptr;
}

StaticMeshRsrc* StaticMesh::GetResource() const
{
    return static_cast<StaticMeshRsrc*>(m_resource);
}

const Matrix* StaticMesh::TakeLightingBlock()
{
    // The flag means the question is settled, not that a block exists: Render sets it in advance
    // for unlit draws, and a failed allocation is not tried again until the next Render.
    if (m_lightingTaken)
        return m_lightingBlock;
    m_lightingTaken = true;
    // From the top, clear of the marks the bottom's users push and pop.
    m_lightingBlock = static_cast<Matrix*>(FrameScratch::IsInitialised()
                                               ? FrameScratch::AllocFromTop(3 * sizeof(Matrix))
                                               : nullptr);
    m_lightingWord = -1;
    if (m_lightingBlock) {
        for (int i = 0; i < 3; ++i) {
            // Scratch memory is raw, so each matrix is constructed in place before it is used.
            new (&m_lightingBlock[i]) Matrix();
            m_lightingBlock[i].SetIdentity();
        }
        m_lightingWord = 0;
    }
    return m_lightingBlock;
}

void StaticMesh::Render(const Matrix& world, uint32_t flags)
{
    StaticMeshRsrc* resource = GetResource();
    if (!resource)
        return;
    const uint32_t renderFlags = g_game ? g_game->renderFlags : 0;
    // Unlit frames and texture mode 4 take no lighting block.
    m_lightingBlock = nullptr;
    m_lightingWord = -1;
    // Both unlit bits must be set: 0x10000000 alone still leaves the mesh lit.
    m_lightingTaken = resource->TextureMode() == 4 || (renderFlags & kUnlitFlags) == kUnlitFlags;
    // Must come before Draw, which asks the drawer for the lighting block.
    resource->drawer = this;
    resource->Draw(world, flags, GetControllers());
}

int32_t StaticMesh::PrepareEntry(int32_t part)
{
    auto* materials = dynamic_cast<MaterialManager_DX9*>(MaterialManager::Get());
    if (!materials)
        return 0;
    // A part past the end of the table also gives -1 here, and so binds the default material.
    const int32_t slot = GetPartMaterial(part);
    if (part < 0 || slot < 0) {
        materials->BindPassTextures(materials->GetDefaultMaterial(), 0, 0.0f, nullptr);
        return 1;
    }
    const Material* material = materials->GetMaterial(slot);
    if (!material || !(material->flags & kShown))
        return 0;
    const PtrVector<AnimationController>& controllers = GetControllers();
    // The controller list may be shorter than the part list; parts beyond it are bound without
    // one.
    AnimationController* controller = size_t(part) < controllers.Count() ? controllers[size_t(part)] : nullptr;
    materials->BindPassTextures(slot, 0, 0.0f, controller);
    return 1;
}

int32_t StaticMesh::GetPartMaterial(int32_t part)
{
    StaticMeshRsrc* resource = GetResource();
    if (!resource || part < 0 || size_t(part) >= resource->textures.Count())
        return -1;
    return resource->textures[size_t(part)].texture;
}

int32_t StaticMesh::GetPartCount()
{
    return m_resource ? int32_t(m_resource->textures.Count()) : 0;
}

// Visibility is a counter, not a switch: from 0, two hides give -2, and one show leaves -1, still
// hidden. Likewise a show from 0 gives 1, and one hide then leaves the part drawn. A group
// repeated in the list counts once.
void StaticMesh::AddToGroups(int32_t count, const int32_t* groups, int32_t step)
{
    StaticMeshRsrc* resource = GetResource();
    if (!resource || !groups || count <= 0)
        return;
    auto listed = [&](int32_t group) {
        for (int32_t i = 0; i < count; ++i)
            if (groups[i] == group)
                return true;
        return false;
    };
    resource->ForEachChunk([&](StaticChunk& chunk) {
        if (listed(chunk.groupId))
            chunk.visibility += step;
    });
    resource->ForEachSet([&](TranslucentSet& set) {
        if (listed(set.groupId))
            set.visibility += step;
    });
}

void StaticMesh::ShowParts(int32_t count, const int32_t* groups)
{
    AddToGroups(count, groups, 1);
}

void StaticMesh::HideParts(int32_t count, const int32_t* groups)
{
    AddToGroups(count, groups, -1);
}

void StaticMesh::SetPartAlpha(int32_t part, float value)
{
    if (!m_resource || part < 0 || size_t(part) >= m_resource->textures.Count())
        return;
    // Draw multiplies this value by the game's global alpha for the entry's chunks.
    m_resource->textures[size_t(part)].value = value;
    SimpleMesh::SetPartAlpha(part, value);
}

int32_t StaticMesh::GetMarkedPartCount()
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials || !m_resource)
        return 0;
    int32_t n = 0;
    for (size_t i = 0; i < m_resource->textures.Count(); ++i) {
        const Material* m = materials->GetMaterial(m_resource->textures[i].texture);
        n += m && (m->flags & kMarked);
    }
    return n;
}

void* StaticMesh::GetMarkedPart(int32_t n)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials || !m_resource || n < 0)
        return nullptr;
    for (size_t i = 0; i < m_resource->textures.Count(); ++i) {
        const Material* m = materials->GetMaterial(m_resource->textures[i].texture);
        // The count drops only on marked entries: with n = 1 the first one leaves 0 and the second
        // is returned.
        if (m && (m->flags & kMarked) && n-- == 0)
            return materials->GetMarkedValue(m_resource->textures[i].texture);
    }
    return nullptr;
}

// The mark sits on the material, so entries that share a slot are marked together and each counts
// in GetMarkedPartCount.
void StaticMesh::MarkPart(int32_t part, void* value)
{
    MaterialManager* materials = MaterialManager::Get();
    if (!materials)
        return;
    const int32_t slot = GetPartMaterial(part);
    materials->SetMarkedValue(slot, value);
    materials->SetTextureFlags(slot, kMarked);
}

// Only the chunks' slots change. Draw still groups them by their own texture entry, so alpha and
// controller come from that entry, and translucent sets keep their material. With -1 the slots are
// worked out again by the same rules as SlotOfEntry.
void StaticMesh::SetMaterialOverride(int32_t material)
{
    MeshInstance::SetMaterialOverride(material);
    StaticMeshRsrc* resource = GetResource();
    if (!resource)
        return;
    MaterialManager* materials = MaterialManager::Get();
    const int32_t fallback = materials ? materials->GetDefaultMaterial() : -1;
    const int32_t count = int32_t(resource->textures.Count());
    resource->ForEachChunk([&](StaticChunk& chunk) {
        if (material != -1)
            chunk.textureSlot = material;
        else if (chunk.textureEntry < 0)
            chunk.textureSlot = -1;
        else
            chunk.textureSlot = chunk.textureEntry < count ? resource->textures[size_t(chunk.textureEntry)].texture
                                                           : fallback;
    });
}
